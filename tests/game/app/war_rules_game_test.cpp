// The war rules acting in the first months of a watched game of the full-size world, as the
// world's records show them day by day (fixtures/game/war_records.h): the capture sorties'
// sieges wear main buildings down and take bases, repair orders raise the worn buildings
// again, the corps build the districts their towns have open, and a base besieged when the
// month-start turn grows the bases keeps its population while the free ones grow. Three
// game years of it, watched and with a player's clan, are war_rules_soak_test.cpp.
#include "fixtures/game/war_records.h"

#include <gtest/gtest.h>

#include "fixtures/game/full_size_game.h"
#include "game/headless_game.h"

namespace {

// April to September of the first year: the first sieges begin in May, the first bases fall
// in June and the first repairs run in August.
constexpr std::int32_t kWarRulesFirstMonths = 5;

TEST(WarRulesGameTest, TheFirstWatchedMonthsWearBasesDownRepairThemTakeThemAndBuildDistricts) {
  fixtures::FullSizeGameHost host;
  ASSERT_TRUE(host.IsReady());
  CHeadlessGame game;
  ASSERT_TRUE(game.StartFromScenario(1, CHeadlessGame::kWatchMode)) << game.GetError();
  fixtures::GamePointRunner runner(game);
  ASSERT_TRUE(runner.RunTo(fixtures::GamePoint::kMonthStart)) << runner.GetError();
  fixtures::WarRecords records;
  ASSERT_TRUE(fixtures::PlayWarMonths(game, runner, records, kWarRulesFirstMonths))
      << runner.GetError();
  const fixtures::WarRuleTally& tally = records.Tally();
  EXPECT_GT(tally.siegeWear, 0);
  EXPECT_GT(tally.captures, 0);
  EXPECT_GT(tally.repairs, 0);
  EXPECT_GT(tally.districtsBuilt, 0);
  EXPECT_GT(tally.besiegedKept, 0);
  EXPECT_EQ(tally.besiegedGrew, 0);
  EXPECT_GT(tally.freeGrew, 0);
  EXPECT_EQ(tally.clansLeftWithoutBase, 0);
}

}  // namespace
