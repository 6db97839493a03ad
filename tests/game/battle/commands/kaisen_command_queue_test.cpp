// The battle command queue: posting order and sides at dispatch, commands a handler posts
// during a dispatch, the full list, the spawn store given back after each spawn, the state
// store, the unit a command names and what each posting operation puts in its command.
#include "game/battle/commands/kaisen_command_queue.h"

#include "fixtures/battle/spawn_record.h"
#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/test_world.h"
#include "game/battle/kaisen_butai_manager.h"
#include "tests/game/battle/commands/command_test_doubles.h"
#include "tests/game/battle/units/battle_field.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using battle_test::BattleAiDouble;
using battle_test::BattleField;
using battle_test::CastleStructuresDouble;
using battle_test::InstalledCommandSeams;
using battle_test::UnitPlan;
using fixtures::SpawnRecordBuilder;

// A structure-strength command for a side: the structures' log shows when it ran.
KaisenCommand QueueStrengthCommand(std::int32_t number, std::int32_t strength) {
  KaisenCommand command;
  // Stamped with the current tick, so the command is due at the next dispatch. Tests that need a
  // waiting command overwrite the time.
  command.time = GetKaisenCommandQueue().Now();
  command.unit = 0;
  command.kind = static_cast<std::uint8_t>(KaisenCommandKind::kSetObjectStrength);
  command.valueA = number;
  // This is the full strength and not hundreds, since the command is built without the posting
  // operation that multiplies by 100.
  command.valueB = strength;
  return command;
}

using QueueStrengthLog = std::vector<std::pair<std::int32_t, std::int32_t>>;

// The structures double appends each strength it is given to its log, and the tests read the order
// of execution from there. With four towers, numbers 0 to 3 are all towers and are logged under
// their own number. seams_ is declared last so that the manager's pointers are cleared before the
// doubles are destroyed.
class KaisenCommandQueueTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(field_.Up()); }

  CKaisenButaiManager& Manager() { return field_.Manager(); }
  CKaisenCommandQueue& Queue() { return GetKaisenCommandQueue(); }
  // The next full update's clock.
  void NextTick() {
    // The step is requested first and then run. Each call moves Now() on by one, which the tests
    // with later stamps count on.
    Manager().RequestStep();
    Manager().Step(16);
  }

  fixtures::TestWorld world_;
  BattleField field_;
  CastleStructuresDouble structures_{4, 4};
  BattleAiDouble ai_;
  InstalledCommandSeams seams_{&structures_, &ai_};
};

// Posts alternate between the sides, beginning with side 1, so plain posting order would give 0,
// 1, 2, 3. The dispatch works through all of side 0 and then side 1, which gives 1, 3, 0, 2.
TEST_F(KaisenCommandQueueTest, SideZerosCommandsRunFirstAndEachSideInPostingOrder) {
  Queue().Post(QueueStrengthCommand(0, 1), 1, false);
  Queue().Post(QueueStrengthCommand(1, 2), 0, false);
  Queue().Post(QueueStrengthCommand(2, 3), 1, false);
  Queue().Post(QueueStrengthCommand(3, 4), 0, false);
  EXPECT_EQ(Queue().Pending(0), 2u);
  EXPECT_EQ(Queue().Pending(1), 2u);
  EXPECT_TRUE(structures_.log.empty()) << "queued commands wait for the dispatch";
  NextTick();
  Queue().Dispatch();
  EXPECT_EQ(structures_.log, (QueueStrengthLog{{1, 2}, {3, 4}, {0, 1}, {2, 3}}));
  EXPECT_EQ(Queue().Pending(0) + Queue().Pending(1), 0u);
}

TEST_F(KaisenCommandQueueTest, ACommandNotYetDueHoldsBackWhatIsQueuedBehindIt) {
  // Every posting operation stamps the current tick; a hand-made later stamp waits, and a
  // command posted behind it (no due command before it) waits with it.
  KaisenCommand later = QueueStrengthCommand(0, 10);
  // Due two ticks ahead, so the dispatch after the first NextTick runs nothing and the one after
  // the second runs both. Command 1 is due at once but stands behind this one, and a side's
  // dispatch goes no further than the first command that is not due. Side 1 has its own list and
  // is not held up.
  later.time = Queue().Now() + 2;
  Queue().Post(later, 0, false);
  Queue().Post(QueueStrengthCommand(1, 20), 0, false);
  Queue().Post(QueueStrengthCommand(2, 30), 1, false);
  Queue().Dispatch();
  EXPECT_EQ(structures_.log, (QueueStrengthLog{{2, 30}}));
  NextTick();
  Queue().Dispatch();
  EXPECT_EQ(Queue().Pending(0), 2u);
  NextTick();
  Queue().Dispatch();
  EXPECT_EQ(structures_.log, (QueueStrengthLog{{2, 30}, {0, 10}, {1, 20}}));
  EXPECT_EQ(Queue().Pending(0), 0u);
}

// In contrast to the test before, a due command already heads the list. The third command is
// placed right behind it and ahead of the waiting one, so the first dispatch runs 0 and 2, and
// command 1 follows a tick later.
TEST_F(KaisenCommandQueueTest, ADueCommandIsQueuedBehindTheDueOnesBeforeAWaitingOne) {
  Queue().Post(QueueStrengthCommand(0, 1), 0, false);
  KaisenCommand later = QueueStrengthCommand(1, 2);
  later.time = Queue().Now() + 1;
  Queue().Post(later, 0, false);
  Queue().Post(QueueStrengthCommand(2, 3), 0, false);
  Queue().Dispatch();
  EXPECT_EQ(structures_.log, (QueueStrengthLog{{0, 1}, {2, 3}}));
  NextTick();
  Queue().Dispatch();
  EXPECT_EQ(structures_.log, (QueueStrengthLog{{0, 1}, {2, 3}, {1, 2}}));
}

TEST_F(KaisenCommandQueueTest, AHandlersCommandForTheSideBeingDispatchedRunsInTheSameDispatch) {
  struct Case {
    std::uint32_t dispatchedSide;
    std::uint32_t postedSide;
    bool runsNow;
  };
  // Side 0 is worked through before side 1. A command posted to side 1 while side 0 runs is
  // therefore still ahead of the dispatch, but one posted to side 0 while side 1 runs comes too
  // late and waits for the next dispatch.
  const Case cases[] = {{0, 0, true}, {1, 1, true}, {0, 1, true}, {1, 0, false}};
  for (const Case& c : cases) {
    structures_.log.clear();
    // A queued spawn's reassessment makes the AI post a structure command.
    KaisenCommand spawn;
    spawn.time = Queue().Now();
    // The units spawned by earlier cases stay in play, so each case asks for a record that is
    // still free.
    spawn.unit = static_cast<std::uint8_t>(Manager().FindFreeUnit()->index);
    spawn.kind = static_cast<std::uint8_t>(KaisenCommandKind::kSpawn);
    ai_.postOnReassess.emplace(QueueStrengthCommand(2, 55), c.postedSide);
    Queue().Post(spawn, c.dispatchedSide, false);
    Queue().Dispatch();
    EXPECT_EQ(structures_.log.size(), c.runsNow ? 1u : 0u)
        << c.dispatchedSide << " -> " << c.postedSide;
    Queue().Dispatch();
    // One entry in the whole log after two dispatches: the command ran in one of them and was not
    // repeated in the other.
    EXPECT_EQ(structures_.log, (QueueStrengthLog{{2, 55}}));
  }
}

// The 128 places are shared by both sides. Even values go to side 0 and odd ones to side 1, so the
// sides hold 64 each when the last post, value 128, finds no node. That is why the log must not
// contain a strength of 128.
TEST_F(KaisenCommandQueueTest, The129thPendingCommandIsDropped) {
  for (std::int32_t i = 0; i < 129; ++i)
    Queue().Post(QueueStrengthCommand(i % 4, i), std::uint32_t(i % 2), false);
  EXPECT_EQ(Queue().Pending(0) + Queue().Pending(1), 128u);
  // The drop is counted until the next battle's Init.
  EXPECT_EQ(Queue().Dropped(), 1u);
  // Running a command gives its node back, so the post after the dispatch succeeds and the drop
  // count stays at 1.
  Queue().Dispatch();
  ASSERT_EQ(structures_.log.size(), 128u);
  for (const auto& [number, strength] : structures_.log) EXPECT_NE(strength, 128);
  // Once dispatched, the nodes take commands again.
  Queue().Post(QueueStrengthCommand(0, 500), 1, false);
  EXPECT_EQ(Queue().Pending(1), 1u);
  EXPECT_EQ(Queue().Dropped(), 1u);
}

// Each spawn runs at once and returns its record, which keeps the used count at 0 however many
// spawns follow. The unit is withdrawn at the end of each turn so that FindFreeUnit has one to
// give every time.
TEST_F(KaisenCommandQueueTest, SpawnRecordsAreGivenBackSoThe65thAnd200thSpawnsRun) {
  for (std::int32_t n = 1; n <= 200; ++n) {
    CKaisenButai* unit = Manager().FindFreeUnit();
    ASSERT_NE(unit, nullptr);
    ASSERT_TRUE(Queue().PostSpawnFromRecord(*unit, SpawnRecordBuilder().Side(n % 2).Build()))
        << "spawn " << n;
    ASSERT_TRUE(unit->IsActive()) << "spawn " << n;
    EXPECT_EQ(unit->side, n % 2);
    EXPECT_EQ(Queue().SpawnRecordsUsed(), 0);
    EXPECT_NE(Manager().LiveUnits().Find(unit), nullptr);
    Queue().PostWithdraw(*unit);
    ASSERT_FALSE(unit->IsActive());
    EXPECT_EQ(Manager().LiveUnits().Find(unit), nullptr);
  }
  EXPECT_EQ(ai_.reassessments, 200);
}

TEST_F(KaisenCommandQueueTest, ASpawnPastTheStoresUsedCountReadsTheEmptySpare) {
  KaisenCommand spawn;
  spawn.unit = 5;
  spawn.kind = static_cast<std::uint8_t>(KaisenCommandKind::kSpawn);
  // Nothing has been stored, so record 40 lies past the used count. The handler must fall back to
  // the spare instead of reading whatever that place holds.
  spawn.argA = 40;
  Queue().RunNow(spawn);
  const CKaisenButai& unit = *Manager().GetUnit(5);
  ASSERT_TRUE(unit.IsActive());
  // The spare is a default record: no officers and the smallest troops.
  EXPECT_EQ(unit.officerCount, 0);
  EXPECT_EQ(unit.troops, 10000);
}

TEST_F(KaisenCommandQueueTest, RestoresQueueForSideZeroAndThe19thStoresNothing) {
  auto state = [](std::int32_t i) {
    return SpawnRecordBuilder().Officers(std::int16_t(i + 1)).Side(1).Troops(30000).Snapshot();
  };
  // Eighteen states fill the store. The next restore returns false and queues no command either,
  // so the pending count stays at 18. The states say side 1, but the commands go to side 0's list:
  // a unit's side comes from its snapshot and not from the list its command waits in.
  for (std::int32_t i = 0; i < 18; ++i) EXPECT_TRUE(Queue().PostRestoreUnit(i, state(i))) << i;
  EXPECT_FALSE(Queue().PostRestoreUnit(0, state(0)));
  EXPECT_EQ(Queue().SnapshotsUsed(), 18);
  EXPECT_EQ(Queue().Pending(0), 18u);
  EXPECT_EQ(Queue().Pending(1), 0u);
  EXPECT_EQ(Queue().Commands().Head(0)->payload.time, 0);
  NextTick();
  Queue().Dispatch();
  for (std::int32_t i = 0; i < 18; ++i) {
    const CKaisenButai& unit = *Manager().GetUnit(i);
    EXPECT_TRUE(unit.IsActive()) << i;
    EXPECT_EQ(unit.side, 1);
    EXPECT_EQ(unit.troops, 30000);
  }
  // The snapshots stay until the battle ends.
  EXPECT_EQ(Queue().SnapshotsUsed(), 18);
  // The restore recomputed the side records: every unit whose leader block came up counts
  // (the figure ids run out for the last units, which keep their troops in reserve).
  std::int32_t led = 0;
  // The comparison gives 1 for a unit with a leader slot and 0 for one without, so the sum counts
  // the led units.
  for (std::int32_t i = 0; i < 18; ++i) led += Manager().GetUnit(i)->GetLeaderSlot() < kNoSlot;
  EXPECT_GE(led, 12);
  // All 18 units hold 30,000 troops, but only the led ones enter the side's total: 12 of them
  // would make 360,000.
  EXPECT_EQ(Manager().sideRecord[1].troopsNow, led * 30000);
}

TEST_F(KaisenCommandQueueTest, UnitIndex255RunsAgainstUnitZeroAndKinds24UpDoNothing) {
  // A command left at its defaults names unit 255. The handler still runs, on unit 0, even though
  // no unit was placed there.
  KaisenCommand panic;
  panic.kind = static_cast<std::uint8_t>(KaisenCommandKind::kSetPanic);
  panic.valueA = 77;
  Queue().RunNow(panic);
  EXPECT_EQ(Manager().GetUnit(0)->panicTime, 77);
  for (const std::uint8_t kind : {std::uint8_t{24}, std::uint8_t{25}, std::uint8_t{255}}) {
    KaisenCommand odd = panic;
    odd.kind = kind;
    // Differs from the 77 set above, so an unknown kind that ran as a panic command would show.
    // Such commands are queued and leave the list like any other; they just have no handler.
    odd.valueA = 5;
    Queue().Post(odd, 0, false);
  }
  EXPECT_EQ(Queue().Pending(0), 3u);
  Queue().Dispatch();
  EXPECT_EQ(Queue().Pending(0), 0u);
  EXPECT_EQ(Manager().GetUnit(0)->panicTime, 77);
}

TEST_F(KaisenCommandQueueTest, SideCommandsWithNoLiveUnitNameIndex255AndStillRun) {
  // A side command borrows the index of the live list's first unit. This confirms that there is
  // none yet, which is what makes the posting fall back to kKaisenNoArg.
  ASSERT_EQ(Manager().LiveUnits().Head(), nullptr);
  Queue().PostSetGauge(1, 1234, false);
  ASSERT_EQ(Queue().Pending(1), 1u);
  EXPECT_EQ(Queue().Commands().Head(1)->payload.unit, kKaisenNoArg);
  Queue().Dispatch();
  EXPECT_EQ(Manager().sideRecord[1].gauge, 1234);
  EXPECT_EQ(Manager().sideRecord[0].gauge, 0);

  field_.Place(UnitPlan{.index = 4});
  // Unit 4 is now the first live unit, so its index is borrowed although the gauge belongs to the
  // side.
  Queue().PostSetGauge(0, 99, false);
  EXPECT_EQ(Queue().Commands().Head(0)->payload.unit, 4);
}

TEST_F(KaisenCommandQueueTest, EachPostingOperationFillsItsCommand) {
  CKaisenButai& unit = field_.Place(UnitPlan{.index = 2, .side = 1});
  CKaisenButai& other = field_.Place(UnitPlan{.index = 6, .side = 0});
  CKaisenCommandQueue& q = Queue();
  // Two ticks pass before anything is posted, so a stamp of 2 can be told from a time left at 0.
  NextTick();
  NextTick();
  const std::int32_t now = q.Now();
  ASSERT_EQ(now, 2);
  q.PostTargetUnit(unit, other, false);
  q.PostTargetObject(unit, 9, false);
  q.PostTargetPoint(unit, 100, -200, false);
  q.PostAddWaypointUnit(unit, other, false);
  q.PostAddWaypointObject(unit, 3, false);
  q.PostAddWaypointPoint(unit, 7, 8, false);
  q.PostStop(unit, false);
  q.PostSetForcedDirection(unit, 0, 32768, false);
  q.PostTactic68(unit, false);
  q.PostTactic69(unit, false);
  q.PostUseTactic(unit, 41, 2, false);
  q.PostRout(unit, false);
  q.PostChangeTroops(unit, -500, false);
  q.PostSwitchSide(unit, false);
  q.PostSideRout(1, true, false);
  q.PostSetOffField(unit, true, false);
  q.PostSetGauge(1, 4000, false);
  q.PostSetAiExcluded(unit, true, false);
  q.PostSetFlag27(unit, false, false);
  q.PostSetPanic(unit, 270, false);
  q.PostSetHoldMode(unit, 2, false);
  using K = KaisenCommandKind;
  // Builds a complete command, so the comparison covers the unused fields too: they must hold
  // kKaisenNoArg or 0.
  auto cmd = [&](K kind, std::uint8_t u, std::uint8_t a, std::uint8_t b, std::int32_t va,
                 std::int32_t vb) {
    return KaisenCommand{now, u, static_cast<std::uint8_t>(kind), a, b, va, vb};
  };
  constexpr std::uint8_t n = kKaisenNoArg;
  const std::vector<KaisenCommand> expected = {
      cmd(K::kSetTarget, 2, 6, n, 0, 0),
      cmd(K::kSetTarget, 2, n, 9, 0, 0),
      cmd(K::kSetTarget, 2, n, n, 100, -200),
      cmd(K::kAddWaypoint, 2, 6, n, 0, 0),
      cmd(K::kAddWaypoint, 2, n, 3, 0, 0),
      cmd(K::kAddWaypoint, 2, n, n, 7, 8),
      cmd(K::kStop, 2, n, n, 0, 0),
      cmd(K::kSetForcedDirection, 2, n, n, 0, 32768),
      cmd(K::kTactic68, 2, 68, n, 0, 0),
      cmd(K::kTactic69, 2, 69, n, 0, 0),
      cmd(K::kUseTactic, 2, 41, 2, 0, 0),
      cmd(K::kRout, 2, n, n, 0, 0),
      cmd(K::kChangeTroops, 2, n, n, -500, 0),
      cmd(K::kSwitchSide, 2, n, n, 0, 0),
      // The live list's first unit stands in for a side command.
      cmd(K::kSideRout, 2, 1, 1, 0, 0),
      cmd(K::kSetOffField, 2, 1, n, 0, 0),
      cmd(K::kSetGauge, 2, n, 1, 4000, 0),
      cmd(K::kSetAiExcluded, 2, 1, n, 0, 0),
      cmd(K::kSetFlag27, 2, 0, n, 0, 0),
      // The whole panic time travels, not its low byte.
      cmd(K::kSetPanic, 2, n, n, 270, 0),
      cmd(K::kSetHoldMode, 2, 2, n, 0, 0),
  };
  // Posting order is kept because all the commands carry the same time, so entry i of the list
  // answers to row i of the table. They all wait for side 1, the side of the acting unit or the
  // side named; a target on side 0 does not move a command to side 0's list.
  std::vector<KaisenCommand> queued;
  for (auto* node = q.Commands().Head(1); node != nullptr; node = node->next)
    queued.push_back(node->payload);
  ASSERT_EQ(queued.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(queued[i], expected[i]) << i;
  EXPECT_EQ(q.Pending(0), 0u);
}

TEST_F(KaisenCommandQueueTest, OfficerSlotsStructuresAndSwitchesByOfficerFillTheirCommands) {
  CBushou& leader = world_.Bushou(1);
  CBushou& adjutant = world_.Bushou(2);
  CKaisenButai& unit =
      field_.Place(UnitPlan{.index = 3, .side = 0, .officers = {&leader, &adjutant}});
  CKaisenButai& other = field_.Place(UnitPlan{.index = 11, .side = 1});
  CKaisenCommandQueue& q = Queue();
  // The posting operations take the officer's slot itself and put its number into the command.
  // Nothing is dispatched in this test, so slot 1 keeps its officer and can be named again.
  q.PostRemoveSubUnit(unit, unit.OfficerSlot(1), false);
  q.PostTransferSubUnit(unit, unit.OfficerSlot(1), &other, false);
  // Without a receiving unit nothing is queued. The same goes for the switch of officer 3 below,
  // who serves in no unit here, so the seven posts leave five commands.
  q.PostTransferSubUnit(unit, unit.OfficerSlot(1), nullptr, false);
  q.PostSwitchSideOf(&adjutant, false);
  q.PostSwitchSideOf(&world_.Bushou(3), false);
  q.PostSetObjectStrength(5, 800, false);
  // A negative strength is multiplied like any other and is not cut to zero when posted: -3
  // becomes -300.
  q.PostSetObjectStrength(6, -3, false);
  std::vector<KaisenCommand> queued;
  for (auto* node = q.Commands().Head(0); node != nullptr; node = node->next)
    queued.push_back(node->payload);
  ASSERT_EQ(queued.size(), 5u);
  using K = KaisenCommandKind;
  EXPECT_EQ(queued[0].kind, std::uint8_t(K::kRemoveSubUnit));
  EXPECT_EQ(queued[0].argA, 1);
  EXPECT_EQ(queued[1].kind, std::uint8_t(K::kTransferSubUnit));
  EXPECT_EQ(queued[1].argA, 1);
  EXPECT_EQ(queued[1].argB, 11);
  EXPECT_EQ(queued[2].kind, std::uint8_t(K::kSwitchSide));
  EXPECT_EQ(queued[2].unit, 3);
  EXPECT_EQ(queued[3].kind, std::uint8_t(K::kSetObjectStrength));
  EXPECT_EQ(queued[3].unit, 3) << "the live list's first unit";
  EXPECT_EQ(queued[3].valueA, 5);
  EXPECT_EQ(queued[3].valueB, 80000);
  EXPECT_EQ(queued[4].valueB, -300);
}

TEST_F(KaisenCommandQueueTest, ImmediateCommandsRunAtOnceAndNothingIsQueued) {
  CKaisenButai& unit = field_.Place(UnitPlan{.index = 1});
  // With the last argument true the handler runs inside the call, so the flag is there without a
  // dispatch.
  Queue().PostSetHoldMode(unit, 1, true);
  EXPECT_NE(unit.flags & kUnitHold1, 0u);
  EXPECT_EQ(Queue().Pending(0), 0u);
}

TEST(KaisenCommandQueueLifeTest, TheQueueComesUpWithTheManagerAndFailsItsInit) {
  fixtures::TestWorld world;
  {
    // The inner scope ends the field, and with it the manager, while the world lives on. The
    // checks after it then see the global queue in its released state.
    BattleField field;
    ASSERT_TRUE(field.Up());
    EXPECT_TRUE(GetKaisenCommandQueue().PostRestoreUnit(0, KaisenUnitSnapshot{}));
    // Init marks the stored snapshots' effects empty.
    EXPECT_EQ(GetKaisenCommandQueue().Snapshot(5).effects[31].kind, 0xFFFF);
  }
  // The manager's Term released it: nothing is stored and nothing can be.
  CKaisenCommandQueue& queue = GetKaisenCommandQueue();
  EXPECT_EQ(queue.SnapshotsUsed(), 0);
  EXPECT_EQ(queue.Pending(0), 0u);
  EXPECT_FALSE(queue.PostRestoreUnit(0, KaisenUnitSnapshot{}));
  // Posting to a released queue must do nothing, as there are no nodes to take.
  queue.Post(KaisenCommand{}, 0, false);
  EXPECT_EQ(queue.Pending(0), 0u);

  // Each of its allocations failing makes the Init fail and leaves nothing taken.
  for (int fail = 0; fail < 6; ++fail) {
    fixtures::CountingAllocator heap(1024 * 1024);
    // Moves the first failing allocation one further on each turn, so Init is stopped with nothing
    // allocated at first and with more and more blocks in hand later.
    heap.FailFrom(fail);
    EXPECT_FALSE(queue.Init(&heap)) << fail;
    // Called after a failed Init as well: it has to cope with a half-built queue and give back the
    // blocks obtained before the failure.
    queue.Release();
    EXPECT_EQ(heap.LiveBlocks(), 0) << fail;
  }
  fixtures::CountingAllocator heap(1024 * 1024);
  ASSERT_TRUE(queue.Init(&heap));
  EXPECT_TRUE(heap.AllTagged(43, 0));
  // The queue is global and outlives this heap, so it must let go of its blocks before the heap
  // leaves scope.
  queue.Release();
  EXPECT_EQ(heap.LiveBlocks(), 0);
}

}  // namespace
