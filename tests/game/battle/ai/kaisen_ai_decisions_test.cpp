// The battle AI's per-unit decisions: the units that never get a command, the stance, the
// lone unit, the prepared battle of record 7, the confusing enemy, the priority key and the
// anchor, the ring around the target, the walk over the zone graph, and the second thinker.
#include "game/battle/ai/kaisen_ai.h"
#include "game/battle/ai/kaisen_ai_ring.h"
#include "game/battle/units/kaisen_butai.h"
#include "lib/owinsys/system/random.h"
#include "tests/game/battle/ai/ai_pass_field.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

using ai_test::Cells;
using battle_math::IntVec;

// KaisenCommand stores its kind as a plain byte, so the enum is cast before a comparison with a
// queued command.
constexpr std::uint8_t Kind(KaisenCommandKind kind) { return static_cast<std::uint8_t>(kind); }

// Fixture for tests that call DecideUnitOrders directly. No assessment runs first, so the tests
// write by hand what one would leave: side summaries, roles, evaluations, cluster links and zone
// nodes. The resulting commands are read from the queue before Dispatch empties it.
class AiDecisionsTest : public ai_test::AiPassTest {
 protected:
  void SetUp() override {
    AiPassTest::SetUp();
    // Two units a side by the last assessment, no anchors.
    for (KaisenSideSummary& s : GetKaisenAi().sideSummary) {
      // A count of 1 would bring in the lone-unit rules, which force stance 1. Tests that want
      // those rules overwrite the count after this set-up.
      s.unitCount = 2;
      s.radiusSq = s.radiusSqVisible = kKaisenAiNoRadius;
    }
  }
  // `side` picks the thinker whose role table is written, not the side of the unit. The table is
  // indexed by unit index, so the units alive together in a test need different indices.
  static void SetRole(const CKaisenButai& unit, KaisenRole role, std::int32_t side = 1) {
    GetKaisenAi(side).role[std::size_t(unit.index)] = role;
  }
  static void Decide(CKaisenButai& unit, std::int32_t side = 1) {
    GetKaisenAi(side).DecideUnitOrders(unit);
  }
  // The kind-4 command queued for the unit, as the unit index it aims at: its argA, or for a
  // point the live unit of the other side nearest to it; -1 without one.
  static std::int32_t AimedAt(const CKaisenButai& unit) {
    const KaisenCommand c = QueuedOf(unit.side, unit, KaisenCommandKind::kSetTarget);
    // -1 cannot be mistaken for a target, since unit indices start at 0.
    if (c.kind == kKaisenNoArg) return -1;
    // A set-target command names a unit in argA, or leaves argA at kKaisenNoArg and carries a
    // point in valueA and valueB. The point is matched to the nearest enemy below, so a test can
    // ask which enemy was chosen whether the unit attacks it or takes a place around it.
    if (c.argA != kKaisenNoArg) return c.argA;
    std::int32_t best = -1;
    std::int64_t bestDistance = 0;
    for (auto* node = GetUnitManager().LiveUnits().Head(); node != nullptr; node = node->next) {
      const CKaisenButai* v = node->payload;
      if (v->side == unit.side) continue;
      const std::int64_t d = battle_math::SquaredDistance(v->position, {c.valueA, c.valueB});
      // The first enemy is taken whatever its distance, because best is still -1. After that the
      // strict comparison keeps the earlier unit of the live list on a tie.
      if (best < 0 || d < bestDistance) {
        best = v->index;
        bestDistance = d;
      }
    }
    return best;
  }
  // Returns -1 when no hold mode was queued, which differs from 0: mode 0 is itself a command that
  // can be queued.
  static std::int32_t HoldModeOf(const CKaisenButai& unit) {
    const KaisenCommand c = QueuedOf(unit.side, unit, KaisenCommandKind::kSetHoldMode);
    return c.kind == kKaisenNoArg ? -1 : c.argA;
  }
};

// The rows differ in one condition each, and an opposing unit is present in all of them, so a
// missing command comes from the tested condition and not from the lack of a target.
TEST_F(AiDecisionsTest, UnitsOfTheEnemySideExcludedOrOutOfTheFightNeverGetACommand) {
  struct Case {
    const char* what;
    std::int32_t side;
    std::uint32_t add;
    std::uint32_t remove;
    bool effect8;
    bool commanded;
  };
  const Case cases[] = {
      {"an ordinary unit of the thinker's side", 1, 0, 0, false, true},
      {"a side-0 unit", 0, 0, 0, false, false},
      {"excluded from the AI", 1, kUnitNoAi, 0, false, false},
      {"inactive", 1, 0, kUnitActive, false, false},
      {"off the field", 1, kUnitOffField, 0, false, false},
      {"out of play", 1, kUnitOutOfPlay, 0, false, false},
      {"under effect 8", 1, 0, 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The opponent takes the other side from the tested unit, so the side-0 row also has an enemy
    // within view.
    CKaisenButai& enemy = Unit(0, 1 - c.side, Cells(60, 50));
    CKaisenButai& unit = Unit(3, c.side, Cells(40, 50));
    SetRole(unit, KaisenRole::kFree);
    unit.stance = 1;
    // Flags are added first and removed after. The inactive row uses the removal to clear
    // kUnitActive, the other flag rows use the addition.
    unit.flags = (unit.flags | c.add) & ~c.remove;
    if (c.effect8) unit.effectTotal[8] = 100;
    Decide(unit);
    EXPECT_EQ(QueuedCount() != 0, c.commanded);
    // A refused unit keeps its countdown at 0, so the refusal comes before the wait for the next
    // decision is set. A free unit that gets its orders waits 90.
    EXPECT_EQ(unit.orderCountdown, c.commanded ? 90 : 0);
    // Dispatch empties the queue, so the next row counts from zero. It runs while the units are
    // still live, because the commands refer to them by index.
    GetKaisenCommandQueue().Dispatch();
    GetUnitManager().RemoveLiveUnit(&unit);
    GetUnitManager().RemoveLiveUnit(&enemy);
    // The next row uses index 3 again, so an effect total, a countdown or a role left here could
    // change its result.
    unit.effectTotal[8] = 0;
    unit.orderCountdown = 0;
    SetRole(unit, KaisenRole::kNone);
  }
}

// No role is assigned in this test: the stance is settled without one, from the side's unit count
// and from whether the unit is engaged.
TEST_F(AiDecisionsTest, TheStanceFollowsTheSideCountAndTheTarget) {
  struct Case {
    std::int32_t count;
    std::int32_t stance;
    bool engaged;
    std::int32_t expected;
  };
  // A side of one unit gets stance 1 from 0 and from 3, engaged or not. In a side of two, an
  // engaged unit drops from 3 or 2 to 0 but keeps 1, and a unit that is not engaged keeps 2.
  const Case cases[] = {
      {1, 0, false, 1}, {1, 3, true, 1},  {2, 3, true, 0},
      {2, 2, true, 0},  {2, 2, false, 2}, {2, 1, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " units, stance " << c.stance);
    CKaisenButai& enemy = Unit(0, 0, Cells(60, 50));
    CKaisenButai& unit = Unit(3, 1, Cells(40, 50));
    GetKaisenAi().sideSummary[1].unitCount = c.count;
    unit.stance = c.stance;
    if (c.engaged) Engage(unit, enemy);
    Decide(unit);
    EXPECT_EQ(unit.stance, c.expected);
    // Engage enters the enemy in the attacker's list 2 and the attacker in the enemy's list 3.
    // Both ends are cleared so that the next row does not start engaged.
    unit.contacts[2].Clear();
    enemy.contacts[3].Clear();
    GetUnitManager().RemoveLiveUnit(&unit);
    GetUnitManager().RemoveLiveUnit(&enemy);
  }
}

TEST_F(AiDecisionsTest, ALoneFreeUnitGoesForTheNearestVisibleEnemyAndFacesIt) {
  Unit(0, 0, Cells(80, 50));
  CKaisenButai& nearest = Unit(1, 0, Cells(60, 50));
  CKaisenButai& hidden = Unit(2, 0, Cells(50, 50));
  // At 10 cells this enemy is nearer than the expected target at 20 cells, so the test fails if
  // concealment is ignored.
  hidden.flags |= kUnitConcealed;
  CKaisenButai& unit = Unit(5, 1, Cells(40, 50));
  GetKaisenAi().sideSummary[1].unitCount = 1;
  SetRole(unit, KaisenRole::kFree);
  Decide(unit);
  EXPECT_EQ(unit.stance, 1);
  const std::vector<KaisenCommand> queued = Queued(1);
  // The target command comes before the direction command, and the checks below rely on that
  // order.
  ASSERT_EQ(queued.size(), 2u);
  EXPECT_EQ(queued[0].kind, Kind(KaisenCommandKind::kSetTarget));
  EXPECT_EQ(queued[0].argA, nearest.index);
  EXPECT_EQ(queued[1].kind, Kind(KaisenCommandKind::kSetForcedDirection));
  // The target lies on the unit's own y, 20 cells along +x, so the unit vector toward it is
  // exactly (kQ15One, 0).
  EXPECT_EQ(queued[1].valueA, battle_math::kQ15One);
  EXPECT_EQ(queued[1].valueB, 0);
  EXPECT_EQ(unit.orderCountdown, 90);
  EXPECT_TRUE(Queued(0).empty());
}

// Both paths aim at the same enemy, so the hold mode tells them apart. A supporting unit attacking
// directly would queue mode 0; mode 1 therefore shows that the support role gave way to leading,
// and mode 2 that the confusing enemy forced the unit.
TEST_F(AiDecisionsTest, InRecordSevenItsLeadingOfficersLeadAndSkipTheThreatScan) {
  struct Case {
    const char* what;
    bool record7;
    std::int32_t officer;
    std::int32_t count;
    std::int32_t holdMode;  // 1 leading, 2 forced by the confusing enemy
  };
  // Officer 466 lies between the accepted 465 and 467, so treating the officers as a range would
  // fail its row. With a unit count of 1 the same officer leads all the same.
  const Case cases[] = {
      {"officer 464", true, 464, 2, 1},           {"officer 465", true, 465, 2, 1},
      {"officer 467", true, 467, 2, 1},           {"officer 1536", true, 1536, 2, 1},
      {"another officer", true, 466, 2, 2},       {"a lone unit", true, 466, 1, 1},
      {"464 outside record 7", false, 464, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.record7) RunPreparedBattle(fixtures::kBattleAiKindSevenRecord);
    CKaisenButai& enemy = Unit(0, 0, Cells(46, 50));
    CKaisenButai& unit = Unit(3, 1, Cells(40, 50), {c.officer});
    GetKaisenAi().sideSummary[1].unitCount = c.count;
    SetRole(unit, KaisenRole::kSupport);
    // The enemy engages the unit from the flank under effect 22: confusion enough to force
    // the unit onto it.
    Engage(enemy, unit);
    enemy.effectTotal[22] = 100;
    unit.confusion = 100;
    Decide(unit);
    EXPECT_EQ(AimedAt(unit), enemy.index);
    EXPECT_EQ(HoldModeOf(unit), c.holdMode);
    GetKaisenCommandQueue().Dispatch();
    enemy.contacts[2].Clear();
    unit.contacts[3].Clear();
    enemy.effectTotal[22] = 0;
    GetUnitManager().RemoveLiveUnit(&unit);
    GetUnitManager().RemoveLiveUnit(&enemy);
    // This ends the prepared battle. The last row does not start one, so a state left over from an
    // earlier row would make officer 464 lead there too.
    GetSetupBlock().specialState = 0;
    unit.orderCountdown = 0;
  }
}

// The reaction to a confusing enemy cuts through a countdown that is still running, while an enemy
// in hold mode 2 does not set it off.
TEST_F(AiDecisionsTest, AConfusingEnemyBecomesTheForcedTargetAndTheUnitDecidesAgainAtOnce) {
  for (const bool enemyHolds : {false, true}) {
    SCOPED_TRACE(enemyHolds ? "the enemy in hold mode 2" : "a free enemy");
    CKaisenButai& enemy = Unit(0, 0, Cells(46, 50));
    CKaisenButai& unit = Unit(3, 1, Cells(40, 50));
    SetRole(unit, KaisenRole::kLead);
    Engage(enemy, unit);
    enemy.effectTotal[22] = 100;
    enemy.attack = 500;  // confusion 50 - the unit's mobility: above 20
    if (enemyHolds) enemy.flags |= kUnitHold2;
    // With 30 still to wait the unit makes no ordinary decision. The held enemy therefore leaves
    // the queue empty and the countdown at 30, while the free one brings new orders and a fresh
    // countdown of 60.
    unit.orderCountdown = 30;
    Decide(unit);
    if (enemyHolds) {
      EXPECT_EQ(QueuedCount(), 0u);
      EXPECT_EQ(unit.orderCountdown, 30);
    } else {
      EXPECT_EQ(AimedAt(unit), enemy.index);
      EXPECT_EQ(HoldModeOf(unit), 2);
      EXPECT_EQ(unit.orderCountdown, 60);
    }
    GetKaisenCommandQueue().Dispatch();
    enemy.contacts[2].Clear();
    unit.contacts[3].Clear();
    GetUnitManager().RemoveLiveUnit(&unit);
    GetUnitManager().RemoveLiveUnit(&enemy);
  }
}

TEST_F(AiDecisionsTest, AnEnemyInMeleeWithTheOwnCommanderOutranksEveryOtherEnemy) {
  for (const bool withCommander : {false, true}) {
    SCOPED_TRACE(withCommander ? "the second enemy fights the commander" : "no such enemy");
    // The second enemy is also the one not first on the line from the unit, with the worse
    // evaluation: only the melee with the commander can raise it above the first.
    CKaisenButai& first = Unit(0, 0, Cells(60, 70));
    CKaisenButai& second = Unit(1, 0, Cells(60, 50));
    CKaisenButai& commander = Unit(7, 1, Cells(90, 90));
    CKaisenButai& unit = Unit(3, 1, Cells(40, 50));
    SetRole(unit, KaisenRole::kHold);
    // The lower evalA is preferred. The first enemy wins the plain case with 0 against 5000
    // although it is farther away, about 28 cells against 20.
    Eval(first).evalA = 0;
    Eval(second).evalA = 5000;
    // The commander unit is set in both rows, so the melee with it is the one thing that changes
    // between them.
    GetKaisenAi().sideSummary[1].commanderUnit = &commander;
    if (withCommander) Engage(second, commander);
    Decide(unit);
    EXPECT_EQ(AimedAt(unit), withCommander ? second.index : first.index);
    EXPECT_EQ(unit.orderCountdown, 60);
    GetKaisenCommandQueue().Dispatch();
    second.contacts[2].Clear();
    commander.contacts[3].Clear();
    for (CKaisenButai* u : {&first, &second, &commander, &unit}) {
      GetUnitManager().RemoveLiveUnit(u);
      // A countdown left running would hold back the decision of the next row, and a leftover
      // waypoint would make the unit look as if it were already going somewhere.
      u->orderCountdown = 0;
      u->waypoints.Clear();
    }
  }
}

TEST_F(AiDecisionsTest, EnemiesOutsideAWideAnchorRadiusStayOutOfTheChoice) {
  struct Case {
    const char* what;
    bool anchor;
    std::uint32_t unitFlags;
    std::uint16_t outsidePanic;
    bool outsideWins;
  };
  const Case cases[] = {
      {"no anchor", false, 0, 0, true},
      {"an anchor of radius 50,000", true, 0, 0, false},
      {"a unit free of the anchor", true, kUnitArrived, 0, true},
      {"a panicking enemy outside", true, 0, 10, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The anchor stands on the unit's own position, so this enemy is 60,000 from it and outside
    // the radius of 50,000. The other enemy, 30 by 20 cells away, is at about 36,900 and inside.
    CKaisenButai& outside = Unit(0, 0, {40 * 1024 + 60000, 50 * 1024});
    CKaisenButai& inside = Unit(1, 0, Cells(70, 70));
    CKaisenButai& unit = Unit(3, 1, Cells(40, 50));
    unit.flags |= c.unitFlags;
    outside.panicTime = c.outsidePanic;
    SetRole(unit, KaisenRole::kHold);
    // The outside enemy has the better evaluation, so it wins whenever the anchor does not rule it
    // out. The inside enemy can be chosen only through the radius.
    Eval(outside).evalA = 0;
    Eval(inside).evalA = 5000;
    KaisenSideSummary& own = GetKaisenAi().sideSummary[1];
    own.anchor = c.anchor ? Cells(40, 50) : IntVec{};
    // Above 2^31: the squares are compared in 64 bits.
    own.radiusSqVisible = c.anchor ? std::int64_t{50000} * 50000 : kKaisenAiNoRadius;
    Decide(unit);
    EXPECT_EQ(AimedAt(unit), c.outsideWins ? outside.index : inside.index);
    GetKaisenCommandQueue().Dispatch();
    for (CKaisenButai* u : {&outside, &inside, &unit}) {
      GetUnitManager().RemoveLiveUnit(u);
      u->orderCountdown = 0;
      u->waypoints.Clear();
      u->panicTime = 0;
    }
  }
}

// Direction 0 of the ring is the place on the straight line from the target to the unit. When it
// is open the unit attacks the target itself, with hold mode 1 for the lead role and 0 for support
// and hold.
TEST_F(AiDecisionsTest, ARingPositionStraightAheadMeansAttackingTheTargetDirectly) {
  struct Case {
    const char* what;
    KaisenRole role;
    bool blocked;
    std::int32_t holdMode;  // -1: the unit is sent to a point of the ring instead
  };
  const Case cases[] = {
      {"support", KaisenRole::kSupport, false, 0},
      {"lead", KaisenRole::kLead, false, 1},
      {"hold", KaisenRole::kHold, false, 0},
      {"hold, direction 0 taken by a friend", KaisenRole::kHold, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CKaisenButai& target = Unit(0, 0, Cells(60, 50));
    CKaisenButai& decoy = Unit(8, 1, Cells(90, 90));
    // The target goes for another unit, so the unit takes a place around it.
    target.AddWaypointUnit(&decoy);
    CKaisenButai& unit = Unit(3, 1, Cells(40, 50));
    CKaisenButai* blocker = nullptr;
    const std::int32_t ringRadius = unit.unitRadius + 2048;
    // The friend stands on the ring at the target's own y, on the side facing the unit, which is
    // exactly direction 0.
    if (c.blocked) blocker = &Unit(9, 1, {target.position.x - ringRadius, target.position.y});
    SetRole(unit, c.role);
    Decide(unit);
    const KaisenCommand aim = QueuedOf(1, unit, KaisenCommandKind::kSetTarget);
    ASSERT_NE(aim.kind, kKaisenNoArg);
    if (c.holdMode >= 0) {
      EXPECT_EQ(aim.argA, target.index);
      EXPECT_EQ(HoldModeOf(unit), c.holdMode);
    } else {
      // With its place taken the unit gets a point instead of a unit to attack, and no hold mode
      // is queued. The check fixes the distance from the target within 6 percent, not which free
      // direction is picked.
      EXPECT_EQ(aim.argA, kKaisenNoArg);
      const std::int64_t d =
          battle_math::SquaredDistance(target.position, {aim.valueA, aim.valueB});
      EXPECT_NEAR(std::sqrt(double(d)), ringRadius, ringRadius * 0.06);
      EXPECT_EQ(HoldModeOf(unit), -1);
    }
    GetKaisenCommandQueue().Dispatch();
    for (CKaisenButai* u : {&target, &decoy, &unit, blocker}) {
      if (u == nullptr) continue;
      GetUnitManager().RemoveLiveUnit(u);
      u->orderCountdown = 0;
      u->waypoints.Clear();
    }
  }
}

// A supporting unit takes its place on the ring around the target; when a unit of its own
// side stands on the way there, it steps back 2048 from that place instead.
TEST_F(AiDecisionsTest, ASupportingUnitStepsBackWhenAFriendStandsOnItsWayToTheRing) {
  CKaisenButai& target = Unit(0, 0, Cells(60, 50));
  CKaisenButai& decoy = Unit(8, 1, Cells(90, 90));
  // The target goes for another unit, so the unit takes a place around it.
  target.AddWaypointUnit(&decoy);
  CKaisenButai& unit = Unit(3, 1, Cells(40, 50));
  // An enemy holds the place straight ahead (direction 0), so a place beside it is taken.
  const std::int32_t ringRadius = kaisen_ai::RingRadius(unit.areaPercent) - 2048;
  CKaisenButai& blocker = Unit(7, 0, {target.position.x - ringRadius, target.position.y});
  SetRole(unit, KaisenRole::kSupport);

  // EXPECT is used because the lambda returns a value, and googletest's ASSERT macros work only in
  // functions returning void.
  const auto sentTo = [&unit]() -> IntVec {
    const KaisenCommand aim = QueuedOf(1, unit, KaisenCommandKind::kSetTarget);
    EXPECT_NE(aim.kind, kKaisenNoArg);
    EXPECT_EQ(aim.argA, kKaisenNoArg);
    EXPECT_EQ(HoldModeOf(unit), -1);
    return {aim.valueA, aim.valueB};
  };
  Decide(unit);
  const IntVec place = sentTo();
  const double fromTarget = std::sqrt(double(battle_math::SquaredDistance(target.position, place)));
  EXPECT_NEAR(fromTarget, ringRadius, ringRadius * 0.06);
  // A different y shows that the place is off the straight line, so the blocker did push the unit
  // away from direction 0.
  EXPECT_NE(place.y, target.position.y);
  GetKaisenCommandQueue().Dispatch();
  // Dispatch has carried out the first order, so the countdown and waypoints are reset to let the
  // unit decide again from the same starting state.
  unit.orderCountdown = 0;
  unit.waypoints.Clear();

  // A friend halfway along the way: the unit moves 2048 away from the place instead.
  CKaisenButai& friendOnTheWay =
      Unit(5, 1, {(unit.position.x + place.x) / 2, (unit.position.y + place.y) / 2});
  Decide(unit);
  const IntVec back = sentTo();
  const double step = std::sqrt(double(battle_math::SquaredDistance(unit.position, back)));
  EXPECT_NEAR(step, 2048.0, 2048.0 * 0.02);
  // The step length alone would also fit a move toward the place. This check makes sure the unit
  // ends up farther from it than it was.
  EXPECT_GT(battle_math::SquaredDistance(back, place),
            battle_math::SquaredDistance(unit.position, place));
  GetKaisenCommandQueue().Dispatch();
  for (CKaisenButai* u : {&target, &decoy, &unit, &blocker, &friendOnTheWay}) {
    GetUnitManager().RemoveLiveUnit(u);
    u->orderCountdown = 0;
    u->waypoints.Clear();
  }
}

TEST_F(AiDecisionsTest, AFreeUnitWithoutATargetWalksTheZoneGraph) {
  KaisenZoneNode start{};
  start.x = 40;
  start.z = 50;
  KaisenZoneNode east{};
  east.kind = 1;
  east.x = 45;
  east.z = 50;
  KaisenZoneNode north{};
  north.kind = 1;
  north.x = 40;
  north.z = 55;
  // Node coordinates are in cells, with z standing for the battle's y, so a node times 1024 is a
  // position. The unit at cell (40, 50) thus stands exactly on the start node.
  start.forward[0] = &east;
  start.forward[1] = &north;
  CKaisenButai& enemy = Unit(0, 0, Cells(60, 50));
  enemy.flags |= kUnitConcealed;  // seen nowhere: no target
  CKaisenButai& unit = Unit(3, 1, Cells(40, 50));
  SetRole(unit, KaisenRole::kFree);
  KaisenUnitEval& e = Eval(unit);
  e.node = &start;

  // On its node and standing still: the next node is drawn, the unit faces the enemy's
  // home point from where it stands.
  Decide(unit);
  // The test repeats the keyed draw with the same arguments instead of naming a node, so it
  // follows whichever of the two exits is drawn. Changing the key in the decision code means
  // changing it here as well.
  const KaisenZoneNode* next = start.forward[RandomKeyed(2, 1, unit.attack, unit.mobility, 0, 0)];
  // goalNode is the node the unit has reached and nextNode the one it goes to from there.
  EXPECT_EQ(e.goalNode, &start);
  EXPECT_EQ(e.nextNode, next);
  std::vector<KaisenCommand> queued = Queued(1);
  // The turn that draws the next node queues a facing and no movement; the move is ordered one
  // decision later.
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].kind, Kind(KaisenCommandKind::kSetForcedDirection));
  EXPECT_EQ(queued[0].valueA, battle_math::kQ15One);
  EXPECT_EQ(unit.orderCountdown, 90);
  GetKaisenCommandQueue().Dispatch();

  // Next turn: it is sent to the next node.
  unit.orderCountdown = 0;
  Decide(unit);
  const KaisenCommand aim = QueuedOf(1, unit, KaisenCommandKind::kSetTarget);
  EXPECT_EQ(aim.valueA, next->x * 1024);
  EXPECT_EQ(aim.valueB, next->z * 1024);
  GetKaisenCommandQueue().Dispatch();

  // Arrived (moving): the node has no exits, so the walk ends there.
  unit.orderCountdown = 0;
  // No battle ticks run here, so the test puts the unit on the node by hand.
  unit.position = {next->x * 1024, next->z * 1024};
  Decide(unit);
  EXPECT_EQ(e.goalNode, next);
  EXPECT_EQ(e.nextNode, nullptr);
  EXPECT_EQ(QueuedCount(), 0u);
  // The countdown starts even though nothing was ordered, so a unit at the end of its walk waits
  // like the others.
  EXPECT_EQ(unit.orderCountdown, 90);
}

TEST_F(AiDecisionsTest, TheSecondThinkerOrdersSideZeroAndLeavesSideOneAlone) {
  SetSecondKaisenAi(true);
  // The fixture's set-up fills the summaries of the default thinker, so the second one needs its
  // own.
  for (KaisenSideSummary& s : GetKaisenAi(0).sideSummary) {
    s.unitCount = 1;
    s.radiusSq = s.radiusSqVisible = kKaisenAiNoRadius;
  }
  CKaisenButai& own = Unit(2, 0, Cells(40, 50));
  CKaisenButai& other = Unit(5, 1, Cells(60, 50));
  SetRole(own, KaisenRole::kFree, 0);
  // The side-1 unit gets a role in this thinker too, so its missing command is due to its side and
  // not to an unset role.
  SetRole(other, KaisenRole::kFree, 0);
  // The foreign unit decides first, while the queue is still empty, so a command for it could not
  // hide behind those of the own unit.
  Decide(other, 0);
  EXPECT_EQ(QueuedCount(), 0u);
  Decide(own, 0);
  EXPECT_EQ(own.stance, 1);
  EXPECT_EQ(QueuedOf(0, own, KaisenCommandKind::kSetTarget).argA, other.index);
  EXPECT_TRUE(Queued(1).empty());
}

}  // namespace

namespace {

TEST_F(AiDecisionsTest, ACommanderHoldsInAPreparedBattleAndIsForcedWhenWeakInABigSide) {
  struct Case {
    const char* what;
    bool engagement;      // an engagement's battle (else record 1)
    bool commanderLeads;  // the unit's leader is its side's commander
    std::int32_t officer;
    std::int32_t count;
    std::int32_t holdMode;
  };
  // The lead role gives hold mode 1, as the two ordinary officers show. A commander holds instead,
  // which gives 0 in a side of two, and with three units it is forced, which gives 2. In record 1
  // officer 591 is treated this way without being the side's commander.
  const Case cases[] = {
      {"the commander of three units", true, true, 20, 3, 2},
      {"the commander of two units", true, true, 20, 2, 0},
      {"another unit", true, false, 20, 3, 1},
      {"officer 591 in record 1", false, false, 591, 3, 2},
      {"another officer in record 1", false, false, 590, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KaisenSetupBlock& block = GetSetupBlock();
    if (c.engagement) {
      RunPreparedBattle(12);
      // This must follow RunPreparedBattle, which sets fromEngagement back to 0.
      block.fromEngagement = 1;
    } else {
      RunPreparedBattle(1);
    }
    CKaisenButai& enemy = Unit(0, 0, Cells(46, 50));
    CKaisenButai& decoy = Unit(8, 1, Cells(90, 90));
    enemy.AddWaypointUnit(&decoy);  // the enemy goes for another unit: no support swap
    CKaisenButai& unit = Unit(3, 1, Cells(40, 50), {c.officer});  // 20,000 troops
    GetUnitManager().sideRecord[1].commander =
        c.commanderLeads ? &world_.Bushou(c.officer) : &world_.Bushou(30);
    GetKaisenAi().sideSummary[1].unitCount = c.count;
    SetRole(unit, KaisenRole::kLead);
    Engage(unit, enemy);
    Decide(unit);
    EXPECT_EQ(AimedAt(unit), enemy.index);
    EXPECT_EQ(HoldModeOf(unit), c.holdMode);
    GetKaisenCommandQueue().Dispatch();
    unit.contacts[2].Clear();
    enemy.contacts[3].Clear();
    for (CKaisenButai* u : {&enemy, &decoy, &unit}) {
      GetUnitManager().RemoveLiveUnit(u);
      u->orderCountdown = 0;
      u->waypoints.Clear();
    }
    block.specialState = 0;
    block.fromEngagement = 0;
  }
}

// Both enemies stand 20 by 20 cells from the unit, mirrored about its y, so distance cannot decide
// between them. With the setting at 0 the engaged enemy wins by its priority key; at 2 the enemy
// commander goes before it.
TEST_F(AiDecisionsTest, WithGameSetting13TheEnemyCommanderFirstOnTheLineIsTheTarget) {
  for (const std::int32_t setting : {0, 2}) {
    SCOPED_TRACE(setting);
    ai_test::ScopedSetting13 scoped(setting);
    CKaisenButai& engaged = Unit(0, 0, Cells(60, 30));
    CKaisenButai& commander = Unit(1, 0, Cells(60, 70));
    CKaisenButai& unit = Unit(3, 1, Cells(40, 50));
    GetKaisenAi().sideSummary[0].commanderUnit = &commander;
    SetRole(unit, KaisenRole::kLead);
    // Contact fills one list of one unit, unlike Engage, so this list alone needs clearing
    // afterwards.
    Contact(unit, 2, engaged);  // engaged: the higher priority key
    Decide(unit);
    EXPECT_EQ(AimedAt(unit), setting == 0 ? engaged.index : commander.index);
    GetKaisenCommandQueue().Dispatch();
    unit.contacts[2].Clear();
    for (CKaisenButai* u : {&engaged, &commander, &unit}) {
      GetUnitManager().RemoveLiveUnit(u);
      u->orderCountdown = 0;
      u->waypoints.Clear();
    }
  }
}

TEST_F(AiDecisionsTest, AFreeUnitOfStanceThreeOnlyTurnsTowardTheWeakestEnemyOfItsCluster) {
  CKaisenButai& strong = Unit(0, 0, Cells(50, 50));
  CKaisenButai& weak = Unit(1, 0, Cells(40, 60));
  CKaisenButai& unit = Unit(3, 1, Cells(40, 50));
  SetRole(unit, KaisenRole::kFree);
  unit.stance = 3;
  // The lower evalB marks the weaker enemy. Both are 10 cells away but at right angles, so the
  // direction queued tells which one was chosen.
  Eval(strong).evalB = 50;
  Eval(weak).evalB = 10;
  // Nobody engages the unit or stands near it; its proximity cluster holds both enemies.
  KaisenCluster* cluster = GetKaisenAi().clusterPool[1].Take();
  ASSERT_NE(cluster, nullptr);
  cluster->sides[0].Members().Add(&strong);
  cluster->sides[0].Members().Add(&weak);
  cluster->sides[1].Members().Add(&unit);
  // The first index is the proximity mode, matching the pool the cluster came from, and the second
  // is the unit's index, so it has to stay equal to the 3 given to Unit above.
  GetKaisenAi().clusterOf[1][3] = cluster;
  Decide(unit);
  EXPECT_EQ(unit.stance, 3);
  const std::vector<KaisenCommand> queued = Queued(1);
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].kind, Kind(KaisenCommandKind::kSetForcedDirection));
  EXPECT_EQ(queued[0].valueA, 0);  // toward the weak enemy, straight along +y
  EXPECT_EQ(queued[0].valueB, battle_math::kQ15One);
  EXPECT_EQ(unit.orderCountdown, 90);
  GetKaisenCommandQueue().Dispatch();

  // Without a cluster (and no enemy in sight) the unit has nothing to turn to.
  GetKaisenAi().clusterOf[1][3] = nullptr;
  unit.orderCountdown = 0;
  Decide(unit);
  EXPECT_EQ(QueuedCount(), 0u);
  // Unlike the end of a zone walk, a unit with nothing to turn to starts no countdown.
  EXPECT_EQ(unit.orderCountdown, 0);
}

}  // namespace

namespace {

// The enemy is 14 cells, or 14,336, from the anchor and so outside the radius of 5,000. The unit
// falls back only if it was already heading for that enemy.
TEST_F(AiDecisionsTest, AUnitGoingForAnEnemyOutsideItsAnchorFallsBackTowardItFacingTheEnemy) {
  for (const bool named : {true, false}) {
    SCOPED_TRACE(named ? "the unit goes for the enemy" : "the unit goes elsewhere");
    CKaisenButai& enemy = Unit(0, 0, Cells(44, 50));
    CKaisenButai& unit = Unit(3, 1, Cells(40, 50));
    SetRole(unit, KaisenRole::kHold);
    Contact(unit, 1, enemy);  // near, but not fighting
    if (named) unit.AddWaypointUnit(&enemy);
    KaisenSideSummary& own = GetKaisenAi().sideSummary[1];
    own.anchor = Cells(30, 50);
    own.radiusSqVisible = std::int64_t{5000} * 5000;
    Decide(unit);
    const KaisenCommand aim = QueuedOf(1, unit, KaisenCommandKind::kSetTarget);
    const KaisenCommand turn = QueuedOf(1, unit, KaisenCommandKind::kSetForcedDirection);
    if (named) {
      // The anchor moved 8,192 toward the enemy, facing it from the anchor.
      EXPECT_EQ(aim.argA, kKaisenNoArg);
      // 30 * 1024 + 8192 is 38,912, or cell 38. That lies between the anchor and the unit at cell
      // 40, so the order moves the unit back by two cells.
      EXPECT_EQ(aim.valueA, 30 * 1024 + 8192);
      EXPECT_EQ(aim.valueB, 50 * 1024);
      EXPECT_EQ(turn.valueA, battle_math::kQ15One);
      EXPECT_EQ(turn.valueB, 0);
    } else {
      // The enemy is no target, and there is nothing else to do.
      EXPECT_EQ(QueuedCount(), 0u);
    }
    // The countdown of 60 starts in both rows, including the one that queues no command.
    EXPECT_EQ(unit.orderCountdown, 60);
    GetKaisenCommandQueue().Dispatch();
    unit.contacts[1].Clear();
    for (CKaisenButai* u : {&enemy, &unit}) {
      GetUnitManager().RemoveLiveUnit(u);
      u->orderCountdown = 0;
      u->waypoints.Clear();
    }
  }
}

}  // namespace
