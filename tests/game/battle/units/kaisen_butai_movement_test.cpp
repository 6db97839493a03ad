// A battle unit's walk: the step its state and ground give, standing while it re-forms,
// turning round by way of a side, a side-1 unit waiting for a target that comes for it, the
// waypoint list, the destination against a target unit, the friends' push and the blocking
// tests, the choice of target and the footprint geometry.
#include "game/battle/units/kaisen_butai.h"

#include "fixtures/world/test_world.h"
#include "game/battle/kaisen_occupancy_grid.h"
#include "game/core/param_table.h"
#include "tests/game/battle/units/battle_field.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

using battle_math::IntVec;
using battle_math::kQ15One;
using battle_test::BattleField;
using battle_test::UnitPlan;

// Drives a unit's walk mostly one MoveStep at a time, and calls the parts behind it directly: the
// waypoint list, the destination, the friends' push, the blocking tests and the footprint
// geometry. The fixture's Walker gives a unit that is ready to move, and a test then changes the
// one condition it is about. Positions are in 1024ths of a cell, and headings are vectors in which
// kQ15One is the full length. Moving a unit by hand means setting its previous position and
// calling ComputeFootprint too where targets or boxes matter. The occupancy grid and the arranger
// are shared with the units, so blocking tests fill the grid themselves.
constexpr std::int32_t kWalkCell = 1024;

class KaisenMovementTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(field_.Up()); }
  // Tests set the manager's light preset to 2 or 3, which shortens steps, so it goes back to
  // daylight.
  void TearDown() override { field_.Manager().lightPreset = 0; }

  // A formed unit at (20, 20) cells facing +x with a point waypoint far ahead.
  CKaisenButai& Walker(std::int32_t index = 0, std::int32_t side = 0) {
    UnitPlan plan;
    plan.index = index;
    plan.side = side;
    // The 512 puts the unit in the middle of its cell, and 8 cells a number keep units of
    // different indexes apart.
    plan.at = {20 * kWalkCell + 512 + index * 8 * kWalkCell, 20 * kWalkCell + 512};
    CKaisenButai& unit = field_.Place(plan);
    // A concealed unit is skipped as a target and shown at the place where it was last seen, so
    // the tests start from a visible one.
    unit.flags &= ~std::uint32_t{kUnitConcealed};
    // With 0 here the unit counts as re-forming and MoveStep leaves it standing.
    unit.appliedFormation = 1;
    unit.AddWaypointPoint({unit.position.x + 30 * kWalkCell, unit.position.y});
    return unit;
  }

  BattleField field_;
};

TEST_F(KaisenMovementTest, TheStepOfOneTickFollowsTheUnitsStateLightAndGround) {
  struct Case {
    const char* name;
    std::uint32_t flags;
    std::int32_t light;
    bool nightSight;
    std::int32_t speed;
    std::int32_t moved;
  };
  // The full step is 128. Slow march takes a quarter of it, water a third (42.67, cut to 42),
  // rough ground three quarters and poor light four fifths (102.4, cut to 102). Night sight lifts
  // the loss at preset 2.
  const Case cases[] = {
      {"formed at full speed in daylight", 0, 0, false, 100, 128},
      {"slow march", kUnitSlowMarch, 0, false, 100, 32},
      {"more than a third in water", kUnitInWater, 0, false, 100, 42},
      {"on rough ground", kUnitOnRough, 0, false, 100, 96},
      {"in the dark", 0, 3, false, 100, 102},
      {"at dusk", 0, 2, false, 100, 102},
      {"at dusk with night sight", 0, 2, true, 100, 128},
      {"at half speed", 0, 0, false, 50, 64},
  };
  for (const Case& c : cases) {
    CKaisenButai& unit = Walker();
    unit.flags |= c.flags;
    unit.speedPercent = c.speed;
    // Writes the per-kind total of effect 28 directly, with no effect node behind it; a total
    // above 0 is what gives the unit its night sight here.
    unit.effectTotal[28] = c.nightSight ? 10 : 0;
    field_.Manager().lightPreset = c.light;
    const IntVec start = unit.position;
    unit.MoveStep();
    EXPECT_EQ(unit.position.x - start.x, c.moved) << c.name;
    EXPECT_EQ(unit.position.y, start.y) << c.name;
    EXPECT_EQ(unit.previousPosition, start) << c.name;
    // For a visible unit the home point moves along with it, while the previous position keeps the
    // start of the step.
    EXPECT_EQ(unit.homePoint, unit.position) << c.name;
    // Frees unit 0 and takes it off the manager's live list, so the next row can place index 0
    // afresh.
    unit.Deactivate();
    field_.Manager().RemoveLiveUnit(&unit);
  }
}

// Ground under water west of world x 200 (about cell 6), dry land east of it.
class WadeStage final : public IKaisenStageTerrain {
 public:
  // The water level is 0 everywhere, so ground at -1 lies under water and ground at 1 is dry.
  float GroundHeight(float worldX, float) override { return worldX < 200.0f ? -1.0f : 1.0f; }
  float WaterHeight(float, float) override { return 0.0f; }
  bool TriangleHeight(float, float, float* height) override {
    *height = 0.0f;
    return true;
  }
  bool PickMouseWorldPoint(Vector4*) override { return false; }
};

TEST_F(KaisenMovementTest, AUnitWhoseBlocksStandInWaterWadesAtAThirdOfItsStep) {
  // Ties the terrain and the changed szSQUARE to this scope, so both are undone even when an
  // assertion leaves the test early.
  struct TerrainUp {
    explicit TerrainUp(BattleField& f) : field(f) {
      // Has to be read before SetParam replaces it, since the destructor restores this value.
      savedSquare = GetParam(ParamId::szSQUARE);
      SetParam(ParamId::szSQUARE, 1024);
      up = field.Manager().Terrain().Init(&field.Heap(), &stage) == 1;
    }
    ~TerrainUp() {
      // Released here, while the stage is still alive: the terrain was given a pointer to it, and
      // members are destroyed after the destructor's body has run.
      field.Manager().Terrain().Release();
      SetParam(ParamId::szSQUARE, savedSquare);
    }
    BattleField& field;
    WadeStage stage;
    std::int32_t savedSquare = 0;
    bool up = false;
  } terrain(field_);
  ASSERT_TRUE(terrain.up);
  UnitPlan plan;
  // Three cells from the west edge, well inside the water that ends near cell 6.
  plan.at = {3 * kWalkCell, 30 * kWalkCell};
  CKaisenButai& unit = field_.Place(plan);
  // The blocks find the water under their figures as they follow the unit along the shore.
  unit.AddWaypointPoint({unit.position.x, unit.position.y + 10 * kWalkCell});
  // Walks the unit through whole frames so that its blocks find the water and raise the flag
  // themselves, unlike the table above, which sets the flag by hand.
  for (int tick = 0; tick < 40; ++tick) {
    field_.MarkVisible(true);
    field_.Frame(10, true);
  }
  ASSERT_NE(unit.flags & kUnitInWater, 0u);
  // From here the unit is put in the state that Walker gives, so the step differs from 128 by the
  // water alone: 128 / 3, cut to 42.
  unit.flags &= ~std::uint32_t{kUnitConcealed};
  unit.appliedFormation = 1;
  unit.ClearWaypoints();
  unit.AddWaypointPoint({unit.position.x + 20 * kWalkCell, unit.position.y});
  const IntVec start = unit.position;
  unit.MoveStep();
  EXPECT_EQ(unit.position.x - start.x, 42);
  EXPECT_EQ(unit.position.y, start.y);
}

TEST_F(KaisenMovementTest, AReformingUnitStandsUntilMostOfItsBlocksHoldTheirSlots) {
  CKaisenButai& unit = Walker();
  unit.appliedFormation = 0;
  std::int32_t blocks = 0;
  // Marks all four blocks as away from their slots, the furthest a unit can be from holding its
  // formation.
  for (CKaisenSubUnit* s = unit.FirstSubUnit(); s != nullptr; s = CKaisenButai::NextSubUnit(s)) {
    s->flags |= kSubUnitAway;
    ++blocks;
  }
  ASSERT_EQ(blocks, 4);
  const IntVec start = unit.position;
  unit.MoveStep();
  EXPECT_EQ(unit.position, start);
  EXPECT_EQ(unit.previousPosition, start);
  // Judges the blocks again and must leave the unit re-forming, since all of them are still away.
  unit.FormationHolds();
  EXPECT_EQ(unit.appliedFormation, 0);
  // Three of four back in their slots: fewer than half away, the unit walks again.
  std::int32_t back = 0;
  for (CKaisenSubUnit* s = unit.FirstSubUnit(); s != nullptr && back < 3;
       s = CKaisenButai::NextSubUnit(s), ++back)
    s->flags &= static_cast<std::uint16_t>(~kSubUnitAway);
  unit.FormationHolds();
  ASSERT_EQ(unit.appliedFormation, 1);
  unit.MoveStep();
  // One full step from the old position shows that the time spent standing was not made up for.
  EXPECT_EQ(unit.position.x - start.x, 128);
}

TEST_F(KaisenMovementTest, ADestinationStraightBehindIsReachedByTurningThroughASide) {
  CKaisenButai& unit = Walker();
  unit.ClearWaypoints();
  unit.AddWaypointPoint({unit.position.x - 40 * kWalkCell, unit.position.y});
  unit.MoveStep();
  // The first turn heads for the side (+y, the perpendicular nearer on a tie), not back.
  EXPECT_GT(unit.heading.y, 0);
  // One step turns the heading by a small angle: its x part is still close to the full 32768.
  EXPECT_GT(unit.heading.x, 32000);
  bool passedTheSide = false;
  std::int32_t ticks = 1;
  // Runs until the heading is almost straight back. The bound of 400 ends the loop if the turn
  // stalls, and the check after it then fails.
  while (unit.heading.x > -32700 && ticks < 400) {
    unit.MoveStep();
    ++ticks;
    // A y part that stays at or above 0 means the unit keeps to the side it chose at first and
    // does not swing across.
    EXPECT_GE(unit.heading.y, 0) << ticks;
    if (unit.heading.y > 32700) passedTheSide = true;
  }
  EXPECT_TRUE(passedTheSide);
  EXPECT_LT(ticks, 400);
  // Guards against a sudden about-turn, which would also satisfy the checks on the final heading.
  EXPECT_GT(ticks, 60);
}

TEST_F(KaisenMovementTest, ASideOneUnitWhoseTargetComesForItHoldsWhileASideZeroOneCloses) {
  // Same layout for both sides: two units 24 cells apart, facing each other, each with the other
  // as its target. The side number alone decides who waits.
  for (const std::int32_t side : {1, 0}) {
    CKaisenButai& unit = Walker(0, side);
    CKaisenButai& target = Walker(1, side ^ 1);
    target.position = target.previousPosition = {unit.position.x + 24 * kWalkCell, unit.position.y};
    target.heading = {-kQ15One, 0};
    // The boxes were computed for the place and heading Walker gave. The destination is taken from
    // them, so they must follow the change by hand.
    target.ComputeFootprint();
    unit.ClearWaypoints();
    target.ClearWaypoints();
    unit.AddWaypointUnit(&target);
    target.AddWaypointUnit(&unit);
    const IntVec start = unit.position;
    unit.MoveStep();
    // Side 1 lets the enemy come and stays exactly where it is; side 0 covers a full step of 128.
    if (side == 1) {
      EXPECT_EQ(unit.position, start);
    } else {
      // Toward the stand-off point, a little off the straight line to the target's centre.
      EXPECT_NEAR(battle_math::IntVecLength({unit.position.x - start.x, unit.position.y - start.y}),
                  128, 1);
      EXPECT_GT(unit.position.x, start.x);
    }
    // Both units leave the field before the next pass places indexes 0 and 1 again with their
    // sides swapped.
    unit.Deactivate();
    target.Deactivate();
    field_.Manager().RemoveLiveUnit(&unit);
    field_.Manager().RemoveLiveUnit(&target);
  }
}

TEST_F(KaisenMovementTest,
       AnAdditionToAFullWaypointListOverwritesTheLastAndClearingDropsTheForcedDirection) {
  CKaisenButai& unit = Walker();
  unit.ClearWaypoints();
  CKaisenButai& other = Walker(1, 1);
  // Fills the list's four places with three sorts of waypoint: a point, a unit and a castle core.
  // The fifth addition replaces the last entry, so the count stays at 4 and {4, 4} gives way to
  // {5, 5}.
  unit.AddWaypointPoint({1, 1});
  unit.AddWaypointUnit(&other);
  unit.AddWaypointCastleCore(&other, 3);
  unit.AddWaypointPoint({4, 4});
  ASSERT_EQ(unit.waypoints.Count(), 4u);
  unit.AddWaypointPoint({5, 5});
  ASSERT_EQ(unit.waypoints.Count(), 4u);
  const auto* node = unit.waypoints.Head();
  EXPECT_EQ(node->payload.point, (IntVec{1, 1}));
  node = node->next;
  EXPECT_EQ(node->payload.targetUnit, &other);
  // A waypoint aimed at a unit carries the no-point value, which tells it apart from one aimed at
  // a place.
  EXPECT_EQ(node->payload.point, kKaisenNoPoint);
  node = node->next;
  EXPECT_EQ(node->payload.targetObject, &other);
  EXPECT_EQ(node->payload.targetObjectId, 3);
  EXPECT_EQ(node->next->payload.point, (IntVec{5, 5}));

  // Gives ClearWaypoints something to drop; the direction must return to the no-point value
  // together with the list.
  unit.forcedDirection = {0, kQ15One};
  unit.ClearWaypoints();
  EXPECT_EQ(unit.waypoints.Count(), 0u);
  EXPECT_EQ(unit.forcedDirection, kKaisenNoPoint);
}

TEST_F(KaisenMovementTest, TheDestinationDropsReachedPointsAndTargetsOutOfPlay) {
  CKaisenButai& unit = Walker();
  CKaisenButai& gone = Walker(1, 1);
  gone.flags |= kUnitOutOfPlay;
  unit.ClearWaypoints();
  // Three entries in a row that lead nowhere: a point already reached, a unit out of play and the
  // no-point value.
  unit.AddWaypointPoint(unit.position);
  unit.AddWaypointUnit(&gone);
  unit.AddWaypointPoint(kKaisenNoPoint);
  unit.AddWaypointPoint({3 * kWalkCell, 5 * kWalkCell});
  // GetDestination is not a plain query: it removes used-up entries from the front until one
  // counts. The list is therefore down to 1 afterwards.
  EXPECT_EQ(unit.GetDestination(), (IntVec{3 * kWalkCell, 5 * kWalkCell}));
  EXPECT_EQ(unit.waypoints.Count(), 1u);
  unit.ClearWaypoints();
  // With nothing left to head for, the unit's own position is the answer.
  EXPECT_EQ(unit.GetDestination(), unit.position);
}

TEST_F(KaisenMovementTest, AgainstATargetUnitTheUnitStandsOffAtTwoThirdsOfItsReach) {
  CKaisenButai& unit = Walker();
  CKaisenButai& target = Walker(1, 1);
  target.flags &= ~std::uint32_t{kUnitConcealed};
  unit.ClearWaypoints();
  unit.AddWaypointUnit(&target);
  // The nearest of the target's centre, box corners and anchors.
  IntVec approach = target.position;
  const KaisenFootprintBox& b = target.boxes[0];
  const IntVec points[] = {b.corner,
                           {b.corner.x + b.sideA.x, b.corner.y + b.sideA.y},
                           {b.corner.x + b.sideB.x, b.corner.y + b.sideB.y},
                           {b.corner.x + b.sideA.x + b.sideB.x, b.corner.y + b.sideA.y + b.sideB.y},
                           target.FrontAnchor(),
                           target.RearAnchor()};
  for (const IntVec& p : points)
    if (battle_math::SquaredDistance(unit.position, p) <
        battle_math::SquaredDistance(unit.position, approach))
      approach = p;
  const IntVec dest = unit.GetDestination();
  // The reach of 0x3000 is 12288, or 12 cells, so the stand-off is 8192, or 8 cells.
  const std::int64_t standOff = 0x3000 * 2 / 3;
  const std::int64_t d2 = battle_math::SquaredDistance(dest, approach);
  // Compares squared distances. Being 2 units off in length changes the square by about 4 x 8192,
  // which is the tolerance given here.
  EXPECT_NEAR(static_cast<double>(d2), static_cast<double>(standOff * standOff),
              2.0 * standOff * 2);
  EXPECT_LT(dest.x, approach.x);
  // Hold mode 1 closes in straight.
  unit.flags |= kUnitHold1;
  EXPECT_EQ(unit.GetDestination(), approach);
}

TEST_F(KaisenMovementTest, TheTargetIsTheWaypointsElseTheNearestEnemyInPlayWithinSixteenCells) {
  CKaisenButai& unit = Walker();
  unit.ClearWaypoints();
  EXPECT_EQ(unit.CurrentTarget(), nullptr);
  CKaisenButai& far = Walker(1, 1);
  CKaisenButai& near = Walker(2, 1);
  far.flags &= ~std::uint32_t{kUnitConcealed};
  near.flags &= ~std::uint32_t{kUnitConcealed};
  // AimPoint is the leader block or the position the last tick left (where its display
  // stood after the tick); without officers that one.
  far.previousPosition = {unit.position.x + 15 * kWalkCell, unit.position.y};
  // The distances of 15 and 3 cells both lie within the 16-cell limit, so the choice between the
  // two rests on nearness.
  near.previousPosition = {unit.position.x + 3 * kWalkCell, unit.position.y};
  EXPECT_EQ(unit.CurrentTarget(), &near);
  near.flags |= kUnitConcealed;
  // Concealing the near one hides it from this search, and the farther enemy takes its place.
  EXPECT_EQ(unit.CurrentTarget(), &far);
  // The point search counts concealed units, aiming where the other side last saw them.
  near.homePoint = near.previousPosition;
  EXPECT_EQ(unit.TargetNear({unit.position.x + 4 * kWalkCell, unit.position.y}), &near);
  near.flags |= kUnitOutOfPlay;
  // At 17 cells the remaining visible enemy is just out of range, and the near one is out of play,
  // so no target is left.
  far.previousPosition = {unit.position.x + 17 * kWalkCell, unit.position.y};
  EXPECT_EQ(unit.CurrentTarget(), nullptr);
  // A waypoint target is not held to the 16 cells: the same unit that was out of range a moment
  // ago is now returned.
  unit.AddWaypointUnit(&far);
  EXPECT_EQ(unit.CurrentTarget(), &far);
}

TEST_F(KaisenMovementTest, FriendsOverlappingAStandingUnitPushItAwayAndBlockAStepIntoThem) {
  UnitPlan a;
  a.at = {30 * kWalkCell, 30 * kWalkCell};
  UnitPlan b = a;
  b.index = 1;
  b.at = {30 * kWalkCell + 512, 30 * kWalkCell};
  CKaisenButai& low = field_.Place(a);
  CKaisenButai& high = field_.Place(b);
  // Makes sure the two really overlap at 512 apart; otherwise the push would rightly be 0 and the
  // test would prove nothing.
  ASSERT_GT(low.unitRadius + high.unitRadius, 512);
  IntVec push{};
  // Without waypoints the higher index gives way to the lower one.
  EXPECT_EQ(high.PushFromFriends(high.position, high.heading, &push), 1);
  // The higher index stands on the +x side, so being pushed away means a positive x and no
  // sideways part.
  EXPECT_GT(push.x, 0);
  EXPECT_EQ(push.y, 0);
  EXPECT_EQ(low.PushFromFriends(low.position, low.heading, &push), 0);
  // The output still held the other unit's push, so zeros show that the call writes it even when
  // there is nothing to give.
  EXPECT_EQ(push, (IntVec{0, 0}));

  // A step toward a destination inside a friend it does not overlap yet is refused.
  high.position = {30 * kWalkCell + 8 * kWalkCell, 30 * kWalkCell};
  // One radius from the friend's centre, so a unit standing there would overlap it.
  const IntVec intoLow{low.position.x + low.unitRadius, low.position.y};
  EXPECT_EQ(high.BlockedAt(low.position, intoLow, high.heading), 1);
  // The same step is allowed when the destination lies elsewhere, so units may pass through a
  // friend but not settle inside one.
  EXPECT_EQ(high.BlockedAt({60 * kWalkCell, 60 * kWalkCell}, intoLow, high.heading), 0);
}

TEST_F(KaisenMovementTest, StepsIntoTheOtherSidesCellsAwayFromTheCentreAreRefused) {
  UnitPlan a;
  a.at = {30 * kWalkCell, 30 * kWalkCell};
  CKaisenButai& unit = field_.Place(a);
  // Occupy, for side 1, the cells the blocks' slots reach one cell ahead.
  UnitPlan e;
  e.index = 9;
  e.side = 1;
  e.at = {31 * kWalkCell, 30 * kWalkCell};
  CKaisenButai& enemy = field_.Place(e);
  // Enters the unit's own blocks in the grid at the cells where they stand.
  for (CKaisenSubUnit* s = unit.FirstSubUnit(); s != nullptr; s = CKaisenButai::NextSubUnit(s))
    GetOccupancyGrid().MoveTo(s, CKaisenOccupancyGrid::CellOf(s->position));
  IntVec slots[4];
  std::int32_t i = 0;
  for (CKaisenSubUnit* s = enemy.FirstSubUnit(); s != nullptr && i < 4;
       s = CKaisenButai::NextSubUnit(s), ++i) {
    IntVec at{};
    // Asks where block i of the unit would stand if the unit were 4 cells further on. The enemy's
    // blocks then take those cells in the grid.
    GetArranger().SlotPoint(&at, {unit.position.x + 4 * kWalkCell, unit.position.y}, unit.heading,
                            unit.index, 0, i, {0, 0});
    slots[i] = at;
    GetOccupancyGrid().MoveTo(s, CKaisenOccupancyGrid::CellOf(at));
  }
  // The result 2 stands for cells held by the other side, as opposed to 1 for a friend in the way.
  EXPECT_EQ(unit.BlockedAt({60 * kWalkCell, 30 * kWalkCell},
                           {unit.position.x + 4 * kWalkCell, unit.position.y}, unit.heading),
            2);
  // The same distance backwards leads to cells that the enemy does not hold.
  EXPECT_EQ(unit.BlockedAt({60 * kWalkCell, 30 * kWalkCell},
                           {unit.position.x - 4 * kWalkCell, unit.position.y}, unit.heading),
            0);
}

TEST_F(KaisenMovementTest, PlacingAUnitPutsItsBlocksAtTheirSlotsAndClearsItsWaypoints) {
  CKaisenButai& unit = Walker();
  const IntVec at{50 * kWalkCell, 40 * kWalkCell};
  unit.PlaceAt(at, {0, kQ15One}, true);
  EXPECT_EQ(unit.position, at);
  EXPECT_EQ(unit.displayPosition, at);
  EXPECT_EQ(unit.homePoint, at);
  EXPECT_EQ(unit.spawnDirection, (IntVec{0, kQ15One}));
  EXPECT_EQ(unit.waypoints.Count(), 0u);
  for (CKaisenSubUnit* s = unit.FirstSubUnit(); s != nullptr; s = CKaisenButai::NextSubUnit(s)) {
    // The expected place comes from the arranger with the same position and direction, so this
    // checks that each block was put there at once instead of walking there.
    IntVec slot{};
    GetArranger().SlotPoint(&slot, at, {0, kQ15One}, unit.index, 0, s->slotNumber, {0, 0});
    EXPECT_EQ(s->position, slot);
    EXPECT_EQ(s->gridCell, CKaisenOccupancyGrid::CellOf(slot));
    // The blocks start out along the new direction, here +y, at 64 a tick.
    EXPECT_EQ(s->velocity, (IntVec{0, 64}));
  }
  // With the last argument false the unit moves but its home point stays where the first placement
  // put it.
  unit.PlaceAt({10 * kWalkCell, 10 * kWalkCell}, {kQ15One, 0}, false);
  EXPECT_EQ(unit.homePoint, at);
}

TEST(KaisenGeometryTest, SegmentsCrossOnlyWithinBothLengthsAndNeverWhenParallel) {
  struct Case {
    IntVec a1, a2, b1, b2;
    int crosses;
    IntVec at;
  };
  // The second row would meet at x = 150, past the end of the first segment, so it does not count.
  // The last row meets exactly at an end point, and that does count.
  const Case cases[] = {
      {{0, 0}, {100, 0}, {50, -50}, {50, 50}, 1, {50, 0}},
      {{0, 0}, {100, 0}, {150, -50}, {150, 50}, 0, {}},
      {{0, 0}, {100, 0}, {0, 10}, {100, 10}, 0, {}},
      {{0, 0}, {100, 100}, {0, 100}, {100, 0}, 1, {50, 50}},
      {{0, 0}, {100, 0}, {100, 0}, {100, 50}, 1, {100, 0}},
  };
  for (const Case& c : cases) {
    IntVec at{-1, -1};
    EXPECT_EQ(CKaisenButai::SegmentsIntersect(c.a1, c.a2, c.b1, c.b2, &at), c.crosses);
    // The point is compared for crossing segments alone; no value is promised for the others.
    if (c.crosses != 0) EXPECT_EQ(at, c.at);
  }
}

TEST_F(KaisenMovementTest, BoxesOverlapWhenTheirSidesCrossAndASegmentHitsTheNearestSide) {
  UnitPlan a;
  a.at = {30 * kWalkCell, 30 * kWalkCell};
  UnitPlan b = a;
  b.index = 1;
  CKaisenButai& one = field_.Place(a);
  CKaisenButai& two = field_.Place(b);
  const KaisenFootprintBox& box = one.boxes[0];
  // Measured from the box itself, so the offsets below stay right if the formation's size changes.
  const std::int32_t along = battle_math::IntVecLength(box.sideA);
  // Half a box ahead the sides cross; far ahead they do not.
  EXPECT_EQ(
      CKaisenButai::BoxesOverlap(one, one.position, one.heading, two,
                                 {one.position.x + along / 2, one.position.y}, two.heading, 0, 0),
      1);
  EXPECT_EQ(
      CKaisenButai::BoxesOverlap(one, one.position, one.heading, two,
                                 {one.position.x + 3 * along, one.position.y}, two.heading, 0, 0),
      0);
  IntVec corners[4];
  one.BoxCornersOf(0, corners);
  EXPECT_EQ(corners[0], box.corner);
  EXPECT_EQ(corners[3], (IntVec{box.corner.x + box.sideA.x + box.sideB.x,
                                box.corner.y + box.sideA.y + box.sideB.y}));
  // Starts 20 cells behind the unit and runs to its centre. It enters through the rear side, so
  // with the heading along +x the hit has the x of the box corner.
  const IntVec from{one.position.x - 20 * kWalkCell, one.position.y};
  IntVec hit{};
  EXPECT_EQ(one.SegmentHitsBox(from, one.position, &hit, 0), 1);
  EXPECT_EQ(hit.x, box.corner.x);
  EXPECT_EQ(one.SegmentCrossesBox(from, one.position, 0), 1);
  EXPECT_EQ(one.SegmentCrossesEnds(from, one.position, 0), 1);
  // Crossing the long sides only: not an end.
  const IntVec across1{one.position.x, one.position.y - 20 * kWalkCell};
  // Together with the point above this makes a line straight across the unit, which meets both
  // long sides but neither end. That is what separates SegmentCrossesEnds from SegmentCrossesBox.
  const IntVec across2{one.position.x, one.position.y + 20 * kWalkCell};
  EXPECT_EQ(one.SegmentCrossesBox(across1, across2, 0), 1);
  EXPECT_EQ(one.SegmentCrossesEnds(across1, across2, 0), 0);
  // A concealed side-1 unit shows its boxes where it was last seen.
  two.side = 1;
  // From now on the corners must come from the home point and spawn direction, not from the box at
  // the real position.
  two.flags |= kUnitConcealed;
  two.homePoint = {60 * kWalkCell, 60 * kWalkCell};
  two.BoxCornersOf(0, corners);
  IntVec seen[4];
  two.BoxCornersAtPose(two.homePoint, two.spawnDirection, 0, seen);
  EXPECT_EQ(corners[0], seen[0]);
  // Confirms that the two places differ, so the match above is not a coincidence.
  EXPECT_NE(corners[0], two.boxes[0].corner);
}

TEST_F(KaisenMovementTest, TheScreenSquareOfAUnitHoldsThePointsOverItsGround) {
  CKaisenButai& unit = Walker();
  const Vector4 anchor = field_.Manager().TerrainPoint(unit.LeaderMarkPosition());
  // Looking straight down: screen x is world x, screen y world z.
  Matrix44 topDown = IdentityMatrix44();
  // Together these entries feed world z instead of y into screen y. The bottom row stays that of
  // the identity, so there is no perspective and screen distances equal world distances.
  topDown(1, 1) = 0.0f;
  topDown(2, 1) = 1.0f;
  topDown(2, 2) = 0.0f;
  // Comes to about 1.604, half the side of the square. A point off by 0.9 of it on both axes hits,
  // though it is 1.27 times as far away as the half side, so a circle of that radius would miss
  // it.
  const float g = 4.0f * 2.5f / 96.0f + 1.5f;
  EXPECT_EQ(unit.ScreenHit(topDown, anchor.x, anchor.z), 1);
  EXPECT_EQ(unit.ScreenHit(topDown, anchor.x + g * 0.9f, anchor.z - g * 0.9f), 1);
  EXPECT_EQ(unit.ScreenHit(topDown, anchor.x + g * 1.1f, anchor.z), 0);
  EXPECT_EQ(unit.ScreenHit(topDown, anchor.x, anchor.z - g * 1.1f), 0);
}

TEST_F(KaisenMovementTest, PositionsOfObjectsTargetsAnchorsAndTheReachBox) {
  CKaisenButai& unit = Walker();
  // Gives the current, previous and display positions different x values, so each check below
  // shows which of the three a method uses.
  unit.previousPosition = {unit.position.x + 100, unit.position.y};
  unit.displayPosition = {unit.position.x + 50, unit.position.y};
  // Without a leader block a unit's object position is its own; its mark stands where the
  // last tick left its display (a view's frames between ticks do not move it).
  EXPECT_EQ(CKaisenButai::ObjectPosition(unit), unit.position);
  EXPECT_EQ(unit.LeaderMarkPosition(), unit.previousPosition);
  EXPECT_EQ(unit.AimPoint(), unit.previousPosition);
  // An explicit point wins over the unit that comes with it. The unit's position is used when the
  // point is the no-point value, and without either the no-point value comes back.
  EXPECT_EQ(CKaisenButai::TargetPointOf({{5, 6}, &unit}), (IntVec{5, 6}));
  EXPECT_EQ(CKaisenButai::TargetPointOf({kKaisenNoPoint, &unit}), unit.position);
  EXPECT_EQ(CKaisenButai::TargetPointOf({kKaisenNoPoint, nullptr}), kKaisenNoPoint);

  const KaisenLayoutShape& shape = GetArranger().Shape(unit.index);
  EXPECT_EQ(unit.FrontAnchor(),
            (IntVec{unit.position.x + shape.front.x, unit.position.y + shape.front.y}));
  EXPECT_EQ(unit.RearAnchor(),
            (IntVec{unit.position.x + shape.back.x, unit.position.y + shape.back.y}));
  // With true as the second argument the offset is added to the display position, not to the
  // position the anchors use.
  EXPECT_EQ(unit.FormationPoint(1, true), (IntVec{unit.displayPosition.x + shape.middle.x,
                                                  unit.displayPosition.y + shape.middle.y}));

  // Facing +x the reach box is the front width across and the reach (12 cells) ahead,
  // centred on the point.
  IntVec corners[4];
  unit.ReachBox({0, 0}, {kQ15One, 0}, corners);
  const std::int32_t reach = 0x3000;
  const std::int32_t width = shape.extent[0];
  EXPECT_EQ(corners[0], (IntVec{-reach / 2, -width / 2}));
  // Written as width - width / 2 so that the two halves add up to the full width when it is odd: a
  // width of 5 runs from -2 to 3.
  EXPECT_EQ(corners[1], (IntVec{-reach / 2, width - width / 2}));
  EXPECT_EQ(corners[2], (IntVec{reach - reach / 2, -width / 2}));
  EXPECT_EQ(corners[3], (IntVec{reach - reach / 2, width - width / 2}));
}

TEST_F(KaisenMovementTest, HoldModeTwoStandsOffAtFiveQuartersOfTheTargetsReach) {
  CKaisenButai& unit = Walker();
  CKaisenButai& target = Walker(1, 1);
  // The 40 cells leave room for the 30-cell stand-off, so the destination still lies between the
  // two units.
  target.position = target.previousPosition = {unit.position.x + 40 * kWalkCell, unit.position.y};
  target.ComputeFootprint();
  // Doubles the target's reach and leaves the unit's own alone, which shows whose reach the
  // distance is taken from.
  target.areaPercent = 200;
  unit.ClearWaypoints();
  unit.AddWaypointUnit(&target);
  unit.flags |= kUnitHold2;
  const IntVec dest = unit.GetDestination();
  // The approach point nearest the unit lies on the target's near side, on the line.
  IntVec approach = target.position;
  const KaisenFootprintBox& b = target.boxes[0];
  for (const IntVec& p : {b.corner, IntVec{b.corner.x + b.sideB.x, b.corner.y + b.sideB.y},
                          target.FrontAnchor(), target.RearAnchor()})
    if (battle_math::SquaredDistance(unit.position, p) <
        battle_math::SquaredDistance(unit.position, approach))
      approach = p;
  // Works out as 12288 x 2 = 24576, and five quarters of that is 30720, or 30 cells.
  const std::int32_t standOff = 0x3000 * 200 / 100 * 5 / 4;
  EXPECT_NEAR(battle_math::IntVecLength({dest.x - approach.x, dest.y - approach.y}), standOff, 2);
  EXPECT_LT(dest.x, approach.x);
}

TEST_F(KaisenMovementTest, AHaltedUnitTurnsInPlaceButARoutingOneStillRuns) {
  CKaisenButai& unit = Walker();
  unit.ClearWaypoints();
  // A point straight to the side makes the turn visible while the position must not change.
  unit.AddWaypointPoint({unit.position.x, unit.position.y + 30 * kWalkCell});
  unit.flags |= kUnitHalted;
  const IntVec start = unit.position;
  unit.MoveStep();
  EXPECT_EQ(unit.position, start);
  EXPECT_GT(unit.heading.y, 0);
  // The halt flag is still set, so the step that follows shows that being out of play overrides
  // it.
  unit.flags |= kUnitOutOfPlay;
  // Back to +x, so the whole step falls on x. The heading must then stay as it is, because a
  // routing unit runs straight on and does not turn toward its waypoint.
  unit.heading = {kQ15One, 0};
  unit.MoveStep();
  EXPECT_EQ(unit.position.x - start.x, 128);
  EXPECT_EQ(unit.heading, (IntVec{kQ15One, 0}));
}

TEST_F(KaisenMovementTest, AForcedDirectionSteersAndAnEngagedTargetBecomesIt) {
  CKaisenButai& unit = Walker();
  // Points to -y while the waypoint lies along +x, so a heading that turns to negative y can only
  // come from the forced direction.
  unit.forcedDirection = {0, -kQ15One};
  const IntVec start = unit.heading;
  unit.MoveStep();
  EXPECT_LT(unit.heading.y, 0);
  EXPECT_NE(unit.heading, start);
  // A unit it engages that it also targets pins the forced direction toward it.
  CKaisenButai& enemy = Walker(1, 1);
  enemy.flags &= ~std::uint32_t{kUnitConcealed};
  enemy.displayPosition = enemy.position = {unit.position.x, unit.position.y + 6 * kWalkCell};
  // Also drops the direction forced above, so the one checked at the end is new.
  unit.ClearWaypoints();
  unit.AddWaypointUnit(&enemy);
  unit.contacts[2].Take(true)->payload = {&enemy, 0, 0, 0, 0};
  unit.MoveStep();
  // The enemy stands exactly along +y, so the pinned direction comes out as a full-length vector
  // without rounding.
  EXPECT_EQ(unit.forcedDirection, (IntVec{0, kQ15One}));
}

TEST_F(KaisenMovementTest, AStandOffPointInTheOtherSidesCellsTurnsAsideAroundTheTarget) {
  CKaisenButai& unit = Walker();
  CKaisenButai& target = Walker(1, 1);
  target.position = target.previousPosition = {unit.position.x + 30 * kWalkCell, unit.position.y};
  target.ComputeFootprint();
  unit.ClearWaypoints();
  unit.AddWaypointUnit(&target);
  // Taken before the grid changes, to learn which cell the unit would normally head for.
  const IntVec straight = unit.GetDestination();
  // One of the target's blocks stands where the straight stand-off point is.
  GetOccupancyGrid().MoveTo(target.FirstSubUnit(), CKaisenOccupancyGrid::CellOf(straight));
  // Nothing but the grid has changed since the first call, so the different result is due to the
  // occupied cell.
  const IntVec turned = unit.GetDestination();
  EXPECT_NE(CKaisenOccupancyGrid::CellOf(turned), CKaisenOccupancyGrid::CellOf(straight));
  // The approach point lies on the line from the unit through the straight stand-off point,
  // two thirds of the reach beyond it.
  const std::int32_t standOff = 0x3000 * 2 / 3;
  const IntVec line{straight.x - unit.position.x, straight.y - unit.position.y};
  const double lineLength = battle_math::IntVecLength(line);
  // The unit, the straight stand-off point and the approach point lie on one line, so going on
  // past the stand-off point by the stand-off distance gives the approach point back.
  const double ax = straight.x + line.x * standOff / lineLength;
  const double ay = straight.y + line.y * standOff / lineLength;
  // The offset from the approach point to the new destination. Its expected length is 8192 x
  // 1.0041, about 8225; the plain 8192 would miss the tolerance of 4.
  const double tx = turned.x - ax, ty = turned.y - ay;
  // The turn (23265, 23265) is a little longer than a unit vector and stretches the offset.
  EXPECT_NEAR(std::sqrt(tx * tx + ty * ty), standOff * std::hypot(23265.0, 23265.0) / 32768.0, 4.0);
  // 45 degrees off the line back to the unit.
  const double cosine = -(tx * line.x + ty * line.y) / (std::sqrt(tx * tx + ty * ty) * lineLength);
  EXPECT_NEAR(cosine, 0.7071, 0.002);
}

}  // namespace
