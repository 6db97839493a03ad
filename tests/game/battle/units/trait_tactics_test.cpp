// Trait tactics and the tactic tables: an officer's turn, the candidates his traits unlock,
// the keyed choice queued for his block, and every row of the condition and target tables.
#include "game/battle/units/trait_tactics.h"

#include "fixtures/params/param_file_builder.h"
#include "fixtures/world/test_world.h"
#include "game/battle/commands/kaisen_command_queue.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_unit_bucket.h"
#include "game/battle/units/kaisen_butai.h"
#include "game/battle/units/tactic_conditions.h"
#include "game/core/param_table.h"
#include "lib/owinsys/system/random.h"
#include "tests/game/battle/units/battle_field.h"
#include "tests/game/battle/units/tactic_test_data.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using battle_math::IntVec;
using battle_test::BattleField;
using battle_test::MakeTactic;
using battle_test::UnitPlan;

// A cell is 1024 units wide, so cell (20, 20) becomes position (20480, 20480).
constexpr IntVec TraitCells(std::int32_t x, std::int32_t y) { return {x * 1024, y * 1024}; }

class TacticTablesTest : public ::testing::Test {
 protected:
  // The parameters are applied before each test so that every test starts from the same defaults,
  // whatever ran before it.
  void SetUp() override {
    ASSERT_TRUE(field_.Up());
    fixtures::ApplyBattleParams();
    battle_test::SetEffectClasses();
  }
  // Tests change the parameters through Chance and SetParam, and these changes would outlive the
  // fixture. Applying the defaults again keeps them out of later tests.
  void TearDown() override { fixtures::ApplyBattleParams(); }

  CKaisenButai& Place(std::int32_t index, std::int32_t side, IntVec at,
                      std::vector<CBushou*> officers = {}) {
    UnitPlan plan;
    plan.index = index;
    plan.side = side;
    plan.at = at;
    plan.officers = std::move(officers);
    return field_.Place(plan);
  }
  // The contact is written only into the first unit's list; the other unit's contacts stay as they
  // were. A failed assertion leaves just this helper, which is why it returns void.
  static void Engage(CKaisenButai& unit, CKaisenButai& other) {
    auto* node = unit.contacts[2].Take(true);
    ASSERT_NE(node, nullptr);
    node->payload = {&other, 0, 1024, 1, 0};
  }
  // The commands queued for side 0, in order.
  static std::vector<KaisenCommand> Queued() {
    // The commands are copied and stay in the queue, so a second call returns the earlier ones
    // again along with any new ones.
    std::vector<KaisenCommand> out;
    const auto& list = GetKaisenCommandQueue().Commands();
    for (auto* n = list.Head(0); n != nullptr; n = n->next) out.push_back(n->payload);
    return out;
  }

  // Members are built in the order of their declaration and destroyed in reverse, so the world
  // exists before the field and outlives it.
  fixtures::TestWorld world_;
  BattleField field_;
};

// ---- table A

TEST_F(TacticTablesTest, EveryConditionHoldsAndFailsAsItsRowSays) {
  CBushou& own = world_.Bushou(1);
  CBushou& rival = world_.Bushou(2);
  CBushou& adjutant = world_.Bushou(3);
  CKaisenButai& unit = Place(0, 0, TraitCells(20, 20), {&own});
  CKaisenButai& enemy = Place(9, 1, TraitCells(24, 20), {&rival, &adjutant});
  CKaisenButaiManager& manager = field_.Manager();
  // Every row starts from this state, because flags, effects, contacts and parameters set by one
  // row would otherwise decide the next. The base values favour the unit, 50 against 40 in all
  // three figures, but with no contact there is no duel yet.
  const auto reset = [&] {
    unit.flags = kUnitActive;
    unit.panicTime = 0;
    unit.effects.Clear();
    unit.SumEffects();
    unit.contacts[2].Clear();
    unit.troops = unit.maxTroops = 20000;
    manager.lightPreset = 0;
    fixtures::ApplyBattleParams();
    own.tousotsuExp = own.buyuuExp = own.chiryakuExp = 50;
    rival.tousotsuExp = rival.buyuuExp = rival.chiryakuExp = 40;
    adjutant.SetFlagField(1, 1, 0);
  };
  // Rows 1 and 2 use kinds 3 and 2 crosswise: what satisfies the one is the failing state of the
  // other, so neither condition may accept just any effect.
  const auto effect = [&](std::uint16_t kind) {
    unit.AddEffect({kind, 0xFFFF, 100, 10, 0});
    unit.TickEffects(false);
  };
  // The member pointer lets one helper serve all three figures. Only the rival's value changes and
  // the unit's own stays 50, so 49 holds and 50 fails: a tie is not enough. In row 6 a rival at -1
  // fails too, although -1 is below 50.
  const auto duel = [&](std::int16_t CBushou::*exp, std::int16_t rivalValue) {
    rival.*exp = rivalValue;
    Engage(unit, enemy);
  };
  struct Row {
    std::int32_t kind;
    bool leaderSlot;
    std::function<void()> holds;
    std::function<void()> fails;  // null: the condition cannot fail
  };
  // An empty function means that the base state already gives the wanted result, while a null one
  // leaves out the failing half. Row 11 sits right at its limit: half of 20000 is 10000, so 9999
  // troops hold and 10000 do not.
  const Row rows[] = {
      {0, false, [] {}, nullptr},
      {1, true, [&] { effect(3); }, [&] { effect(2); }},
      {2, true, [&] { effect(2); }, [&] { effect(3); }},
      {3, true, [&] { unit.panicTime = 10; }, [] {}},
      {4, true, [&] { duel(&CBushou::tousotsuExp, 49); }, [&] { duel(&CBushou::tousotsuExp, 50); }},
      {5, true, [&] { duel(&CBushou::buyuuExp, 0); }, [&] { duel(&CBushou::buyuuExp, 60); }},
      {6, true, [&] { duel(&CBushou::chiryakuExp, 10); }, [&] { duel(&CBushou::chiryakuExp, -1); }},
      {7, true, [&] { unit.flags |= kUnitFlagA; }, [] {}},
      {8, true, [] {}, [&] { unit.flags |= kUnitFlagB; }},
      {9, true, [&] { unit.flags |= kUnitFlagB; }, [&] { unit.flags |= kUnitFlagA; }},
      {10, true, [] {}, [&] { adjutant.SetFlagField(1, 1, 1); }},
      {11, true, [&] { unit.troops = 9999; }, [&] { unit.troops = 10000; }},
      {12, true, [] {}, [] { SetParam(ParamId::KAISEN_TOKUSEI_INTERVAL, 0); }},
      {13, true, [&] { manager.lightPreset = 2; }, [&] { manager.lightPreset = 3; }},
      {14, true, [] {}, nullptr},
  };
  // A condition added to the table without a row here fails at once instead of going untested.
  ASSERT_EQ(std::size(rows), std::size_t{kTacticConditionKinds});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kind);
    reset();
    row.holds();
    EXPECT_NE(RunTacticCondition(row.kind, manager, unit, row.leaderSlot), 0);
    if (row.fails) {
      // The base state is restored between the halves as well, or what holds() set up would still
      // be in force when the failing case is tried.
      reset();
      row.fails();
      EXPECT_EQ(RunTacticCondition(row.kind, manager, unit, row.leaderSlot), 0);
    }
  }
  reset();
  EXPECT_EQ(RunTacticCondition(14, manager, unit, false), 0);  // an adjutant's trait
  // The kinds run from 0 to 14, so 15 and -1 are the nearest values outside. Both must yield 0 and
  // not read past the table.
  EXPECT_EQ(RunTacticCondition(15, manager, unit, true), 0);
  EXPECT_EQ(RunTacticCondition(-1, manager, unit, true), 0);
}

TEST_F(TacticTablesTest, DuelsFailAgainstNobodyAndAgainstInvalidLeaders) {
  CBushou& own = world_.Bushou(1);
  own.tousotsuExp = 50;
  CKaisenButai& unit = Place(0, 0, TraitCells(20, 20), {&own});
  CKaisenButai& leaderless = Place(9, 1, TraitCells(24, 20));
  CKaisenButaiManager& manager = field_.Manager();
  EXPECT_EQ(RunTacticCondition(4, manager, unit, true), 0);  // nobody engaged
  Engage(unit, leaderless);
  EXPECT_EQ(RunTacticCondition(4, manager, unit, true), 0);  // only an invalid leader
  CKaisenButai& rival = Place(10, 1, TraitCells(24, 24), {&world_.Bushou(2)});
  // A value of 0 still belongs to a valid leader, and 50 beats it. What ruled out the unit before
  // was having no leader, not having a low figure.
  world_.Bushou(2).tousotsuExp = 0;
  // The leaderless contact stays in the list, so this also shows that one valid rival among the
  // contacts is enough for the condition to hold.
  Engage(unit, rival);
  EXPECT_NE(RunTacticCondition(4, manager, unit, true), 0);
}

TEST_F(TacticTablesTest, TheTacticsConditionIsItsUseCondition) {
  CKaisenButai& unit = Place(0, 0, TraitCells(20, 20), {&world_.Bushou(1)});
  // Condition 3 is the panic row of the table above. It fails for a fresh unit and holds as soon
  // as panicTime is 1.
  const CSenpou& panicOnly = MakeTactic({.id = 7, .type = 0, .condition = 3});
  EXPECT_EQ(CheckTacticCondition(field_.Manager(), unit, panicOnly, true), 0);
  unit.panicTime = 1;
  EXPECT_NE(CheckTacticCondition(field_.Manager(), unit, panicOnly, true), 0);
}

// ---- table B

TEST_F(TacticTablesTest, EveryTargetSelectorCollectsItsUnitsInLiveListOrder) {
  // The unit faces +x; its leader block stands behind its centre and the ahead point lies
  // about four cells in front of it.
  CKaisenButai& u = Place(0, 0, TraitCells(20, 20), {&world_.Bushou(1)});
  CKaisenButai& f1 = Place(1, 0, TraitCells(24, 21));  // near and ahead
  CKaisenButai& f2 = Place(2, 0, TraitCells(13, 20));  // near, behind
  CKaisenButai& f3 = Place(3, 0, TraitCells(70, 90));  // far
  CKaisenButai& gone = Place(4, 0, TraitCells(21, 23));
  // This unit stands close enough to be picked, yet it appears in none of the lists below, since
  // it is out of play.
  gone.flags |= kUnitOutOfPlay;
  CKaisenButai& e1 = Place(9, 1, TraitCells(25, 19));   // near and ahead
  CKaisenButai& e2 = Place(10, 1, TraitCells(12, 23));  // near, behind
  CKaisenButai& e3 = Place(11, 1, TraitCells(26, 21));  // near and ahead, concealed
  CKaisenButai& e4 = Place(12, 1, TraitCells(90, 90));  // far
  // Concealed from the other side, e3 is also missing from every list, although it is both near
  // and ahead.
  e3.flags |= kUnitConcealed;
  Engage(u, e1);
  Engage(u, e2);

  using List = std::vector<const CKaisenButai*>;
  // The order counts as well as the members. In rows 4, 7 and 14 the unit itself follows the
  // enemies, while in rows 2, 5, 11 and 12 it comes first, as in the live list. Row 8 holds only
  // f1: the unit is not its own friend ahead.
  const List expected[kTacticTargetKinds] = {
      /* 0 */ {&u},
      /* 1 */ {&e1, &e2},
      /* 2 */ {&u, &f1, &f2, &e1, &e2},
      /* 3 */ {&f1, &e1},
      /* 4 */ {&e1, &e2, &u},
      /* 5 */ {&u, &f1, &f2},
      /* 6 */ {&e1, &e2},
      /* 7 */ {&e1, &e2, &u},
      /* 8 */ {&f1},
      /* 9 */ {&e1},
      /* 10 */ {&e1},
      /* 11 */ {&u, &f1, &f2, &f3, &e1, &e2, &e4},
      /* 12 */ {&u, &f1, &f2, &f3},
      /* 13 */ {&e1, &e2, &e4},
      /* 14 */ {&e1, &e2, &e4, &u},
  };
  for (std::int32_t kind = 0; kind < kTacticTargetKinds; ++kind) {
    SCOPED_TRACE(kind);
    // Each selector gets a bucket of its own, so a list holds the units of one kind only.
    KaisenUnitBucket bucket;
    EXPECT_TRUE(SelectTacticTargets(field_.Manager(), kind, u, bucket));
    List got;
    for (auto* n = bucket.Head(); n != nullptr; n = n->next) got.push_back(n->payload);
    EXPECT_EQ(got, expected[kind]);
  }
  // Kind 15 is the first one past the table and is reported by the return value.
  KaisenUnitBucket none;
  EXPECT_FALSE(SelectTacticTargets(field_.Manager(), 15, u, none));
}

TEST_F(TacticTablesTest, ASideOneUnitSeesItsOwnConcealedFriends) {
  CKaisenButai& u = Place(9, 1, TraitCells(20, 20), {&world_.Bushou(1)});
  CKaisenButai& hidden = Place(10, 1, TraitCells(23, 20));
  hidden.flags |= kUnitConcealed;
  KaisenUnitBucket bucket;
  // Selector 8 collects the friends ahead. In the test above a concealed unit of side 1 was left
  // out for a unit of side 0; here the one asking is on side 1 itself, so the unit is found.
  SelectTacticTargets(field_.Manager(), 8, u, bucket);
  // The count is asserted fatally because the next line reads the head, which would be null in an
  // empty bucket.
  ASSERT_EQ(bucket.Count(), 1u);
  EXPECT_EQ(bucket.Head()->payload, &hidden);
}

// ---- trait tactics

class TraitTacticsTest : public TacticTablesTest {
 protected:
  // An officer is on turn when his number plus the tick is a multiple of the period. 300 meets
  // this at tick 0, and 299 only at tick 1.
  static constexpr std::int32_t kOfficer = 300;  // on turn at tick 0 with the default period
  static constexpr std::int32_t kTrait = 40;

  void SetUp() override {
    // The base comes first: it brings up the field and the parameters that the trait tactics are
    // tried against.
    TacticTablesTest::SetUp();
    officer_ = &world_.Bushou(kOfficer);
    officer_->SetTokusei(kTrait, 1);
  }
  // The whole set is applied again with only the chance changed, so a later call replaces an
  // earlier one within the same test.
  static void Chance(std::int32_t percent) {
    fixtures::BattleParams params;
    params.traitChance = percent;
    fixtures::ApplyBattleParams(params);
  }
  // Type 3 marks a trait tactic, and target 0 is the unit that uses it, as in the first row of the
  // target table.
  static void TraitTactic(std::int32_t id, std::int8_t condition, std::uint8_t trait = kTrait) {
    MakeTactic({.id = id, .type = 3, .condition = condition, .target = 0, .trait = trait});
  }
  std::vector<std::int32_t> PostedTactics() {
    std::vector<std::int32_t> ids;
    for (const KaisenCommand& c : Queued()) {
      EXPECT_EQ(c.kind, static_cast<std::uint8_t>(KaisenCommandKind::kUseTactic));
      ids.push_back(c.argA);
    }
    return ids;
  }

  CBushou* officer_ = nullptr;
};

TEST_F(TraitTacticsTest, AnOfficerOnHisTurnQueuesOneOfHisTraitTactics) {
  Chance(100);
  TraitTactic(10, 0);
  CKaisenButai& unit = Place(0, 0, TraitCells(20, 20), {officer_});
  UseTraitTactics(field_.Manager());
  const std::vector<KaisenCommand> queued = Queued();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].unit, unit.index);
  EXPECT_EQ(queued[0].argA, 10);
  EXPECT_EQ(queued[0].argB, 0);  // the officer's slot
}

TEST_F(TraitTacticsTest, AQueuedTraitTacticTakesEffectAtTheNextDispatch) {
  Chance(100);
  MakeTactic({.id = 10,
              .type = 3,
              .condition = 0,
              .target = 0,
              .cost = 400,
              .trait = kTrait,
              .effects = {{2, 1000, 0, 25}}});
  CKaisenButai& unit = Place(0, 0, TraitCells(20, 20), {officer_});
  // With a base of 1000 the effect's level of 25 reads directly as a percentage: 1000 + 250 =
  // 1250. The gauge starts at 1000 as well and pays the cost of 400, which leaves 600.
  unit.combatBase = 1000;
  field_.Manager().sideRecord[0].gauge = 1000;
  UseTraitTactics(field_.Manager());
  // Choosing a tactic only queues it. Until the dispatch the unit has neither the effect nor the
  // higher attack.
  EXPECT_FALSE(unit.IsEffectActive(2));
  GetKaisenCommandQueue().Dispatch();
  EXPECT_EQ(GetKaisenCommandQueue().Pending(0), 0u);
  EXPECT_EQ(unit.EffectLevel(2), 25);
  EXPECT_EQ(unit.attack, 1250);
  EXPECT_EQ(field_.Manager().sideRecord[0].gauge, 600);
}

TEST_F(TraitTacticsTest, AnOfficerHasHisTurnOncePerPeriod) {
  Chance(100);
  TraitTactic(10, 0);
  Place(0, 0, TraitCells(20, 20), {&world_.Bushou(299)});
  world_.Bushou(299).SetTokusei(kTrait, 1);
  CKaisenButaiManager& manager = field_.Manager();
  UseTraitTactics(manager);  // tick 0: 299 is not on turn
  EXPECT_TRUE(Queued().empty());
  // The running battle's tick also tries the trait tactics: 299 is still not on turn then.
  const battle_test::ScopedSceneState running;
  manager.Tick();
  ASSERT_EQ(manager.TickCounter(), 1u);
  // The manager's tick may queue commands of its own, so the test counts the increase and not the
  // total.
  const std::uint32_t before = GetKaisenCommandQueue().Pending(0);
  UseTraitTactics(manager);  // tick 1: 299 + 1 = 300
  EXPECT_EQ(GetKaisenCommandQueue().Pending(0), before + 1);
}

TEST_F(TraitTacticsTest, TheChoiceIsKeyedByTheTickAndTheOfficer) {
  Chance(100);
  // The four ids follow one another, so a draw from 0 to 3 added to 10 names the chosen tactic
  // directly.
  for (std::int32_t id : {10, 11, 12, 13}) TraitTactic(id, 0);
  Place(0, 0, TraitCells(20, 20), {officer_});
  UseTraitTactics(field_.Manager());
  // The tick has not advanced between the calls, so the key is the same and so is the choice. A
  // draw from a running random sequence could differ here.
  UseTraitTactics(field_.Manager());
  const std::vector<std::int32_t> posted = PostedTactics();
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0], posted[1]);
  EXPECT_EQ(posted[0], 10 + RandomKeyed(4, 1, 0, kOfficer, 0, 0));
}

TEST_F(TraitTacticsTest, TheCandidatesNeedTypeThreeTheTraitAndTheCondition) {
  // At 100 percent the chance refuses nobody, so an empty queue can only come from the candidates
  // being turned down.
  Chance(100);
  TraitTactic(10, 0, 41);                                              // a trait he lacks
  TraitTactic(11, 0, 250);                                             // no trait
  MakeTactic({.id = 12, .type = 1, .condition = 0, .trait = kTrait});  // not a trait tactic
  TraitTactic(13, 3);                                                  // needs a panic
  // Ids 66 and 67 have the right type, trait and condition and still must not be queued.
  TraitTactic(66, 0);
  TraitTactic(67, 0);
  Place(0, 0, TraitCells(20, 20), {officer_});
  UseTraitTactics(field_.Manager());
  EXPECT_TRUE(Queued().empty());
}

TEST_F(TraitTacticsTest, TheChanceAdmitsAllOfAnOfficersTacticsOrNone) {
  TraitTactic(10, 0);
  Place(0, 0, TraitCells(20, 20), {officer_});
  // The officer's draw at tick 0: a chance at it refuses, one above admits.
  const std::int32_t draw = RandomKeyed(100, 1, 0, kOfficer, 0, 0);
  // A tactic is admitted when the draw is below the chance: a draw of 37 is refused at 37 and
  // admitted at 38. Both calls fall in the same tick, so they compare the same draw.
  Chance(draw);
  UseTraitTactics(field_.Manager());
  EXPECT_TRUE(Queued().empty());
  Chance(draw + 1);
  UseTraitTactics(field_.Manager());
  EXPECT_EQ(PostedTactics(), std::vector<std::int32_t>{10});
}

TEST_F(TraitTacticsTest, AnOpeningTacticGoesFirstWhateverThePercentage) {
  TraitTactic(10, 0);
  // Condition 12 makes this the opening tactic. Its id lies between two ordinary ones, so being
  // first or last in the table cannot explain the choice.
  TraitTactic(20, 12);
  TraitTactic(30, 0);
  Place(0, 0, TraitCells(20, 20), {officer_});
  // At 0 percent the ordinary tactics are shut out, and at 100 all three are open. Getting 20 both
  // times shows that the opening tactic skips the chance and also goes before the others.
  Chance(0);
  UseTraitTactics(field_.Manager());
  Chance(100);
  UseTraitTactics(field_.Manager());
  EXPECT_EQ(PostedTactics(), (std::vector<std::int32_t>{20, 20}));
}

TEST_F(TraitTacticsTest, ALeaderOnlyTacticIsNotAnAdjutantsAndABlockWithoutFiguresIsSkipped) {
  Chance(100);
  TraitTactic(10, 14);
  // The officer is second in the list and so takes slot 1, an adjutant's place, where condition 14
  // fails.
  CKaisenButai& unit = Place(0, 0, TraitCells(20, 20), {&world_.Bushou(5), officer_});
  UseTraitTactics(field_.Manager());
  EXPECT_TRUE(Queued().empty());

  // Writing record 10 again with condition 0 removes the first obstacle, so the second empty queue
  // is due to the missing figures alone.
  TraitTactic(10, 0);
  CKaisenSubUnit* block = unit.OfficerSlot(1);
  while (block->RemoveFigure(false) != 0) {}
  UseTraitTactics(field_.Manager());
  EXPECT_TRUE(Queued().empty());
}

TEST_F(TraitTacticsTest, UnitsOutOfPlayUseNoTraitTactics) {
  Chance(100);
  TraitTactic(10, 0);
  CKaisenButai& unit = Place(0, 0, TraitCells(20, 20), {officer_});
  unit.flags |= kUnitOutOfPlay;
  UseTraitTactics(field_.Manager());
  EXPECT_TRUE(Queued().empty());
}

}  // namespace
