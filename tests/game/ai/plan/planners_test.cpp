// The planners of the strategy turn: officer transfers (the opening period by setting 4, the
// front-line source rule, the player's permission), the scripted successions (year,
// scenario kind, the clan's repeatable delay, kin) and the tie breaks (a vassal's power and
// the third year of play).
#include "game/ai/plan/scripted_succession_planner.h"
#include "game/ai/plan/tie_break_planner.h"
#include "game/ai/plan/transfer_planner.h"

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/test_world.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/meirei_registry.h"
#include "game/world/orders/kinds/officer_moves.h"
#include "game/world/rules/lifecycle/officer_death.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "lib/owinsys/system/random.h"
#include "tests/game/world/rules/bushou_rules_world.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Setting index written when a test changes option 4; the fixture puts the whole options object
// back afterwards.
constexpr std::int32_t kPlanOption4Setting = 14;
// Lord and heir share this value and so count as kin; the not-kin case uses the value plus one.
constexpr std::int16_t kPlanLineage = 7;

// Reads the planner's result from the world's order registry. The pointers stay the registry's, so
// callers may look at them but must not delete them.
std::vector<CMeireiIdou*> TransferOrders() {
  std::vector<CMeireiIdou*> found;
  GetWorld()->GetMeireiRegistry()->ForEach([&](CMeirei* order) {
    // The kind check is what makes the downcast below valid, because the registry hands out
    // base-class pointers.
    if (order != nullptr && order->GetKind() == CMeireiIdou::kKind)
      found.push_back(static_cast<CMeireiIdou*>(order));
  });
  return found;
}

// Clan 1's lord corps holds base 100 (lord 90 and the officers added) and the empty base 102;
// clan 2 has corps 20 at base 200.
class PlannerTest : public ::testing::Test, public rules_test::BushouRulesWorld {
 protected:
  // The initialiser list saves the options before the body changes option 4. death_ is declared
  // ahead of previousDeath_, so it already exists when its address is installed and the former
  // rules are kept.
  PlannerTest()
      : BushouRulesWorld(true),
        savedOptions_(CSystemConfig::GetInstance().GetOptions()),
        previousDeath_(SetDeathRules(&death_)) {
    empty_ = MakeBase(102, corpsA);
    for (CSeiryoku* clan : {clanA, clanB}) world_.CorpsOf(clan)->SetSeiryoku(nullptr);
    world_.SetSeiryokuInPlay({clanA, clanB});
    SetSetting4(1);
  }
  // Runs before the members are destroyed, so the global death rules stop pointing at death_ while
  // it is still alive.
  ~PlannerTest() override {
    SetDeathRules(previousDeath_);
    CSystemConfig::GetInstance().SetOptions(savedOptions_);
  }
  static void SetSetting4(std::int32_t s) { Options().SetSetting2(kPlanOption4Setting, s); }
  CGameState& State() { return world_.GameState(); }
  // Sets the front-line flag by hand and clears the pending refresh with it, so that the value
  // stands as written.
  static void SetFrontLineNow(CKyoten* base) {
    base->SetFlag(23, 1);
    base->SetRefreshPending(false);
  }

  CSystemOptions savedOptions_;
  CDeathRules death_;
  IDeathRules* previousDeath_;
  fixtures::ParamOverride params_;
  CKyoten* empty_ = nullptr;
};

struct OpeningPeriodCase {
  std::int32_t setting, elapsed;
  bool moves;
};

class TransferOpeningPeriodTest : public PlannerTest,
                                  public ::testing::WithParamInterface<OpeningPeriodCase> {};

// With the parameter at 60 days, setting 0 triples the period to 180, setting 1 doubles it to 120,
// setting 3 leaves it at 60 and setting 2 has none. The last day is exclusive: at setting 1, day
// 119 moves nobody and day 120 does.
TEST_P(TransferOpeningPeriodTest, NoOfficerMovesInTheOpeningPeriodScaledBySetting4) {
  const OpeningPeriodCase& c = GetParam();
  params_.Set(ParamId::ALGO_H07_IDOU_NG_PERIOD, 60);
  // Two officers beside the lord give the base generals to spare, so a missing order can only come
  // from the opening period.
  Serve(94, baseA);
  Serve(95, baseA);
  SetSetting4(c.setting);
  State().ElapsedDays = c.elapsed;
  AiPlanIdou(corpsA);
  const std::vector<CMeireiIdou*> orders = TransferOrders();
  ASSERT_EQ(orders.size(), c.moves ? 1u : 0u);
  if (c.moves) {
    // front() is reached only when the size assertion above has passed, since a failed ASSERT
    // leaves the test.
    EXPECT_EQ(orders[0]->Targets().front().GetKyotenRaw(), empty_);
  }
}

// Each period is tested on its last closed day and its first open one; setting 2 needs only day 0.
INSTANTIATE_TEST_SUITE_P(
    BySetting, TransferOpeningPeriodTest,
    ::testing::Values(OpeningPeriodCase{0, 179, false}, OpeningPeriodCase{0, 180, true},
                      OpeningPeriodCase{1, 119, false}, OpeningPeriodCase{1, 120, true},
                      OpeningPeriodCase{2, 0, true}, OpeningPeriodCase{3, 59, false},
                      OpeningPeriodCase{3, 60, true}));

// The lord starts as the base's only general, so nothing may leave. Officer 94 makes two, and
// exactly one order follows, which leaves one behind. The first call adds no order, so the final
// count belongs to the second call alone.
TEST_F(PlannerTest, AFrontLineBaseGivesUpAGeneralOnlyWhenItKeepsOne) {
  State().ElapsedDays = 1000;
  SetFrontLineNow(baseA);
  AiPlanIdou(corpsA);
  EXPECT_TRUE(TransferOrders().empty()) << "one general at a front-line base";
  Serve(94, baseA);
  AiPlanIdou(corpsA);
  EXPECT_EQ(TransferOrders().size(), 1u);
}

// corpsA is the player's own corps and corpsA2 the other one. Between the two calls only
// permission index 1 changes, so the order that appears is due to it and not to the officers, the
// bases or the date.
TEST_F(PlannerTest, APlayersOtherCorpsTransfersOnlyWithItsSecondPermission) {
  State().ElapsedDays = 1000;
  clanA->SetPlayer(true);
  State().SetPlayerGundan(corpsA);
  // An empty base in the same corps gives the transfer somewhere to go.
  CKyoten* other = MakeBase(103, corpsA2);
  Serve(94, baseA2);
  Serve(95, baseA2);
  corpsA2->SetDelegated(1, false);
  AiPlanIdou(corpsA2);
  EXPECT_TRUE(TransferOrders().empty());
  corpsA2->SetDelegated(1, true);
  AiPlanIdou(corpsA2);
  const std::vector<CMeireiIdou*> orders = TransferOrders();
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0]->Targets().front().GetKyotenRaw(), other);
}

// ---- scripted successions ----------------------------------------------------------------

class ScriptedSuccessionTest : public PlannerTest {
 protected:
  // Builds a pair that meets the succession's conditions on kin, service and house code, leaving
  // the year, the scenario kind and the delay for each test to choose.
  ScriptedSuccessionTest() {
    lord_ = Serve(143, baseA);
    heir_ = Serve(144, baseA);
    lord_->SetLineage(kPlanLineage);
    heir_->SetLineage(kPlanLineage);
    clanA->SetHouseCode(22);
    clanA->SetDaimyou(lord_);
    // The keyed draw gives 0 to 6, hence a delay of 90 to 270 days in steps of 30; a draw of 4
    // gives (4 + 3) * 30 = 210. The arguments must match the planner's own draw, or the tests that
    // check the exact day fail.
    delay_ = (RandomKeyed(7, 72000, clanA->GetIndex(), 0, 0, 0) + 3) * 30;
  }
  // The date and the elapsed days are set independently and need not agree, which lets a test vary
  // the year while holding the delay still.
  void At(std::int32_t year, std::int32_t elapsed) {
    CGameDate today;
    today.Set(year, 5, 10, 8);
    State().CurrentDate.Assign(today);
    State().ElapsedDays = elapsed;
  }

  CBushou* lord_ = nullptr;
  CBushou* heir_ = nullptr;
  std::int32_t delay_ = 0;
};

struct SuccessionCase {
  std::int32_t year;
  std::int32_t daysAfterDelay;  // elapsed days less the clan's delay
  std::int32_t scenarioKind;
  bool handsOver;
};

class ScriptedSuccessionTimingTest : public ScriptedSuccessionTest,
                                     public ::testing::WithParamInterface<SuccessionCase> {};

// Each case runs the planner once at a day counted from the clan's delay, so -1 is the last day
// too early and 0 the first that counts.
TEST_P(ScriptedSuccessionTimingTest, TheLordHandsOverFromTheYearAfterTheClansOwnDelay) {
  const SuccessionCase& c = GetParam();
  EXPECT_GE(delay_, 90);
  EXPECT_LE(delay_, 270);
  At(c.year, delay_ + c.daysAfterDelay);
  State().PlayMode = c.scenarioKind;
  AiPlanScripted(corpsA);
  EXPECT_EQ(clanA->GetDaimyou(), c.handsOver ? heir_ : lord_);
}

// Kind 0 waits for 1562 even 500 days past the delay. Kinds 2 and 5 already hand over in 1561,
// kind 3 does not, and the last row shows that kind 5 still has to wait out the delay.
INSTANTIATE_TEST_SUITE_P(
    ByYearAndKind, ScriptedSuccessionTimingTest,
    ::testing::Values(SuccessionCase{1561, 500, 0, false}, SuccessionCase{1562, -1, 0, false},
                      SuccessionCase{1562, 0, 0, true}, SuccessionCase{1561, 0, 2, true},
                      SuccessionCase{1561, 0, 5, true}, SuccessionCase{1561, 0, 3, false},
                      SuccessionCase{1562, -1, 5, false}));

// The clan's delay is drawn from its id and the game alone: whatever the random state the
// game's other draws left, the lord hands over on the same day.
class ScriptedSuccessionDelayTest : public ScriptedSuccessionTest,
                                    public ::testing::WithParamInterface<std::uint32_t> {
 protected:
  // The random state is global, so it is put back for later tests. The member initialiser below
  // saves it before the test body seeds it.
  ~ScriptedSuccessionDelayTest() override { SetRandomState(savedRandom_); }
  std::uint32_t savedRandom_ = GetRandomState();
};

// delay_ was computed in the fixture before the seed is set here. The handover still falls exactly
// on that day, although the state is reseeded, drawn from seven times and drawn from again between
// the two calls.
TEST_P(ScriptedSuccessionDelayTest, TheClansDelayIsTheSameWhateverTheRandomState) {
  SetRandomState(GetParam());
  for (std::int32_t i = 0; i < 7; ++i) RandomNext();
  At(1562, delay_ - 1);
  AiPlanScripted(corpsA);
  EXPECT_EQ(clanA->GetDaimyou(), lord_);
  RandomNext();
  At(1562, delay_);
  AiPlanScripted(corpsA);
  EXPECT_EQ(clanA->GetDaimyou(), heir_);
}

INSTANTIATE_TEST_SUITE_P(ByRandomState, ScriptedSuccessionDelayTest,
                         ::testing::Values(1u, 12345u, 0xDEADBEEFu));

// One condition is broken at a time and mended before the next, so each refusal has a single
// cause. The last call, with everything mended, shows that the year and the delay were never the
// obstacle.
TEST_F(ScriptedSuccessionTest, AnHeirWhoIsNoServingKinOrALordElsewhereWaits) {
  At(1570, 1000);
  heir_->SetLineage(kPlanLineage + 1);
  AiPlanScripted(corpsA);
  EXPECT_EQ(clanA->GetDaimyou(), lord_) << "not kin";
  heir_->SetLineage(kPlanLineage);
  heir_->SetStatus(BushouStatus::Ronin);
  AiPlanScripted(corpsA);
  EXPECT_EQ(clanA->GetDaimyou(), lord_) << "not serving";
  heir_->SetStatus(BushouStatus::General);
  clanA->SetHouseCode(23);
  AiPlanScripted(corpsA);
  EXPECT_EQ(clanA->GetDaimyou(), lord_) << "another house";
  clanA->SetHouseCode(22);
  AiPlanScripted(corpsA);
  EXPECT_EQ(clanA->GetDaimyou(), heir_);
}

// ---- tie breaks --------------------------------------------------------------------------

class TieBreakTest : public PlannerTest {
 protected:
  // With these two bases no longer main castles and the other power parameter at 0, the clan's
  // power equals the main-castle parameter, so a test sets the power directly through it.
  TieBreakTest() {
    world_.SetHonjou(baseA2, false);
    world_.SetHonjou(empty_, false);
    params_.Set(ParamId::GAIKOU_H07_KOKURYOKU_SHIJOU, 0);
    clanA->SetSuzerain(clanB);
    CGameDate start;
    start.Set(1560, 1, 1, 0);
    State().SetStartDate(start);
  }
  // Days of play since the start date.
  void Played(std::int32_t days) {
    // Going through a day number carries the count over month and year ends. The base date must
    // equal the start date set in the constructor, or the days played would be off.
    CGameDate today;
    today.Set(1560, 1, 1, 0);
    today.FromDays(today.ToDays() + days);
    State().CurrentDate.Assign(today);
  }
  // The message shows on the suzerain's side, in its relation entry for the vassal; -1 means that
  // no negotiation is waiting.
  bool BreakSent() const { return clanB->GetRelation(clanA->GetIndex())->negotiationKind != -1; }
};

// Both limits are inclusive and both must be met: 1200 on day 720 breaks the tie, while 1199 does
// not even on day 2000.
TEST_F(TieBreakTest, AVassalOfPower1200RenouncesItsSuzerainFromDay720) {
  const struct {
    std::int32_t power, days;
    bool breaks;
  } cases[] = {{1200, 719, false}, {1200, 720, true}, {1199, 720, false}, {1199, 2000, false}};
  for (const auto& c : cases) {
    // All rows share one world, so the break sent in the second row would otherwise still be seen
    // in the third.
    clanB->GetRelation(clanA->GetIndex())->negotiationKind = -1;
    params_.Set(ParamId::GAIKOU_H07_KOKURYOKU_HONJOU, c.power);
    Played(c.days);
    AiPlanJuuzokuHaki(corpsA);
    EXPECT_EQ(BreakSent(), c.breaks) << c.power << " " << c.days;
  }
}

// Power 5000 and day 1000 are well past both limits, so only the choice of corps can stop the
// break.
TEST_F(TieBreakTest, OnlyTheLordsCorpsBreaks) {
  params_.Set(ParamId::GAIKOU_H07_KOKURYOKU_HONJOU, 5000);
  Played(1000);
  AiPlanJuuzokuHaki(corpsA2);
  EXPECT_FALSE(BreakSent());
  AiPlanJuuzokuHaki(corpsA);
  EXPECT_TRUE(BreakSent());
}

}  // namespace
