// Sub-unit targeting and combat: the nearest-enemy and candidate search with its strict
// distances, the approach choice, the damage exchange every fourth periodic call with the
// battle formulas, collision contact, the no-loss effect, castle cores and speech lines.
#include "fixtures/battle/formation_template_file.h"
#include "fixtures/formula/formula_file_builder.h"
#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/sim_test_messages.h"
#include "fixtures/world/test_world.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_occupancy_grid.h"
#include "game/core/formula.h"
#include "game/core/formula_file.h"
#include "game/world/formula_values.h"
#include "game/world/live/live_formula_objects.h"
#include "game/world/officers/bushou.h"
#include "tests/game/battle/units/battle_field.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using battle_math::IntVec;
using battle_test::BattleField;
using battle_test::UnitPlan;

constexpr std::int32_t kCombatTroops = 20000;

// The battle formulas of the fixture loaded into a store of `formulas` entries.
class CombatFormulas {
 public:
  explicit CombatFormulas(std::int32_t formulas = kFormulaStoreFormulas,
                          fixtures::BattleFormulaSet set = fixtures::BattleFormulaSet::kFixed) {
    folder_ =
        std::filesystem::path(::testing::TempDir()) /
        ("combat_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    ok_ = GetFormulaStore().Init(formulas, kFormulaStoreNodes, &allocator_) &&
          fixtures::WriteBattleFormulaFiles(folder_.string(), set);
    if (ok_) LoadFormulaFilesFrom(folder_.string());
  }
  ~CombatFormulas() {
    GetFormulaStore().Release();
    ResetFormulaArgs();
    std::filesystem::remove_all(folder_);
  }
  CombatFormulas(const CombatFormulas&) = delete;
  CombatFormulas& operator=(const CombatFormulas&) = delete;
  bool Ok() const { return ok_; }

 private:
  fixtures::CountingAllocator allocator_;
  std::filesystem::path folder_;
  bool ok_ = false;
};

// A castle core that stands at a point for a side with a strength, and records the damage
// it is dealt.
class CombatTestCore final : public CKaisenObject {
 public:
  KaisenObjectKind GetKind() const override { return KaisenObjectKind::kCastleCore; }
  std::int32_t GetSize() const override { return 512; }
  const IntVec* GetPosition() const override { return &position; }
  bool IsActive() const override { return true; }
  Vector4 GetBounds() const override { return {}; }

  IntVec position{};
  std::int32_t side = 1;
  std::int32_t strength = 100;
  std::int32_t damage = 0;
};

class CombatTestCores final : public IKaisenCastleStructures {
 public:
  std::int32_t CoreCount() const override { return 1; }
  CKaisenObject* CoreAt(std::int32_t) const override { return core; }
  std::int32_t CoreStrength(const CKaisenObject*) const override { return core->strength; }
  std::int32_t CoreSide(const CKaisenObject*) const override { return core->side; }
  void AddDamage(CKaisenObject*, std::int32_t d) override { core->damage += d; }
  void SettlePendingDamage() override { ++settled; }
  void DefensiveFire() override { ++fired; }

  CombatTestCore* core = nullptr;
  std::int32_t settled = 0;
  std::int32_t fired = 0;
};

class SubUnitCombatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(field_.Up());
    GetHeadlessBattleView().Clear();
  }
  void TearDown() override {
    GetUnitManager().castleStructures = nullptr;
    GetHeadlessBattleView().Clear();
  }

  // A unit of one block standing at `at`.
  CKaisenButai& OneBlock(std::int32_t index, std::int32_t side, IntVec at,
                         std::vector<CBushou*> officers = {}) {
    UnitPlan plan;
    plan.index = index;
    plan.side = side;
    plan.at = at;
    plan.blocks = 1;
    plan.troops = kCombatTroops;
    plan.officers = std::move(officers);
    CKaisenButai& unit = field_.Place(plan);
    Put(*unit.FirstSubUnit(), at);
    return unit;
  }
  static void Put(CKaisenSubUnit& block, IntVec at) {
    block.Place(at, block.heading);
    block.formationPoint = at;
    GetOccupancyGrid().MoveTo(&block, CKaisenOccupancyGrid::CellOf(at));
  }
  static CKaisenSubUnit& Block(const CKaisenButai& unit) { return *unit.FirstSubUnit(); }
  // The next ThinkStep of every block is its think tick.
  void DueToThink() {
    for (CKaisenSubUnit* s : field_.SubUnits()) s->thinkPhase = s->thinkPeriod - 1;
  }
  void Target() {
    DueToThink();
    GetUnitManager().UpdateSubUnitStates();
  }

  fixtures::TestWorld world_;
  BattleField field_;
};

TEST_F(SubUnitCombatTest, TheSearchEngagesStrictlyInsideItsDistancesAndListsCandidates) {
  struct Case {
    IntVec gap;
    bool engaged, candidate, approach;
  };
  const Case cases[] = {
      {{2303, 0}, true, true, false},       // engaged: no approach is looked for
      {{2304, 0}, false, true, true},       // exactly 2,304: a candidate, not an engaged target
      {{2352, 2352}, false, true, true},    // 3,326 away: a candidate within the approach reach
      {{2354, 2354}, false, false, false},  // 3,329 away: not even a candidate
  };
  // Each case on its own row of the field, far from the others.
  std::int32_t row = 0;
  for (const Case& c : cases) {
    const IntVec at{20 * 1024, (10 + 20 * row) * 1024};
    CKaisenButai& a = OneBlock(2 * row, 0, at);
    CKaisenButai& b = OneBlock(2 * row + 1, 1, {at.x + c.gap.x, at.y + c.gap.y});
    ++row;
    Target();
    const CKaisenSubUnit& block = Block(a);
    EXPECT_EQ(block.engagedTarget == &Block(b), c.engaged) << c.gap.x;
    EXPECT_EQ(block.nearestEnemy == &Block(b), c.engaged) << c.gap.x;
    EXPECT_EQ(block.CandidateCount(), c.candidate ? 1u : 0u) << c.gap.x;
    EXPECT_EQ(block.approachTarget == &Block(b), c.approach) << c.gap.x;
    EXPECT_EQ((a.flags & kUnitRevealed) != 0, c.engaged) << c.gap.x;
  }
}

TEST_F(SubUnitCombatTest, AnOfficerBlockFightsOnlyInMeleeAndGetsNoCandidates) {
  CBushou& officer = world_.Bushou(1);
  CKaisenButai& a = OneBlock(0, 0, {20 * 1024, 20 * 1024}, {&officer});
  CKaisenButai& b = OneBlock(1, 1, {20 * 1024 + 2304, 20 * 1024});
  Target();
  EXPECT_NE(Block(a).flags & kSubUnitMeleeOnly, 0);
  EXPECT_EQ(Block(a).CandidateCount(), 0u);
  EXPECT_EQ(Block(a).approachTarget, nullptr);
  EXPECT_EQ(Block(a).engagedTarget, nullptr);
  // The plain block across still lists the officer block and walks up to it.
  EXPECT_EQ(Block(b).approachTarget, &Block(a));
}

TEST_F(SubUnitCombatTest, TheApproachPrefersAnIdleBlockAndSkipsConcealedUnits) {
  CKaisenButai& a = OneBlock(0, 0, {20 * 1024, 20 * 1024});
  CKaisenButai& busy = OneBlock(1, 1, {20 * 1024 + 2400, 20 * 1024});
  CKaisenButai& free = OneBlock(2, 1, {20 * 1024, 20 * 1024 + 3000});
  CKaisenButai& bait = OneBlock(3, 0, {20 * 1024 + 4400, 20 * 1024});
  // On the first think nobody has a target yet when a looks: the nearer block is chosen.
  Target();
  EXPECT_EQ(Block(busy).engagedTarget, &Block(bait));
  EXPECT_EQ(Block(free).approachTarget, &Block(a));
  EXPECT_EQ(Block(a).approachTarget, &Block(busy));
  // Then the engaged block (priority 2) loses to the one only approaching (priority 1).
  Target();
  EXPECT_EQ(Block(a).approachTarget, &Block(free));
  // A concealed unit's blocks are no approach targets.
  free.flags |= kUnitConcealed;
  Target();
  EXPECT_EQ(Block(a).approachTarget, &Block(busy));
}

TEST_F(SubUnitCombatTest, TheComradeIsTheNearestBusyOwnBlockWithin512) {
  CKaisenButai& a = OneBlock(0, 0, {20 * 1024, 20 * 1024});
  CKaisenButai& busy = OneBlock(1, 0, {20 * 1024 + 400, 20 * 1024});
  CKaisenButai& idle = OneBlock(2, 0, {20 * 1024 + 200, 20 * 1024});
  CKaisenButai& enemy = OneBlock(9, 1, {40 * 1024, 20 * 1024});
  static_cast<void>(idle);
  Block(busy).engagedTarget = &Block(enemy);
  Block(busy).thinkPhase = 0;  // busy keeps its target: not its think tick
  Block(a).thinkPhase = Block(a).thinkPeriod - 1;
  Block(a).ThinkStep(false, false);
  EXPECT_EQ(Block(a).comradeBlock, &Block(busy));
  // A block in collision contact is no comrade.
  Block(busy).flags |= kSubUnitCollision;
  Block(a).thinkPhase = Block(a).thinkPeriod - 1;
  Block(a).ThinkStep(false, false);
  EXPECT_EQ(Block(a).comradeBlock, nullptr);
}

TEST_F(SubUnitCombatTest, ATurnedUnitSearchesItsOwnSide) {
  CKaisenButai& a = OneBlock(0, 0, {20 * 1024, 20 * 1024});
  CKaisenButai& friendBlock = OneBlock(1, 0, {20 * 1024 + 1000, 20 * 1024});
  EXPECT_EQ(Block(a).SearchSide(), 1);
  a.flags |= kUnitTurned;
  EXPECT_EQ(Block(a).SearchSide(), 0);
  Target();
  EXPECT_EQ(Block(a).engagedTarget, &Block(friendBlock));
}

TEST_F(SubUnitCombatTest, AnAwayOrOutOfPlayBlockDropsItsTargets) {
  CKaisenButai& a = OneBlock(0, 0, {20 * 1024, 20 * 1024});
  CKaisenButai& b = OneBlock(1, 1, {20 * 1024 + 1000, 20 * 1024});
  Target();
  ASSERT_EQ(Block(a).engagedTarget, &Block(b));
  a.flags |= kUnitOutOfPlay;
  Target();
  EXPECT_NE(Block(a).flags & kSubUnitNoSearch, 0);
  EXPECT_EQ(Block(a).engagedTarget, nullptr);
  EXPECT_EQ(Block(a).CandidateCount(), 0u);
}

TEST_F(SubUnitCombatTest, ATargetThatLeavesIsDroppedBetweenThinkTicks) {
  CKaisenButai& a = OneBlock(0, 0, {20 * 1024, 20 * 1024});
  CKaisenButai& b = OneBlock(1, 1, {20 * 1024 + 1000, 20 * 1024});
  Target();
  ASSERT_EQ(Block(a).engagedTarget, &Block(b));
  Block(a).flags |= kSubUnitCollision;
  ASSERT_EQ(Block(a).CandidateCount(), 1u);
  GetSubUnitPool().Drop(b.index, &Block(b));
  Block(a).thinkPhase = 1;  // not a think tick
  Block(a).TargetStep();
  EXPECT_EQ(Block(a).engagedTarget, nullptr);
  EXPECT_EQ(Block(a).flags & kSubUnitCollision, 0);
  EXPECT_EQ(Block(a).CandidateCount(), 0u);  // the dropped block left every candidate list
}

// A field whose plain anchor carries the path-test flag 0x800.
class SubUnitPathTest : public SubUnitCombatTest {
 protected:
  void SetUp() override {
    SubUnitCombatTest::SetUp();
    fixtures::FormationTemplateContent content;
    content.anchors.push_back({0, 0, 4096, 0, 0x800});
    for (std::size_t i = 0; i < content.officers.size(); ++i)
      content.officers[i] = {-2048, (std::int32_t(i) % 3 - 1) * 1024, 512, 0, 0};
    const std::vector<std::uint8_t> bytes = fixtures::FormationTemplateBytes(content);
    ASSERT_TRUE(GetArranger().LoadTemplateBytes(bytes.data(), bytes.size()));
  }
  // A one-block unit facing along +x with its reach ray.
  CKaisenButai& Facing(std::int32_t index, std::int32_t side, std::int32_t cellX, bool east) {
    const IntVec at{cellX * 1024, 20 * 1024};
    CKaisenButai& unit = OneBlock(index, side, at);
    unit.heading = {east ? battle_math::kQ15One : -battle_math::kQ15One, 0};
    unit.reachVector = {east ? 0x3000 : -0x3000, 0};
    unit.ComputeFootprint();
    return unit;
  }
};

TEST_F(SubUnitPathTest, AnEnemyAcrossThePathIsEngagedInCollisionContactUnlessAFriendIsNearer) {
  CKaisenButai& a = Facing(0, 0, 20, true);
  CKaisenButai& b = Facing(9, 1, 27, false);
  ASSERT_NE(Block(a).SlotFlags() & 0x800, 0);
  Target();
  EXPECT_EQ(Block(a).CandidateCount(), 0u);
  EXPECT_EQ(Block(a).engagedTarget, &Block(b));
  EXPECT_NE(Block(a).flags & kSubUnitCollision, 0);
  EXPECT_NE(b.flags & kUnitRevealed, 0u);

  // A friend standing nearer on the same path covers the enemy.
  CKaisenButai& cover = Facing(1, 0, 24, true);
  cover.reachVector = {};  // the friend itself tests nothing
  Target();
  EXPECT_EQ(Block(a).engagedTarget, nullptr);
  EXPECT_EQ(Block(a).flags & kSubUnitCollision, 0);
  // Unless tactic effect 30 lets the unit see past its friends.
  a.effectTotal[30] = 1;
  Target();
  EXPECT_EQ(Block(a).engagedTarget, &Block(b));
}

TEST_F(SubUnitPathTest, AMovingBlockOrOneWithCandidatesDoesNotTestItsPath) {
  CKaisenButai& a = Facing(0, 0, 20, true);
  CKaisenButai& b = Facing(9, 1, 27, false);
  Block(a).previousPosition = {Block(a).position.x - 64, Block(a).position.y};
  Block(a).formationPoint = {Block(a).position.x + 512, Block(a).position.y};
  Target();
  EXPECT_EQ(Block(a).engagedTarget, nullptr);
  EXPECT_NE(b.flags & kUnitRevealed, 0u);  // the blocker is seen all the same

  Block(a).previousPosition = Block(a).position;
  CKaisenButai& near = OneBlock(10, 1, {20 * 1024 + 2500, 20 * 1024 + 1500});
  Target();
  EXPECT_EQ(Block(a).CandidateCount(), 1u);
  EXPECT_EQ(Block(a).approachTarget, &Block(near));
  EXPECT_EQ(Block(a).engagedTarget, nullptr);
}

class SubUnitDamageTest : public SubUnitCombatTest {
 protected:
  void SetUp() override {
    SubUnitCombatTest::SetUp();
    ASSERT_TRUE(formulas_.Ok());
    GetUnitManager().periodicCounter = 0;
  }
  CombatFormulas formulas_;
};

TEST_F(SubUnitDamageTest, EngagedBlocksExchangeTheFormulasOnEveryFourthPeriodicCall) {
  struct Case {
    const char* what;
    bool mutual;     // b's block engages a's too
    bool collision;  // a's block is in collision contact
    std::int32_t lossA, lossB;
  };
  const Case cases[] = {
      {"melee: 50 dealt, 50 back", false, false, 50, 50},
      {"both engaged: two exchanges", true, false, 100, 100},
      {"collision: 30 dealt, nothing back", false, true, 0, 30},
  };
  std::int32_t row = 0;
  for (const Case& c : cases) {
    const IntVec at{20 * 1024, (10 + 20 * row) * 1024};
    CKaisenButai& a = OneBlock(2 * row, 0, at);
    CKaisenButai& b = OneBlock(2 * row + 1, 1, {at.x + 1000, at.y});
    ++row;
    GetUnitManager().periodicCounter = 0;
    Block(a).engagedTarget = &Block(b);
    if (c.collision) Block(a).flags |= kSubUnitCollision;
    if (c.mutual) Block(b).engagedTarget = &Block(a);
    for (std::int32_t call = 0; call < 8; ++call) {
      GetUnitManager().RunPeriodicWork();
      const std::int32_t exchanges = call / 4 + 1;
      EXPECT_EQ(a.troops, kCombatTroops - exchanges * c.lossA) << c.what << " call " << call;
      EXPECT_EQ(b.troops, kCombatTroops - exchanges * c.lossB) << c.what << " call " << call;
    }
    EXPECT_EQ(Block(b).pendingDamage, 0) << c.what;
    EXPECT_EQ(Block(b).lossesToReport, 2 * c.lossB) << c.what;
    EXPECT_EQ(Block(a).lossesToReport, 2 * c.lossA) << c.what;
    // The case's units leave play so that the next case's calls leave them alone.
    a.flags |= kUnitOutOfPlay;
    Block(a).engagedTarget = Block(b).engagedTarget = nullptr;
  }
}

TEST_F(SubUnitDamageTest, InTheUpdateCycleTwoEngagedBlocksTradeBlowsEveryFourthTick) {
  CKaisenButai& a = OneBlock(0, 0, {20 * 1024, 20 * 1024});
  CKaisenButai& b = OneBlock(9, 1, {20 * 1024 + 1500, 20 * 1024});
  DueToThink();
  CKaisenButaiManager& manager = GetUnitManager();
  for (std::int32_t tick = 0; tick < 9; ++tick) {
    // A tick's unit work in the cycle's order.
    manager.UpdateSubUnitStates();
    manager.RunPeriodicWork();
    manager.UpdateUnitContacts();
    manager.UpdateUnitFrames(true);
    // Each block strikes 50 and takes 50 back as the other's counter, twice an exchange.
    const std::int32_t exchanges = tick / 4 + 1;
    EXPECT_EQ(a.troops, kCombatTroops - exchanges * 100) << "tick " << tick;
    EXPECT_EQ(b.troops, kCombatTroops - exchanges * 100) << "tick " << tick;
    EXPECT_EQ(battle_test::ContactUnits(a.EngagedList()), (std::vector<const CKaisenButai*>{&b}));
  }
}

TEST_F(SubUnitDamageTest, TheExchangeCreditsTheLossesInflicted) {
  CKaisenButai& a = OneBlock(0, 0, {20 * 1024, 20 * 1024});
  CKaisenButai& b = OneBlock(1, 1, {20 * 1024 + 1000, 20 * 1024});
  Block(a).engagedTarget = &Block(b);
  Block(a).ExchangeDamage();
  EXPECT_EQ(Block(b).pendingDamage, 50);
  EXPECT_EQ(Block(b).shownDamage, 50);
  EXPECT_EQ(Block(a).pendingDamage, 50);
  EXPECT_EQ(a.inflictedLosses[a.troopHistoryIndex], 50);
  EXPECT_EQ(b.inflictedLosses[b.troopHistoryIndex], 50);
  // The formula slots name the two units of the last exchange: b's counter on a.
  EXPECT_EQ(GetFormulaArgs()[kKaisenSlotSubject].ref.GetRaw<CKaisenButai>(EntityKind::BattleUnit),
            &b);
  EXPECT_EQ(GetFormulaArgs()[kKaisenSlotSecond].ref.GetRaw<CKaisenButai>(EntityKind::BattleUnit),
            &a);
  EXPECT_EQ(GetFormulaArgs()[kKaisenSlotSubject].value, FORMULA_NO_VALUE);
}

TEST_F(SubUnitDamageTest, NoLossesUnderEffect11AndNoDamageUnderEffect16) {
  CKaisenButai& a = OneBlock(0, 0, {20 * 1024, 20 * 1024});
  CKaisenButai& b = OneBlock(1, 1, {20 * 1024 + 1000, 20 * 1024});
  b.reserveTroops = 120;
  Block(a).engagedTarget = &Block(b);
  b.effectTotal[11] = 1;
  GetUnitManager().RunPeriodicWork();
  EXPECT_EQ(b.troops, kCombatTroops);
  EXPECT_EQ(b.reserveTroops, 120);
  EXPECT_EQ(Block(b).lossesToReport, 0);
  EXPECT_EQ(Block(b).pendingDamage, 0);
  EXPECT_EQ(a.troops, kCombatTroops - 50);

  b.effectTotal[11] = 0;
  a.effectTotal[16] = 1;
  GetUnitManager().periodicCounter = 0;
  GetUnitManager().RunPeriodicWork();
  EXPECT_EQ(b.troops, kCombatTroops);        // a deals nothing
  EXPECT_EQ(a.troops, kCombatTroops - 100);  // b's counter still lands
  EXPECT_EQ(KaisenUnitDamage(a, b, false), 0);
  EXPECT_EQ(KaisenUnitDamage(b, a, true), 30);
}

TEST_F(SubUnitDamageTest, TroopsAndReserveNeverGoBelowZero) {
  CKaisenButai& a = OneBlock(0, 0, {20 * 1024, 20 * 1024});
  a.troops = 30;
  a.reserveTroops = 10;
  Block(a).pendingDamage = 40;
  Block(a).pendingDamage2 = 5;
  Block(a).ApplyPendingDamage();
  EXPECT_EQ(a.troops, 0);
  EXPECT_EQ(a.reserveTroops, 0);
  EXPECT_EQ(Block(a).lossesToReport, 40);  // the second pending damage is not reported
  EXPECT_EQ(Block(a).pendingDamage2, 0);
}

TEST_F(SubUnitDamageTest, ADefeatedTargetTakesNoMoreDamage) {
  CKaisenButai& a = OneBlock(0, 0, {20 * 1024, 20 * 1024});
  CKaisenButai& b = OneBlock(1, 1, {20 * 1024 + 1000, 20 * 1024});
  Block(a).engagedTarget = &Block(b);
  b.troops = 0;
  Block(a).ExchangeDamage();
  EXPECT_EQ(Block(b).pendingDamage, 0);
  EXPECT_EQ(Block(a).pendingDamage, 0);
}

// Melee damage that reads the attacker: two units of one size trade unequal blows, so the
// one with the higher attack stays above its rout threshold when the other falls to it. With
// a fixed damage both would reach it on the same exchange and neither side would win.
TEST_F(SubUnitCombatTest, WithTheAttackersMeleeTheStrongerOfTwoEqualUnitsOutlastsTheOther) {
  CombatFormulas formulas(kFormulaStoreFormulas, fixtures::BattleFormulaSet::kGame);
  ASSERT_TRUE(formulas.Ok());
  // The value opcodes read the battle units as the running game's formulas do.
  InstallFormulaValueTable();
  CLiveFormulaObjects objects;
  IFormulaObjects* const previous = SetFormulaObjects(&objects);
  CKaisenButai& a = OneBlock(0, 0, {20 * 1024, 20 * 1024});
  CKaisenButai& b = OneBlock(9, 1, {20 * 1024 + 1000, 20 * 1024});
  a.attack = 188;
  b.attack = 185;
  EXPECT_EQ(KaisenUnitDamage(a, b, false), 188 * kCombatTroops / 40000);
  EXPECT_EQ(KaisenUnitDamage(b, a, false), 185 * kCombatTroops / 40000);
  Block(a).engagedTarget = &Block(b);
  Block(b).engagedTarget = &Block(a);
  const std::int32_t threshold = kCombatTroops / 10;
  for (std::int32_t call = 0; call < 4000 && b.troops > threshold; ++call) {
    GetUnitManager().RunPeriodicWork();
    if (a.troops < b.troops) {
      ADD_FAILURE() << "the weaker unit is ahead at call " << call;
      break;
    }
  }
  EXPECT_LE(b.troops, threshold);
  EXPECT_GT(a.troops, threshold);
  SetFormulaObjects(previous);
  GetFormulaStore().SetValueTable(nullptr);
}

TEST(SubUnitFormulaTest, AFormulaBeyondTheLoadedCountDealsNothing) {
  BattleField field;
  ASSERT_TRUE(field.Up());
  CombatFormulas formulas(14);  // formulas 0..13: the collision formula is missing
  ASSERT_TRUE(formulas.Ok());
  CKaisenButai& a = *GetUnitManager().GetUnit(0);
  CKaisenButai& b = *GetUnitManager().GetUnit(1);
  EXPECT_EQ(KaisenUnitDamage(a, b, false), 50);
  EXPECT_EQ(KaisenUnitDamage(a, b, true), 0);
}

TEST_F(SubUnitDamageTest, CastleCoresAreEngagedNearerAndTakeTheCoreFormulas) {
  CombatTestCore core;
  CombatTestCores cores;
  cores.core = &core;
  GetUnitManager().castleStructures = &cores;
  CKaisenButai& a = OneBlock(0, 0, {20 * 1024, 20 * 1024});
  struct Case {
    std::int32_t gap;
    std::int32_t strength;
    bool engaged, candidate;
  };
  const Case cases[] = {
      {1791, 100, true, true},
      {1792, 100, false, true},
      {2816, 100, false, false},
      {1000, 0, false, false},  // a fallen core is no target
  };
  for (const Case& c : cases) {
    core.position = {20 * 1024 + c.gap, 20 * 1024};
    core.strength = c.strength;
    Target();
    EXPECT_EQ(Block(a).engagedTarget == &core, c.engaged) << c.gap;
    EXPECT_EQ(Block(a).CandidateCount(), c.candidate ? 1u : 0u) << c.gap;
    if (c.candidate && !c.engaged) EXPECT_EQ(Block(a).approachTarget, &core) << c.gap;
  }
  core.position = {20 * 1024 + 1000, 20 * 1024};
  core.strength = 100;
  Target();
  ASSERT_EQ(Block(a).engagedTarget, &core);
  GetUnitManager().periodicCounter = 0;
  GetUnitManager().RunPeriodicWork();
  EXPECT_EQ(core.damage, 40);
  EXPECT_EQ(a.troops, kCombatTroops);
  EXPECT_EQ(cores.settled, 1);
  EXPECT_EQ(cores.fired, 1);
  Block(a).flags |= kSubUnitCollision;
  Block(a).ExchangeDamage();
  EXPECT_EQ(core.damage, 60);
  for (std::int32_t call = 1; call < 16; ++call) GetUnitManager().RunPeriodicWork();
  EXPECT_EQ(cores.settled, 4);
  EXPECT_EQ(cores.fired, 1);
  GetUnitManager().RunPeriodicWork();
  EXPECT_EQ(cores.fired, 2);
}

TEST_F(SubUnitCombatTest, SpeechLinesFollowTheStateAndShowForTheLeaderBlock) {
  fixtures::LoadSimTestMessages();
  CBushou& leader = world_.Bushou(1);
  CBushou& adjutant = world_.Bushou(2);
  UnitPlan plan;
  plan.blocks = 2;
  plan.officers = {&leader, &adjutant};
  CKaisenButai& unit = field_.Place(plan);
  CKaisenSubUnit& first = *unit.officerSlots[0];
  CKaisenSubUnit& second = *unit.officerSlots[1];
  CRecordingBattleView& view = GetHeadlessBattleView();

  struct Case {
    std::uint8_t state;
    std::int32_t message;  // 0: nothing is said
  };
  const Case cases[] = {{0, 16732}, {2, 16734}, {3, 16664}, {4, 16663}, {9, 16739}, {10, 0}};
  for (const Case& c : cases) {
    view.Clear();
    first.speechCountdown = 1;
    first.speechState = c.state;
    first.UpdateSpeech();
    if (c.message == 0) {
      EXPECT_TRUE(view.spokenLines.empty()) << int(c.state);
      EXPECT_EQ(first.speechState, c.state);
      continue;
    }
    ASSERT_EQ(view.spokenLines.size(), 1u) << int(c.state);
    EXPECT_EQ(view.spokenLines[0].officer, &leader);
    EXPECT_NE(view.spokenLines[0].text.find(std::to_string(c.message)), std::string::npos)
        << view.spokenLines[0].text;
    EXPECT_EQ(first.speechState, kSilentSpeech);
    EXPECT_GE(first.speechCountdown, 180);
    EXPECT_LT(first.speechCountdown, 240);
  }

  // An adjutant's line is spoken but shows only while the view flag is on.
  view.Clear();
  second.speechCountdown = 0;
  second.speechState = 1;
  second.UpdateSpeech();
  EXPECT_TRUE(view.spokenLines.empty());
  EXPECT_EQ(second.speechState, kSilentSpeech);
  GetUnitManager().speechViewFlag = true;
  second.Speak(16733, 300, &leader);
  GetUnitManager().speechViewFlag = false;
  ASSERT_EQ(view.spokenLines.size(), 1u);
  EXPECT_EQ(view.spokenLines[0].officer, &adjutant);
  EXPECT_EQ(second.speechCountdown, 255);  // a duration past 255 is cut
  // The open balloon of an officer takes his next line.
  second.SpeakText("again", 10);
  EXPECT_TRUE(view.spokenLines.size() == 1u);  // the view flag is off again
  GetUnitManager().speechViewFlag = true;
  second.SpeakText("again", 10);
  GetUnitManager().speechViewFlag = false;
  EXPECT_EQ(view.balloons.size(), 1u);
  EXPECT_EQ(view.balloons[0].text, "again");
}

TEST(HeadlessSpeechBalloonTest, OneBalloonPerOfficerAndAtMost64) {
  fixtures::TestWorld world;
  CRecordingBattleView view;
  for (std::int32_t i = 0; i < 70; ++i) view.ShowSpeechBalloon("line", &world.Bushou(i), nullptr);
  EXPECT_EQ(view.balloons.size(), CRecordingBattleView::kSpeechBalloons);
  EXPECT_EQ(view.spokenLines.size(), 70u);
  view.ShowSpeechBalloon("again", &world.Bushou(3), nullptr);
  EXPECT_EQ(view.balloons.size(), CRecordingBattleView::kSpeechBalloons);
  EXPECT_EQ(view.balloons[3].text, "again");
  // Nothing without a text or an officer.
  view.ShowSpeechBalloon(nullptr, &world.Bushou(1), nullptr);
  view.ShowSpeechBalloon("x", nullptr, nullptr);
  EXPECT_EQ(view.spokenLines.size(), 71u);
}

TEST_F(SubUnitCombatTest, AnOfferedSpeechStateIsTakenOnlyWhenSilentAndLower) {
  UnitPlan plan;
  plan.blocks = 1;
  CKaisenButai& unit = field_.Place(plan);
  CKaisenSubUnit& block = Block(unit);
  struct Case {
    std::uint8_t countdown, current, offered, result;
  };
  const Case cases[] = {{0, 11, 3, 3}, {0, 3, 5, 3}, {0, 3, 3, 3}, {4, 11, 2, 11}};
  for (const Case& c : cases) {
    block.speechCountdown = c.countdown;
    block.speechState = c.current;
    block.OfferSpeech(c.offered);
    EXPECT_EQ(block.speechState, c.result) << int(c.countdown) << " " << int(c.current);
  }
}

}  // namespace
