// Battle unit update and contacts: the near, engaged and engaged-by lists rebuilt on a
// full update, the under-attack state with its alert, the confusion fade and the manager's
// sub-unit pass in the update cycle's order.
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

std::vector<const CKaisenButai*> UnitsOf(const CKaisenButai::ContactList& list) {
  std::vector<const CKaisenButai*> units;
  for (auto* node = list.Head(); node != nullptr; node = node->next)
    units.push_back(node->payload.unit);
  return units;
}

class ButaiUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(field_.Up());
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
    block.Place(at, block.heading);
    GetOccupancyGrid().MoveTo(&block, CKaisenOccupancyGrid::CellOf(at));
    return unit;
  }
  static CKaisenSubUnit& Block(const CKaisenButai& unit) { return *unit.FirstSubUnit(); }
  static void Contacts() { GetUnitManager().UpdateUnitContacts(); }

  fixtures::TestWorld world_;
  BattleField field_;
};

TEST_F(ButaiUpdateTest, FriendsWithinSixteenCellsAreNearAndEveryUnitListsItself) {
  CKaisenButai& a = Unit(0, 0, {20 * kUpdateCell, 20 * kUpdateCell});
  CKaisenButai& near = Unit(1, 0, {35 * kUpdateCell, 20 * kUpdateCell});
  CKaisenButai& far = Unit(2, 0, {20 * kUpdateCell, 37 * kUpdateCell});
  CKaisenButai& enemy = Unit(9, 1, {30 * kUpdateCell, 20 * kUpdateCell});
  Contacts();
  EXPECT_EQ(UnitsOf(a.FriendsNearList()), (std::vector<const CKaisenButai*>{&a, &near}));
  EXPECT_EQ(a.FriendsNearList().Head()->payload.distanceSquared, 0);
  EXPECT_EQ(UnitsOf(far.FriendsNearList()), (std::vector<const CKaisenButai*>{&far}));
  EXPECT_EQ(UnitsOf(enemy.FriendsNearList()), (std::vector<const CKaisenButai*>{&enemy}));
  EXPECT_EQ(UnitsOf(enemy.EnemiesNearList()),
            (std::vector<const CKaisenButai*>{&near, &a}));  // nearest first
  // A unit out of play is nobody's friend or enemy.
  near.flags |= kUnitOutOfPlay;
  Contacts();
  EXPECT_EQ(UnitsOf(a.FriendsNearList()), (std::vector<const CKaisenButai*>{&a}));
  EXPECT_EQ(UnitsOf(enemy.EnemiesNearList()), (std::vector<const CKaisenButai*>{&a}));
}

TEST_F(ButaiUpdateTest, EnemiesNearAreNearestFirstWithoutConcealedOnesAndAtMostNine) {
  CKaisenButai& a = Unit(0, 0, {50 * kUpdateCell, 50 * kUpdateCell});
  // Ten enemies in live-list order at 10, 9, ..., 1 cells; the last (1 cell) finds no node.
  std::vector<CKaisenButai*> enemies;
  for (std::int32_t i = 0; i < 10; ++i)
    enemies.push_back(&Unit(1 + i, 1, {(50 + 10 - i) * kUpdateCell, 50 * kUpdateCell + 10 * i}));
  Contacts();
  std::vector<const CKaisenButai*> expected;
  for (std::int32_t i = 8; i >= 0; --i) expected.push_back(enemies[std::size_t(i)]);
  EXPECT_EQ(UnitsOf(a.EnemiesNearList()), expected);

  enemies[8]->flags |= kUnitConcealed;
  Contacts();
  EXPECT_EQ(a.EnemiesNearList().Count(), 9u);  // the tenth gets the node now
  EXPECT_EQ(a.EnemiesNearList().Head()->payload.unit, enemies[9]);
  for (const CKaisenButai* u : UnitsOf(a.EnemiesNearList())) EXPECT_NE(u, enemies[8]);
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
    a.UpdateUnderAttack();
    b.UpdateUnderAttack();
    ASSERT_EQ(UnitsOf(a.EngagedList()), (std::vector<const CKaisenButai*>{&b})) << k.what;
    EXPECT_EQ(a.EngagedList().Head()->payload.flag, k.collision ? 0 : 1) << k.what;
    EXPECT_EQ(a.EngagedList().Head()->payload.distanceSquared, 0) << k.what;
    ASSERT_EQ(UnitsOf(b.EngagedByList()), (std::vector<const CKaisenButai*>{&a})) << k.what;
    EXPECT_EQ(b.EngagedByList().Head()->payload.flag, k.collision ? 0 : 1) << k.what;
    EXPECT_TRUE(c.EngagedByList().Count() == 0) << k.what;
    EXPECT_EQ(a.flags & (kUnitInMelee | kUnitCollisionOnly), k.flagA) << k.what;
    EXPECT_EQ(b.flags & (kUnitInMelee | kUnitCollisionOnly), k.flagB) << k.what;
  }
  // A concealed unit is in no near list but stays in the engaged lists.
  b.flags |= kUnitConcealed;
  Contacts();
  EXPECT_EQ(UnitsOf(a.EnemiesNearList()), (std::vector<const CKaisenButai*>{&c}));
  EXPECT_EQ(UnitsOf(a.EngagedList()), (std::vector<const CKaisenButai*>{&b}));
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
  for (CKaisenSubUnit* s : field_.SubUnits()) s->thinkPhase = s->thinkPeriod - 1;
  GetUnitManager().UpdateSubUnitStates();
  EXPECT_EQ(Block(a).engagedTarget, &Block(b));
  EXPECT_EQ(Block(b).engagedTarget, &Block(a));
  EXPECT_NE(a.flags & kUnitRevealed, 0u);
  EXPECT_NE(b.flags & kUnitRevealed, 0u);
  // A unit in panic only fights in melee.
  b.panicTime = 10;
  for (CKaisenSubUnit* s : field_.SubUnits()) s->thinkPhase = s->thinkPeriod - 1;
  GetUnitManager().UpdateSubUnitStates();
  EXPECT_NE(Block(b).flags & kSubUnitMeleeOnly, 0);
  EXPECT_EQ(Block(a).flags & kSubUnitMeleeOnly, 0);
}

}  // namespace
