// The messages the rules of the demo scenarios ask for: "Demo Land", "Demo Winter" and "Demo
// Frontier" played headless on the demo data for a year each, with the player's clan (its
// reports, speeches, questions and log entries), find each message's text in the demo data with
// every tag it names filled; the fixture's record of the look-ups checks it at the end, as it
// does for every program test.
#include <gtest/gtest.h>

#include <cstdint>

#include "fixtures/world/scenario_builder.h"
#include "game/headless_game.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "tests/game/app/headless_on_program_data.h"
#include "tests/game/app/startup_program_fixture.h"

namespace {

// Far more frames than a year takes at the game's pace.
constexpr std::int64_t kDemoYearFrames = 365 * 4000;

class DemoScenarioMessages : public app_test::GameStart {
 protected:
  const std::filesystem::path& DataTemplate() override {
    return app_test::DemoMapGameDataTemplate();
  }
};

TEST_F(DemoScenarioMessages, AYearOfEachDemoScenarioAsksOnlyForMessagesWithTheirTexts) {
  for (const std::int32_t scenario : {1, 2, fixtures::kDemoFrontierScenario}) {
    SCOPED_TRACE(scenario);
    const app_test::HeadlessOnProgramData data(root_ / "data");
    ASSERT_TRUE(data.IsReady());
    CHeadlessGame game;
    ASSERT_TRUE(game.StartFromScenario(scenario, fixtures::kPlayableClanPlayer)) << game.GetError();
    CGameDate until;
    until.FromDays(game.GetDate().ToDays() + 365);
    EXPECT_TRUE(game.RunUntilDate(until, kDemoYearFrames)) << game.GetError();
    EXPECT_GE(game.GetDate().ToDays(), until.ToDays());
    EXPECT_FALSE(game.Failed()) << game.GetError();
  }
}

}  // namespace
