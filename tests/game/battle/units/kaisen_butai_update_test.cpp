// Battle unit update and contacts: the near, engaged and engaged-by lists rebuilt on a
// full update, the under-attack state with its alert, the confusion fade and the manager's
// sub-unit pass in the update cycle's order.
#include "fixtures/world/sim_test_messages.h"
#include "fixtures/world/test_world.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_occupancy_grid.h"
#include "game/world/officers/bushou.h"
#include "tests/game/battle/units/battle_field.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using battle_math::IntVec;
using battle_test::BattleField;
using battle_test::UnitPlan;

constexpr std::int32_t kUpdateCell = 1024;

// Lets a test arrange a fight by hand: Unit() gives a one-block unit whose block stands at the
// unit's own position, so distances are exact, and the tests write engagedTarget themselves before
// running a pass.
class ButaiUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(field_.Up());
    // The recording view outlives a single test, so it is emptied before and after each; an alert
    // left over would upset the counts.
    GetHeadlessBattleView().Clear();
  }
  void TearDown() override { GetHeadlessBattleView().Clear(); }

  CKaisenButai& Unit(std::int32_t index, std::int32_t side, IntVec at,
                     std::vector<CBushou*> officers = {}) {
    UnitPlan plan;
    plan.index = index;
    plan.side = side;
    plan.at = at;
    plan.blocks = 1;
    plan.officers = std::move(officers);
    CKaisenButai& unit = field_.Place(plan);
    CKaisenSubUnit& block = *unit.FirstSubUnit();
    // Placing a unit need not put its block on the unit's centre, so the block is moved there and
    // the occupancy grid is given the matching cell. Without the second step the grid could still
    // list the block where it stood before.
    block.Place(at, block.heading);
    GetOccupancyGrid().MoveTo(&block, CKaisenOccupancyGrid::CellOf(at));
    return unit;
  }
  static CKaisenSubUnit& Block(const CKaisenButai& unit) { return *unit.FirstSubUnit(); }
  // Runs the contact pass alone, so the lists are built from the engagedTarget pointers as the
  // test set them.
  static void Contacts() { GetUnitManager().UpdateUnitContacts(); }

  fixtures::TestWorld world_;
  BattleField field_;
};

TEST_F(ButaiUpdateTest, FriendsWithinSixteenCellsAreNearAndEveryUnitListsItself) {
  CKaisenButai& a = Unit(0, 0, {20 * kUpdateCell, 20 * kUpdateCell});
  // This friend is 15 cells from a and the next one 37 - 20 = 17, either side of the 16-cell
  // limit. The enemy stands 5 cells from near and 10 from a, hence the order expected in its list.
  CKaisenButai& near = Unit(1, 0, {35 * kUpdateCell, 20 * kUpdateCell});
  CKaisenButai& far = Unit(2, 0, {20 * kUpdateCell, 37 * kUpdateCell});
  CKaisenButai& enemy = Unit(9, 1, {30 * kUpdateCell, 20 * kUpdateCell});
  Contacts();
  EXPECT_EQ(battle_test::ContactUnits(a.FriendsNearList()),
            (std::vector<const CKaisenButai*>{&a, &near}));
  EXPECT_EQ(a.FriendsNearList().Head()->payload.distanceSquared, 0);
  EXPECT_EQ(battle_test::ContactUnits(far.FriendsNearList()),
            (std::vector<const CKaisenButai*>{&far}));
  EXPECT_EQ(battle_test::ContactUnits(enemy.FriendsNearList()),
            (std::vector<const CKaisenButai*>{&enemy}));
  EXPECT_EQ(battle_test::ContactUnits(enemy.EnemiesNearList()),
            (std::vector<const CKaisenButai*>{&near, &a}));  // nearest first
  // A unit out of play is nobody's friend or enemy.
  near.flags |= kUnitOutOfPlay;
  Contacts();
  EXPECT_EQ(battle_test::ContactUnits(a.FriendsNearList()), (std::vector<const CKaisenButai*>{&a}));
  EXPECT_EQ(battle_test::ContactUnits(enemy.EnemiesNearList()),
            (std::vector<const CKaisenButai*>{&a}));
}

TEST_F(ButaiUpdateTest, EnemiesNearAreNearestFirstWithoutConcealedOnesAndAtMostNine) {
  CKaisenButai& a = Unit(0, 0, {50 * kUpdateCell, 50 * kUpdateCell});
  // Ten enemies in live-list order at 10, 9, ..., 1 cells; the last (1 cell) finds no node.
  std::vector<CKaisenButai*> enemies;
  // Enemy i stands 10 - i cells off, so the live-list order runs from farthest to nearest. The
  // nine nodes go to i = 0 to 8 as they are met, and sorting orders just those: the cap turns away
  // the last one met, not the farthest.
  for (std::int32_t i = 0; i < 10; ++i)
    enemies.push_back(&Unit(1 + i, 1, {(50 + 10 - i) * kUpdateCell, 50 * kUpdateCell + 10 * i}));
  Contacts();
  std::vector<const CKaisenButai*> expected;
  for (std::int32_t i = 8; i >= 0; --i) expected.push_back(enemies[std::size_t(i)]);
  EXPECT_EQ(battle_test::ContactUnits(a.EnemiesNearList()), expected);

  enemies[8]->flags |= kUnitConcealed;
  Contacts();
  EXPECT_EQ(a.EnemiesNearList().Count(), 9u);  // the tenth gets the node now
  EXPECT_EQ(a.EnemiesNearList().Head()->payload.unit, enemies[9]);
  for (const CKaisenButai* u : battle_test::ContactUnits(a.EnemiesNearList()))
    EXPECT_NE(u, enemies[8]);
}

TEST_F(ButaiUpdateTest, EngagedListsCarryMeleeOrCollisionAndMirrorIntoEngagedBy) {
  CKaisenButai& a = Unit(0, 0, {20 * kUpdateCell, 20 * kUpdateCell});
  CKaisenButai& b = Unit(9, 1, {21 * kUpdateCell, 20 * kUpdateCell});
  CKaisenButai& c = Unit(10, 1, {21 * kUpdateCell, 22 * kUpdateCell});
  struct Case {
    const char* what;
    bool collision;
    std::uint32_t flagA, flagB;  // kUnitInMelee / kUnitCollisionOnly after the contacts
  };
  // A melee marks both units. A collision marks the one whose block carries the collision flag; b
  // then gets neither bit, although its engaged-by list still names a.
  const Case cases[] = {
      {"melee", false, kUnitInMelee, kUnitInMelee},
      {"collision contact", true, kUnitCollisionOnly, 0},
  };
  for (const Case& k : cases) {
    a.flags &= ~std::uint32_t{kUnitInMelee | kUnitCollisionOnly};
    b.flags &= ~std::uint32_t{kUnitInMelee | kUnitCollisionOnly};
    Block(a).engagedTarget = &Block(b);
    Block(a).flags = static_cast<std::uint16_t>(k.collision ? Block(a).flags | kSubUnitCollision
                                                            : Block(a).flags & ~kSubUnitCollision);
    Contacts();
    // The under-attack state is drawn from the contact lists, so the contact pass has to come
    // first.
    a.UpdateUnderAttack();
    b.UpdateUnderAttack();
    ASSERT_EQ(battle_test::ContactUnits(a.EngagedList()), (std::vector<const CKaisenButai*>{&b}))
        << k.what;
    EXPECT_EQ(a.EngagedList().Head()->payload.flag, k.collision ? 0 : 1) << k.what;
    // An engaged entry holds 0 here although b is a whole cell away, so do not read this field as
    // the real distance in that list.
    EXPECT_EQ(a.EngagedList().Head()->payload.distanceSquared, 0) << k.what;
    ASSERT_EQ(battle_test::ContactUnits(b.EngagedByList()), (std::vector<const CKaisenButai*>{&a}))
        << k.what;
    EXPECT_EQ(b.EngagedByList().Head()->payload.flag, k.collision ? 0 : 1) << k.what;
    EXPECT_TRUE(c.EngagedByList().Count() == 0) << k.what;
    EXPECT_EQ(a.flags & (kUnitInMelee | kUnitCollisionOnly), k.flagA) << k.what;
    EXPECT_EQ(b.flags & (kUnitInMelee | kUnitCollisionOnly), k.flagB) << k.what;
  }
  // A concealed unit is in no near list but stays in the engaged lists.
  b.flags |= kUnitConcealed;
  Contacts();
  EXPECT_EQ(battle_test::ContactUnits(a.EnemiesNearList()), (std::vector<const CKaisenButai*>{&c}));
  EXPECT_EQ(battle_test::ContactUnits(a.EngagedList()), (std::vector<const CKaisenButai*>{&b}));
}

TEST_F(ButaiUpdateTest, ABlockInMeleeMakesTheEngagedNodeMeleeForTheWholeUnit) {
  UnitPlan plan;
  plan.index = 0;
  plan.blocks = 2;
  CKaisenButai& a = field_.Place(plan);
  CKaisenButai& b = Unit(9, 1, {21 * kUpdateCell, 20 * kUpdateCell});
  CKaisenSubUnit& first = *a.FirstSubUnit();
  CKaisenSubUnit& second = *CKaisenButai::NextSubUnit(&first);
  first.engagedTarget = second.engagedTarget = &Block(b);
  // The first block merely collides while the second fights the same target in melee. They share
  // one node, and melee wins even though the colliding block comes first.
  first.flags |= kSubUnitCollision;
  Contacts();
  ASSERT_EQ(a.EngagedList().Count(), 1u);  // one node per engaged unit
  EXPECT_EQ(a.EngagedList().Head()->payload.flag, 1);
  EXPECT_EQ(a.flags & kUnitCollisionOnly, 0u);
}

TEST_F(ButaiUpdateTest, ASide0UnitFirstUnderAttackRaisesAnAlertAndRemembersTheFight) {
  CBushou& leader = world_.Bushou(1);
  CKaisenButai& a = Unit(0, 0, {20 * kUpdateCell, 20 * kUpdateCell}, {&leader});
  CKaisenButai& b = Unit(9, 1, {21 * kUpdateCell, 20 * kUpdateCell});
  a.statusCountdown = 40;
  Block(b).engagedTarget = &Block(a);
  Contacts();
  a.UpdateUnderAttack();
  CRecordingBattleView& view = GetHeadlessBattleView();
  ASSERT_EQ(view.unitAlerts.size(), 1u);
  EXPECT_EQ(view.unitAlerts[0].officerId, leader.GetIndex());
  EXPECT_EQ(a.statusCountdown, 0);
  EXPECT_EQ(a.combatMemory, 120);
  EXPECT_NE(a.flags & kUnitInMelee, 0u);
  // Still under attack: no second alert.
  a.UpdateUnderAttack();
  EXPECT_EQ(view.unitAlerts.size(), 1u);
  // The fight ends: the memory fades by one a full update.
  Block(b).engagedTarget = nullptr;
  // Dropping the target is not enough by itself: a's engaged-by list keeps naming b until this
  // pass rebuilds it. Two updates then take the memory from 120 to 118.
  Contacts();
  a.UpdateUnderAttack();
  a.UpdateUnderAttack();
  EXPECT_EQ(a.flags & kUnitInMelee, 0u);
  EXPECT_EQ(a.combatMemory, 118);
  // Side 1 raises none.
  Block(a).engagedTarget = &Block(b);
  Contacts();
  b.UpdateUnderAttack();
  EXPECT_NE(b.flags & kUnitInMelee, 0u);
  EXPECT_EQ(view.unitAlerts.size(), 1u);
}

TEST_F(ButaiUpdateTest, ConfusionFadesForUnitsNobodyEngages) {
  CKaisenButai& a = Unit(0, 0, {20 * kUpdateCell, 20 * kUpdateCell});
  CKaisenButai& b = Unit(9, 1, {21 * kUpdateCell, 20 * kUpdateCell});
  CKaisenButai& c = Unit(10, 1, {21 * kUpdateCell, 40 * kUpdateCell});
  Block(b).engagedTarget = &Block(a);
  struct Case {
    std::int16_t before, after;
  };
  // The contact pass takes off 10 and stops at 0: 25 becomes 15, 11 becomes 1, and 3 ends at 0,
  // not -7. Being engaged holds this back, so a, with b's block on it, keeps its value on each
  // row.
  const Case cases[] = {{25, 15}, {11, 1}, {10, 0}, {3, 0}, {0, 0}};
  for (const Case& k : cases) {
    a.confusion = k.before;
    c.confusion = k.before;
    Contacts();
    EXPECT_EQ(a.confusion, k.before) << k.before;  // engaged by b
    EXPECT_EQ(c.confusion, k.after) << k.before;
  }
}

TEST_F(ButaiUpdateTest, TheSubUnitPassThinksEveryBlockBeforeAnyTargets) {
  CKaisenButai& a = Unit(0, 0, {20 * kUpdateCell, 20 * kUpdateCell});
  CKaisenButai& b = Unit(9, 1, {20 * kUpdateCell + 1000, 20 * kUpdateCell});
  // Winds each block to one step short of its period, so that it is due to think in the next pass.
  for (CKaisenSubUnit* s : field_.SubUnits()) s->thinkPhase = s->thinkPeriod - 1;
  GetUnitManager().UpdateSubUnitStates();
  // The blocks stand 1,000 units apart, just under one cell. Each has the other as its target
  // after a single pass, so neither result hangs on which block was handled first.
  EXPECT_EQ(Block(a).engagedTarget, &Block(b));
  EXPECT_EQ(Block(b).engagedTarget, &Block(a));
  EXPECT_NE(a.flags & kUnitRevealed, 0u);
  EXPECT_NE(b.flags & kUnitRevealed, 0u);
  // A unit in panic only fights in melee.
  b.panicTime = 10;
  // The first pass used up the phase, so it is wound on again to make the blocks think with the
  // panic in force.
  for (CKaisenSubUnit* s : field_.SubUnits()) s->thinkPhase = s->thinkPeriod - 1;
  GetUnitManager().UpdateSubUnitStates();
  EXPECT_NE(Block(b).flags & kSubUnitMeleeOnly, 0);
  EXPECT_EQ(Block(a).flags & kSubUnitMeleeOnly, 0);
}

TEST_F(ButaiUpdateTest, AFullUpdateSamplesTroopsAndCalmsTheMoraleSwing) {
  CKaisenButai& a = Unit(0, 0, {20 * kUpdateCell, 20 * kUpdateCell});
  // Troops are sampled when the step count divides by 4. Checking the count here and again below
  // makes sure that the first update falls on a sampling step and the later one does not.
  ASSERT_EQ(GetUnitManager().StepCount() % 4, 0u);
  a.troops = 12345;
  a.inflictedLosses[1] = 77;
  a.UpdateFrame(true);
  EXPECT_EQ(a.troopHistory[0], 12345);
  EXPECT_EQ(a.troopHistoryIndex, 1);
  // The sample went into entry 0 and the index moved on to 1; the losses entry at that new index
  // is emptied, so 77 becomes 0.
  EXPECT_EQ(a.inflictedLosses[1], 0);
  // Between samples the history stays.
  field_.Frame(10, true);
  ASSERT_EQ(GetUnitManager().StepCount() % 4, 1u);
  a.troops = 12000;
  a.UpdateFrame(true);
  EXPECT_EQ(a.troopHistoryIndex, 1);

  struct Case {
    std::int16_t before, after;
  };
  // The swing moves one step toward 0 from either side and rests there: 5 gives 4, -7 gives -6,
  // and both 1 and -1 give 0 without crossing over.
  const Case cases[] = {{5, 4}, {2, 1}, {1, 0}, {0, 0}, {-1, 0}, {-2, -1}, {-7, -6}};
  for (const Case& c : cases) {
    a.moraleSwing = c.before;
    a.UpdateFrame(true);
    EXPECT_EQ(a.moraleSwing, c.after) << c.before;
  }
}

TEST_F(ButaiUpdateTest, CombatHeatRisesWhileEngagedUpTo32AndCoolsAfter) {
  CKaisenButai& a = Unit(0, 0, {20 * kUpdateCell, 20 * kUpdateCell});
  CKaisenButai& b = Unit(9, 1, {21 * kUpdateCell, 20 * kUpdateCell});
  Block(b).engagedTarget = &Block(a);
  Contacts();
  a.combatHeat = 30;
  // From 30 the four updates give 31, 32, 32 and 32, so the cap is reached half way and then held.
  for (std::int32_t i = 0; i < 4; ++i) a.UpdateFrame(true);
  EXPECT_EQ(a.combatHeat, 32);
  Block(b).engagedTarget = nullptr;
  Contacts();
  // The melee bit is cleared by hand as well as the list, so neither still presents the unit as
  // engaged when it cools from 32 to 31.
  a.flags &= ~std::uint32_t{kUnitInMelee};
  a.UpdateFrame(true);
  EXPECT_EQ(a.combatHeat, 31);
  a.combatHeat = 0;
  a.UpdateFrame(true);
  EXPECT_EQ(a.combatHeat, 0);
}

TEST_F(ButaiUpdateTest, ARevealedUnitHidesAgain180FullUpdatesAfterItWasLastSeen) {
  CKaisenButai& a = Unit(9, 1, {20 * kUpdateCell, 20 * kUpdateCell});
  a.flags |= kUnitRevealed;
  // This update uses up the revealed bit, clears both concealment bits with it and starts the
  // countdown at 180.
  a.UpdateFrame(true);
  EXPECT_EQ(a.flags & (kUnitConcealed | kUnitRevealed | kUnitWasConcealed), 0u);
  EXPECT_EQ(a.concealCountdown, 180);
  // These 179 updates bring the countdown from 180 to 1 with the unit still visible; the next one
  // takes it to 0 and conceals the unit.
  for (std::int32_t i = 0; i < 179; ++i) a.UpdateFrame(true);
  EXPECT_EQ(a.flags & kUnitConcealed, 0u);
  a.UpdateFrame(true);
  EXPECT_NE(a.flags & kUnitConcealed, 0u);
  EXPECT_NE(a.flags & kUnitWasConcealed, 0u);
  // Out of play nothing hides.
  a.flags |= kUnitOutOfPlay;
  a.UpdateFrame(true);
  EXPECT_EQ(a.flags & (kUnitConcealed | kUnitWasConcealed), 0u);
}

TEST_F(ButaiUpdateTest, TheRevealOfASide1UnitIsAnnouncedAndItsOpponentRemarksOnIt) {
  ASSERT_TRUE(fixtures::LoadSimTestMessages());
  CBushou& hidden = world_.Bushou(1);
  CBushou& watcher = world_.Bushou(2);
  CBushou& farther = world_.Bushou(3);
  CKaisenButai& a = Unit(9, 1, {20 * kUpdateCell, 20 * kUpdateCell}, {&hidden});
  Unit(0, 0, {26 * kUpdateCell, 20 * kUpdateCell}, {&watcher});
  Unit(1, 0, {40 * kUpdateCell, 20 * kUpdateCell}, {&farther});
  // Both bits are set, just as they are after a unit has hidden itself, so the first update sees
  // no change and announces nothing.
  a.flags |= kUnitConcealed | kUnitWasConcealed;
  a.UpdateFrame(true);
  CRecordingBattleView& view = GetHeadlessBattleView();
  EXPECT_TRUE(view.unitAlerts.empty());  // still hidden
  a.flags |= kUnitRevealed;
  a.UpdateFrame(true);
  ASSERT_EQ(view.unitAlerts.size(), 1u);
  // The alert carries the officer of the unit that was found, while the spoken line goes to the
  // opponent 6 cells away rather than the one at 20.
  EXPECT_EQ(view.unitAlerts[0].officerId, hidden.GetIndex());
  ASSERT_EQ(view.miniMapMarkers.size(), 1u);
  EXPECT_EQ(view.miniMapMarkers[0].marker, 8);
  // The nearest side-0 unit's leader speaks the line.
  ASSERT_EQ(view.spokenLines.size(), 1u);
  EXPECT_EQ(view.spokenLines[0].officer, &watcher);
  EXPECT_NE(view.spokenLines[0].text.find("16717"), std::string::npos);
  // Once seen, the next update announces nothing more.
  a.UpdateFrame(true);
  EXPECT_EQ(view.unitAlerts.size(), 1u);
}

TEST_F(ButaiUpdateTest, AUnitAtItsRoutThresholdOrWithoutLeaderFiguresIsDefeatedThatUpdate) {
  struct Case {
    const char* what;
    std::int32_t troopsOverThreshold;
    bool leaderFalls;
    bool defeated;
  };
  // Troops equal to the threshold already mean defeat; a single one more does not. The last row
  // has 500 to spare and falls because the leader's block is empty, so either cause is enough
  // alone.
  const Case cases[] = {
      {"one above", 1, false, false},
      {"exactly at the threshold", 0, false, true},
      {"the leader's figures are gone", 500, true, true},
  };
  std::int32_t index = 0;
  for (const Case& c : cases) {
    CBushou& leader = world_.Bushou(1 + index);
    // Each row gets a fresh unit with its own index and leader, 20 cells from the last, so a
    // defeat in one row cannot carry into the next.
    CKaisenButai& unit =
        Unit(index, 0, {20 * kUpdateCell, (10 + 20 * index) * kUpdateCell}, {&leader});
    ++index;
    unit.troops = unit.routThreshold + c.troopsOverThreshold;
    if (c.leaderFalls)
      while (unit.officerSlots[0]->RemoveFigure(false) != 0) {}
    unit.UpdateFrame(true);
    EXPECT_EQ(unit.IsOutOfPlay(), c.defeated) << c.what;
    EXPECT_EQ((unit.flags & kUnitDefeatedNow) != 0, c.defeated) << c.what;
  }
}

TEST_F(ButaiUpdateTest, TheDisplayPositionFollowsTheClockPhaseBetweenTicks) {
  CKaisenButai& a = Unit(0, 0, {20 * kUpdateCell, 20 * kUpdateCell});
  CKaisenButaiManager& manager = GetUnitManager();
  a.previousPosition = {20 * kUpdateCell, 20 * kUpdateCell};
  a.position = {20 * kUpdateCell + 1000, 20 * kUpdateCell - 400};
  a.UpdateFrame(false);
  EXPECT_EQ(a.displayPosition, a.previousPosition);  // phase 0
  // 50 of 100 is half the period, so the display stands half way along the move: 1,000 gives 500
  // and -400 gives -200.
  manager.Update(50, nullptr, 0);
  ASSERT_EQ(manager.InterpolationTime(), 50u);
  ASSERT_EQ(manager.StepInterval(), 100u);
  a.UpdateFrame(false);
  EXPECT_EQ(a.displayPosition, (IntVec{20 * kUpdateCell + 500, 20 * kUpdateCell - 200}));
  // 50 + 70 = 120 is past the period of 100, and the display stops at the position instead of
  // running on to an offset of 1,200.
  manager.Update(70, nullptr, 0);
  a.UpdateFrame(false);
  EXPECT_EQ(a.displayPosition, a.position);  // the phase reached the period
}

}  // namespace
