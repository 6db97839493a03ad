// The player's unit list and the list-wide unit order.
#include "game/army/player_unit_list.h"

#include <algorithm>

#include "game/army/butai.h"
#include "game/world/corps/gundan.h"
#include "game/world/rules/officers/bushou_rule_hooks.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/world_accessors.h"

namespace {

// The report a unit gives when it takes a halt order.
constexpr std::uint8_t kListOrderReport = 13;

}  // namespace

// The limit is tested first, so with 30 units listed even a valid one is refused. Nothing here
// looks for an earlier entry of the same unit.
bool AddPlayerListUnit(CGameState& state, CMapObject* object) {
  if (std::int32_t(state.MapObjectList.size()) >= kMaxPlayerListUnits) return false;
  if (!IsActiveMapObject(object) || !object->IsButai() || !IsValidRecord(object->GetGundan()))
    return false;
  const CSeiryoku* player = state.GetPlayerSeiryoku();
  if (player == nullptr || object->GetSeiryoku() != player) return false;
  state.MapObjectList.push_back(object);
  return true;
}

bool RemovePlayerListUnit(CGameState& state, CMapObject* object) {
  if (object == nullptr || !object->IsButai()) return false;
  std::vector<CMapObject*>& units = state.MapObjectList;
  const auto found = std::find(units.begin(), units.end(), object);
  if (found == units.end()) return false;
  units.erase(found);
  // The test uses the size after the erase. With 5 units and TrayValue 4, removing one leaves size
  // 4, so 4 >= 4 steps it back to 3; TrayValue 2 would stay.
  if (state.TrayValue > 0 && state.TrayValue >= std::int32_t(units.size())) --state.TrayValue;
  return true;
}

void ForgetEndedUnit(CButai* unit) {
  CGameState* state = GetGameState();
  if (state == nullptr || unit == nullptr) return;
  // RemovePlayerListUnit takes out one entry per call, and a unit may be listed several times, so
  // the loop runs until it finds none. The flag keeps the HUD from being told about a unit that
  // was in neither list nor slots.
  bool forgotten = false;
  while (RemovePlayerListUnit(*state, unit)) forgotten = true;
  for (std::int32_t i = 0; i < CGameState::kMapObjectSlots; ++i)
    if (state->MapObjectSlots[i] == unit) {
      state->SetMapObjectSlot(i, nullptr);
      forgotten = true;
    }
  if (IBushouRuleHooks* hooks = GetBushouRuleHooks(); forgotten && hooks != nullptr)
    hooks->UpdatePlayerJumpList(unit, false);
}

void IssueListOrder(CButai* unit) {
  if (!IsActiveMapObject(unit) || !unit->CanTakeOrders()) return;
  // The requested destination goes before either branch, so an older request cannot outlive the
  // new order.
  unit->ClearRequestedDestination();
  if (IsActiveMapObject(unit->GetHomeKyoten())) {
    unit->OrderReturn();
  } else {
    unit->GetRoute().Clear();
    unit->ClearDestination();
    if (unit->GetGundan() != nullptr)
      unit->PostReport(kListOrderReport, unit->GetCommander(), nullptr, false);
  }
  GetSimBattleView().ClearCommandTarget();
  GetSimPresentation().RefreshHud();
}
