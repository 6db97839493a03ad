// The point runner of the soaks stops where a game ends by its rules and says why, in words,
// as the world stands when the ending scene comes up; the run's failure is told apart from
// the game's end.
#include "fixtures/game/full_size_game.h"

#include "tests/game/app/headless_scenario_test.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "game/headless_game.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/rules/clans/game_ending.h"
#include "game/world/rules/officers/bushou_placement.h"
#include "game/world/turn/player_view.h"
#include "game/world/world.h"

namespace {

using fixtures::GamePoint;

class GamePointRunnerTest : public HeadlessScenarioTest {};

struct GameEndRow {
  const char* name;
  // Brings the game to its end as the rule does.
  std::function<void(CSeiryoku& player)> end;
  const char* reason;
};

TEST_F(GamePointRunnerTest, AGameEndedByItsRulesStopsTheRunWithTheReason) {
  const GameEndRow rows[] = {
      {"the ending of another clan",
       [](CSeiryoku&) { RunGameEnding(GetWorld()->GetSeiryoku(fixtures::kPlayableClanHostile)); },
       "another clan unified the realm: the player's clan "},
      // The clan stops being the player's, as when its lord dies without an heir of his blood.
      {"the lord without an heir",
       [](CSeiryoku& player) {
         SetPlayerSeiryoku(&player, false);
         RunGameOver();
       },
       "died without an heir of his blood"},
      {"another game over", [](CSeiryoku&) { RunGameOver(); }, "standing and its lord alive"},
  };
  for (const GameEndRow& row : rows) {
    SCOPED_TRACE(row.name);
    CHeadlessGame game;
    ASSERT_TRUE(game.StartFromScenario(1, fixtures::kPlayableClanPlayer)) << game.GetError();
    fixtures::GamePointRunner runner(game);
    ASSERT_TRUE(runner.RunTo(GamePoint::kMonthStart)) << runner.GetError();
    EXPECT_FALSE(runner.Ended());
    const std::string date = game.GetDate().Format();
    row.end(*GetWorld()->GetSeiryoku(fixtures::kPlayableClanPlayer));
    EXPECT_FALSE(runner.RunTo(GamePoint::kMonthStart));
    EXPECT_TRUE(runner.Ended());
    EXPECT_EQ(runner.GetError().rfind("the game ended by its rules at " + date + ": ", 0), 0u)
        << runner.GetError();
    EXPECT_NE(runner.GetError().find(row.reason), std::string::npos) << runner.GetError();
    EXPECT_TRUE(game.GetError().empty()) << "the end is no failure of the run";
    EXPECT_FALSE(runner.RunTo(GamePoint::kMonthStart)) << "an ended game plays no more";
  }
}

}  // namespace
