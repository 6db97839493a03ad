// The unit manager's side records: the sums over a side's fighting units, the fade of a
// wiped-out side, the peak, the gauge kept across a rebuild, and the commander chosen by
// precedence (by array order in a script's battle) with his lord.
#include "fixtures/world/test_world.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_scene.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "tests/game/battle/units/battle_field.h"

#include <gtest/gtest.h>

namespace {

using battle_test::BattleField;
using battle_test::UnitPlan;

class KaisenSideRecordsTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a field that did
  // not come up.
  void SetUp() override { ASSERT_TRUE(field_.Up()); }

  // A null leader leaves the plan's officer list empty, which is how a test gets a leaderless
  // unit. The returned reference lets a test change flags or troop limits after placement, but
  // this must happen before the recompute it is meant to affect.
  CKaisenButai& Place(std::int32_t index, std::int32_t side, std::int32_t troops, CBushou* leader) {
    UnitPlan plan{.index = index, .side = side, .troops = troops};
    if (leader != nullptr) plan.officers = {leader};
    return field_.Place(plan);
  }
  CKaisenButaiManager& Manager() { return field_.Manager(); }

  // Declared before the field, so it is built first and destroyed last: the units placed on the
  // field are given officers that belong to this world.
  fixtures::TestWorld world_;
  BattleField field_;
};

TEST_F(KaisenSideRecordsTest, TheSumsCountOnlyActiveUnitsInPlayOnTheFieldWithALeader) {
  CKaisenButai& a = Place(0, 0, 20000, &world_.Bushou(10));
  CKaisenButai& b = Place(1, 0, 30000, &world_.Bushou(11));
  CKaisenButai& c = Place(9, 1, 40000, &world_.Bushou(12));
  // Not counted: out of play, off the field, without a leader.
  CKaisenButai& routed = Place(2, 0, 50000, &world_.Bushou(13));
  routed.flags |= kUnitOutOfPlay;
  CKaisenButai& away = Place(10, 1, 60000, &world_.Bushou(14));
  away.flags |= kUnitOffField;
  Place(11, 1, 70000, nullptr);
  // Set above the unit's 30000 troops so that the two sums differ: 20000 + 30000 = 50000 now,
  // against 20000 + 35000 = 55000 for the peak.
  b.maxTroops = 35000;
  Manager().RecomputeSideRecords();
  const auto& side0 = Manager().sideRecord[0];
  const auto& side1 = Manager().sideRecord[1];
  EXPECT_EQ(side0.troopsNow, 50000);
  EXPECT_EQ(side0.thresholdNow, a.routThreshold + b.routThreshold);
  EXPECT_EQ(side0.troopsPeak, 55000);
  EXPECT_EQ(side1.troopsNow, 40000);
  EXPECT_EQ(side1.thresholdNow, c.routThreshold);
  EXPECT_EQ(side1.troopsPeak, 40000);
}

TEST_F(KaisenSideRecordsTest, AWipedOutSideFadesByTwoPercentAndKeepsItsPeak) {
  CKaisenButai& a = Place(0, 0, 20000, &world_.Bushou(10));
  Place(9, 1, 10000, &world_.Bushou(11));
  Manager().RecomputeSideRecords();
  // Read while the unit still counts. The loop expects this same value after each pass, since only
  // the troop sum fades and the threshold does not.
  const std::int32_t threshold = a.routThreshold;
  // Side 0 now has no unit that counts, so each further recompute works from the previous sum
  // instead of a new one.
  a.flags |= kUnitOutOfPlay;
  // Each value is 98 percent of the one before, with the fraction dropped: 20000 gives 19600, then
  // 19208, then 18823.84, which is kept as 18823.
  const std::int32_t expected[] = {19600, 19208, 18823};
  for (const std::int32_t troops : expected) {
    Manager().RecomputeSideRecords();
    EXPECT_EQ(Manager().sideRecord[0].troopsNow, troops);
    EXPECT_EQ(Manager().sideRecord[0].thresholdNow, threshold);
    EXPECT_EQ(Manager().sideRecord[0].troopsPeak, 20000);
    EXPECT_EQ(Manager().sideRecord[0].commander, nullptr);
    // Side 1 still has a fighting unit, so its sum is taken afresh each time and must not fade
    // along with side 0.
    EXPECT_EQ(Manager().sideRecord[1].troopsNow, 10000);
  }
}

TEST_F(KaisenSideRecordsTest, ASideThatNeverFoughtHasAPeakOfOneAndNoCommander) {
  Manager().RecomputeSideRecords();
  for (const auto& record : Manager().sideRecord) {
    EXPECT_EQ(record.troopsNow, 0);
    // With no units the troop sum is 0 but the peak is still 1, so the peak of an empty side is
    // never zero here.
    EXPECT_EQ(record.troopsPeak, 1);
    EXPECT_EQ(record.commander, nullptr);
    EXPECT_EQ(record.commanderLord, nullptr);
  }
}

TEST_F(KaisenSideRecordsTest, TheGaugesSurviveARebuildCappedAtFiveThousand) {
  struct Case {
    std::int32_t gauge0, gauge1, kept0, kept1;
  };
  // The last case takes both sides of the cap: 5000 stays as it is and 7000 is cut to 5000. No
  // units are placed, so the gauge is kept even for an empty side.
  const Case cases[] = {{0, 0, 0, 0}, {1200, 4999, 1200, 4999}, {5000, 7000, 5000, 5000}};
  for (const Case& c : cases) {
    Manager().sideRecord[0].gauge = c.gauge0;
    Manager().sideRecord[1].gauge = c.gauge1;
    Manager().RecomputeSideRecords();
    EXPECT_EQ(Manager().sideRecord[0].gauge, c.kept0);
    EXPECT_EQ(Manager().sideRecord[1].gauge, c.kept1);
  }
}

TEST_F(KaisenSideRecordsTest, TheCommanderGoesByPrecedenceAndHisLordStandsBesideHim) {
  CSeiryoku& clan = world_.Seiryoku(4);
  world_.MakeSeiryokuValid(&clan);
  CBushou& weak = world_.Bushou(10);
  CBushou& strong = world_.Bushou(11);
  CBushou& other = world_.Bushou(12);
  weak.tousotsu = 40;
  strong.tousotsu = 90;
  strong.gundan = world_.CorpsOf(&clan);
  // Guards the setup: with no lord to find, the commander would stand for himself and the lord's
  // case would go untested.
  ASSERT_NE(strong.GetDaimyou(), nullptr);
  // The officer with the lower tousotsu takes the lower index and is placed first, so choosing by
  // array or placement order would fail the check below.
  Place(0, 0, 20000, &weak);
  Place(1, 0, 20000, &strong);
  Place(9, 1, 20000, &other);
  Manager().RecomputeSideRecords();
  EXPECT_EQ(Manager().sideRecord[0].commander, &strong);
  EXPECT_EQ(Manager().sideRecord[0].commanderLord, clan.GetDaimyou());
  // Without a lord the commander stands for himself.
  EXPECT_EQ(Manager().sideRecord[1].commander, &other);
  EXPECT_EQ(Manager().sideRecord[1].commanderLord, &other);
}

TEST_F(KaisenSideRecordsTest, AScriptsBattleIsLedByTheFirstUnitInArrayOrder) {
  CBushou& weak = world_.Bushou(10);
  CBushou& strong = world_.Bushou(11);
  weak.tousotsu = 40;
  strong.tousotsu = 90;
  // The live list holds the strong leader first; the array puts the weak one first.
  Place(3, 0, 20000, &strong);
  Place(1, 0, 20000, &weak);
  KaisenSetupBlock& request = GetSetupBlock();
  // The setup block outlives this test, so its mode is saved here and put back at the end. The
  // checks between are EXPECTs, which do not leave the body on failure, so the restore is still
  // reached.
  const std::int32_t savedMode = request.specialState;
  request.specialState = 2;
  Manager().RecomputeSideRecords();
  EXPECT_EQ(Manager().sideRecord[0].commander, &weak);
  // The units are unchanged; only the mode differs. The commander must switch to the strong
  // officer, which shows that each recompute chooses him anew.
  request.specialState = 0;
  Manager().RecomputeSideRecords();
  EXPECT_EQ(Manager().sideRecord[0].commander, &strong);
  request.specialState = savedMode;
}

}  // namespace
