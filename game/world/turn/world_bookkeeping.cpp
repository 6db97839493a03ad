// The month-start autosave (see world_bookkeeping.h).
#include "game/world/turn/world_bookkeeping.h"

#include "game/command/base_candidates.h"
#include "game/core/param_table.h"
#include "game/save/save_manager.h"
#include "game/save/system_config.h"
#include "game/save/world_file_manager.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_object.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/month_turn_services.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/tutorial.h"
#include "game/world/world.h"

// Carries out whole-world chores on the records reached through GetWorld and edits the base lists
// of a corps passed in; no function here keeps state of its own, and a missing world, game state
// or corps ends the call without a change. The autosave runs in a fixed order. Its tests come
// first, so a skipped save leaves the records unprepared; the records are refreshed before the
// save is built from them, and it is queued only once it was built. Display changes go out as
// requests to the presentation layer.
std::int32_t RunAutosave() {
  CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  if (state == nullptr) return kSaveResultUnavailable;
  if (IsTutorialRunning()) return kAutosaveSkipped;
  if (CSystemConfig::GetInstance().GetOptions().Get(kOptionAutosave) == 0 ||
      state->IsJustLoaded() || IsRecordBlocked()) {
    return kAutosaveSkipped;
  }
  world->RefreshAllRecords();
  GetMonthTurnServices().StoreStrategyViewSettings();
  if (!world->StartAutosave()) return kSaveResultSaveFailed;
  world->QueueAutosave();
  return 0;
}

void RefreshKyotenDisplay(const CKyoten* base) {
  if (base == nullptr) return;
  GetSimPresentation().RequestView(ISimPresentation::ViewRequest::kRefreshKyotenDisplay, base, 0);
}

// An inactive base is dropped without notice. The list is not searched first, so a second call
// with the same base adds a second entry.
void AddKyotenToGundanList1(CGundan* corps, CKyoten* base) {
  if (corps != nullptr && IsActiveMapObject(base)) corps->OperationBases().push_back(base);
}

void AddKyotenToGundanList2(CGundan* corps, CKyoten* base) {
  if (corps != nullptr && IsActiveMapObject(base)) corps->GoalBases().push_back(base);
}

void ClearGundanList1(CGundan* corps) {
  if (corps != nullptr) corps->OperationBases().clear();
}

void ClearGundanList2(CGundan* corps) {
  if (corps != nullptr) corps->GoalBases().clear();
}

void SetMapDisplayMode() {
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  if (state == nullptr) return;
  GetSimPresentation().RequestView(ISimPresentation::ViewRequest::kSetMapDisplayMode, nullptr,
                                   state->SmallValue != 0 ? 1 : 0);
}

// The step limit is read once before the loop, so the provinces are all rebuilt with the same
// reach.
void RecomputeKuniReach() {
  const CWorld* world = GetWorld();
  if (world == nullptr) return;
  const std::int32_t steps = GetParam(ParamId::ALGO_H07_SYUTSUJIN_KEIYU_KUNI_NUM);
  for (CKuni* kuni : world->GetKuniList()) kuni->RebuildDistances(steps);
}
