/*
 * Pins down the questions the unit manager answers about room on the field: whether a point is
 * near a unit or a hostile tower, whether a unit's pose would collide or cross another's reach,
 * and whether a path runs past a tower. The fixture brings up a field, level terrain and an empty
 * table of placed objects; tests put units into the manager's live list, or towers into the table,
 * and then ask. Terrain, siege structures and battle conditions belong to shared objects, so they
 * are set up and put back around every test. Distances are chosen one unit either side of a limit.
 */
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/siege/kaisen_siege_structures.h"
#include "game/battle/units/kaisen_butai.h"
#include "tests/game/battle/siege/siege_test_ground.h"
#include "tests/game/battle/units/battle_field.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using battle_math::IntVec;
using battle_test::BattleField;
using battle_test::UnitPlan;

// Cell 50 of 108 on both axes, which leaves room for the offsets the tests add: 40 cells east is
// still cell 90. The coordinate is even, so a tower placed here converts to world units and back
// exactly.
constexpr IntVec kSpacingSpot{50 * 1024, 50 * 1024};

class SpacingQueriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(field_.Up());
    ASSERT_EQ(field_.Manager().Terrain().Init(&field_.Heap(), &stage_), 1);
    GetSiegeStructures().SetPlacedObjects(&objects_);
    // Towers count as the castle side's, so side 0 is the one they threaten and side 1 is their
    // own.
    field_.Manager().castleSide = 1;
  }
  // Runs while the members still exist. The terrain took its memory from field_'s heap and must
  // give it back before that heap goes, and the siege structures must not keep a pointer to
  // objects_ once the fixture is destroyed.
  void TearDown() override {
    field_.Manager().Terrain().Release();
    GetSiegeStructures().SetPlacedObjects(nullptr);
    siege_test::ResetSiegeConditions(field_.Manager());
  }

  CKaisenButaiManager& Manager() { return field_.Manager(); }

  CKaisenButai& Unit(std::int32_t index, std::int32_t side, IntVec at) {
    UnitPlan plan;
    plan.index = index;
    plan.side = side;
    plan.at = at;
    return field_.Place(plan);
  }

  BattleField field_;
  battle_test::FlatBattleStage stage_;
  siege_test::PlacedObjectsTable objects_;
};

// The third argument picks which of the unit's radii is added to r, here radius[1], and the fourth
// is the side asked about.
TEST_F(SpacingQueriesTest, AUnitIsNearOnlyStrictlyInsideTheSumOfTheRadii) {
  CKaisenButai& q = Unit(0, 0, kSpacingSpot);
  const std::int32_t radius = q.radius[1];
  ASSERT_GT(radius, 0);
  struct Case {
    std::int32_t dx;
    bool near;
  };
  const std::int32_t r = 1000;
  // The limit itself is outside: at a distance of 1000 + radius the unit is not near, one unit
  // closer it is. The offset of 0 covers a point exactly on the unit.
  for (const Case& c : {Case{r + radius, false}, Case{r + radius - 1, true}, Case{0, true}})
    EXPECT_EQ(Manager().IsNearUnitOfSide({kSpacingSpot.x + c.dx, kSpacingSpot.y}, r, 1, 0, nullptr),
              c.near)
        << c.dx;
}

// The query point is the unit's own position, so distance can never be the cause of a false
// answer; only the filter under test can.
TEST_F(SpacingQueriesTest, UnitsOutOfPlayInactiveOfTheOtherSideOrExcludedNeverBlock) {
  CKaisenButai& q = Unit(0, 0, kSpacingSpot);
  struct Case {
    const char* name;
    std::uint32_t flags;
    std::int32_t side;
    bool excluded;
    bool near;
  };
  const Case cases[] = {
      {"in play", kUnitActive, 0, false, true},
      {"out of play", kUnitActive | kUnitOutOfPlay, 0, false, false},
      {"inactive", 0, 0, false, false},
      {"other side", kUnitActive, 1, false, false},
      {"excluded", kUnitActive, 0, true, false},
  };
  // One unit serves all the cases and stays in the live list throughout, so flags and side are
  // both rewritten each time and nothing carries over from the case before.
  for (const Case& c : cases) {
    q.flags = c.flags;
    q.side = c.side;
    EXPECT_EQ(Manager().IsNearUnitOfSide(kSpacingSpot, 10, 0, 0, c.excluded ? &q : nullptr), c.near)
        << c.name;
  }
}

TEST_F(SpacingQueriesTest, APoseCollidesWithACloseUnitOrAnOverlappingBox) {
  CKaisenButai& mover = Unit(0, 0, {10 * 1024, 10 * 1024});
  Unit(1, 0, kSpacingSpot);
  const IntVec east{battle_math::kQ15One, 0};
  // On top of the other unit; far away; the mover itself is never in its own way.
  EXPECT_TRUE(Manager().WouldCollide(mover, kSpacingSpot, east, 0, 0, 0));
  EXPECT_FALSE(
      Manager().WouldCollide(mover, {kSpacingSpot.x + 40 * 1024, kSpacingSpot.y}, east, 0, 0, 0));
  // The mover is on the side asked about and stands exactly at this pose, so a query that did not
  // skip it would report a collision.
  EXPECT_FALSE(Manager().WouldCollide(mover, mover.position, east, 0, 0, 0));
  // Units of another side are not asked about.
  EXPECT_FALSE(Manager().WouldCollide(mover, kSpacingSpot, east, 0, 0, 1));
}

TEST_F(SpacingQueriesTest, APoseOverlapsAReachWhenTheUnitsStandCloseOrTheBoxesCross) {
  CKaisenButai& mover = Unit(0, 0, {10 * 1024, 10 * 1024});
  CKaisenButai& other = Unit(1, 1, kSpacingSpot);
  const IntVec east{battle_math::kQ15One, 0};
  EXPECT_TRUE(Manager().WouldOverlapReach(mover, kSpacingSpot, east, 0, 1, nullptr));
  // Same pose as the line before, now with the only unit of side 1 excluded, so nothing is left to
  // overlap.
  EXPECT_FALSE(Manager().WouldOverlapReach(mover, kSpacingSpot, east, 0, 1, &other));
  EXPECT_FALSE(Manager().WouldOverlapReach(mover, {kSpacingSpot.x, kSpacingSpot.y + 50 * 1024},
                                           east, 0, 1, nullptr));
  // Well past the radii: a box across the side of the other's reach box (3,000 ahead of it,
  // on the line 512 to its side) overlaps, one beside it does not.
  IntVec reach[4];
  // The offsets used below are fixed numbers, so the box they rely on is checked first. Corner 3
  // must lie 512 to the side and more than 3,000 ahead, or the two poses would no longer fall on
  // and beside the box's edge.
  other.ReachBox(other.position, other.heading, reach);
  ASSERT_EQ(reach[3].y - kSpacingSpot.y, 512);
  ASSERT_GT(reach[3].x - kSpacingSpot.x, 3000);
  EXPECT_TRUE(Manager().WouldOverlapReach(mover, {kSpacingSpot.x + 3000, kSpacingSpot.y + 512},
                                          east, 0, 1, nullptr));
  EXPECT_FALSE(Manager().WouldOverlapReach(mover, {kSpacingSpot.x + 3000, kSpacingSpot.y + 2048},
                                           east, 0, 1, nullptr));
}

TEST_F(SpacingQueriesTest, OnlyStandingTowersOfAnotherSideThreaten) {
  // The object has to be in the table before the setup call, which makes the tower that Head()
  // then returns.
  objects_.Add(kStructureTower, kSpacingSpot);
  Manager().SetupCastleStructures(kStructureModeFresh);
  CKaisenTower& tower = *GetSiegeStructures().Towers().Head();
  // A tower's own reach is 8,192, so with a radius of 1,000 the limit is 9,192 from its centre.
  // That exact distance is outside and 9,191 is inside.
  const IntVec edge{kSpacingSpot.x + 1000 + 8192, kSpacingSpot.y};
  EXPECT_FALSE(Manager().IsNearEnemyTower(edge, 1000, 0));
  EXPECT_TRUE(Manager().IsNearEnemyTower({edge.x - 1, edge.y}, 1000, 0));
  EXPECT_FALSE(Manager().IsNearEnemyTower(kSpacingSpot, 1000, 1));
  // A tower without strength no longer threatens, even when asked about from its very centre.
  tower.strength = 0;
  EXPECT_FALSE(Manager().IsNearEnemyTower(kSpacingSpot, 1000, 0));
}

TEST_F(SpacingQueriesTest, APathIsSampledEvery4096AndAtItsEndButNotAtItsStart) {
  CKaisenButai& unit = Unit(0, 0, {10 * 1024, 10 * 1024});
  const std::int32_t reach = unit.radius[2] + 8192;
  const IntVec start{20000, 40000};
  const IntVec end{30000, 40000};  // samples at x = 24096, 28192 and 30000
  // A tower between the first two samples, off the path by h: the path passes within reach
  // (h < reach) but both samples lie at sqrt(2048^2 + h^2) >= reach.
  const auto h = static_cast<std::int32_t>(std::sqrt(double(reach) * reach - 2048.0 * 2048.0)) + 1;
  ASSERT_LT(h, reach);
  struct Case {
    const char* name;
    IntVec tower;
    bool threat;
  };
  // Each tower is placed to be decided by one sample. The one beyond the end is reach - 1 from x =
  // 30000 but 1,808 farther from 28192, so only the end sample finds it. The one before the start
  // is reach - 1 from x = 20000 but 4,096 farther from the first sample, so it goes unnoticed.
  const Case cases[] = {
      {"between samples", {26144, 40000 + h}, false},
      {"at the first sample", {24096, 40000 + reach - 1}, true},
      {"beyond the end", {30000 + reach - 1, 40000}, true},
      {"before the start", {20000 - reach + 1, 40000}, false},
  };
  for (const Case& c : cases) {
    // A field of its own for each case, so that only this case's tower stands.
    BattleField field;
    ASSERT_TRUE(field.Up());
    ASSERT_EQ(field.Manager().Terrain().Init(&field.Heap(), &stage_), 1);
    siege_test::PlacedObjectsTable objects;
    GetSiegeStructures().SetPlacedObjects(&objects);
    objects.Add(kStructureTower, c.tower);
    field.Manager().SetupCastleStructures(kStructureModeFresh);
    UnitPlan plan;
    plan.at = {10 * 1024, 10 * 1024};
    CKaisenButai& asker = field.Place(plan);
    ASSERT_EQ(asker.radius[2], unit.radius[2]);
    EXPECT_EQ(field.Manager().PathNearEnemyTower(start, end, asker), c.threat) << c.name;
    // Has to come before the end of the loop body, where the heap that holds the terrain is
    // destroyed.
    field.Manager().Terrain().Release();
  }
  EXPECT_FALSE(Manager().PathNearEnemyTower(start, start, unit));
  // The loop's tables were local to it, so the siege structures are pointed back at the fixture's
  // table.
  GetSiegeStructures().SetPlacedObjects(&objects_);
}

}  // namespace
