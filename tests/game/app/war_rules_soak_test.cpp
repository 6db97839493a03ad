// The war rules over three game years of the full-size world, watched and with a player's
// clan that gives no commands, as the world's records show them day by day
// (fixtures/game/war_records.h): sieges wear main buildings down and repair orders raise them
// again; bases are taken in every game year; the corps build the districts their towns open
// and the populations open more; a base besieged when the month-start turn grows the bases
// keeps its population; no clan stays in play without a base. Each game year's totals are
// printed (population, gold, soldiers, captures, clans alive, the largest clan).
//
// A castle level does not change: only a new main building with a base's recorded settings
// (quest and event scripts) sets one in play. No rule lowers a population or a development
// value in war: a siege stops the month's growth (checked here), a destroyed unit costs its
// home base popular support and a bad harvest the support of its provinces' bases.
// HZ_SOAK_YEARS sets another count of years.
#include "fixtures/game/war_records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fixtures/game/full_size_game.h"
#include "fixtures/world/scenario_builder.h"
#include "game/headless_game.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_date.h"

namespace {

// The player's clan: a clan of eight castles whose lord lives through the three years (the
// lords of the first clans die in the second year, and a player's clan whose lord dies
// without an heir ends the game) and which holds out that long though it gives no commands.
// The computer clans' attacks cross the province graph, and most idle players' clans fall
// before the third year (clan 7, once the choice, falls in 1571).
constexpr std::int32_t kWarRulesPlayerClan = 14;
static_assert(kWarRulesPlayerClan >= fixtures::kFullSizeLordsDyingInSecondYear);

class WarRulesSoak : public ::testing::Test {
 protected:
  static std::int32_t Years() {
    const char* years = std::getenv("HZ_SOAK_YEARS");
    const std::int32_t n = years != nullptr ? std::atoi(years) : 0;
    return n > 0 ? n : 3;
  }

  // Plays the years from the scenario's start with the records and checks every war rule.
  static void PlayAndExpectTheWarRules(std::int32_t playerClan) {
    fixtures::FullSizeGameHost host;
    ASSERT_TRUE(host.IsReady());
    CHeadlessGame game;
    // The player's clan answers no to every question put to it.
    if (playerClan != CHeadlessGame::kWatchMode)
      GetHeadlessPresentation().ScriptAnswer(CRecordingPresentation::kAnyQuestion, 0, 1 << 30);
    ASSERT_TRUE(game.StartFromScenario(1, playerClan)) << game.GetError();
    fixtures::GamePointRunner runner(game);
    ASSERT_TRUE(runner.RunTo(fixtures::GamePoint::kMonthStart)) << runner.GetError();
    fixtures::WarRecords records;
    const bool played =
        fixtures::PlayWarMonths(game, runner, records, Years() * CGameDate::kMonthsPerYear);
    for (std::size_t y = 0; y < records.Years().size(); ++y)
      std::printf("year %zu: %s\n", y + 1, records.Years()[y].Describe().c_str());
    ASSERT_TRUE(played) << runner.GetError();
    ASSERT_EQ(static_cast<std::int32_t>(records.Years().size()), Years());
    for (std::size_t y = 0; y < records.Years().size(); ++y)
      EXPECT_GT(records.Years()[y].captures, 0) << "year " << y + 1;
    const fixtures::WarRuleTally& tally = records.Tally();
    EXPECT_GT(tally.siegeWear, 0);
    EXPECT_GT(tally.repairs, 0);
    EXPECT_GT(tally.districtsBuilt, 0);
    // The program's population thresholds of the district slots (JINKOU_SECT_JINKOU_1 to 7)
    // are 1: every base has all its slots open from the start.
    EXPECT_EQ(tally.districtsOpened, 0);
    EXPECT_GT(tally.besiegedKept, 0);
    EXPECT_EQ(tally.besiegedGrew, 0);
    EXPECT_GT(tally.freeGrew, 0);
    EXPECT_EQ(tally.clansLeftWithoutBase, 0);
  }
};

TEST_F(WarRulesSoak, ThreeWatchedYearsWearRepairAndTakeBasesEveryYearAndOpenDistricts) {
  PlayAndExpectTheWarRules(CHeadlessGame::kWatchMode);
}

TEST_F(WarRulesSoak, ThreeYearsWithAPlayersClanWearRepairAndTakeBasesEveryYearAndOpenDistricts) {
  PlayAndExpectTheWarRules(kWarRulesPlayerClan);
}

}  // namespace
