// Seeded field battles of two warring clans with 1 to 9 army units a side, both sides under
// the battle AI (the second thinker on side 0): every battle ends, a side beaten or after
// 20,000 ticks, and the command queue never drops a command. KaisenBattleSoak runs 500 of
// them (label soak); KaisenBattleSoakSample runs 20 in the default run.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "game/battle/ai/kaisen_ai.h"
#include "game/battle/commands/kaisen_command_queue.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/world/sim_presentation.h"
#include "tests/game/battle/setup/battle_harness.h"
#include "tests/game/battle/setup/warring_clans.h"

namespace {

constexpr std::int32_t kSoakMaxTicks = 20000;
constexpr std::int32_t kSoakMaxUnits = 9;

// The shape of battle `seed`: units a side and each side's soldiers (in hundreds), spread
// over the seeds so that small and large, even and lopsided battles all come up.
struct SoakShape {
  std::int32_t unitsPerSide;
  std::array<std::int32_t, 2> soldiers;
};
SoakShape SoakShapeOf(std::uint32_t seed) {
  const std::int32_t units = static_cast<std::int32_t>(seed % kSoakMaxUnits) + 1;
  const std::int32_t a = 50 + static_cast<std::int32_t>(seed * 37 % 251);
  const std::int32_t b = 50 + static_cast<std::int32_t>(seed * 91 % 251);
  return {units, {a, b}};
}

struct SoakOutcome {
  bool deployed = false;
  battle_test::BattleRun run;
  std::uint32_t dropped = 0;
};

SoakOutcome FightSoakBattle(std::uint32_t seed) {
  SoakOutcome outcome;
  const SoakShape shape = SoakShapeOf(seed);
  battle_test::WarringClans clans(shape.unitsPerSide, shape.soldiers);
  battle_test::CBattleHarness harness(nullptr, seed);
  if (!harness.DeployEngagement(clans.Engagement())) return outcome;
  outcome.deployed = true;
  harness.Open();
  outcome.run = harness.Run(kSoakMaxTicks);
  outcome.dropped = GetKaisenCommandQueue().Dropped();
  harness.Finish();
  return outcome;
}

class KaisenBattleSoakTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(archives_.Ready());
    GetSetupBlock() = KaisenSetupBlock{};
    GetHeadlessBattleView().Clear();
    SetSecondKaisenAi(true);
  }
  void TearDown() override {
    SetSecondKaisenAi(false);
    GetSetupBlock() = KaisenSetupBlock{};
    GetHeadlessBattleView().Clear();
  }

  // Battles of seeds first .. first + count - 1.
  static void FightBattles(std::uint32_t first, std::uint32_t count) {
    for (std::uint32_t seed = first; seed < first + count; ++seed) {
      SCOPED_TRACE(seed);
      const SoakOutcome outcome = FightSoakBattle(seed);
      ASSERT_TRUE(outcome.deployed);
      EXPECT_LE(outcome.run.ticks, kSoakMaxTicks);
      // Decided, or stopped at the limit.
      EXPECT_TRUE(outcome.run.winnerSide != -1 || outcome.run.decidedAt != -1 ||
                  outcome.run.ticks == kSoakMaxTicks);
      EXPECT_EQ(outcome.dropped, 0u);
    }
  }

  battle_test::BattleArchives archives_;
};

class KaisenBattleSoakSample : public KaisenBattleSoakTest {};
class KaisenBattleSoak : public KaisenBattleSoakTest {};

TEST_F(KaisenBattleSoakSample, TwentySeededBattlesUnderBothThinkersAllEnd) { FightBattles(1, 20); }

TEST_F(KaisenBattleSoakSample, ABattleOfOneSeedIsFoughtTheSameTwice) {
  const SoakOutcome first = FightSoakBattle(7);
  const SoakOutcome second = FightSoakBattle(7);
  EXPECT_EQ(first.run.ticks, second.run.ticks);
  EXPECT_EQ(first.run.winnerSide, second.run.winnerSide);
  EXPECT_EQ(first.run.troopHash, second.run.troopHash);
}

TEST_F(KaisenBattleSoak, FiveHundredSeededBattlesUnderBothThinkersAllEnd) { FightBattles(1, 500); }

}  // namespace
