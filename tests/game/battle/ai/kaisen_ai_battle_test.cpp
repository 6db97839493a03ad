// Whole record battles through the headless harness with the battle AI at work: side 1
// under its thinker alone, and both sides under the battle AI (the second thinker on side
// 0), fought to their decision the same way on every run.
#include "tests/game/battle/setup/battle_harness.h"

#include "game/battle/ai/kaisen_ai.h"

#include <gtest/gtest.h>

namespace {

using battle_test::BattleArchives;
using battle_test::BattleRun;
using battle_test::CBattleHarness;

constexpr std::int32_t kAiBattleTicks = 20000;
constexpr std::int32_t kAiBattleRecord = 6;

class AiBattleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(archives_.Ready());
    GetSetupBlock() = KaisenSetupBlock{};
    GetHeadlessBattleView().Clear();
  }
  void TearDown() override {
    SetSecondKaisenAi(false);
    GetSetupBlock() = KaisenSetupBlock{};
    GetHeadlessBattleView().Clear();
  }

  // What a battle of the record leaves: its run, and the posture class each side's thinker
  // gave its own side (0: it never judged it).
  struct Fought {
    BattleRun run;
    std::int32_t side1Posture = 0;
    std::int32_t side0Posture = 0;
  };
  static Fought Fight(bool bothSides, const CBattleHarness::Orders& orders) {
    Fought fought;
    battle_test::RecordBattleWorld world(2);
    SetSecondKaisenAi(bothSides);
    CBattleHarness harness;
    if (!harness.DeployRecord(battle_test::FixtureSetupRecord(kAiBattleRecord)) ||
        !harness.Open()) {
      ADD_FAILURE() << "the record battle did not open";
      return fought;
    }
    fought.run = harness.Run(kAiBattleTicks, orders);
    fought.side1Posture = GetKaisenAi(1).posture[1].postureClass;
    fought.side0Posture = GetKaisenAi(0).posture[0].postureClass;
    harness.Finish();
    return fought;
  }

  BattleArchives archives_;
};

TEST_F(AiBattleTest, BothSidesUnderTheBattleAiFightToTheSameDecisionOnEveryRun) {
  const Fought first = Fight(true, {});
  // Even sides may beat each other on one exchange of blows: decided, with no winner.
  ASSERT_NE(first.run.decidedAt, -1) << "undecided after " << first.run.ticks << " ticks";
  EXPECT_NE(first.side0Posture, 0);
  EXPECT_NE(first.side1Posture, 0);
  const Fought second = Fight(true, {});
  EXPECT_EQ(second.run.ticks, first.run.ticks);
  EXPECT_EQ(second.run.winnerSide, first.run.winnerSide);
  EXPECT_EQ(second.run.troopHash, first.run.troopHash);
}

TEST_F(AiBattleTest, TheSideOneThinkerAloneMeetsSideZerosOrdersRepeatably) {
  const Fought first = Fight(false, battle_test::AttackNearestEnemy());
  ASSERT_NE(first.run.decidedAt, -1) << "undecided after " << first.run.ticks << " ticks";
  // Only side 1's thinker judged its side.
  EXPECT_NE(first.side1Posture, 0);
  EXPECT_EQ(first.side0Posture, 0);
  const Fought second = Fight(false, battle_test::AttackNearestEnemy());
  EXPECT_EQ(second.run.ticks, first.run.ticks);
  EXPECT_EQ(second.run.winnerSide, first.run.winnerSide);
  EXPECT_EQ(second.run.troopHash, first.run.troopHash);
}

}  // namespace
