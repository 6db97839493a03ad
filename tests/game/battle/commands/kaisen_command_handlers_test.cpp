// The battle command handlers, kind by kind: what each does to its unit, the manager's side
// records, the castle structures and the battle AI, and what the eligibility test holds
// back.
#include "game/battle/commands/kaisen_command_handlers.h"

#include "fixtures/battle/spawn_record.h"
#include "fixtures/world/test_world.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/world/officers/bushou.h"
#include "tests/game/battle/commands/command_test_doubles.h"
#include "tests/game/battle/units/battle_field.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using battle_math::IntVec;
using battle_test::BattleAiDouble;
using battle_test::BattleField;
using battle_test::CastleStructuresDouble;
using battle_test::InstalledCommandSeams;
using battle_test::UnitPlan;
using fixtures::SpawnRecordBuilder;
using CmdKind = KaisenCommandKind;

// Runs battle commands one at a time and checks the unit, the side records and the two doubles
// afterwards. HandlerCommand fills a raw command with time 0 and marks unused arguments with
// kKaisenNoArg; Run passes it to RunNow, so it takes effect without a dispatch. Other tests go
// through the queue's posting operations, whose last argument, when true, also runs the command at
// once. Unit records are reused by index, so loops that place a unit again withdraw it first and
// reset by hand the fields the next case depends on.
KaisenCommand HandlerCommand(CmdKind kind, std::uint8_t unit, std::uint8_t argA = kKaisenNoArg,
                             std::uint8_t argB = kKaisenNoArg, std::int32_t valueA = 0,
                             std::int32_t valueB = 0) {
  return {0, unit, static_cast<std::uint8_t>(kind), argA, argB, valueA, valueB};
}

// Member order matters. seams_ comes last because it hands the addresses of structures_ and ai_ to
// the global unit manager; being destroyed first, it clears those pointers while the doubles and
// the field still exist.
class KaisenCommandHandlersTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(field_.Up()); }

  CKaisenButaiManager& Manager() { return field_.Manager(); }
  void Run(const KaisenCommand& command) { GetKaisenCommandQueue().RunNow(command); }
  // Troops stay at the plan's default, and the tests below count on that being 20,000. Placing a
  // unit at an index whose unit is still in play is avoided by withdrawing it first.
  CKaisenButai& Place(std::int32_t index, std::int32_t side = 0,
                      std::vector<CBushou*> officers = {}) {
    return field_.Place(UnitPlan{.index = index, .side = side, .officers = std::move(officers)});
  }

  fixtures::TestWorld world_;
  BattleField field_;
  CastleStructuresDouble structures_{3, 2};
  BattleAiDouble ai_;
  InstalledCommandSeams seams_{&structures_, &ai_};
};

// A name's place in the array is its kind's number, so CmdTactic68 is kind 8 and CmdSetHoldMode
// kind 23. Inserting a kind in the middle shifts every number after it and has to be matched here.
TEST(KaisenCommandTableTest, TheTableHasTwentyFourNamedRows) {
  const char* names[] = {"CmdNone",          "CmdSpawn",
                         "CmdRestoreUnit",   "CmdWithdraw",
                         "CmdSetTarget",     "CmdAddWaypoint",
                         "CmdStop",          "CmdSetForcedDirection",
                         "CmdTactic68",      "CmdTactic69",
                         "CmdUseTactic",     "CmdRout",
                         "CmdRemoveSubUnit", "CmdTransferSubUnit",
                         "CmdChangeTroops",  "CmdSwitchSide",
                         "CmdSideRout",      "CmdSetOffField",
                         "CmdSetGauge",      "CmdSetAiExcluded",
                         "CmdSetFlag27",     "CmdSetObjectStrength",
                         "CmdSetPanic",      "CmdSetHoldMode"};
  // A kind added without a name stops the build, where the loop would otherwise read past the
  // array.
  static_assert(std::size(names) == kKaisenCommandKinds);
  for (std::uint8_t kind = 0; kind < kKaisenCommandKinds; ++kind) {
    EXPECT_NE(KaisenCommandHandlerOf(kind), nullptr) << int(kind);
    EXPECT_EQ(std::string(KaisenCommandHandlerName(kind)), names[kind]);
  }
  // 24 is the first number past the table and 200 lies far beyond it. Both must give a null
  // handler and an empty name instead of reading outside the rows.
  for (const std::uint8_t kind : {std::uint8_t{24}, std::uint8_t{200}}) {
    EXPECT_EQ(KaisenCommandHandlerOf(kind), nullptr);
    EXPECT_EQ(std::string(KaisenCommandHandlerName(kind)), "");
  }
}

TEST_F(KaisenCommandHandlersTest, ASpawnRecomputesTheSidesAndMakesTheAiReassess) {
  CKaisenButai& unit = *Manager().GetUnit(9);
  // The record names its leader by a 16-bit index, while the side record holds a pointer to the
  // officer. The commander check below therefore also shows that the index was resolved to the
  // right officer.
  const auto leader = static_cast<std::int16_t>(world_.Bushou(20).GetIndex());
  ASSERT_TRUE(GetKaisenCommandQueue().PostSpawnFromRecord(
      unit, SpawnRecordBuilder().Officers(leader).Side(1).Troops(42000).Build()));
  EXPECT_TRUE(unit.IsActive());
  EXPECT_EQ(Manager().sideRecord[1].troopsNow, 42000);
  EXPECT_EQ(Manager().sideRecord[1].commander, &world_.Bushou(20));
  EXPECT_EQ(ai_.reassessments, 1);
  // Without an AI the spawn still runs.
  Manager().battleAi = nullptr;
  // A record with the builder's defaults is enough, as the point is only that a null battleAi does
  // not stop the spawn.
  ASSERT_TRUE(GetKaisenCommandQueue().PostSpawnFromRecord(*Manager().GetUnit(10),
                                                          SpawnRecordBuilder().Build()));
  EXPECT_TRUE(Manager().GetUnit(10)->IsActive());
}

TEST_F(KaisenCommandHandlersTest, ARestoreWithoutLeaderOrTroopsLeavesTheUnitOutOfTheList) {
  struct Case {
    std::int16_t leader;
    std::int32_t troops;
    bool spawns;
  };
  // The first two cases each lack one thing: a leader (-1), then troops (0). The third has both
  // and must spawn.
  const Case cases[] = {{-1, 30000, false}, {21, 0, false}, {21, 30000, true}};
  CKaisenCommandQueue& queue = GetKaisenCommandQueue();
  std::int32_t index = 0;
  for (const Case& c : cases) {
    const KaisenUnitSnapshot state =
        SpawnRecordBuilder().Officers(c.leader).Troops(c.troops).Snapshot();
    ASSERT_TRUE(queue.PostRestoreUnit(index, state));
    // A restore stores its state and queues a command, unlike the spawn above, so the unit comes
    // up only in this dispatch.
    queue.Dispatch();
    const CKaisenButai& unit = *Manager().GetUnit(index);
    EXPECT_EQ(unit.IsActive(), c.spawns) << c.leader << " " << c.troops;
    EXPECT_EQ(Manager().LiveUnits().Find(Manager().GetUnit(index)) != nullptr, c.spawns);
    // Each case gets a record of its own, so a unit restored by one case cannot pass for the
    // result of another.
    ++index;
  }
  // Only the third case counts. The first also carried 30,000 troops, but a refused restore adds
  // nothing to its side.
  EXPECT_EQ(Manager().sideRecord[0].troopsNow, 30000);
}

TEST_F(KaisenCommandHandlersTest, AWithdrawDeactivatesTheUnitAndTakesItOffTheList) {
  CKaisenButai& unit = Place(4);
  // PostWithdraw has no flag for running later: the unit is gone as soon as it returns. The loops
  // in the other tests rely on this to free an index between cases.
  GetKaisenCommandQueue().PostWithdraw(unit);
  EXPECT_FALSE(unit.IsActive());
  EXPECT_EQ(Manager().LiveUnits().Find(&unit), nullptr);
  EXPECT_EQ(unit.FirstSubUnit(), nullptr);
}

TEST_F(KaisenCommandHandlersTest, DirectionCommandsActOnlyOnEligibleUnits) {
  struct Case {
    const char* what;
    std::uint32_t flags;
    bool effect8;
    bool acts;
  };
  const Case cases[] = {
      {"in play", 0, false, true},
      {"out of play", kUnitOutOfPlay, false, false},
      {"off the field", kUnitOffField, false, false},
      {"under effect 8", 0, true, false},
  };
  for (const Case& c : cases) {
    CKaisenButai& unit = Place(0);
    // The record is reused and the first case leaves {0, -32768} in it. Without this reset a
    // refused command would look as if it had acted.
    unit.forcedDirection = kKaisenNoPoint;
    unit.flags |= c.flags;
    unit.effectTotal[8] = c.effect8 ? 30 : 0;
    // The eligibility test and the command's real effect are checked against the same expectation,
    // so the two cannot drift apart.
    EXPECT_EQ(IsKaisenCommandEligible(unit), c.acts) << c.what;
    Run(HandlerCommand(CmdKind::kSetForcedDirection, 0, kKaisenNoArg, kKaisenNoArg, 0, -32768));
    EXPECT_EQ(unit.forcedDirection, (c.acts ? IntVec{0, -32768} : kKaisenNoPoint)) << c.what;
    GetKaisenCommandQueue().PostWithdraw(unit);
    // Needed for the check after the loop as well. The last case put effect 8 on this unit; with
    // that gone, being inactive is the reason left for unit 0 to be refused.
    unit.effectTotal[8] = 0;
  }
  // An inactive record is never eligible.
  EXPECT_FALSE(IsKaisenCommandEligible(*Manager().GetUnit(0)));
}

TEST_F(KaisenCommandHandlersTest, OfficersLeaveOrMoveToAnotherUnit) {
  CBushou& leader = world_.Bushou(1);
  CBushou& adjutant = world_.Bushou(2);
  CBushou& third = world_.Bushou(3);
  CKaisenButai& unit = Place(0, 0, {&leader, &adjutant, &third});
  CKaisenButai& other = Place(5, 0, {&world_.Bushou(4)});
  // The first argument is the officer's slot, not his index. Slot 0 is the leader, so slot 1 is
  // the adjutant and the third officer waits in slot 2.
  Run(HandlerCommand(CmdKind::kRemoveSubUnit, 0, 1));
  ASSERT_EQ(unit.officerCount, 2);
  EXPECT_EQ(unit.SlotOfOfficer(&adjutant), kNoSlot);
  EXPECT_EQ(unit.SlotOfOfficer(&third), 1) << "the adjutants move up";
  // Slot 1 again, but after the removal it holds the third officer. The second argument is the
  // index of the receiving unit, where he lands in slot 1 behind that unit's leader.
  Run(HandlerCommand(CmdKind::kTransferSubUnit, 0, 1, 5));
  EXPECT_EQ(unit.officerCount, 1);
  EXPECT_EQ(other.officerCount, 2);
  EXPECT_EQ(other.SlotOfOfficer(&third), 1);
}

// A gain lifts troops, reserve and initial troops alike: 5,000 gives 25,000, 5,300 and 25,000. A
// loss lowers troops and reserve, each stopping at zero, and leaves the initial troops alone: with
// -1,000 the reserve of 300 ends at 0 while troops fall to 19,000, and with -25,000 troops end at
// 0 instead of -5,000.
TEST_F(KaisenCommandHandlersTest, TroopChangesKeepTroopsAtZeroAndRaiseOnlyTheInitialTroops) {
  struct Case {
    std::int32_t delta, troops, reserve, initial;
  };
  // The unit starts with 20,000 troops (the initial troops), 300 of them in reserve.
  const Case cases[] = {
      {5000, 25000, 5300, 25000},
      {-1000, 19000, 0, 20000},
      {-25000, 0, 0, 20000},
      {0, 20000, 300, 20000},
  };
  for (const Case& c : cases) {
    CKaisenButai& unit = Place(2);
    unit.reserveTroops = 300;
    Run(HandlerCommand(CmdKind::kChangeTroops, 2, kKaisenNoArg, kKaisenNoArg, c.delta));
    EXPECT_EQ(unit.troops, c.troops) << c.delta;
    EXPECT_EQ(unit.reserveTroops, c.reserve) << c.delta;
    EXPECT_EQ(unit.maxTroops, c.initial) << c.delta;
    // The next turn places unit 2 again and expects it to start from 20,000.
    GetKaisenCommandQueue().PostWithdraw(unit);
  }
}

TEST_F(KaisenCommandHandlersTest, FlagCommandsSetAndClearTheirBits) {
  struct Case {
    CmdKind kind;
    std::uint32_t flag;
  };
  const Case cases[] = {{CmdKind::kSetAiExcluded, kUnitNoAi}, {CmdKind::kSetFlag27, kUnitHalted}};
  CKaisenButai& unit = Place(3);
  for (const Case& c : cases) {
    // The argument is a yes or no and not a bit mask: 7 sets the same flag as 1, and only the 0
    // below clears it.
    for (const std::uint8_t on : {std::uint8_t{1}, std::uint8_t{7}}) {
      Run(HandlerCommand(c.kind, 3, on));
      EXPECT_NE(unit.flags & c.flag, 0u) << int(c.kind) << " " << int(on);
    }
    Run(HandlerCommand(c.kind, 3, 0));
    EXPECT_EQ(unit.flags & c.flag, 0u);
    EXPECT_TRUE(unit.IsActive());
  }
}

TEST_F(KaisenCommandHandlersTest, HoldModeOneAndTwoAreExclusiveAndAnythingElseClearsBoth) {
  struct Case {
    std::uint8_t mode;
    bool hold1, hold2;
  };
  const Case cases[] = {{1, true, false}, {2, false, true},  {0, false, false},
                        {1, true, false}, {3, false, false}, {255, false, false}};
  CKaisenButai& unit = Place(6);
  // Starting with both bits set, a state no mode produces, makes the first case prove that mode 1
  // clears kUnitHold2. The unit is not reset between cases, so mode 2 has to swap the bits mode 1
  // left, and mode 3 has a set bit to clear.
  unit.flags |= kUnitHold1 | kUnitHold2;
  for (const Case& c : cases) {
    Run(HandlerCommand(CmdKind::kSetHoldMode, 6, c.mode));
    EXPECT_EQ((unit.flags & kUnitHold1) != 0, c.hold1) << int(c.mode);
    EXPECT_EQ((unit.flags & kUnitHold2) != 0, c.hold2) << int(c.mode);
  }
}

TEST_F(KaisenCommandHandlersTest, APanicTimeTravelsWholeAndRaisesTheHighest) {
  CKaisenButai& unit = Place(7);
  CKaisenCommandQueue& queue = GetKaisenCommandQueue();
  // Nine tenths of 3,000 as a panic base of 9 gives: not its low byte (14).
  queue.PostSetPanic(unit, 270, true);
  EXPECT_EQ(unit.panicTime, 270);
  EXPECT_EQ(unit.highestPanicTime, 270);
  // A shorter time replaces the current one but not the highest, which stays at 270. The zero
  // below ends the panic and keeps that peak too.
  queue.PostSetPanic(unit, 240, true);
  EXPECT_EQ(unit.panicTime, 240);
  EXPECT_EQ(unit.highestPanicTime, 270);
  queue.PostSetPanic(unit, 0, true);
  EXPECT_EQ(unit.panicTime, 0);
  EXPECT_EQ(unit.highestPanicTime, 270);
}

// The side travels in argB and the amount in valueA. The raw command at the end names side 2, the
// first index past the two side records, and must be ignored instead of writing beyond them.
TEST_F(KaisenCommandHandlersTest, TheGaugeCommandSetsTheNamedSide) {
  CKaisenCommandQueue& queue = GetKaisenCommandQueue();
  queue.PostSetGauge(1, 3200, true);
  queue.PostSetGauge(0, 150, true);
  EXPECT_EQ(Manager().sideRecord[0].gauge, 150);
  EXPECT_EQ(Manager().sideRecord[1].gauge, 3200);
  // A side beyond the two changes nothing.
  Run(HandlerCommand(CmdKind::kSetGauge, 0, kKaisenNoArg, 2, 999));
  EXPECT_EQ(Manager().sideRecord[0].gauge, 150);
  EXPECT_EQ(Manager().sideRecord[1].gauge, 3200);
}

TEST_F(KaisenCommandHandlersTest, OffFieldFollowsTheArgument) {
  CKaisenButai& unit = Place(8);
  // Set first and cleared second on the same unit, so the clearing has a bit to remove.
  GetKaisenCommandQueue().PostSetOffField(unit, true, true);
  EXPECT_NE(unit.flags & kUnitOffField, 0u);
  GetKaisenCommandQueue().PostSetOffField(unit, false, true);
  EXPECT_EQ(unit.flags & kUnitOffField, 0u);
}

// Strengths are posted in hundreds and reach the structures in full: 12 becomes 1,200. Numbers run
// on from towers to fences, so with three towers number 4 is fence 4 - 3 = 1. A strength of 0 also
// hides the model, and any other strength here leaves it shown.
TEST_F(KaisenCommandHandlersTest, StructureStrengthsNumberTheTowersThenTheFences) {
  struct Case {
    std::int32_t number;
    std::int16_t hundreds;
    bool tower;
    std::int32_t at;
  };
  // Three towers (0..2), then two fences (3, 4); 5 is beyond both.
  const Case cases[] = {
      {0, 800, true, 0}, {2, 0, true, 2}, {3, 0, false, 0}, {4, 12, false, 1}, {5, 0, false, -1},
  };
  CKaisenCommandQueue& queue = GetKaisenCommandQueue();
  for (const Case& c : cases) {
    // For number 5 an empty log is the only evidence that nothing was touched, so entries of
    // earlier cases must be gone.
    structures_.log.clear();
    queue.PostSetObjectStrength(c.number, c.hundreds, true);
    if (c.at < 0) {
      EXPECT_TRUE(structures_.log.empty()) << c.number;
      continue;
    }
    const auto& structure =
        c.tower ? structures_.towers[std::size_t(c.at)] : structures_.fences[std::size_t(c.at)];
    EXPECT_EQ(structure.strength, c.hundreds * 100) << c.number;
    EXPECT_EQ(structure.shown, c.hundreds != 0) << c.number;
  }
  // A restored full-strength tower.
  EXPECT_EQ(structures_.towers[0].strength, 80000);
  EXPECT_TRUE(structures_.towers[1].shown);
  // A negative number and a battle without structures change nothing.
  queue.PostSetObjectStrength(-1, 5, true);
  // Tower 1 is named by no case above, so it still has its starting strength of 1,000 and is
  // shown. Had the next command reached the double, it would have set 0 and hidden the model.
  Manager().castleStructures = nullptr;
  queue.PostSetObjectStrength(1, 0, true);
  EXPECT_TRUE(structures_.towers[1].shown);
  EXPECT_EQ(structures_.towers[1].strength, 1000);
}

// What a unit's waypoint list holds: (point, target unit index or -1, castle core or not).
struct HandlerWaypointSeen {
  IntVec point;
  std::int32_t unit;
  bool core;
  friend bool operator==(const HandlerWaypointSeen&, const HandlerWaypointSeen&) = default;
};

// Walks the list from its head and turns each waypoint into values that compare without pointers.
// A target unit becomes its index, while a target object is reduced to a flag, so two different
// objects would look the same here.
std::vector<HandlerWaypointSeen> HandlerWaypointsOf(const CKaisenButai& unit) {
  std::vector<HandlerWaypointSeen> seen;
  for (auto* node = unit.waypoints.Head(); node != nullptr; node = node->next) {
    const KaisenWaypoint& w = node->payload;
    seen.push_back(
        {w.point, w.targetUnit != nullptr ? w.targetUnit->index : -1, w.targetObject != nullptr});
  }
  return seen;
}

TEST_F(KaisenCommandHandlersTest, TargetsReplaceTheWaypointsAndWaypointsAppend) {
  CKaisenButai& unit = Place(0);
  // The commands that name unit 5 need a unit to resolve to.
  Place(5, 1);
  const IntVec none = kKaisenNoPoint;
  const HandlerWaypointSeen p12{{1, 2}, -1, false};
  const HandlerWaypointSeen p34{{3, 4}, -1, false};
  // A waypoint that names a unit or a core carries kKaisenNoPoint as its point, so its goal comes
  // from the target pointer alone.
  const HandlerWaypointSeen u5{none, 5, false};
  const HandlerWaypointSeen core{none, -1, true};
  struct Step {
    KaisenCommand command;
    std::vector<HandlerWaypointSeen> after;
  };
  const std::uint8_t n = kKaisenNoArg;
  const std::uint8_t coreId = static_cast<std::uint8_t>(structures_.coreId);
  // One unit goes through all the steps without a reset, so each expected list follows from the
  // step before and the order of the rows matters. A castle core differs from units and points:
  // adding one replaces the list, turning {p12} into {core}, while a point added after it is
  // appended as usual.
  const Step steps[] = {
      {HandlerCommand(CmdKind::kAddWaypoint, 0, n, n, 1, 2), {p12}},
      {HandlerCommand(CmdKind::kAddWaypoint, 0, 5), {p12, u5}},
      {HandlerCommand(CmdKind::kAddWaypoint, 0, n, n, 3, 4), {p12, u5, p34}},
      {HandlerCommand(CmdKind::kSetTarget, 0, 5), {u5}},
      {HandlerCommand(CmdKind::kSetTarget, 0, n, n, 1, 2), {p12}},
      {HandlerCommand(CmdKind::kAddWaypoint, 0, n, coreId), {core}},
      {HandlerCommand(CmdKind::kAddWaypoint, 0, n, n, 3, 4), {core, p34}},
      {HandlerCommand(CmdKind::kSetTarget, 0, n, coreId), {core}},
      // A core that is not there: the list is cleared and nothing is added.
      {HandlerCommand(CmdKind::kSetTarget, 0, n, 99), {}},
      {HandlerCommand(CmdKind::kAddWaypoint, 0, n, n, 1, 2), {p12}},
      {HandlerCommand(CmdKind::kStop, 0), {}},
  };
  for (const Step& step : steps) {
    // Set before each step so that the last one, the stop, has a direction to drop. The check
    // after the loop sees only the stop's effect.
    unit.forcedDirection = {0, 32768};
    Run(step.command);
    EXPECT_EQ(HandlerWaypointsOf(unit), step.after)
        << KaisenCommandHandlerName(step.command.kind) << " " << int(step.command.argA) << " "
        << int(step.command.argB);
  }
  EXPECT_EQ(unit.forcedDirection, kKaisenNoPoint) << "clearing drops the forced direction";
}

// The list holds four waypoints. The fifth replaces the fourth and the sixth replaces the fifth,
// which leaves 1, 2, 3 and 6.
TEST_F(KaisenCommandHandlersTest, AFullWaypointListHasItsLastWaypointOverwritten) {
  CKaisenButai& unit = Place(0);
  for (std::int32_t i = 1; i <= 6; ++i)
    Run(HandlerCommand(CmdKind::kAddWaypoint, 0, 255, 255, i, i));
  const std::vector<HandlerWaypointSeen> expected = {
      {{1, 1}, -1, false}, {{2, 2}, -1, false}, {{3, 3}, -1, false}, {{6, 6}, -1, false}};
  EXPECT_EQ(HandlerWaypointsOf(unit), expected);
}

TEST_F(KaisenCommandHandlersTest, IneligibleUnitsKeepTheirWaypoints) {
  struct Case {
    const char* what;
    std::uint32_t flags;
    bool effect8;
  };
  const Case cases[] = {{"out of play", kUnitOutOfPlay, false},
                        {"off the field", kUnitOffField, false},
                        {"under effect 8", 0, true}};
  for (const Case& c : cases) {
    CKaisenButai& unit = Place(0);
    unit.waypoints.Clear();
    // Waypoint and direction are written straight to the unit, before the flags and the effect are
    // put on, because a command would be refused once they are.
    unit.AddWaypointPoint({7, 7});
    unit.forcedDirection = {0, 32768};
    unit.flags |= c.flags;
    unit.effectTotal[8] = c.effect8 ? 10 : 0;
    const std::vector<HandlerWaypointSeen> before = HandlerWaypointsOf(unit);
    // Each of the three would show in the list if it ran: the stop would empty it, the target
    // replace it and the waypoint lengthen it.
    Run(HandlerCommand(CmdKind::kStop, 0));
    Run(HandlerCommand(CmdKind::kSetTarget, 0, 255, 255, 1, 1));
    Run(HandlerCommand(CmdKind::kAddWaypoint, 0, 255, 255, 2, 2));
    EXPECT_EQ(HandlerWaypointsOf(unit), before) << c.what;
    EXPECT_EQ(unit.forcedDirection, (IntVec{0, 32768})) << c.what;
    unit.effectTotal[8] = 0;
    GetKaisenCommandQueue().PostWithdraw(unit);
  }
}

// The command names unit 0 alone. Three units are then read: the named one, another of its side
// that must fall too, and an enemy that must not.
TEST_F(KaisenCommandHandlersTest, ARoutPutsTheUnitOutOfPlayAndAnUnheldSideWithIt) {
  CKaisenButai& unit = Place(0, 0, {&world_.Bushou(1)});
  CKaisenButai& friendly = Place(1, 0, {&world_.Bushou(2)});
  CKaisenButai& enemy = Place(9, 1, {&world_.Bushou(3)});
  GetKaisenCommandQueue().PostRout(unit, true);
  EXPECT_TRUE(unit.IsOutOfPlay());
  EXPECT_TRUE(unit.IsActive()) << "a routed unit stays on the field";
  // No unit of side 0 is formed from an army unit still engaged: the side falls with it.
  EXPECT_TRUE(friendly.IsOutOfPlay());
  EXPECT_FALSE(enemy.IsOutOfPlay());
}

TEST_F(KaisenCommandHandlersTest, ASideRoutDefeatsTheSideAndEveryTurnedUnit) {
  struct Case {
    bool setMarker;
    bool turnedEnemy;
  };
  // The marker decides only whether the fallen units get kUnitDefeatedNow, not whether they fall.
  // The turned unit is tried with the marker on, so in that case it must be both out of play and
  // marked, although it stands on side 1.
  const Case cases[] = {{false, false}, {true, false}, {true, true}};
  for (const Case& c : cases) {
    CKaisenButai& a = Place(0, 0, {&world_.Bushou(1)});
    CKaisenButai& b = Place(1, 0, {&world_.Bushou(2)});
    CKaisenButai& enemy = Place(9, 1, {&world_.Bushou(3)});
    CKaisenButai& other = Place(10, 1, {&world_.Bushou(4)});
    if (c.turnedEnemy) other.flags |= kUnitTurned;
    GetKaisenCommandQueue().PostSideRout(0, c.setMarker, true);
    for (CKaisenButai* unit : {&a, &b}) {
      EXPECT_TRUE(unit->IsOutOfPlay()) << unit->index;
      EXPECT_EQ((unit->flags & kUnitDefeatedNow) != 0, c.setMarker) << unit->index;
    }
    EXPECT_EQ(other.IsOutOfPlay(), c.turnedEnemy);
    EXPECT_EQ((other.flags & kUnitDefeatedNow) != 0, c.turnedEnemy);
    // The turned unit's fall leaves side 1 unheld: its own rout takes the rest unmarked.
    EXPECT_EQ(enemy.IsOutOfPlay(), c.turnedEnemy);
    EXPECT_EQ(enemy.flags & kUnitDefeatedNow, 0u);
    for (CKaisenButai* unit : {&a, &b, &enemy, &other}) {
      GetKaisenCommandQueue().PostWithdraw(*unit);
      // Without this the turned and defeated bits could reach the next case, which places the same
      // four records again.
      unit->flags = 0;
    }
  }
}

// A turned unit refuses one switch and loses its kUnitTurned bit in doing so, which is why the
// second switch succeeds. The refusal is counted once, yet the AI reassesses both times, so the
// reassessment does not depend on the switch going through.
TEST_F(KaisenCommandHandlersTest, ASwitchChangesSidesUnlessTheUnitIsTurnedAndTheAiReassesses) {
  CKaisenButai& unit = Place(2, 0, {&world_.Bushou(1)});
  Place(9, 1, {&world_.Bushou(2)});
  // The battle's count starts at none.
  EXPECT_EQ(GetUnitManager().refusedSideSwitches, 0u);
  // A world-originated switch (a defection) of a unit turned by effect 27 is refused.
  unit.flags |= kUnitTurned;
  // Posted by officer: the queue finds the unit he serves in, here unit 2.
  GetKaisenCommandQueue().PostSwitchSideOf(&world_.Bushou(1), true);
  EXPECT_EQ(unit.side, 0);
  EXPECT_EQ(unit.flags & kUnitTurned, 0u);
  EXPECT_EQ(GetUnitManager().refusedSideSwitches, 1u);
  EXPECT_EQ(ai_.reassessments, 1);
  // The next one goes through.
  GetKaisenCommandQueue().PostSwitchSide(unit, true);
  EXPECT_EQ(unit.side, 1);
  EXPECT_EQ(GetUnitManager().refusedSideSwitches, 1u);
  EXPECT_EQ(ai_.reassessments, 2);
}

TEST_F(KaisenCommandHandlersTest, TheNoneKindChangesNothing) {
  CKaisenButai& unit = Place(1);
  const std::uint32_t flags = unit.flags;
  // Every argument is filled, so a handler that used one of them would have something to show.
  Run(HandlerCommand(CmdKind::kNone, 1, 1, 1, 5, 5));
  EXPECT_EQ(unit.flags, flags);
  EXPECT_EQ(unit.troops, 20000);
}

}  // namespace
