// The battle AI's thinker: its preparation at battle start and its failure, the release of
// its pools, the think's pass order and countdowns, the tally of the movement budgets, the
// second thinker on side 0, the unit update's reset of the tick records, the manager's tick
// running the think only while the scene runs, and evalA weighing a unit's target choice.
#include "tests/game/battle/ai/ai_field.h"

#include <gtest/gtest.h>

namespace {

using ai_test::AiFieldTest;
using ai_test::PassLog;
using battle_math::IntVec;

// Positions below are written as a cell number times this, so distances can be read in cells.
constexpr std::int32_t kThinkCell = 1024;

// Refuses every block the size of a cluster pool: the battle AI's Init cannot be had.
class ClusterRefusingAllocator final : public fixtures::CountingAllocator {
 public:
  // The same capacity as the heap that succeeds in the manager test, so the failure comes from the
  // refused block and not from a lack of room.
  ClusterRefusingAllocator() : CountingAllocator(6 * 1024 * 1024) {}
  void* Allocate(std::size_t size, const obgl::S_ALLOCATION_TAG& tag) override {
    // The block is recognised by its exact size; requests of other sizes go on to the counting
    // allocator.
    if (size == sizeof(KaisenCluster) * kKaisenClusterNodes) return nullptr;
    return CountingAllocator::Allocate(size, tag);
  }
};

TEST(KaisenAiLifeTest, InitPreparesTheRecordsAndReleaseGivesEveryBlockBack) {
  fixtures::CountingAllocator heap;
  CKaisenAi ai(1);
  ai.forceReassess = 0;
  // The fields are filled with stale values first, so the checks after Init show that it resets
  // them and does not merely find them at 0.
  ai.cdAssessment = ai.cdPosture = ai.cdTactics = ai.cdUnitDecisions = ai.tacticHold = 7;
  ai.tick[4] = {9, 900, 3};
  ai.role[2] = KaisenRole::kHold;
  ai.posture[1] = {3, 4};
  ai.unitEval[5].evalA = 12;
  ai.sideSummary[0].sumB = 8;
  ASSERT_TRUE(ai.Init(&heap));
  // A fresh thinker starts with the force flag raised, so its first think reassesses the field.
  EXPECT_EQ(ai.forceReassess, 1);
  EXPECT_EQ(ai.cdAssessment + ai.cdPosture + ai.cdTactics + ai.cdUnitDecisions + ai.tacticHold, 0);
  // Every tick record starts with its delay expired, not {0, 0, -1}.
  EXPECT_EQ(ai.tick[4].tickCount, 0u);
  EXPECT_EQ(ai.tick[4].budget, 0);
  EXPECT_EQ(ai.tick[4].delay, 0);
  EXPECT_EQ(ai.role[2], KaisenRole::kNone);
  EXPECT_EQ(ai.posture[1].postureClass, 0);
  EXPECT_EQ(ai.unitEval[5].evalA, 0);
  EXPECT_EQ(ai.sideSummary[0].sumB, 0);
  // One block for each of the two cluster pools.
  EXPECT_EQ(heap.LiveBlocks(), 2);
  EXPECT_TRUE(heap.AllTagged(43, 0));

  // A second Init releases the blocks it held first.
  ASSERT_TRUE(ai.Init(&heap));
  EXPECT_EQ(heap.LiveBlocks(), 2);
  ai.Release();
  EXPECT_EQ(heap.LiveBlocks(), 0);
  EXPECT_FALSE(ai.clusterPool[0].HasBlock());
  EXPECT_FALSE(ai.clusterPool[1].HasBlock());
}

// Failing from request 0 refuses the first pool. Failing from request 1 grants the first and
// refuses the second, which leaves a half-prepared thinker.
TEST(KaisenAiLifeTest, InitFailsWhenEitherPoolCannotBeHad) {
  for (int failFrom : {0, 1}) {
    fixtures::CountingAllocator heap;
    heap.FailFrom(failFrom);
    CKaisenAi ai(1);
    EXPECT_FALSE(ai.Init(&heap)) << failFrom;
    // Release has to cope with a failed Init and give back whatever pool was obtained.
    ai.Release();
    EXPECT_EQ(heap.LiveBlocks(), 0);
  }
}

TEST(KaisenAiLifeTest, TheManagersInitFailsWithTheThinkersAndReleasesThem) {
  {
    ClusterRefusingAllocator heap;
    EXPECT_FALSE(GetUnitManager().Init(&heap));
    // Term follows the failed Init and must leave no block behind, including those granted before
    // the refusal.
    GetUnitManager().Term();
    EXPECT_EQ(heap.LiveBlocks(), 0);
  }
  fixtures::CountingAllocator heap(6 * 1024 * 1024);
  ASSERT_TRUE(GetUnitManager().Init(&heap));
  // The manager prepares both thinkers, although the one for side 0 is not attached by default.
  EXPECT_TRUE(GetKaisenAi(1).clusterPool[0].HasBlock());
  EXPECT_TRUE(GetKaisenAi(0).clusterPool[1].HasBlock());
  EXPECT_EQ(GetUnitManager().battleAi, &KaisenAiSeam());
  GetUnitManager().Term();
  EXPECT_FALSE(GetKaisenAi(1).clusterPool[0].HasBlock());
  EXPECT_FALSE(GetKaisenAi(0).clusterPool[1].HasBlock());
  EXPECT_EQ(heap.LiveBlocks(), 0);
}

// One unit on each side is enough, since the listener records that a pass ran and for which side.
TEST_F(AiFieldTest, TheFirstThinkRunsEveryPassInOrder) {
  Unit(0, 0, {20 * kThinkCell, 20 * kThinkCell});
  Unit(1, 1, {60 * kThinkCell, 20 * kThinkCell});
  PassLog log;
  GetKaisenAi().passListener = &log;
  GetKaisenAi().UnitTacticalAi();
  // The raised force flag and the expired countdowns make every pass due at once. The tactic pass
  // is run for side 0 and then side 1, while the other passes run for the thinker's own side.
  const std::vector<std::pair<KaisenAiPass, std::int32_t>> expected = {
      {KaisenAiPass::kTally, 1},        {KaisenAiPass::kReposition, 1},
      {KaisenAiPass::kAssessment, 1},   {KaisenAiPass::kPosture, 1},
      {KaisenAiPass::kTactics, 0},      {KaisenAiPass::kTactics, 1},
      {KaisenAiPass::kUnitDecisions, 1}};
  EXPECT_EQ(log.passes, expected);
  // The think lowers the flag, so one request forces one think.
  EXPECT_EQ(GetKaisenAi().forceReassess, 0);
  // The second think runs only the passes of every think.
  log.passes.clear();
  GetKaisenAi().UnitTacticalAi();
  const std::vector<std::pair<KaisenAiPass, std::int32_t>> second = {
      {KaisenAiPass::kTally, 1}, {KaisenAiPass::kReposition, 1}};
  EXPECT_EQ(log.passes, second);
}

// A setting and the number of runs expected of each pass; tactics counts the thinks that reach the
// tactic pass, not its calls.
struct CountdownCase {
  std::int32_t setting;
  bool forceEveryThink;
  std::int32_t assessments;
  std::int32_t postures;
  std::int32_t tactics;
  std::int32_t decisions;
};

TEST_F(AiFieldTest, ThePassesKeepTheirPeriodsAndTheForceFlagReachesOnlyTwo) {
  // 131 thinks: a period p fires on thinks 0, p, 2p, ...
  constexpr std::int32_t kThinks = 131;
  // A period p gives 130 / p + 1 runs, rounded down. Three tactic runs thus mean a period of 44 to
  // 65 thinks and four a period of 33 to 43, so settings 2 and 3 shorten it. Forcing raises
  // assessment and posture to 131 runs and leaves tactics and decisions unchanged.
  const CountdownCase cases[] = {
      {0, false, 3, 8, 3, 8},
      {1, false, 3, 8, 3, 8},
      {2, false, 3, 8, 4, 8},
      {3, false, 3, 8, 4, 8},
      {0, true, kThinks, kThinks, 3, 8},
      {2, true, kThinks, kThinks, 4, 8},
  };
  for (const CountdownCase& c : cases) {
    // In force before Init and restored at the end of the case, so the whole run sees one setting.
    ai_test::ScopedSetting13 setting(c.setting);
    // Clears the countdowns left by the case before, so think 0 is again the first of every
    // period.
    ASSERT_TRUE(GetKaisenAi().Init(GetUnitManager().Allocator()));
    PassLog log;
    GetKaisenAi().passListener = &log;
    for (std::int32_t i = 0; i < kThinks; ++i) {
      // Raised again for each think, because the think before has lowered it.
      if (c.forceEveryThink) GetKaisenAi().ForceReassess();
      GetKaisenAi().UnitTacticalAi();
    }
    SCOPED_TRACE(testing::Message() << "setting " << c.setting << " forced " << c.forceEveryThink);
    EXPECT_EQ(log.Count(KaisenAiPass::kTally), kThinks);
    EXPECT_EQ(log.Count(KaisenAiPass::kAssessment), c.assessments);
    EXPECT_EQ(log.Count(KaisenAiPass::kPosture), c.postures);
    // The tactic pass runs once per side.
    EXPECT_EQ(log.Count(KaisenAiPass::kTactics), 2 * c.tactics);
    EXPECT_EQ(log.Count(KaisenAiPass::kUnitDecisions), c.decisions);
    // The listener points at a log local to this iteration, and the thinker outlives it.
    GetKaisenAi().passListener = nullptr;
  }
}

TEST_F(AiFieldTest, TheBattleCommandsForceTheNextThinkThroughBothThinkers) {
  // Init leaves the flags raised, so they are lowered first to make the effect of the call
  // visible.
  GetKaisenAi(1).forceReassess = 0;
  GetKaisenAi(0).forceReassess = 0;
  GetUnitManager().ForceAiReassess();
  EXPECT_EQ(GetKaisenAi(1).forceReassess, 1);
  EXPECT_EQ(GetKaisenAi(0).forceReassess, 1);
}

// One field state with the budget gain it should give; delay and delayAfter are the tick record's
// delay before and after a single tally.
struct TallyCase {
  const char* name;
  std::int32_t stance;
  std::int32_t delay;
  std::int32_t battleType;
  std::int32_t lightPreset;
  bool commanderEngaged;
  std::int32_t gain;
  std::int32_t delayAfter;
};

TEST_F(AiFieldTest, TheTallyGrowsTheBudgetByStanceAndConditions) {
  // The base gains are 128, 170, 64 and 21 for stances 0 to 3, and an engaged commander raises the
  // base to 170. A positive delay drops by one and cuts the gain to the larger of a tenth of the
  // raised base and a quarter of the stance's own. A delay of -1 stays as it is and slows nothing.
  const TallyCase cases[] = {
      {"stance 0", 0, 0, 0, 0, false, 128, 0},
      {"stance 1", 1, -1, 0, 0, false, 170, -1},
      {"stance 2", 2, 0, 0, 0, false, 64, 0},
      // max(21 / 10, 21 / 4)
      {"stance 3 delayed", 3, 6, 0, 0, false, 5, 5},
      // 170 x 3 / 4 = 127, x 4 / 5 = 101
      {"stance 1 type 4 preset 2", 1, 0, 4, 2, false, 101, 0},
      {"preset 3", 0, 0, 0, 3, false, 102, 0},
      {"preset 1", 0, 0, 0, 1, false, 128, 0},
      {"commander engaged", 3, 0, 0, 0, true, 170, 0},
      // 170 / 10 = 17, above 64 / 4
      {"stance 2 commander engaged delayed", 2, 1, 0, 0, true, 17, 0},
  };
  CKaisenButai& enemy = Unit(0, 0, {20 * kThinkCell, 20 * kThinkCell});
  CKaisenButai& unit = Unit(3, 1, {60 * kThinkCell, 20 * kThinkCell});
  CKaisenButai& commander = Unit(4, 1, {60 * kThinkCell, 40 * kThinkCell});
  CKaisenButaiManager& manager = GetUnitManager();
  for (const TallyCase& c : cases) {
    SCOPED_TRACE(c.name);
    CKaisenAi& ai = GetKaisenAi();
    unit.stance = c.stance;
    manager.conditions.battleType = c.battleType;
    manager.lightPreset = c.lightPreset;
    // Drops the contact that an earlier case may have left, so the commander counts as engaged
    // only where the case says so.
    commander.contacts[3].Clear();
    if (c.commanderEngaged) Engage(enemy, commander);
    ai.sideSummary[1].commanderUnit = &commander;
    // Starts from a budget of 1,000, which shows that the tally adds its gain and does not
    // overwrite the budget.
    ai.tick[3] = {4, 1000, c.delay};
    ai.Tally();
    EXPECT_EQ(ai.tick[3].tickCount, 5u);
    EXPECT_EQ(ai.tick[3].budget, 1000 + c.gain);
    EXPECT_EQ(ai.tick[3].delay, c.delayAfter);
  }
}

// Each skipped unit has a single reason to be skipped, so a lost check for one of the flags shows
// up under that unit's index.
TEST_F(AiFieldTest, TheTallySkipsSideZeroAndUnitsTheAiMayNotMove) {
  CKaisenButai& enemy = Unit(0, 0, {20 * kThinkCell, 20 * kThinkCell});
  CKaisenButai& excluded = Unit(1, 1, {60 * kThinkCell, 20 * kThinkCell});
  CKaisenButai& halted = Unit(2, 1, {60 * kThinkCell, 30 * kThinkCell});
  CKaisenButai& hold2 = Unit(3, 1, {60 * kThinkCell, 40 * kThinkCell});
  CKaisenButai& out = Unit(4, 1, {60 * kThinkCell, 50 * kThinkCell});
  CKaisenButai& free = Unit(5, 1, {60 * kThinkCell, 60 * kThinkCell});
  excluded.flags |= kUnitNoAi;
  halted.flags |= kUnitHalted;
  hold2.flags |= kUnitHold2;
  out.flags |= kUnitOutOfPlay;
  // Three tallies give the free unit 3 x 128 = 384, while a skipped unit must not even have its
  // ticks counted.
  for (int i = 0; i < 3; ++i) GetKaisenAi().Tally();
  for (const CKaisenButai* u : {&enemy, &excluded, &halted, &hold2, &out}) {
    EXPECT_EQ(Tick(*u).tickCount, 0u) << u->index;
    EXPECT_EQ(Tick(*u).budget, 0) << u->index;
    EXPECT_EQ(Tick(*u).delay, 0) << u->index;
  }
  EXPECT_EQ(Tick(free).tickCount, 3u);
  EXPECT_EQ(Tick(free).budget, 3 * 128);
}

TEST_F(AiFieldTest, TheSecondThinkerPlaysSideZeroOnlyWhenAttached) {
  CKaisenButai& own = Unit(0, 0, {20 * kThinkCell, 20 * kThinkCell});
  CKaisenButai& enemy = Unit(1, 1, {60 * kThinkCell, 20 * kThinkCell});
  EXPECT_EQ(GetKaisenAi(0).Side(), 0);
  EXPECT_EQ(GetKaisenAi(0).EnemySide(), 1);
  // Called without a side, GetKaisenAi gives the thinker of side 1.
  EXPECT_EQ(&GetKaisenAi(1), &GetKaisenAi());
  // With the second thinker off, this advances side 1's records alone.
  RunKaisenAis();
  EXPECT_EQ(Tick(own, 0).tickCount, 0u);
  EXPECT_EQ(Tick(enemy, 1).tickCount, 1u);
  SetSecondKaisenAi(true);
  EXPECT_TRUE(IsSecondKaisenAiOn());
  RunKaisenAis();
  EXPECT_EQ(Tick(own, 0).tickCount, 1u);
  EXPECT_EQ(Tick(enemy, 0).tickCount, 0u);
  // Each thinker keeps tick records of its own. The first has now thought twice, and its unit has
  // no count in the second's records.
  EXPECT_EQ(Tick(enemy, 1).tickCount, 2u);
  EXPECT_EQ(Tick(own, 1).tickCount, 0u);
}

TEST_F(AiFieldTest, AVisibleUnitsFullUpdateResetsItsTickRecordAndAConcealedOneKeepsIt) {
  CKaisenButai& visible = Unit(0, 1, {20 * kThinkCell, 20 * kThinkCell});
  CKaisenButai& hidden = Unit(1, 1, {60 * kThinkCell, 20 * kThinkCell});
  hidden.flags |= kUnitConcealed;
  for (std::int32_t side : {0, 1}) {
    // Filled in the records of both thinkers, because the reset must reach both even while the
    // second is off.
    Tick(visible, side) = {5, 500, 7};
    Tick(hidden, side) = {6, 600, 8};
  }
  visible.UpdateFrame(true);
  hidden.UpdateFrame(true);
  for (std::int32_t side : {0, 1}) {
    EXPECT_EQ(Tick(visible, side).tickCount, 0u);
    EXPECT_EQ(Tick(visible, side).budget, 0);
    // The reset leaves a delay of -1, unlike the 0 that Init gives. Neither slows the budget's
    // growth.
    EXPECT_EQ(Tick(visible, side).delay, -1);
    EXPECT_EQ(Tick(hidden, side).tickCount, 6u);
    EXPECT_EQ(Tick(hidden, side).budget, 600);
  }
  // A frame between ticks resets nothing.
  Tick(visible) = {5, 500, 7};
  visible.UpdateFrame(false);
  EXPECT_EQ(Tick(visible).budget, 500);
}

TEST_F(AiFieldTest, TheManagersTickThinksOnlyWhileTheSceneRuns) {
  Unit(0, 0, {20 * kThinkCell, 20 * kThinkCell});
  CKaisenButai& unit = Unit(1, 1, {60 * kThinkCell, 20 * kThinkCell});
  // The manager's tick also updates the units, and the full update of a visible unit resets its
  // tick record. Concealment keeps the record, so the thinks can be counted.
  unit.flags |= kUnitConcealed;
  {
    // Holds the scene idle for this block alone; the tick inside it must not reach the think.
    battle_test::ScopedSceneState idle(0);
    GetUnitManager().Tick();
  }
  EXPECT_EQ(Tick(unit).tickCount, 0u);
  battle_test::ScopedSceneState running;
  GetUnitManager().Tick();
  GetUnitManager().Tick();
  EXPECT_EQ(Tick(unit).tickCount, 2u);
  // The first think assessed the field: evalA is the unit's troops in hundreds.
  EXPECT_EQ(Eval(unit).evalA, unit.troops / ai_test::kAiEvalADivisor);
}

// The two enemies stand 4 and 5 cells away, close enough to share a distance band in which evalA
// decides before distance.
TEST_F(AiFieldTest, EvalAWeighsTheTargetAmongEnemiesOfOneDistanceBand) {
  CKaisenButai& unit = Unit(0, 0, {40 * kThinkCell, 40 * kThinkCell});
  CKaisenButai& near = Unit(1, 1, {44 * kThinkCell, 40 * kThinkCell});
  CKaisenButai& far = Unit(2, 1, {40 * kThinkCell, 45 * kThinkCell});
  EXPECT_EQ(unit.CurrentTarget(), &near);
  Eval(near).evalA = 300;
  Eval(far).evalA = 200;
  // The lower evalA of 200 wins although that enemy stands farther off.
  EXPECT_EQ(unit.CurrentTarget(), &far);
  // With evalA equal again at 300, the choice returns to the nearer enemy.
  Eval(far).evalA = 300;
  EXPECT_EQ(unit.CurrentTarget(), &near);
}

}  // namespace
