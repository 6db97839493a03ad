// The battle AI's tactic selection: one tactic a pass at most, the posture's budget and the
// hold counter, entries that score nothing, the special tactics 68 and 69 under a formula
// file of 12 formulas, and the units that may not use tactics.
#include "fixtures/world/checks/counting_allocator.h"
#include "game/battle/ai/kaisen_ai.h"
#include "game/battle/units/kaisen_butai.h"
#include "game/core/formula.h"
#include "tests/game/battle/ai/ai_pass_field.h"
#include "tests/game/battle/units/tactic_test_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

namespace {

using ai_test::Cells;
using battle_test::MakeTactic;

// The basic tactic of these tests. With the fixture's posture detail 2 and gauge of 2,000 it is
// affordable, so a test has to change the posture, the gauge, the unit or the tactic to get a pass
// that issues nothing.
constexpr std::int32_t kScoredTactic = 5;
// The cost matters to the hold test: a budget of 200 is below it while a gauge of 1,200 still
// covers it.
constexpr std::int32_t kScoredCost = 300;

// Sets up side 1 so that a direct call of SelectTactic(1) can issue a tactic. Tests read the
// result from the command queue and do not carry the commands out.
class AiTacticsTest : public ai_test::AiPassTest {
 protected:
  // A store rebuilt by SmallFormulaStore was initialised on storeHeap_, a member that is destroyed
  // right after this body. The release therefore has to happen here, while the allocator still
  // exists.
  ~AiTacticsTest() override {
    if (smallStore_) GetFormulaStore().Release();
  }
  // The base fixture is set up first, because the lines after it write into the thinker, the unit
  // manager and the tactic data.
  void SetUp() override {
    AiPassTest::SetUp();
    battle_test::SetEffectClasses();
    // Tactic 5: attack up for the user itself (kind 2, scored by formula 3).
    MakeTactic({.id = kScoredTactic,
                .type = 1,
                .condition = 0,
                .target = 0,
                .cost = kScoredCost,
                .effects = {{2, 1000, 0, 20}}});
    Stand(2);
    Gauge() = 2000;
  }

  // Fixes the first value of side 1's posture at 2 and varies the detail alone, which is what sets
  // how much of the gauge may be spent.
  static void Stand(std::int32_t detail) { GetKaisenAi().posture[1] = {2, detail}; }
  // Returns a reference, so a test can assign the gauge directly before a pass.
  static std::int32_t& Gauge() { return GetUnitManager().sideRecord[1].gauge; }
  // A unit of side 1 led by `officer`, who knows the tactic.
  CKaisenButai& TacticUnit(std::int32_t index, std::int32_t officer, std::int32_t tactic) {
    // The list is emptied first, so the officer knows exactly the tactic passed in, even when a
    // loop places the same officer again.
    world_.Bushou(officer).senpouList.clear();
    // A negative tactic leaves the officer with an empty list; Charger uses that to show that the
    // special tactics need no entry there.
    if (tactic >= 0) world_.Bushou(officer).senpouList.push_back(GetSenpou(tactic));
    // The column follows the index, which keeps units of different indices four cells apart: index
    // 3 stands at column 52, index 4 at column 56.
    return Unit(index, 1, Cells(40 + 4 * index, 50), {officer});
  }
  // The tactic commands queued for side 1.
  static std::vector<KaisenCommand> TacticCommands() {
    // The result is a copy of the queue's tactic commands, and the queue keeps growing over the
    // passes of a test. Tests with several passes therefore compare the size before and after one
    // pass, or look at the last command.
    std::vector<KaisenCommand> out;
    for (const KaisenCommand& c : Queued(1))
      if (c.kind == static_cast<std::uint8_t>(KaisenCommandKind::kUseTactic)) out.push_back(c);
    return out;
  }
  // The store rebuilt with only `formulas` formulas, the thinker's and ours defined.
  void SmallFormulaStore(std::int32_t formulas) {
    // Set before Init, so the destructor releases the store even if the assertion below ends this
    // helper early.
    smallStore_ = true;
    ASSERT_TRUE(GetFormulaStore().Init(formulas, kFormulaStoreNodes, &storeHeap_));
    // The full formula file is read although the store may be too small for it. With 12 formulas
    // the highest index that has a place is 11.
    const fixtures::FormulaFileBuilder file = fixtures::BattleAiFormulaFile();
    DefineFormulasFromBytes(file.Bytes().data(), static_cast<std::uint32_t>(file.Bytes().size()));
  }

 private:
  // Lives in the fixture and not in the helper, since the store depends on it until Release.
  fixtures::CountingAllocator storeHeap_;
  // Stays false in tests that keep the base fixture's store, and the destructor then leaves that
  // store alone.
  bool smallStore_ = false;
};

TEST_F(AiTacticsTest, TheBestTacticIsIssuedAndTheUnitDecidesAgain) {
  CKaisenButai& unit = TacticUnit(3, 10, kScoredTactic);
  // A value other than 0, so the check at the end can tell that issuing the tactic cleared the
  // countdown. At 0 the unit need not wait before its next decision.
  unit.orderCountdown = 30;
  GetKaisenAi().SelectTactic(0);  // the other side's turn: nothing
  EXPECT_TRUE(TacticCommands().empty());
  GetKaisenAi().SelectTactic(1);
  const std::vector<KaisenCommand> issued = TacticCommands();
  ASSERT_EQ(issued.size(), 1u);
  EXPECT_EQ(issued[0].unit, unit.index);
  EXPECT_EQ(issued[0].argA, kScoredTactic);
  EXPECT_EQ(issued[0].argB, 0);  // the leader's slot
  EXPECT_EQ(unit.orderCountdown, 0);
}

// The three units know the same self-targeted tactic, so their scores tie and evalB decides. The
// highest value, 30, belongs to the middle unit, so neither a first-wins nor a last-wins scan
// would pass.
TEST_F(AiTacticsTest, AtMostOneTacticIsIssuedAPassAndTiesGoToTheHigherEvaluation) {
  CKaisenButai& low = TacticUnit(3, 10, kScoredTactic);
  CKaisenButai& high = TacticUnit(4, 11, kScoredTactic);
  CKaisenButai& third = TacticUnit(5, 12, kScoredTactic);
  Eval(low).evalB = 10;
  Eval(high).evalB = 30;
  Eval(third).evalB = 20;
  GetKaisenAi().SelectTactic(1);
  const std::vector<KaisenCommand> issued = TacticCommands();
  ASSERT_EQ(issued.size(), 1u);
  EXPECT_EQ(issued[0].unit, high.index);
}

TEST_F(AiTacticsTest, ThePostureDetailSetsTheBudgetAndZeroStopsTheSide) {
  struct Case {
    std::int32_t detail;
    std::int32_t gauge;
    bool issued;
    // The value of tacticHold after the pass: 4 when the budget was enough, 0 when the side was
    // stopped.
    std::int32_t hold;
  };
  // Another engaged unit knows a tactic of cost 1,500: the dearest the side must afford.
  const Case cases[] = {
      {0, 4000, false, 0}, {1, 1000, true, 4}, {2, 1000, false, 0}, {2, 1600, true, 4},
      {3, 2000, false, 0}, {3, 2100, true, 4}, {4, 2500, false, 0}, {4, 2600, true, 4},
  };
  // Without effects this tactic scores nothing and is not chosen itself. It matters through its
  // cost alone.
  MakeTactic({.id = 6, .type = 1, .condition = 0, .target = 0, .cost = 1500, .effects = {}});
  CKaisenButai& unit = TacticUnit(3, 10, kScoredTactic);
  CKaisenButai& dear = TacticUnit(4, 11, 6);
  // Being in melee makes this unit's cost of 1,500 count as the dearest. The scoring unit is not
  // in melee, so its 300 does not set the threshold.
  dear.flags |= kUnitInMelee;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "detail " << c.detail << " gauge " << c.gauge);
    Stand(c.detail);
    Gauge() = c.gauge;
    // A hold left by an issuing case would let the next case act on a budget that is too small.
    GetKaisenAi().tacticHold = 0;
    const std::size_t before = TacticCommands().size();
    GetKaisenAi().SelectTactic(1);
    EXPECT_EQ(TacticCommands().size() - before, c.issued ? 1u : 0u);
    EXPECT_EQ(GetKaisenAi().tacticHold, c.hold);
  }
  EXPECT_EQ(unit.side, 1);
}

TEST_F(AiTacticsTest, AfterTheGaugeFallsShortTheSideActsFourMorePassesUnlessTheBudgetIsZero) {
  CKaisenButai& unit = TacticUnit(3, 10, kScoredTactic);
  unit.flags |= kUnitInMelee;  // its own cost is the dearest
  Stand(4);
  Gauge() = 2000;  // budget 1,000
  // The budget of 2,000 - 1,000 = 1,000 is above the dearest cost of 300, so this pass issues and
  // sets the hold to 4.
  GetKaisenAi().SelectTactic(1);
  EXPECT_EQ(GetKaisenAi().tacticHold, 4);
  Gauge() = 1200;  // budget 200: below the cost of 300, while the gauge still pays for it
  // Each pass on the short budget takes one from the hold and still issues, including the pass
  // that brings it to 0. The gauge must stay at 1,200 throughout: a single cost of 300 taken off
  // would leave 900, a budget of 0, and end the hold.
  const std::int32_t holds[] = {3, 2, 1, 0};
  for (const std::int32_t hold : holds) {
    const std::size_t before = TacticCommands().size();
    GetKaisenAi().SelectTactic(1);
    EXPECT_EQ(GetKaisenAi().tacticHold, hold);
    EXPECT_EQ(TacticCommands().size() - before, 1u);
  }
  // The hold is used up and the budget of 200 is still below 300, so this fifth pass issues
  // nothing.
  const std::size_t before = TacticCommands().size();
  GetKaisenAi().SelectTactic(1);
  EXPECT_EQ(TacticCommands().size(), before);

  // A budget of 0 ends the hold at once.
  Gauge() = 2000;
  // An ample budget starts a new hold of 4, so the next step has something to cut short.
  GetKaisenAi().SelectTactic(1);
  ASSERT_EQ(GetKaisenAi().tacticHold, 4);
  Gauge() = 900;  // budget max(0, 900 - 1,000) = 0
  // Counted after the renewing pass, whose own command must not be mistaken for one issued at a
  // budget of 0.
  const std::size_t atZero = TacticCommands().size();
  GetKaisenAi().SelectTactic(1);
  EXPECT_EQ(GetKaisenAi().tacticHold, 0);
  EXPECT_EQ(TacticCommands().size(), atZero);
}

TEST_F(AiTacticsTest, EntriesWithoutAFormulaOrAlreadyActiveOnTheUserScoreNothing) {
  struct Case {
    const char* what;
    std::vector<CSenpou::Effect> effects;
    // The effect kind already running on the user. The value 32 fails the kEffectKinds test below,
    // so no total is set.
    std::uint32_t activeKind;  // 32: none
    bool issued;
  };
  // The last two rows show that a running effect silences its own entry and not the whole tactic.
  // With kind 2 active, a tactic of kinds 2 and 4 still scores through kind 4.
  const Case cases[] = {
      {"kinds 8 to 10 only", {{8, 1000, 0, 20}, {9, 1000, 0, 20}, {10, 1000, 0, 20}}, 32, false},
      {"a self effect already active", {{2, 1000, 0, 20}}, 2, false},
      {"a self effect not yet active", {{2, 1000, 0, 20}}, 4, true},
      {"one entry still to give", {{2, 1000, 0, 20}, {4, 1000, 0, 20}}, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CSenpou& tactic = MakeTactic({.id = 7, .type = 1, .condition = 0, .target = 0, .cost = 100});
    for (std::size_t i = 0; i < c.effects.size(); ++i)
      tactic.SetEffect(static_cast<std::int32_t>(i), c.effects[i]);
    CKaisenButai& unit = TacticUnit(3, 10, 7);
    // Clears the totals so that the case's kind is the one effect that can count as active.
    std::fill(std::begin(unit.effectTotal), std::end(unit.effectTotal), 0);
    if (c.activeKind < kEffectKinds) unit.effectTotal[c.activeKind] = 100;
    const std::size_t before = TacticCommands().size();
    GetKaisenAi().SelectTactic(1);
    EXPECT_EQ(TacticCommands().size() - before, c.issued ? 1u : 0u);
    // Takes the unit off the field so the next case can place index 3 again with fresh data.
    GetUnitManager().RemoveLiveUnit(&unit);
  }
}

// Units flagged kUnitNoAi are passed over, with one exception that needs both the record and the
// officer.
TEST_F(AiTacticsTest, AnExcludedUnitUsesTacticsOnlyAsOfficer353InRecordSix) {
  struct Case {
    const char* what;
    std::int32_t record;  // 0: no prepared battle
    std::int32_t officer;
    bool issued;
  };
  // Each failing row breaks one half of the exception: the right officer without the record, then
  // the right record with officer 352.
  const Case cases[] = {
      {"excluded", 0, 353, false},
      {"excluded in record 6", fixtures::kBattleAiKindSixRecord, 353, true},
      {"another officer in record 6", fixtures::kBattleAiKindSixRecord, 352, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.record != 0) RunPreparedBattle(c.record);
    CKaisenButai& unit = TacticUnit(3, c.officer, kScoredTactic);
    unit.flags |= kUnitNoAi;
    const std::size_t before = TacticCommands().size();
    GetKaisenAi().SelectTactic(1);
    EXPECT_EQ(TacticCommands().size() - before, c.issued ? 1u : 0u);
    GetUnitManager().RemoveLiveUnit(&unit);
    // Cleared after each case, so that a prepared battle does not carry over into the next case or
    // test.
    GetSetupBlock().specialState = 0;
  }
}

// Adds the two special tactics, which are judged by the unit's situation and not by effect
// entries.
class AiSpecialTacticsTest : public AiTacticsTest {
 protected:
  void SetUp() override {
    AiTacticsTest::SetUp();
    // Both tactics have no effects, so their scores cannot come from the entry formulas used for
    // ordinary tactics.
    MakeTactic({.id = 68, .type = 4, .condition = 0, .target = 0, .cost = 100, .effects = {}});
    MakeTactic({.id = 69, .type = 4, .condition = 0, .target = 0, .cost = 100, .effects = {}});
  }
  // A unit engaged through a flank contact with the enemy's commander unit, ready for both
  // special tactics.
  CKaisenButai& Charger() {
    // The enemy stands at column 46 and the unit at column 52 of the same row. The enemy takes
    // index 0, which the qualification test uses to find it again.
    CKaisenButai& enemy = Unit(0, 0, Cells(46, 50));
    // The officer knows no tactic at all, yet 68 and 69 are issued in the tests below: they are
    // not looked up in the officer's list.
    CKaisenButai& unit = TacticUnit(3, 10, -1);
    unit.flags |= kUnitFlagA | kUnitFlagB | kUnitCollisionOnly;
    unit.combatHeat = 32;
    unit.attack = 0;
    Eval(unit).evalB = 1;
    // Creates the contact that makes the enemy a target. It is recorded on both units, in
    // contacts[2] of the attacker and contacts[3] of the engaged one.
    Engage(unit, enemy);
    // Written by hand, because these tests call SelectTactic directly and do not run a whole
    // think. Being the commander qualifies the enemy without regard to its weight.
    GetKaisenAi().sideSummary[0].commanderUnit = &enemy;
    Gauge() = 4000;
    return unit;
  }
};

// Both special tactics qualify here, so the outcome rests on their scores.
TEST_F(AiSpecialTacticsTest, TheChargeOutscoresTheFlankTacticWithTheFullFormulaFile) {
  CKaisenButai& unit = Charger();
  GetKaisenAi().SelectTactic(1);
  const std::vector<KaisenCommand> issued = TacticCommands();
  ASSERT_EQ(issued.size(), 1u);
  EXPECT_EQ(issued[0].argA, 68);
  EXPECT_EQ(issued[0].unit, unit.index);
}

TEST_F(AiSpecialTacticsTest, WithTwelveFormulasTheChargeScoresZeroAndFormula11StillScores) {
  // Runs before the pass, so the charge's formula has no place in the store and its score falls to
  // 0, while index 11 is the last one that fits.
  SmallFormulaStore(fixtures::kBattleAiTwelveFormulas);
  CKaisenButai& unit = Charger();
  GetKaisenAi().SelectTactic(1);
  const std::vector<KaisenCommand> issued = TacticCommands();
  ASSERT_EQ(issued.size(), 1u);
  EXPECT_EQ(issued[0].argA, 69);
  EXPECT_EQ(issued[0].unit, unit.index);
  // The command carries the leader's slot even though the leader's tactic list is empty.
  EXPECT_EQ(issued[0].argB, unit.GetLeaderSlot());
}

TEST_F(AiSpecialTacticsTest, AHaltedUnitDoesNotCharge) {
  CKaisenButai& unit = Charger();
  // Halting rules out 68 alone. The flank tactic 69 still qualifies, so the pass issues a command.
  unit.flags |= kUnitHalted;
  GetKaisenAi().SelectTactic(1);
  const std::vector<KaisenCommand> issued = TacticCommands();
  ASSERT_EQ(issued.size(), 1u);
  EXPECT_EQ(issued[0].argA, 69);
}

}  // namespace

namespace {

TEST_F(AiSpecialTacticsTest, TheSpecialTacticsQualifyTheirTargetsByWeightPowerAndRecord) {
  struct Case {
    const char* what;
    bool commander;
    std::int32_t evalB;  // of the engaged enemy; the enemy side's sum B is 100
    // How far the enemy's power exceeds that of the attacking unit.
    std::int32_t powerAbove;
    std::int32_t record;
    // Whether the contact is marked as frontal; Charger's own contact counts as a flank contact.
    bool frontal;
    std::int32_t expected;  // the tactic issued, -1 none
  };
  // The weight limit is a fifth of sum B: 20 of 100 passes and 19 does not, unless the record is 6
  // or 7. The commander passes even at a weight of 0. A power lead of 100 still allows the charge,
  // 101 leaves tactic 69, and a frontal contact rules out both.
  const Case cases[] = {
      {"a fifth of the enemy's weight", false, 20, 0, 0, false, 68},
      {"less than a fifth", false, 19, 0, 0, false, -1},
      {"less than a fifth in record 6", false, 19, 0, 6, false, 69},
      {"less than a fifth in record 7", false, 19, 0, 7, false, 68},
      {"the commander, 101 stronger", true, 0, 101, 0, false, 69},
      {"the commander, 100 stronger", true, 0, 100, 0, false, 68},
      {"the commander in frontal contact", true, 0, 0, 0, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.record != 0) RunPreparedBattle(c.record);
    CKaisenButai& unit = Charger();
    CKaisenButai& enemy = *GetUnitManager().GetUnit(0);
    KaisenSideSummary& enemySide = GetKaisenAi().sideSummary[0];
    // Charger has just made the enemy the commander, so the weight cases must take that back or
    // the limit would not apply.
    enemySide.commanderUnit = c.commander ? &enemy : nullptr;
    enemySide.sumB = 100;
    Eval(enemy).evalB = c.evalB;
    // Set relative to the unit's own power, so the margin is exact whatever strength the fixture
    // gave it.
    Eval(enemy).power = Eval(unit).power + c.powerAbove;
    // Changes the contact that Engage has just put at the head of the list.
    unit.contacts[2].Head()->payload.flag = c.frontal ? 1 : 0;
    const std::size_t before = TacticCommands().size();
    GetKaisenAi().SelectTactic(1);
    const std::vector<KaisenCommand> issued = TacticCommands();
    if (c.expected < 0) {
      EXPECT_EQ(issued.size(), before);
    } else {
      ASSERT_EQ(issued.size(), before + 1);
      EXPECT_EQ(issued.back().argA, c.expected);
    }
    // Both ends of the contact are cleared before the units go, so neither list keeps an entry for
    // a removed unit.
    unit.contacts[2].Clear();
    enemy.contacts[3].Clear();
    GetUnitManager().RemoveLiveUnit(&unit);
    GetUnitManager().RemoveLiveUnit(&enemy);
    GetSetupBlock().specialState = 0;
  }
}

}  // namespace

namespace {

// Uses small formulas of its own, so the score of each tactic can be worked out by hand from heat
// and enemy count.
TEST_F(AiTacticsTest, AnEntrysFormulaReadsTheBonusOfItsKindAndTheUnitsItAffects) {
  // Formulas 3 (kind 2) and 54 (kind 30) give the bonus (argument slot 4); formula 5
  // (kind 4) the number of affected units (slot 2) times 10.
  fixtures::FormulaFileBuilder file;
  file.Record(3, {fixtures::FormulaValue(0), 4});
  file.Record(5, {fixtures::FormulaOp(3), fixtures::FormulaValue(0), 2, 10});
  file.Record(54, {fixtures::FormulaValue(0), 4});
  file.EndMark();
  ASSERT_TRUE(DefineFormulasFromBytes(file.Bytes().data(),
                                      static_cast<std::uint32_t>(file.Bytes().size())));
  // Slot 0: attack up 40 (bonus 40 x heat / 32); slot 1: kind 30 (bonus 30).
  MakeTactic({.id = 8,
              .type = 1,
              .condition = 0,
              .target = 0,
              .cost = 100,
              .effects = {{2, 1000, 0, 40}}});
  MakeTactic({.id = 9,
              .type = 1,
              .condition = 0,
              .target = 0,
              .cost = 100,
              .effects = {{30, 1000, 0, 1}}});
  // Slot 2: defence down (kind 4) on every enemy: 10 per enemy.
  MakeTactic({.id = 10,
              .type = 1,
              .condition = 0,
              .target = 13,
              .cost = 100,
              .effects = {{4, 1000, 2, 1}}});
  // One tactic for each officer, in the order in which the officers are placed. Tactics 8, 9 and
  // 10 therefore sit in slots 0, 1 and 2, and the expected slot is the tactic number less 8.
  world_.Bushou(20).senpouList = {GetSenpou(8)};
  world_.Bushou(21).senpouList = {GetSenpou(9)};
  world_.Bushou(22).senpouList = {GetSenpou(10)};
  struct Case {
    std::uint16_t heat;
    std::int32_t enemies;
    std::int32_t expected;
  };
  // At heat 16 the attack bonus is 40 x 16 / 32 = 20, so the fixed 30 wins until four enemies
  // raise the third tactic to 4 x 10 = 40.
  const Case cases[] = {
      {32, 0, 8},   // 40 beats 30
      {16, 0, 9},   // 20 loses to 30
      {16, 4, 10},  // 4 enemies: 40 beats 30
      {32, 4, 8},   // 40 ties 40: the first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "heat " << c.heat << ", " << c.enemies << " enemies");
    CKaisenButai& unit = Unit(3, 1, Cells(40, 50), {20, 21, 22});
    unit.combatHeat = c.heat;
    for (std::int32_t i = 0; i < c.enemies; ++i) Unit(10 + i, 0, Cells(60, 40 + 5 * i));
    const std::size_t before = TacticCommands().size();
    GetKaisenAi().SelectTactic(1);
    const std::vector<KaisenCommand> issued = TacticCommands();
    ASSERT_EQ(issued.size(), before + 1);
    EXPECT_EQ(issued.back().argA, c.expected);
    EXPECT_EQ(issued.back().argB, c.expected - 8);  // the slot of its officer
    GetUnitManager().RemoveLiveUnit(&unit);
    // Enemies left standing would be counted as affected units in the next case.
    for (std::int32_t i = 0; i < c.enemies; ++i)
      GetUnitManager().RemoveLiveUnit(GetUnitManager().GetUnit(10 + i));
  }
}

}  // namespace

namespace {

// The bonus each effect kind hands its formula, and the units a kind keeps as affected. The
// probe tactic's only entry is scored by its kind's formula as bonus + 1,000; a second
// officer's tactic scores its entry's parameter (formula 54), so the probe is chosen against
// a parameter of bonus + 1,000 and loses against one more: its bonus is exact. An entry left
// without affected units scores nothing and loses against a parameter of 1.
TEST_F(AiTacticsTest, EachEffectKindHandsItsFormulaTheBonusOfItsRule) {
  constexpr std::int32_t kProbe = 11;
  constexpr std::int32_t kReference = 12;
  // Lifts negative bonuses above 0 so they can be compared as scores: a bonus of -21 becomes 979.
  constexpr std::int32_t kOffset = 1000;
  // Marks a case with no affected unit. It lies well below the lowest real bonus in the table,
  // -50.
  constexpr std::int32_t kSkipped = -kOffset;
  fixtures::FormulaFileBuilder file;
  // Formulas 43 to 53 share one body, so the probe's score differs from its bonus by the same
  // offset whichever of them its kind uses.
  for (std::int32_t formula = 43; formula <= 53; ++formula)
    file.Record(formula, {fixtures::FormulaOp(1), fixtures::FormulaValue(0), 4, kOffset});
  file.Record(54, {fixtures::FormulaValue(0), 3});
  file.EndMark();
  ASSERT_TRUE(DefineFormulasFromBytes(file.Bytes().data(),
                                      static_cast<std::uint32_t>(file.Bytes().size())));
  using Setup = void (*)(CKaisenButai & unit, CKaisenButai & enemy);
  // One row for each rule, with the smallest change to the field that switches the rule on or off.
  struct Case {
    const char* what;
    std::int16_t kind;
    std::int16_t selector;  // 0 the unit itself (target mode 0), 2 the enemies (mode 13)
    std::int16_t value;
    // The lambdas in the table capture nothing, which is what lets them convert to this function
    // pointer type.
    Setup setup;
    std::int32_t bonus;  // kSkipped: no unit is affected
  };
  // Several rows sit on a boundary. A speed of 63 is slow where the baseline of 64 is not, and
  // exactly a quarter of the troops gives 100 where one man fewer gives -50. In other rows the
  // entry's value is scaled: 9 gives 18 out of melee, and 7 on the unit itself gives -21.
  const Case cases[] = {
      {"kind 0, a panicking target", 0, 2, 5, [](auto&, auto& e) { e.panicTime = 10; }, 50},
      {"kind 0, a target in water", 0, 2, 5, [](auto&, auto& e) { e.flags |= kUnitInWater; }, 50},
      {"kind 0, a slow target", 0, 2, 5, [](auto&, auto& e) { e.moveSpeed = 63; }, 50},
      {"kind 0, a calm quick target", 0, 2, 5, [](auto&, auto&) {}, 0},
      {"kind 1 on the enemy, one moved", 1, 2, 7,
       [](auto&, auto& e) { e.previousPosition.x += 100; }, 7},
      {"kind 1 on the enemy, none moved", 1, 2, 7, [](auto&, auto&) {}, 0},
      {"kind 1 on the enemy, the mover panics", 1, 2, 7,
       [](auto&, auto& e) {
         e.previousPosition.x += 100;
         e.panicTime = 10;
       },
       0},
      {"kind 1 on itself", 1, 0, 7, [](auto&, auto&) {}, -21},
      {"kind 11, engaged by an enemy", 11, 0, 1, [](auto& u, auto& e) { Engage(e, u); }, 150},
      {"kind 11, engaged by none", 11, 0, 1, [](auto&, auto&) {}, 0},
      {"kind 13, below a quarter of its troops", 13, 0, 1,
       [](auto& u, auto&) { u.troops = u.maxTroops / 4 - 1; }, -50},
      {"kind 13, a quarter of its troops", 13, 0, 1,
       [](auto& u, auto&) { u.troops = u.maxTroops / 4; }, 100},
      {"kind 21, an enemy near", 21, 0, 1, [](auto& u, auto& e) { Contact(u, 1, e); }, 100},
      {"kind 22, no enemy near", 22, 0, 1, [](auto&, auto&) {}, 0},
      {"kind 23, a target with a loss", 23, 2, 3, [](auto&, auto& e) { e.effectTotal[1] = 100; },
       150},
      {"kind 23, a target with a gain only", 23, 2, 3,
       [](auto&, auto& e) { e.effectTotal[0] = 100; }, kSkipped},
      {"kind 24, a target with a gain", 24, 2, 3, [](auto&, auto& e) { e.effectTotal[0] = 100; },
       150},
      {"kind 24, a target without effects", 24, 2, 3, [](auto&, auto&) {}, kSkipped},
      {"kind 25, out of melee", 25, 0, 9, [](auto&, auto&) {}, 18},
      {"kind 25, in melee", 25, 0, 9, [](auto& u, auto&) { u.flags |= kUnitInMelee; }, 9},
      {"kind 26, a panicking target", 26, 2, 1, [](auto&, auto& e) { e.panicTime = 10; }, 200},
      {"kind 26, a calm target", 26, 2, 1, [](auto&, auto&) {}, kSkipped},
      {"kind 27", 27, 0, 1, [](auto&, auto&) {}, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The target mode follows the entry's selector: mode 0 for the unit itself, mode 13 for the
    // enemies.
    MakeTactic({.id = kProbe,
                .type = 1,
                .condition = 0,
                .target = std::uint8_t(c.selector == 0 ? 0 : 13),
                .cost = 100,
                .effects = {{c.kind, 1000, c.selector, c.value}}});
    world_.Bushou(20).senpouList = {GetSenpou(kProbe)};
    world_.Bushou(21).senpouList = {GetSenpou(kReference)};
    // A bonus of 150 gives 1,150: the probe must win against 1,150 and lose against 1,151. For a
    // skipped case the value is -1, so the loop sees -1 and 0.
    const std::int32_t wins = c.bonus == kSkipped ? -1 : c.bonus + kOffset;
    // The probe against its own score (chosen), then against one more (not chosen).
    for (const std::int32_t reference : {wins, wins + 1}) {
      // A skipped probe has no score to tie with, so the run that expects it to win is left out.
      if (c.bonus == kSkipped && reference == wins) continue;
      SCOPED_TRACE(reference);
      // Rebuilt for each run because its parameter is the score to beat. In a skipped case the
      // reference of 0 is raised to 1, enough to beat an entry that scores nothing.
      MakeTactic({.id = kReference,
                  .type = 1,
                  .condition = 0,
                  .target = 0,
                  .cost = 100,
                  .effects = {{30, std::int16_t(std::max(reference, 1)), 0, 1}}});
      // The probe's officer comes first. At equal scores the first tactic is kept, and the tie run
      // depends on that order.
      CKaisenButai& unit = Unit(3, 1, Cells(40, 50), {20, 21});
      CKaisenButai& enemy = Unit(10, 0, Cells(60, 50));
      // A calm, quick enemy standing still, and no effect running on either.
      for (CKaisenButai* u : {&unit, &enemy}) {
        std::fill(std::begin(u->effectTotal), std::end(u->effectTotal), 0);
        u->panicTime = 0;
        u->moveSpeed = 64;
        u->previousPosition = u->position;
      }
      // Must follow the baseline above, which would otherwise wipe out the panic, movement or
      // effect that the case sets.
      c.setup(unit, enemy);
      const std::size_t before = TacticCommands().size();
      GetKaisenAi().SelectTactic(1);
      const std::vector<KaisenCommand> issued = TacticCommands();
      ASSERT_EQ(issued.size(), before + 1);
      EXPECT_EQ(issued.back().argA, reference == wins ? kProbe : kReference);
      for (CKaisenButai* u : {&unit, &enemy}) {
        // Some setups link the two units through Engage or Contact, and those entries must not
        // reach the next run.
        for (CKaisenButai::ContactList& list : u->contacts) list.Clear();
        GetUnitManager().RemoveLiveUnit(u);
      }
    }
  }
}

// The checks read the queues of both sides, so a command issued for the wrong side would show.
TEST_F(AiTacticsTest, TheSecondThinkerChoosesSideZerosTacticsFromSideZerosGauge) {
  SetSecondKaisenAi(true);
  world_.Bushou(10).senpouList = {GetSenpou(kScoredTactic)};
  CKaisenButai& unit = Unit(2, 0, Cells(40, 50), {10});
  CKaisenAi& second = GetKaisenAi(0);
  // The posture is set on the second thinker itself; the one written by the fixture belongs to the
  // thinker of side 1.
  second.posture[0] = {2, 2};
  GetUnitManager().sideRecord[0].gauge = 0;
  second.SelectTactic(0);  // side 0 cannot pay
  EXPECT_TRUE(Queued(0).empty());
  GetUnitManager().sideRecord[0].gauge = 2000;
  // Side 0 can pay by now, so the empty queue shows that the thinker ignores a call for the other
  // side.
  second.SelectTactic(1);  // not its side
  EXPECT_TRUE(Queued(0).empty());
  second.SelectTactic(0);
  const std::vector<KaisenCommand> issued = Queued(0);
  ASSERT_EQ(issued.size(), 1u);
  EXPECT_EQ(issued[0].unit, unit.index);
  EXPECT_EQ(issued[0].argA, kScoredTactic);
  EXPECT_TRUE(Queued(1).empty());
}

}  // namespace
