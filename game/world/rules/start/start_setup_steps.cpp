/*
 * Fills in a new game's opening records on a world whose clans, officers and tribes already exist.
 * The clan and treasure steps handle the one record they are given and read the clan's lord, so
 * the lord must be set before them; the tribe and title steps work on the whole world. No step
 * keeps state of its own: the results land in the clans, provinces, officers, tribes and game
 * state.
 */
#include "game/world/rules/start/start_setup_steps.h"

#include <algorithm>

#include "game/ai/corps/scripted_strategies.h"
#include "game/ai/diplomacy/diplomatic_events.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/map/relation_cache.h"
#include "game/world/officers/bushou.h"
#include "game/world/records/kahou.h"
#include "game/world/rules/world_small_rules.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/tribes/kokujin_support.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "lib/owinsys/system/random.h"

namespace {

// Date 5 of a clan counts the years since its lord took over.
constexpr std::int32_t kSuccessionDateSlot = 5;
constexpr std::int32_t kTreasureLoyaltyFactor = 12;
constexpr std::int32_t kOpeningValues = 3;

void ApplyFeatureStartMode(std::int32_t mode, std::int32_t which) {
  if (mode != kFeatureStartAllOn && mode != kFeatureStartAllOff) return;
  const bool on = mode == kFeatureStartAllOn;
  SetAllSeiryokuFlag(on, which);
  SetAllKuniFlag(on, which);
}

}  // namespace

void RecordSeiryokuStart(CSeiryoku* clan, const CGameDate& startDate) {
  if (clan == nullptr) return;
  clan->SetFounder(clan->GetDaimyou());
  clan->SetDate(kSuccessionDateSlot, startDate);
  clan->SetSmallValue2(0);
  // The count is capped before the cast to one byte; 256 castles would otherwise be stored as 0.
  clan->SetSmallValue1(static_cast<std::uint8_t>(std::min(clan->CountKyoten(true), 255)));
}

void ApplyFeatureStartModes(const CGameState& state) {
  ApplyFeatureStartMode(state.MonthTurnValueA, 0);
  ApplyFeatureStartMode(state.MonthTurnValueB, 1);
}

void SetStartTreasureFactor(CBushou* officer) {
  if (officer == nullptr || !officer->IsGeneral()) return;
  const CSeiryoku* clan = officer->GetSeiryoku();
  CKahou* treasure = officer->GetKahou();
  // The clan's lord is left out, and the appeal is worked out only once a treasure is known to be
  // there.
  if (!IsValidRecord(clan) || clan->GetDaimyou() == officer || treasure == nullptr) return;
  officer->SetChuuseiFactor(kTreasureLoyaltyFactor,
                            static_cast<std::int8_t>(CalcKahouAffinity(officer, treasure)));
}

void RebuildKokujinAreasForNewGame() { RelationCache::GetInstance().RebuildKokujinAreas(); }

void TieKokujinForNewGame() {
  CWorld* world = GetWorld();
  if (world == nullptr) return;
  // The walk goes over a copy, so it stays valid even if a change of owner alters the world's
  // list.
  const std::vector<CKokujin*> tribes(world->GetKokujinList().begin(),
                                      world->GetKokujinList().end());
  for (CKokujin* tribe : tribes) {
    if (tribe == nullptr || !tribe->IsOnMap()) continue;
    if (CSeiryoku* owner = tribe->GetOwner(); IsValidRecord(owner)) {
      tribe->GiveToClan(owner);
      OnTribeOwnerChanged(tribe, nullptr);
    } else {
      UpdateTribeSupport(tribe, true, true, nullptr, nullptr, false);
    }
  }
}

void MarkFreeTitlesAndReviewGundan() {
  RefreshRankAvailability();
  RefreshTitleAvailability();
  ApplyScriptedClanStrategies();
}

std::int32_t DrawOpeningValue(std::int32_t i) {
  // The first draw picks the band: below 50 gives 70 plus 0..20, otherwise 110 plus 0..30, so
  // 91..109 never comes up.
  if (RandomKeyed(100, 1, i, 0, 0, 0) < 50) return 70 + RandomKeyed(21, 1, i + 1, 0, 0, 0);
  return 110 + RandomKeyed(31, 1, i + 2, 0, 0, 0);
}

void DrawOpeningValues(CGameState& state) {
  for (std::int32_t i = 0; i < kOpeningValues; ++i)
    state.SetSoldierEstimateFactor(i, DrawOpeningValue(i));
}
