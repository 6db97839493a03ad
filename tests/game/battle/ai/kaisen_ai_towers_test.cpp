// The battle AI's passes beside castle towers: a concealed unit keeps its new place out of
// an enemy tower's reach, a unit a tower fires at goes for the tower when it stands still,
// and a weak unit sheltered by its own tower does not charge.
#include "game/battle/ai/kaisen_ai.h"
#include "game/battle/siege/kaisen_siege_structures.h"
#include "game/battle/units/kaisen_butai.h"
#include "tests/game/battle/ai/ai_pass_field.h"
#include "tests/game/battle/siege/siege_test_ground.h"
#include "tests/game/battle/units/tactic_test_data.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using ai_test::Cells;
using battle_math::IntVec;

// Places a few units and a castle tower on a flat field, runs a single AI pass and reads its
// outcome from unit positions or the command queue. Tower() turns an entry in objects_ into a live
// tower through the siege structures, which SetUp has pointed at that table. Manager, structures,
// AI and queue are global, so a loop that places units or towers anew removes them before its next
// turn.
class AiTowersTest : public ai_test::AiPassTest {
 protected:
  void SetUp() override {
    AiPassTest::SetUp();
    ASSERT_EQ(GetUnitManager().Terrain().Init(&field_.Heap(), &stage_), 1);
    GetSiegeStructures().SetPlacedObjects(&objects_);
  }
  // Structures and terrain go first, while the stage and the object table still exist. The table
  // pointer is then cleared because objects_ dies with the fixture and the global structures do
  // not.
  void TearDown() override {
    GetUnitManager().ReleaseStructures(true);
    GetUnitManager().Terrain().Release();
    GetSiegeStructures().SetPlacedObjects(nullptr);
    siege_test::ResetSiegeConditions(GetUnitManager());
    AiPassTest::TearDown();
  }
  // A standing tower of `side` at a point.
  CKaisenTower& Tower(std::int32_t side, IntVec at) {
    GetUnitManager().castleSide = side;
    objects_.Add(kStructureTower, at);
    GetUnitManager().SetupCastleStructures(kStructureModeFresh);
    // The list's first tower is returned, which is the new one only if objects_ held no tower
    // before. Callers therefore clear the records between calls or call this once.
    return *GetSiegeStructures().Towers().Head();
  }

  battle_test::FlatBattleStage stage_;
  siege_test::PlacedObjectsTable objects_;
};

// The own tower is the control: the unit lands exactly on the straight spot, so that spot is the
// AI's pick when nothing bars it. With an enemy tower standing there, the unit must settle
// elsewhere.
TEST_F(AiTowersTest, AConcealedUnitTakesNoPlaceWithinReachOfAnEnemyTower) {
  for (const std::int32_t towerSide : {0, 1}) {
    SCOPED_TRACE(towerSide == 0 ? "an enemy tower" : "an own tower");
    CKaisenButai& enemy = Unit(0, 0, Cells(60, 50));
    CKaisenButai& hidden = Unit(4, 1, Cells(40, 50));
    hidden.flags |= kUnitConcealed;
    hidden.leaderClass = 0;  // every direction, no path test
    Tick(hidden) = {0, 40000, 0};
    const IntVec straight{enemy.position.x - 12288, enemy.position.y};
    const CKaisenTower& tower = Tower(towerSide, straight);
    ASSERT_GT(tower.strength, 0);
    GetKaisenAi().RepositionConcealedUnits();
    ASSERT_NE(hidden.position, hidden.homePoint);
    if (towerSide == 0) {
      // Widened before squaring, so the product is formed in 64 bits. Squares are compared to
      // avoid a root.
      const std::int64_t reach = std::int64_t{hidden.unitRadius} + 8192;
      EXPECT_GE(battle_math::SquaredDistance(hidden.position, tower.position), reach * reach);
    } else {
      EXPECT_EQ(hidden.position, straight);
    }
    // Both the live tower and its record must go, or the second turn would set up two towers.
    GetUnitManager().ReleaseStructures(true);
    objects_.records.clear();
    GetUnitManager().RemoveLiveUnit(&hidden);
    GetUnitManager().RemoveLiveUnit(&enemy);
  }
}

TEST_F(AiTowersTest, AUnitWithoutARoleThatATowerFiresAtGoesForItWhenStillOrBoundForIt) {
  CKaisenTower& tower = Tower(0, Cells(44, 50));
  struct Case {
    const char* what;
    bool still;
    bool boundForTower;
    bool posts;
  };
  const Case cases[] = {
      {"standing still", true, false, true},
      {"moving elsewhere", false, false, false},
      {"moving toward the tower", false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CKaisenButai& unit = Unit(3, 1, Cells(40, 50));
    auto* node = tower.targets.Take(true);
    ASSERT_NE(node, nullptr);
    node->payload = &unit;
    // Motion is read from previousPosition, so a place one cell back makes the unit look as if it
    // had just moved.
    if (!c.still) unit.previousPosition = Cells(39, 50);
    if (c.boundForTower) unit.AddWaypointPoint(tower.position);
    GetKaisenAi().role[3] = KaisenRole::kNone;
    GetKaisenAi().DecideUnitOrders(unit);
    const KaisenCommand aim = QueuedOf(1, unit, KaisenCommandKind::kSetTarget);
    if (c.posts) {
      EXPECT_EQ(aim.valueA, tower.position.x);
      EXPECT_EQ(aim.valueB, tower.position.y);
      EXPECT_EQ(unit.orderCountdown, 60);
    } else {
      EXPECT_EQ(QueuedCount(), 0u);
      EXPECT_EQ(unit.orderCountdown, 0);
    }
    // Dispatching empties the queue for the next case's count. It also runs the posted order,
    // which gives the unit a waypoint at the tower, so the waypoints are cleared after it and not
    // before. A leftover one would make the next case look bound for the tower.
    GetKaisenCommandQueue().Dispatch();
    tower.targets.Clear();
    unit.waypoints.Clear();
    GetUnitManager().RemoveLiveUnit(&unit);
    // The first case leaves 60 in this record, and the second expects 0.
    unit.orderCountdown = 0;
  }
}

TEST_F(AiTowersTest, AWeakUnitShelteredByItsOwnTowerDoesNotCharge) {
  battle_test::SetEffectClasses();
  battle_test::MakeTactic({.id = 68, .type = 4, .condition = 0, .target = 0, .cost = 100});
  battle_test::MakeTactic({.id = 69, .type = 4, .condition = 0, .target = 0, .cost = 100});
  for (const bool strong : {false, true}) {
    SCOPED_TRACE(strong ? "a strong unit" : "a weak unit");
    CKaisenButai& enemy = Unit(0, 0, Cells(46, 50));
    world_.Bushou(10).senpouList.clear();
    CKaisenButai& unit = Unit(3, 1, Cells(40, 50), {10});
    unit.flags |= kUnitFlagA | kUnitFlagB | kUnitCollisionOnly;
    unit.combatHeat = 32;
    unit.attack = 0;
    Eval(unit).evalB = 1;
    Eval(unit).strong = strong ? 1 : 0;
    Engage(unit, enemy);
    GetKaisenAi().sideSummary[0].commanderUnit = &enemy;
    GetKaisenAi().posture[1] = {2, 2};
    GetUnitManager().sideRecord[1].gauge = 4000;
    Tower(1, Cells(42, 50));
    // Setting up the field may already have queued commands, so only the growth by one belongs to
    // the pass.
    const std::size_t before = Queued(1).size();
    GetKaisenAi().SelectTactic(1);
    const std::vector<KaisenCommand> queued = Queued(1);
    ASSERT_EQ(queued.size(), before + 1);
    EXPECT_EQ(queued.back().argA, strong ? 68 : 69);
    // The next turn uses the same two records, so neither may keep a contact from this one.
    unit.contacts[2].Clear();
    enemy.contacts[3].Clear();
    GetUnitManager().ReleaseStructures(true);
    objects_.records.clear();
    GetUnitManager().RemoveLiveUnit(&unit);
    GetUnitManager().RemoveLiveUnit(&enemy);
  }
}

}  // namespace

namespace {

TEST_F(AiTowersTest, OnlyAUnitOfLeaderClassZeroMovesPastAnEnemyTowerOnItsWay) {
  struct Case {
    const char* what;
    bool tower;
    std::int32_t leaderClass;
    bool moves;
  };
  const Case cases[] = {
      {"no tower, class 1", false, 1, true},
      {"a tower on the way, class 1", true, 1, false},
      {"a tower on the way, class 0", true, 0, true},
  };
  // The tower stands 4 cells ahead of the unit, 16 cells short of the enemy: every way east
  // passes it, and the ring spots on the far side are out of its reach.
  const IntVec towerAt = Cells(44, 50);
  CKaisenTower* tower = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Built at the first case that asks for it and kept for the rest, so a case without a tower
    // has to come first in the table.
    if (c.tower && tower == nullptr) tower = &Tower(0, towerAt);
    CKaisenButai& enemy = Unit(0, 0, Cells(60, 50));
    CKaisenButai& hidden = Unit(4, 1, Cells(40, 50));
    hidden.flags |= kUnitConcealed;
    hidden.leaderClass = c.leaderClass;
    Tick(hidden) = {0, 60000, 0};
    GetKaisenAi().RepositionConcealedUnits();
    EXPECT_EQ(hidden.position != hidden.homePoint, c.moves);
    if (c.moves && tower != nullptr) {
      const std::int64_t reach = std::int64_t{hidden.unitRadius} + 8192;
      EXPECT_GE(battle_math::SquaredDistance(hidden.position, tower->position), reach * reach);
    }
    GetUnitManager().RemoveLiveUnit(&hidden);
    GetUnitManager().RemoveLiveUnit(&enemy);
  }
}

}  // namespace
