// Battle unit creation: the troops' split into figures, a unit spawned from its record
// (troops, officers, figure ids, colour, pose) and a saved snapshot laid over it.
#include "game/battle/units/kaisen_butai_create.h"

#include "fixtures/battle/spawn_record.h"
#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/test_world.h"
#include "game/army/combat_formulas.h"
#include "game/battle/kaisen_record_log.h"
#include "game/core/param_table.h"
#include "game/world/officers/bushou.h"
#include "tests/game/battle/units/battle_field.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using battle_math::IntVec;
using battle_test::BattleField;
using fixtures::SpawnRecordBuilder;

// Each row is troops, factor and maximum in, then figures and soldiers per figure out. The two
// results need not multiply back to the troops: 150,000 at factor 6 gives 144 x 600 = 86,400,
// because the cap on figures cuts the count after the size of a figure is settled.
TEST(FigureSplitTest, TroopsSplitIntoFiguresWithTheFloorOfFifty) {
  struct Case {
    std::int32_t troops, factor, maxFigures, figures, perFigure;
  };
  const Case cases[] = {
      {25000, 20, 144, 50, 500},      // 575 a figure gives 43, raised to the floor of 50
      {10000, 20, 144, 50, 200},      // the smallest spawn
      {200000, 20, 144, 100, 2000},   // 100 x factor caps a figure
      {1000000, 20, 144, 144, 2000},  // the maximum caps the figures
      {150000, 6, 144, 144, 600},     // a small factor
      {3000, 20, 144, 30, 100},       // the floor is troops / 100 under 5,000
      {50, 20, 144, 0, 100},          // too few for one figure
      {25000, 0, 144, 144, 100},      // no factor: a figure still holds a hundred
      {0, 0, 0, 0, 100},              // nothing at all divides by nothing
  };
  for (const Case& c : cases) {
    // The whole split is compared at once, so the message prints the inputs and both results to
    // show which row and which half went wrong.
    const KaisenFigureSplit split = FigureSplit(c.troops, c.factor, c.maxFigures);
    EXPECT_EQ(split, (KaisenFigureSplit{c.figures, c.perFigure}))
        << c.troops << " " << c.factor << " " << c.maxFigures << ": " << split.figures << " x "
        << split.soldiersPerFigure;
  }
}

TEST(FigureSplitTest, TheBudgetStartsAtTheEngagementDefaults) {
  // The budget is one shared object behind GetFigureBudget, so it is reset here instead of relying
  // on what an earlier test left in it.
  ResetFigureBudget();
  const KaisenFigureBudget& budget = GetFigureBudget();
  EXPECT_EQ(budget.unitsPerSide, 6);
  EXPECT_EQ(budget.soldiersFactor, 20);
  EXPECT_EQ(budget.maxFigures, 144);
  EXPECT_FALSE(budget.applied);
}

// Gives each test its own world and battle field. The figure budget is not part of the fixture but
// shared by the whole process, which is why both SetUp and TearDown put it back. world_ is
// declared first, so it is built before field_ and destroyed after it.
class KaisenButaiCreateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFigureBudget();
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a field that did
    // not come up.
    ASSERT_TRUE(field_.Up());
  }
  // Some tests write into the budget. Without this reset their figures and first ids would steer
  // spawns in whatever test runs next.
  void TearDown() override { ResetFigureBudget(); }

  CKaisenButai& Unit(std::int32_t index) { return *field_.Manager().GetUnit(index); }
  // Spawn leaves an already active unit as it is, so a test that uses an index twice has to
  // deactivate the unit and take it off the live list in between. Otherwise it would look at the
  // earlier spawn again.
  CKaisenButai& Spawned(std::int32_t index, const KaisenSpawnRecord& record) {
    CKaisenButai& unit = Unit(index);
    unit.Spawn(record);
    return unit;
  }
  // Collects the chain of sub-units in its linked order. The vector holds pointers to the unit's
  // own blocks, so writing through them changes the unit, as the sound mark test does.
  static std::vector<CKaisenSubUnit*> Blocks(const CKaisenButai& unit) {
    std::vector<CKaisenSubUnit*> blocks;
    for (CKaisenSubUnit* s = unit.FirstSubUnit(); s != nullptr; s = CKaisenButai::NextSubUnit(s))
      blocks.push_back(s);
    return blocks;
  }

  fixtures::TestWorld world_;
  BattleField field_;
};

TEST_F(KaisenButaiCreateTest, TroopsBelowTenThousandSpawnTenThousand) {
  // 9,999 is the last value below the minimum, 0 and 1 the lowest ones. All three have to come out
  // exactly like a spawn of 10,000.
  for (const std::int32_t troops : {0, 1, 9999}) {
    CKaisenButai& unit = Spawned(0, SpawnRecordBuilder().Troops(troops).Build());
    EXPECT_EQ(unit.troops, 10000) << troops;
    EXPECT_EQ(unit.maxTroops, 10000);
    EXPECT_EQ(unit.troopsAtShedding, 10000);
    EXPECT_EQ(unit.troopsAtDisplay, 10000);
    // A tenth of the troops after they were raised, not of the record's number: 10,000 gives
    // 1,000, just as 25,000 gives 2,500 in the next test.
    EXPECT_EQ(unit.routThreshold, 1000);
    for (const std::int32_t past : unit.troopHistory) EXPECT_EQ(past, 10000);
    // 10,000 troops make 50 figures of 200.
    EXPECT_EQ(unit.subUnitsAtSpawn, 50);
    // 50 x 200 uses up the 10,000 troops exactly, so nothing is left over for the reserve.
    EXPECT_EQ(unit.reserveTroops, 0);
    // Frees index 0 for the next pass. Leaving the live list is a step of its own on the manager,
    // beside the deactivation.
    unit.Deactivate();
    field_.Manager().RemoveLiveUnit(&unit);
  }
}

TEST_F(KaisenButaiCreateTest, ASpawnTakesThePoseFlagsAndTimersOfItsRecord) {
  // The cell, facing and troops differ from the builder's defaults, which later tests show as cell
  // (20, 20), heading (32768, 0) and 20,000 troops. A value that was not taken from the record
  // therefore shows up.
  const KaisenSpawnRecord record = SpawnRecordBuilder()
                                       .AtCell(30, 12)
                                       .Facing(0, -32768)
                                       .Side(1)
                                       .TroopFlags(true, false)
                                       .Stance(2)
                                       .ColourClass(2)
                                       .PanicTime(90)
                                       .Troops(25000)
                                       .Build();
  CKaisenButai& unit = Spawned(3, record);
  // A cell is 1,024 units wide, so cell (30, 12) is the point (30720, 12288).
  const IntVec at{30 * 1024, 12 * 1024};
  const IntVec facing{0, -32768};
  // Compared as a whole and not bit by bit, so a flag set by mistake fails as well as a missing
  // one.
  EXPECT_EQ(unit.flags, kUnitActive | kUnitConcealed | kUnitFlagA);
  EXPECT_EQ(unit.side, 1);
  for (const IntVec& p :
       {unit.position, unit.previousPosition, unit.displayPosition, unit.homePoint})
    EXPECT_EQ(p, at);
  for (const IntVec& d : {unit.heading, unit.desiredHeading, unit.spawnDirection})
    EXPECT_EQ(d, facing);
  // A fresh unit has no forced direction, and kKaisenNoPoint is the value that says so.
  EXPECT_EQ(unit.forcedDirection, kKaisenNoPoint);
  // The reach vector points along the facing with a length of 0x3000 = 12,288 units, which is 12
  // cells; the facing itself has length 32,768.
  EXPECT_EQ(unit.reachVector, (IntVec{0, -0x3000}));
  EXPECT_EQ(unit.waypoints.Count(), 0u);
  EXPECT_EQ(unit.appliedFormation, 1);
  EXPECT_EQ(unit.moveSpeed, 64);
  EXPECT_EQ(unit.stance, 2);
  EXPECT_EQ(unit.colourClass, 2);
  EXPECT_EQ(unit.panicTime, 90);
  EXPECT_EQ(unit.highestPanicTime, 90);
  // The two countdowns are held to an upper bound and not to an exact start value: below the panic
  // time of 90 here, below 8 for casualties.
  EXPECT_LT(unit.statusCountdown, 90);
  EXPECT_LT(unit.casualtyCountdown, 8);
  EXPECT_EQ(unit.pendingMarkerEffect, -1);
  EXPECT_EQ(unit.routThreshold, 2500);
  EXPECT_GT(unit.radius[0], 0);
  // 25,000 troops: 50 blocks of 500, every block on its slot and drawn with figures.
  const std::vector<CKaisenSubUnit*> blocks = Blocks(unit);
  ASSERT_EQ(blocks.size(), 50u);
  EXPECT_EQ(unit.subUnitsAtSpawn, 50);
  EXPECT_EQ(unit.figuresAtSpawn, unit.CountFigures());
  for (std::size_t j = 0; j < blocks.size(); ++j) {
    // The chain runs in slot order, so position j in it is slot j. Ids start at the unit's own
    // range: unit 3 begins at 3 x 144 = 432, and its 50 blocks take 432 to 481.
    EXPECT_EQ(blocks[j]->slotNumber, j);
    EXPECT_EQ(blocks[j]->id, 3 * 144 + j);
    EXPECT_TRUE(blocks[j]->HasFigures());
    EXPECT_LE(blocks[j]->StandingCount(), 6u);
  }
  auto* node = field_.Manager().LiveUnits().Head();
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->payload, &unit);
}

TEST_F(KaisenButaiCreateTest, NoOfficerIdsGiveNoOfficerBlocksAndLeaderClassFour) {
  // An id of -1 stands for no officer in that place of the record.
  CKaisenButai& unit = Spawned(0, SpawnRecordBuilder().Officers(-1, -1, -1).Build());
  EXPECT_EQ(unit.officerCount, 0);
  for (std::int32_t i = 0; i < kOfficerSlots; ++i) EXPECT_EQ(unit.OfficerSlot(i), nullptr);
  for (const CKaisenSubUnit* block : Blocks(unit)) {
    EXPECT_EQ(block->officer, nullptr);
    EXPECT_EQ(block->flags & kSubUnitLeaderMark, 0);
  }
  EXPECT_EQ(unit.leaderClass, 4);
  // The bases are exactly zero without a leader. The test with officers expects
  // ATTACK_DAMAGE_PARAM added on top of the best ability.
  EXPECT_EQ(unit.combatBase, 0);
  EXPECT_EQ(unit.defenceBase, 0);
  EXPECT_EQ(unit.mobilityBase, 0);
  EXPECT_EQ(unit.rawStrength[0], 0);
  // A unit without officers still gets its ordinary blocks.
  EXPECT_GT(unit.subUnitsAtSpawn, 0);
}

TEST_F(KaisenButaiCreateTest, OfficersLeadTheOfficerBlocksInTheirOrder) {
  CBushou& leader = world_.Bushou(1);
  CBushou& adjutant = world_.Bushou(2);
  // The missing id in the middle is skipped: the adjutant takes the second officer block.
  CKaisenButai& unit = Spawned(0, SpawnRecordBuilder()
                                      .Officers(static_cast<std::int16_t>(leader.GetIndex()), -1,
                                                static_cast<std::int16_t>(adjutant.GetIndex()))
                                      .Build());
  // Fatal on purpose: the lines below dereference both officer slots.
  ASSERT_EQ(unit.officerCount, 2);
  EXPECT_EQ(unit.officerSlots[0]->officer, &leader);
  EXPECT_EQ(unit.officerSlots[1]->officer, &adjutant);
  // The leader mark belongs to the first officer block, while the officer mark on the lead figure
  // and the guard kind, checked below, belong to both.
  EXPECT_NE(unit.officerSlots[0]->flags & kSubUnitLeaderMark, 0);
  EXPECT_EQ(unit.officerSlots[1]->flags & kSubUnitLeaderMark, 0);
  for (std::int32_t i = 0; i < 2; ++i) {
    const CKaisenFigure* lead = unit.officerSlots[i]->GetLeadFigure();
    ASSERT_NE(lead, nullptr);
    EXPECT_NE(lead->flags & kKaisenFigureOfficerMark, 0);
    EXPECT_EQ(unit.officerSlots[i]->kind, kGuardBlockKind);
  }
  EXPECT_EQ(unit.leaderClass, KaisenLeaderClass(&leader));
  // The expected values are worked out from the same two officers: the best of the group in
  // ability 1 gives the raw strength, the best in ability 0 the mobility, each plus the
  // parameter's bonus.
  const BushouGroup group{&leader, &adjutant};
  const std::int32_t bonus = GetParam(ParamId::ATTACK_DAMAGE_PARAM);
  EXPECT_EQ(unit.rawStrength[0], SelectBestBushou(group, 1, AbilityLists{}) + bonus);
  EXPECT_EQ(unit.rawStrength[1], unit.rawStrength[0]);
  EXPECT_EQ(unit.mobilityBase, SelectBestBushou(group, 0, AbilityLists{}) + bonus);
  EXPECT_EQ(unit.defenceBase, unit.combatBase);
  EXPECT_GE(unit.combatBase, bonus);
}

// A spawned unit takes its entry in the battle record log; a second unit led by an officer
// already logged shares that entry.
TEST_F(KaisenButaiCreateTest, TheCurrentStatsFollowTheBasesAndTheRestoredEffects) {
  world_.Bushou(1).familyName[0] = 'A';
  CKaisenButai& unit = Spawned(0, SpawnRecordBuilder().Officers(1).Build());
  // Needed for the attack check further down: with a base of 0, 120 percent of it would still be 0
  // and the effect could not be seen.
  ASSERT_GT(unit.combatBase, 0);
  // Fresh from its spawn, without effects: every stat is its base.
  EXPECT_EQ(unit.attack, unit.combatBase);
  EXPECT_EQ(unit.defence, unit.combatBase);
  EXPECT_EQ(unit.mobility, unit.mobilityBase);
  EXPECT_EQ(unit.speedPercent, 100);
  EXPECT_EQ(unit.areaPercent, 100);

  // A snapshot's attack-up 20 and speed-down 30 count as soon as it is laid over the unit.
  KaisenUnitSnapshot s = SpawnRecordBuilder().Officers(1).Snapshot();
  // The count says how many entries of the array are in use, so it has to be set along with them.
  s.effectCount = 2;
  // Going by the checks below, an entry starts with its kind, the time elapsed, the total time and
  // the amount: kind 2, 5 of 60 gone, 20 percent.
  s.effects[0] = {2, 5, 60, 20, 0};
  s.effects[1] = {1, 0, 30, 30, 0};
  ASSERT_TRUE(unit.ApplySavedState(s, true));
  EXPECT_TRUE(unit.IsEffectActive(2));
  EXPECT_EQ(unit.effectTotal[2], 60);
  EXPECT_EQ(unit.effectElapsed[2], 5);
  // Multiplied before the integer division, so rounding comes last: a base of 77 gives 9,240 / 100
  // = 92. The speed drops from 100 by 30 to 70.
  EXPECT_EQ(unit.attack, 120 * unit.combatBase / 100);
  EXPECT_EQ(unit.speedPercent, 70);
}

TEST_F(KaisenButaiCreateTest, ASpawnedUnitTakesItsEntryInTheRecordLog) {
  // The log gets a heap of its own, so that the blocks still allocated after its release can be
  // counted.
  fixtures::CountingAllocator heap{256 * 1024};
  CKaisenRecordLog& log = GetRecordLog();
  ASSERT_TRUE(log.Init(&heap));
  CBushou& leader = world_.Bushou(1);
  const std::int16_t id = static_cast<std::int16_t>(leader.GetIndex());
  CKaisenButai& first = Spawned(0, SpawnRecordBuilder().Officers(id, -1, -1).Build());
  // Without this check the comparison of the two entries below would also pass if both were null.
  ASSERT_NE(first.battleLogEntry, nullptr);
  EXPECT_EQ(first.battleLogEntry->officers[0], &leader);
  CKaisenButai& second = Spawned(1, SpawnRecordBuilder().Officers(id, -1, -1).Build());
  EXPECT_EQ(second.battleLogEntry, first.battleLogEntry);
  // The log outlives this test but the heap is local to it, so the log has to give its memory back
  // before the heap goes out of scope.
  log.Release();
  EXPECT_EQ(heap.GetAllocatedBlockCount(), 0);
}

TEST_F(KaisenButaiCreateTest, FigureIdsNeverPassTheLastRecord) {
  // firstFigure counts for budgeted rows. In the others the ids come from the unit's index: unit
  // 12 would find room for all its blocks if the 0 in its row were used, yet it gets none.
  struct Case {
    std::int32_t index;
    bool budgeted;
    std::int32_t firstFigure, blocks, reserve;
  };
  // 10,000 troops: 50 blocks of 200. Engagements give each unit 144 ids from index x 144.
  const Case cases[] = {
      {11, false, 0, 50, 0},      // ids 1,584..1,633
      {12, false, 0, 0, 10000},   // ids from 1,728: no block, all troops in reserve
      {17, false, 0, 0, 10000},   // a replaced arrival far past the last id
      {5, true, 1700, 28, 4400},  // a budget running into the end keeps 22 blocks' troops
      {5, true, 1678, 50, 0},     // the last block takes id 1,727
  };
  for (const Case& c : cases) {
    KaisenFigureBudget& budget = GetFigureBudget();
    // With applied set, Spawn takes the figures, their size and the first id from the entries of
    // this unit instead of working them out.
    budget.applied = c.budgeted;
    budget.figures[std::size_t(c.index)] = 50;
    budget.soldiersPerFigure[std::size_t(c.index)] = 200;
    budget.firstFigure[std::size_t(c.index)] = c.firstFigure;
    CKaisenButai& unit = Spawned(c.index, SpawnRecordBuilder().Troops(10000).Build());
    const std::vector<CKaisenSubUnit*> blocks = Blocks(unit);
    EXPECT_EQ(static_cast<std::int32_t>(blocks.size()), c.blocks) << c.index;
    EXPECT_EQ(unit.subUnitsAtSpawn, c.blocks);
    // Blocks and reserve together account for all the troops: from id 1,700 there is room for 28
    // blocks, 28 x 200 = 5,600, and the other 4,400 wait in reserve.
    EXPECT_EQ(unit.reserveTroops, c.reserve) << c.index;
    EXPECT_EQ(unit.troops, 10000);
    for (const CKaisenSubUnit* block : blocks) EXPECT_LT(block->id, kKaisenSubUnitCapacity);
    unit.Deactivate();
    field_.Manager().RemoveLiveUnit(&unit);
    // Clears this row's entries, which belong to one unit index, before the next row fills in its
    // own.
    ResetFigureBudget();
  }
}

TEST_F(KaisenButaiCreateTest, AReinforcementBeforeAnyBudgetStillSplitsItsTroops) {
  // Globals that were never set stand for the engagement defaults: 30,000 troops make 50
  // figures of 600 from id 2 x 144.
  KaisenFigureBudget& budget = GetFigureBudget();
  // These zeros undo the defaults that SetUp has just put in place.
  budget.unitsPerSide = 0;
  budget.soldiersFactor = 0;
  budget.maxFigures = 0;
  CKaisenButai& unit = Spawned(2, SpawnRecordBuilder().Troops(30000).Build());
  EXPECT_TRUE(unit.IsActive());
  EXPECT_EQ(unit.subUnitsAtSpawn, 50);
  EXPECT_EQ(unit.figureBase, 2 * 144);
  EXPECT_EQ(unit.troops, 30000);
  EXPECT_EQ(unit.reserveTroops, 0);
}

TEST_F(KaisenButaiCreateTest, SpawningAnActiveUnitChangesNothing) {
  CKaisenButai& unit = Spawned(0, SpawnRecordBuilder().Troops(40000).Build());
  // Noted before the second spawn. That one asks for other troops and another cell, so anything it
  // changed would differ from the first.
  const std::int32_t blocks = unit.subUnitsAtSpawn;
  unit.Spawn(SpawnRecordBuilder().Troops(10000).AtCell(5, 5).Build());
  EXPECT_EQ(unit.troops, 40000);
  EXPECT_EQ(unit.homePoint, (IntVec{20 * 1024, 20 * 1024}));
  EXPECT_EQ(static_cast<std::int32_t>(Blocks(unit).size()), blocks);
  // The refused spawn must not enter the unit in the live list a second time.
  EXPECT_EQ(field_.Manager().LiveUnits().Count(), 1u);
}

TEST_F(KaisenButaiCreateTest, TheSpawnColourGoesIntoTheRing) {
  CKaisenButai& first = Spawned(0, SpawnRecordBuilder().Colour(128, 64, 255).Build());
  CKaisenButai& second = Spawned(1, SpawnRecordBuilder().Colour(0, 0, 0).Build());
  EXPECT_NE(first.colourIndex, second.colourIndex);
  // Each channel is divided by 128 and not by 255: 128 becomes 1.0, 64 becomes 0.5, and 255 goes
  // beyond 1 to about 1.99 without being clamped. The fourth component is 1.
  const Vector4& colour = field_.Manager().RingColour(first.colourIndex);
  EXPECT_FLOAT_EQ(colour.x, 1.0f);
  EXPECT_FLOAT_EQ(colour.y, 0.5f);
  EXPECT_FLOAT_EQ(colour.z, 255.0f / 128.0f);
  EXPECT_FLOAT_EQ(colour.w, 1.0f);
  for (const CKaisenSubUnit* block : Blocks(first))
    EXPECT_EQ(block->colourIndex, first.colourIndex);
}

TEST_F(KaisenButaiCreateTest, TheColourRingWrapsAfterThirtyTwo) {
  // 33 colours go into a ring of 32. The set shows that 32 different indices were given out, and
  // the last call has to return 0 again.
  std::set<std::uint8_t> seen;
  std::uint8_t index = 0;
  for (std::int32_t i = 0; i < 33; ++i) {
    index = field_.Manager().AllocateColour({float(i), 0.0f, 0.0f, 1.0f});
    seen.insert(index);
  }
  EXPECT_EQ(index, 0);
  EXPECT_EQ(seen.size(), 32u);
  // The 33rd colour, with x = 32, has replaced the first one, which had x = 0. An index held from
  // before the wrap now shows the newer colour.
  EXPECT_FLOAT_EQ(field_.Manager().RingColour(0).x, 32.0f);
}

TEST_F(KaisenButaiCreateTest, OnlyTheFirstBlocksOfEachGroupMakeSounds) {
  CKaisenButai& unit = Spawned(0, SpawnRecordBuilder().Troops(60000).Build());
  std::int32_t marked = 0;
  for (const CKaisenSubUnit* block : Blocks(unit))
    if ((block->flags & kSubUnitSoundMark) != 0) ++marked;
  // An upper limit for the three groups together, 15 blocks, since a group may have fewer blocks
  // than its share.
  EXPECT_LE(marked, 3 + 6 + 6);
  // Marking every block first shows that MarkSoundBlocks also takes marks away. If it just added
  // them, the second count would be the number of all blocks.
  for (CKaisenSubUnit* block : Blocks(unit)) block->flags |= kSubUnitSoundMark;
  unit.MarkSoundBlocks();
  std::int32_t again = 0;
  for (const CKaisenSubUnit* block : Blocks(unit))
    if ((block->flags & kSubUnitSoundMark) != 0) ++again;
  EXPECT_EQ(again, marked);
}

// A snapshot of the default spawn with two waypoints, an effect and its own pose.
KaisenUnitSnapshot MovedSnapshot() {
  KaisenUnitSnapshot s = SpawnRecordBuilder().Snapshot();
  // Below 10,000, so that the saved troops are taken over; from 10,000 up the spawned number would
  // stay.
  s.troops = 8000;
  s.homePoint = {7 * 1024, 9 * 1024};
  s.spawnDirection = {0, 32768};
  s.desiredHeading = {-32768, 0};
  s.forcedDirection = {0, -32768};
  s.flags = kUnitActive | kUnitSlowMarch | kUnitRevealed;
  s.concealCountdown = 40;
  s.highestPanicTime = 300;
  // Three of the four entries count. The third is the invalid point without a target, which ends
  // the list, and (9, 9) lies past the count, so neither may turn up in a restored unit.
  s.waypointCount = 3;
  s.waypoints = {KaisenPoint{1024, 2048}, KaisenPoint{4096, 4096}, kKaisenInvalidPoint,
                 KaisenPoint{9, 9}};
  s.waypointTargetUnits = {KaisenUnitSnapshot::kNoTarget, 4, KaisenUnitSnapshot::kNoTarget,
                           KaisenUnitSnapshot::kNoTarget};
  s.waypointTargetCores = {KaisenUnitSnapshot::kNoTarget, KaisenUnitSnapshot::kNoTarget,
                           KaisenUnitSnapshot::kNoTarget, KaisenUnitSnapshot::kNoTarget};
  s.effectCount = 2;
  s.effects[0] = {12, 5, 60, 2, 3};
  // 31 is the highest effect kind a snapshot may name; 32 is refused in a later test.
  s.effects[1] = {31, 0, 10, 1, 0};
  return s;
}

TEST_F(KaisenButaiCreateTest, APartialSnapshotKeepsTheFreshPoseAndFlags) {
  CKaisenButai& unit = Spawned(0, SpawnRecordBuilder().PanicTime(20).Build());
  // Taken before the snapshot is applied, because afterwards the fresh flags could no longer be
  // told from restored ones.
  const std::uint32_t freshFlags = unit.flags;
  // With the second argument true, the troops and effects are taken over, while pose, flags,
  // timers and waypoints stay as the spawn set them.
  ASSERT_TRUE(unit.ApplySavedState(MovedSnapshot(), true));
  EXPECT_EQ(unit.homePoint, (IntVec{20 * 1024, 20 * 1024}));
  EXPECT_EQ(unit.spawnDirection, (IntVec{32768, 0}));
  EXPECT_EQ(unit.desiredHeading, (IntVec{32768, 0}));
  EXPECT_EQ(unit.forcedDirection, kKaisenNoPoint);
  EXPECT_EQ(unit.flags, freshFlags);
  EXPECT_EQ(unit.concealCountdown, 0);
  EXPECT_EQ(unit.highestPanicTime, 20);
  EXPECT_EQ(unit.waypoints.Count(), 0u);
  EXPECT_EQ(unit.troops, 8000);
  EXPECT_EQ(unit.effects.Count(12), 1u);
  EXPECT_EQ(unit.effects.Count(31), 1u);
}

TEST_F(KaisenButaiCreateTest, SnapshotTroopsReplaceOnlyTroopsBelowTenThousand) {
  struct Case {
    std::int32_t saved, expected;
  };
  // 9,999 and 10,000 sit on either side of the limit. A saved 0 is kept as 0, unlike a 0 in a
  // spawn record, which is raised to 10,000.
  const Case cases[] = {{8000, 8000}, {9999, 9999}, {0, 0}, {10000, 20000}, {15000, 20000}};
  for (const Case& c : cases) {
    CKaisenButai& unit = Spawned(0, SpawnRecordBuilder().Troops(20000).Build());
    KaisenUnitSnapshot s = SpawnRecordBuilder().Snapshot();
    s.troops = c.saved;
    ASSERT_TRUE(unit.ApplySavedState(s, true));
    EXPECT_EQ(unit.troops, c.expected) << c.saved;
    unit.Deactivate();
    field_.Manager().RemoveLiveUnit(&unit);
  }
}

TEST_F(KaisenButaiCreateTest, AFullSnapshotRestoresWaypointsPoseAndTimers) {
  // Unit 4 is the one that the snapshot's second waypoint names as its target, so it has to stand
  // on the field for the pointer check below.
  CKaisenButai& target = Spawned(4, SpawnRecordBuilder().AtCell(40, 40).Build());
  CKaisenButai& unit = Spawned(0, SpawnRecordBuilder().PanicTime(20).Build());
  ASSERT_TRUE(unit.ApplySavedState(MovedSnapshot(), false));
  // The invalid point without targets ends the list.
  ASSERT_EQ(unit.waypoints.Count(), 2u);
  const KaisenWaypoint& first = unit.waypoints.Head()->payload;
  // Following next is sound because of the fatal count check above: with fewer than two waypoints
  // it would be a null pointer.
  const KaisenWaypoint& second = unit.waypoints.Head()->next->payload;
  EXPECT_EQ(first.point, (IntVec{1024, 2048}));
  EXPECT_EQ(first.targetUnit, nullptr);
  EXPECT_EQ(second.point, (IntVec{4096, 4096}));
  EXPECT_EQ(second.targetUnit, &target);
  EXPECT_EQ(unit.homePoint, (IntVec{7 * 1024, 9 * 1024}));
  EXPECT_EQ(unit.spawnDirection, (IntVec{0, 32768}));
  EXPECT_EQ(unit.desiredHeading, (IntVec{-32768, 0}));
  EXPECT_EQ(unit.forcedDirection, (IntVec{0, -32768}));
  // A full restore replaces the flags with the saved set; it does not merge them into the fresh
  // ones.
  EXPECT_EQ(unit.flags, kUnitActive | kUnitSlowMarch | kUnitRevealed);
  EXPECT_EQ(unit.concealCountdown, 40);
  EXPECT_EQ(unit.highestPanicTime, 300);
  ASSERT_NE(unit.effects.Head(12), nullptr);
  EXPECT_EQ(unit.effects.Head(12)->payload, (KaisenEffectEntry{12, 5, 60, 2, 3}));
}

// The castle's cores as the structures answer for them: core 2 stands, the others are gone.
class CreateTestCastleCores final : public IKaisenCastleStructures {
 public:
  class Core final : public CKaisenObject {
   public:
    KaisenObjectKind GetKind() const override { return KaisenObjectKind::kCastleCore; }
    std::int32_t GetSize() const override { return 2048; }
    const IntVec* GetPosition() const override { return &at; }
    bool IsActive() const override { return true; }
    Vector4 GetBounds() const override { return {}; }
    IntVec at{50 * 1024, 50 * 1024};
  };
  // Hands out a pointer to its own member, so whoever keeps the result depends on this object
  // staying alive. Ids other than 2 give null.
  CKaisenObject* FindCastleCore(std::int32_t id) override { return id == 2 ? &core : nullptr; }
  Core core;
};

TEST_F(KaisenButaiCreateTest, ACastleCoreTargetIsFoundThroughTheCastleStructures) {
  struct Case {
    const char* what;
    bool castle;
    std::uint8_t coreId;
    bool found;
  };
  const Case cases[] = {
      {"a standing core", true, 2, true},
      {"a core that is gone enters with a null target", true, 1, false},
      {"a battle without a castle", false, 2, false},
  };
  // Declared outside the loop because the manager and the waypoints keep pointers into it from
  // pass to pass.
  CreateTestCastleCores cores;
  for (const Case& c : cases) {
    field_.Manager().castleStructures = c.castle ? &cores : nullptr;
    CKaisenButai& unit = Spawned(0, SpawnRecordBuilder().Build());
    KaisenUnitSnapshot s = MovedSnapshot();
    s.waypointTargetCores[0] = c.coreId;
    ASSERT_TRUE(unit.ApplySavedState(s, false)) << c.what;
    // A core that cannot be found does not cost the unit its waypoint: both are entered in all
    // three cases.
    ASSERT_EQ(unit.waypoints.Count(), 2u) << c.what;
    EXPECT_EQ(unit.waypoints.Head()->payload.targetObject,
              c.found ? static_cast<CKaisenObject*>(&cores.core) : nullptr)
        << c.what;
    // The saved id is kept even where the object pointer is null.
    EXPECT_EQ(unit.waypoints.Head()->payload.targetObjectId, c.coreId) << c.what;
    unit.Deactivate();
    field_.Manager().RemoveLiveUnit(&unit);
  }
  // The manager belongs to the fixture and lives longer than the local cores, so the pointer is
  // cleared before they are destroyed.
  field_.Manager().castleStructures = nullptr;
}

// Several rows sit just past a limit: units run from 0 to 17, effect kinds to 31, and a snapshot
// holds four waypoints and 32 effects. Each row spoils one field of an otherwise acceptable
// snapshot.
TEST_F(KaisenButaiCreateTest, ASnapshotNamingWhatNoBattleHoldsIsRefused) {
  struct Case {
    const char* what;
    void (*spoil)(KaisenUnitSnapshot&);
  };
  const Case cases[] = {
      {"unit 40", [](KaisenUnitSnapshot& s) { s.waypointTargetUnits[0] = 40; }},
      {"unit 18", [](KaisenUnitSnapshot& s) { s.waypointTargetUnits[1] = 18; }},
      {"castle core 4", [](KaisenUnitSnapshot& s) { s.waypointTargetCores[0] = 4; }},
      {"castle core 254", [](KaisenUnitSnapshot& s) { s.waypointTargetCores[1] = 254; }},
      {"side 2", [](KaisenUnitSnapshot& s) { s.side = 2; }},
      {"effect kind 32", [](KaisenUnitSnapshot& s) { s.effects[1].kind = 32; }},
      {"five waypoints", [](KaisenUnitSnapshot& s) { s.waypointCount = 5; }},
      {"33 effects", [](KaisenUnitSnapshot& s) { s.effectCount = 33; }},
  };
  for (const Case& c : cases) {
    // A partial snapshot does not apply its waypoints, yet a bad target in them refuses it too:
    // the check covers the whole snapshot before anything is taken over.
    for (const bool partial : {false, true}) {
      CKaisenButai& unit = Spawned(0, SpawnRecordBuilder().Build());
      const std::uint32_t flags = unit.flags;
      KaisenUnitSnapshot s = MovedSnapshot();
      c.spoil(s);
      EXPECT_FALSE(unit.ApplySavedState(s, partial)) << c.what;
      EXPECT_EQ(unit.troops, 20000) << c.what;
      EXPECT_EQ(unit.flags, flags) << c.what;
      EXPECT_EQ(unit.homePoint, (IntVec{20 * 1024, 20 * 1024})) << c.what;
      // Effect 12 is valid and comes before the spoiled second entry. Finding none of it shows
      // that the refusal leaves no half-applied state behind.
      EXPECT_EQ(unit.effects.Count(12), 0u) << c.what;
      unit.Deactivate();
      field_.Manager().RemoveLiveUnit(&unit);
      // Unit 1 needs no clean-up between passes, since a refused spawn leaves it inactive.
      CKaisenButai& fresh = Unit(1);
      EXPECT_FALSE(fresh.SpawnFromState(s)) << c.what;
      EXPECT_FALSE(fresh.IsActive()) << c.what;
    }
  }
}

TEST_F(KaisenButaiCreateTest, ASavedUnitSpawnsBackFromItsSnapshot) {
  CKaisenButai& original = Spawned(0, SpawnRecordBuilder().Troops(30000).Side(1).Build());
  ASSERT_TRUE(original.ApplySavedState(MovedSnapshot(), false));
  // Set apart from the snapshot's 8,000 and kept below 10,000. The spawn inside would raise it to
  // 10,000, so getting 9,000 back shows that the saved troops are laid over the spawned ones.
  original.troops = 9000;
  KaisenUnitSnapshot saved;
  original.SaveState(saved);
  CKaisenButai& copy = Unit(5);
  ASSERT_TRUE(copy.SpawnFromState(saved));
  EXPECT_TRUE(copy.IsActive());
  EXPECT_EQ(copy.side, 1);
  EXPECT_EQ(copy.troops, 9000);
  EXPECT_EQ(copy.homePoint, original.homePoint);
  EXPECT_EQ(copy.desiredHeading, original.desiredHeading);
  EXPECT_EQ(copy.flags, original.flags);
  EXPECT_EQ(copy.waypoints.Count(), original.waypoints.Count());
  EXPECT_EQ(copy.effects.Count(12), 1u);
  EXPECT_EQ(copy.effects.Count(31), 1u);
  // The copy is active by now, so a second attempt is refused. Unlike Spawn, which just leaves the
  // unit alone, this call reports it.
  EXPECT_FALSE(copy.SpawnFromState(saved));
}

}  // namespace
