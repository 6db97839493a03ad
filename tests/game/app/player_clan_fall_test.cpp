// The full-size world played with a small player's clan that gives no commands and answers no
// to every question, until the clan falls (its last base taken, or its lord dead with no heir
// named) and the game ends by its rules: the world the game
// ends on is consistent and holds no broken reference, though the fall happened in the frame
// the game ended in (the other clans' months of war toward the fallen clan, the finished
// orders its dissolved corps paid). Suite PlayerClanFallSoak, CTest label soak.
#include "fixtures/game/full_size_game.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fixtures/world/checks/reference_check.h"
#include "fixtures/world/checks/world_consistency.h"
#include "game/headless_game.h"
#include "game/world/sim_presentation.h"
#include "game/world/world.h"

namespace {

// Clans of few castles beside larger neighbours: each falls in the first game year.
constexpr std::int32_t kFallingPlayerClans[] = {1, 2};
constexpr std::int32_t kFallMonthsAtMost = 24;

TEST(PlayerClanFallSoak, APlayersGameEndsAtTheClansFallWithNoBrokenReference) {
  for (const std::int32_t clan : kFallingPlayerClans) {
    SCOPED_TRACE("the player's clan " + std::to_string(clan));
    fixtures::FullSizeGameHost host;
    ASSERT_TRUE(host.IsReady());
    CHeadlessGame game;
    GetHeadlessPresentation().ScriptAnswer(CRecordingPresentation::kAnyQuestion, 0, 1 << 30);
    ASSERT_TRUE(game.StartFromScenario(1, clan)) << game.GetError();
    fixtures::GamePointRunner runner(game);
    runner.Rebind();
    std::int32_t months = 0;
    while (months < kFallMonthsAtMost && runner.RunTo(fixtures::GamePoint::kMonthStart)) ++months;
    ASSERT_TRUE(runner.Ended()) << "after " << months << " months: " << runner.GetError();
    // The clan falls one of two ways: its last base is taken, or its lord dies in the war
    // (in battle, or as a prisoner) before that and the player, answering no, names no heir.
    const std::string& end = runner.GetError();
    EXPECT_TRUE(end.find("its last base was taken") != std::string::npos ||
                end.find("died without an heir of his blood") != std::string::npos)
        << end;
    EXPECT_EQ(fixtures::DescribeWorldInconsistencies(), "");
    EXPECT_EQ(fixtures::FindBrokenReferences(), std::vector<std::string>{});
  }
}

}  // namespace
