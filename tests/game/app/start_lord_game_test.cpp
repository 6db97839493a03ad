// The lord to start with (the new-game confirmation's change of lord) reaches the game's
// start as data: the headless start given him makes him the clan's lord before the game is
// set up, and one who is not the clan's is refused.
#include "game/headless_game.h"

#include "tests/game/app/headless_scenario_test.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

namespace {

using StartLordGameTest = HeadlessScenarioTest;

// An officer of the clan who is not its lord, in the scenario's world.
std::int32_t RetainerOf(std::int32_t clanId) {
  const CSeiryoku* clan = GetWorld()->GetSeiryoku(clanId);
  for (const CBushou* officer : GetWorld()->GetBushouList())
    if (officer->GetSeiryoku() == clan && officer != clan->GetDaimyou()) return officer->GetIndex();
  return -1;
}

TEST_F(StartLordGameTest, TheLordToStartWithLeadsThePlayersClanFromTheStart) {
  const std::int32_t retainer = RetainerOf(fixtures::kPlayableClanPlayer);
  ASSERT_GE(retainer, 0);
  const std::int32_t formerLord =
      GetWorld()->GetSeiryoku(fixtures::kPlayableClanPlayer)->GetDaimyou()->GetIndex();
  CHeadlessGame game;
  ASSERT_TRUE(game.StartFromScenario(1, fixtures::kPlayableClanPlayer, nullptr, retainer))
      << game.GetError();
  const CSeiryoku* clan = GetWorld()->GetSeiryoku(fixtures::kPlayableClanPlayer);
  ASSERT_NE(clan->GetDaimyou(), nullptr);
  EXPECT_EQ(clan->GetDaimyou()->GetIndex(), retainer);
  EXPECT_EQ(GetWorld()->GetGameState()->GetPlayerSeiryoku(), clan);
  // The former lord stays in the clan.
  EXPECT_EQ(GetWorld()->GetBushou(formerLord)->GetSeiryoku(), clan);
  ASSERT_TRUE(game.RunFrames(3)) << game.GetError();
}

TEST_F(StartLordGameTest, AnOfficerOfAnotherClanIsRefused) {
  const std::int32_t stranger = RetainerOf(fixtures::kPlayableClans[1]);
  ASSERT_GE(stranger, 0);
  CHeadlessGame game;
  EXPECT_FALSE(game.StartFromScenario(1, fixtures::kPlayableClanPlayer, nullptr, stranger));
  EXPECT_EQ(game.GetError(), "officer " + std::to_string(stranger) + " is not of clan " +
                                 std::to_string(fixtures::kPlayableClanPlayer));
}

}  // namespace
