// The unit step driver: one 2-hour game step of every base, unit and engagement, in the
// fixed order of the step protocol.
#include "game/army/butai_step_driver.h"

#include "game/army/butai.h"
#include "game/army/butai_cleanup.h"
#include "game/army/butai_step.h"
#include "game/army/step_notice.h"
#include "game/army/trespass.h"
#include "game/army/tribe_reinforcement.h"
#include "game/command/base_candidates.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_siege.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/map_object_grid.h"
#include "game/world/map/map_object_queries.h"
#include "game/world/map/relation_cache.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/tutorial.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <vector>

namespace {

// The absolute hour runs in steps of 2; a unit is refreshed once every 12 hours.
constexpr std::int32_t kDriverHalfDayHours = 12;
constexpr std::int32_t kDriverNoVoiceEventBit = 5;

// hour + 24 x day + 720 x month + 8,640 x year - 744 of the current date.
std::int32_t DriverAbsoluteHour(const CWorld& world) {
  const CGameState* state = world.GetGameState();
  return state != nullptr ? state->GetCurrentDate().ToHours() : 0;
}

void PlayButaiStepNotice(const CWorld& world, const ButaiStepNotice& notice) {
  if (notice.kind == 0 || notice.kind == 5) return;
  const CGameState* state = world.GetGameState();
  if (IsTutorialRunning() || (state != nullptr && state->TestFlagWordBit(kDriverNoVoiceEventBit)) ||
      IsKaisenRunning()) {
    return;
  }
  PlayMapEventVoice({notice.kind, notice.officer, notice.object});
}

}  // namespace

void UpdateButaiStep() {
  CWorld* world = GetWorld();
  if (world == nullptr) return;
  RelationCache& cache = RelationCache::GetInstance();
  for (CKokujin* tribe : world->GetKokujinList())
    if (IsActiveMapObject(tribe)) cache.UpdateKokujinAlignment(tribe);
  RemoveEmptyButai();
  GetMapObjectGrid().ReindexMoved();

  // A base's scan reads only the graph's occupants and clan relations, never another
  // object's contacts: each base lists its neighbours anew in one visit, before the units
  // list theirs.
  for (CKyoten* base : world->GetKyotenList()) base->ScanContacts();
  // A unit's contact lists are read by nobody else while the units collect, so each unit's
  // own scan lists them anew; the pursuit marks a collection sets on other units go first.
  for (CButai* unit : world->GetButaiList()) ClearButaiPursuit(*unit);
  // Nothing moves while the units collect their contacts.
  CMapObjectGrid& grid = GetMapObjectGrid();
  grid.FreezeContacts();
  for (CButai* unit : world->GetButaiList()) CollectButaiContacts(*unit);
  grid.ThawContacts();
  for (CButai* unit : world->GetButaiList()) UpdateButaiState(*unit);
  std::vector<CButai*> nearby;
  for (CButai* unit : world->GetButaiList()) UpdateButaiMove(*unit, nearby);

  CheckKokujinReinforcements();
  GetKaisenManager().Step();
  for (CButai* unit : world->GetButaiList()) unit->TickReport();

  ButaiStepNotice notice;
  // Settling a base can end units; the bases walk a copy of their list as the units do.
  const std::vector<CKyoten*> bases(world->GetKyotenList().begin(), world->GetKyotenList().end());
  for (CKyoten* base : bases) ResolveKyotenCombatStep(base);
  const std::vector<CButai*> settling(world->GetButaiList().begin(), world->GetButaiList().end());
  for (CButai* unit : settling)
    if (unit->IsOnMap()) SettleButaiStep(*unit, notice);

  for (CButai* unit : world->GetButaiList()) ExchangeButaiPlaces(*unit);
  for (CButai* unit : world->GetButaiList()) unit->SetFlags(unit->GetFlags() & ~CButai::kFlagActed);
  // Every node's units are listed and arranged anew, as a load lists and arranges them: a
  // node is otherwise arranged only when a unit arrives, leaves or changes mode there, so
  // its lead units would follow priorities (contacts, goals, trait flags) that have changed
  // since, which no save keeps.
  RearrangeNodeGroups(*world);

  PlayButaiStepNotice(*world, notice);

  const std::int32_t hour = DriverAbsoluteHour(*world);
  for (CButai* unit : world->GetButaiList()) {
    if (!unit->HasFlags(CButai::kFlagNearbyRefreshDue) ||
        (hour + 2 * unit->GetIndex()) % kDriverHalfDayHours != 0) {
      continue;
    }
    RefreshButaiNearbyKyoten(*unit);
    unit->SetFlags(unit->GetFlags() & ~CButai::kFlagNearbyRefreshDue);
  }
  if (hour % kDriverHalfDayHours == 0) CheckPlayerTrespass();
  cache.ReportIncursions();
  // The near-node index is laid anew from where the units stand, as a load lays it: the
  // steps' own registrations depend on the order in which units arrived, which no save keeps.
  cache.RebuildNearNodeUnits();
}

void ReselectButaiCommander(CButai* unit) {
  if (IsActiveMapObject(unit)) unit->PromoteBestCommander();
}
