// The lord to start with (the new-game confirmation's change of lord) and the rules the
// settings and difficulty pages chose reach the game's start as data: the headless start given
// the lord makes him the clan's lord before the game is set up, and one who is not the clan's
// is refused; given the rules it starts with them in force.
#include "game/headless_game.h"

#include "tests/game/app/headless_scenario_test.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "game/save/new_game_rules.h"
#include "game/save/system_config.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "lib/owinsys/system/system_clock.h"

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

// The rules given to the start are in force in the game: a settings row and a difficulty row
// changed from the options, the rows the rules leave at -1 as the options held them.
TEST_F(StartLordGameTest, TheRulesGivenToTheStartAreInForceFromTheStart) {
  CSystemConfig& config = CSystemConfig::GetInstance();
  const NewGameRules before = ReadNewGameRules(config.GetOptions());
  constexpr std::int32_t kLifespanRow = 3;
  constexpr std::int32_t kLongevity = 7;
  ASSERT_NE(before.settings[kLifespanRow], kLongevity);
  NewGameRules rules;
  rules.settings[kLifespanRow] = kLongevity;
  rules.difficulty[0] = std::int8_t(before.difficulty[0] == 2 ? 1 : 2);
  CHeadlessGame game;
  ASSERT_TRUE(
      game.StartFromScenario(1, fixtures::kPlayableClanPlayer, nullptr, kClanLordStarts, &rules))
      << game.GetError();
  NewGameRules expected = before;
  expected.settings[kLifespanRow] = kLongevity;
  expected.difficulty[0] = rules.difficulty[0];
  EXPECT_EQ(ReadNewGameRules(config.GetOptions()), expected);
  EXPECT_EQ(config.GetOptions().Get(5), 2) << "lifespan: longevity";
  ASSERT_TRUE(game.RunFrames(3)) << game.GetError();
}

// A new-game seed set in the configuration stands for the clock's reading at the start: the
// game's random key is the seed's low half, and without it the clock's.
TEST_F(StartLordGameTest, TheConfiguredSeedStandsForTheClockAtTheStart) {
  CSystemConfig& config = CSystemConfig::GetInstance();
  for (const std::optional<std::uint32_t> seed :
       {std::optional<std::uint32_t>(0x2A5EED), std::optional<std::uint32_t>()}) {
    SCOPED_TRACE(seed ? "seeded" : "the clock");
    config.SetNewGameSeed(seed);
    CHeadlessGame game;
    ASSERT_TRUE(game.RunFrames(7)) << game.GetError();
    ASSERT_TRUE(game.StartFromScenario(1, fixtures::kPlayableClanPlayer)) << game.GetError();
    const std::uint64_t clock = GetTimeMs();
    EXPECT_EQ(GetWorld()->GetGameState()->GetGameRandomKey(),
              std::int32_t((seed ? *seed : clock) & 0xFFFF));
  }
  config.SetNewGameSeed(std::nullopt);
}

}  // namespace
