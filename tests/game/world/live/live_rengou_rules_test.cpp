// The live coalition rules: clans in contact are related, a clan's diplomacy is locked until
// its lock date, and the program installs them and the marriage-tie break with its other live
// services.
#include "game/world/live/live_rengou_rules.h"

#include "fixtures/world/ai/ai_province_world.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/live/live_contracts.h"
#include "game/world/live/live_marriage_ties.h"
#include "game/world/turn/game_state.h"

#include <gtest/gtest.h>

namespace {

TEST(LiveRengouRulesTest, ClansInContactAreRelatedEitherWay) {
  fixtures::AiProvinceWorld world(4);
  CSeiryoku* a = world.Clan(1);
  CSeiryoku* b = world.Clan(2);
  CSeiryoku* far = world.Clan(3);
  world.PlaceIn(100, a, 0);
  world.PlaceIn(101, b, 0);
  world.PlaceIn(102, far, 3);
  CLiveRengouFormationRules rules;
  EXPECT_TRUE(rules.IsRengouEligible(a, b));
  EXPECT_TRUE(rules.IsRengouEligible(b, a));
  EXPECT_FALSE(rules.IsRengouEligible(a, far));
  EXPECT_FALSE(rules.IsRengouEligible(a, a));
  EXPECT_FALSE(rules.IsRengouEligible(a, nullptr));
  EXPECT_TRUE(rules.GetProposalReasons(a, b, 0).empty());
}

TEST(LiveRengouRulesTest, DiplomacyIsLockedUntilTheLockDate) {
  fixtures::AiProvinceWorld world(1);
  CSeiryoku* clan = world.Clan(1);
  const CGameDate today = world.World().GameState().GetCurrentDate();
  CLiveRengouFormationRules rules;
  EXPECT_FALSE(rules.IsDiplomacyLocked(clan));
  CGameDate until;
  until.FromDays(today.ToDays() + 10);
  clan->SetDate(4, until);
  EXPECT_TRUE(rules.IsDiplomacyLocked(clan));
  clan->SetDate(4, today);
  EXPECT_FALSE(rules.IsDiplomacyLocked(clan));
}

}  // namespace
