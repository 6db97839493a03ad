// Officer growth: the four single-ability grants, the castle lords' grant, the bonus growth of
// trait 21 and the batch report of acquired traits, on the two-clan rules world with clan 1
// as the player's clan (corps 10 its lord corps).
#include "game/world/rules/officers/bushou_growth.h"

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "game/world/officers/tokusei.h"
#include "game/world/records/koudou_log.h"
#include "game/world/rules/officers/ability_reports.h"
#include "game/world/rules/officers/growth_formulas.h"
#include "game/world/sim_presentation.h"
#include "game/world/world.h"
#include "tests/game/world/rules/bushou_rules_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr std::int32_t kGrowthTestTrait = 30;
constexpr std::int32_t kGrowthTestBonusTrait = 21;

// The fixture strips the world down to officer 50 with no traits and all four counters at zero, so
// that a test sees only the growth it sets up itself.
class BushouGrowthTest : public ::testing::Test, public rules_test::BushouRulesWorld {
 protected:
  BushouGrowthTest() {
    clanA->SetPlayer(true);
    world_.GameState().PlayerGundan = corpsA;
    // Traits, their conditions and growth profile 0 are emptied so that no trait from the world's
    // data can be acquired or add a bonus. OfferTraitAtLeadership and HoldBonusTrait then fill in
    // just what a test needs.
    for (std::int32_t id = 0; id < kTokuseiCount; ++id) world_.World().GetTokusei(id)->Reset();
    for (std::int32_t id = 0; id < 44; ++id) world_.World().GetTokuseiJouken(id)->Reset();
    world_.World().GetTokuseiProfile(0)->Reset();
    officer_ = Serve(50, baseA);
    officer_->ClearTokusei();
    officer_->tokuseiProfile = 0;
    for (std::int16_t* counter : Counters(officer_)) *counter = 0;
    // The gain equals the amount: no bonus, g = 100 at every counter, and the limit set
    // 100 above the ability by each test (LimitAbove).
    params_.Set(ParamId::SEICHOU_EXP_EXTRA_CHUUSEI, 0);
    params_.Set(ParamId::SEICHOU_EXP_EXTRA_GLOW_MIN, 100);
    // The headless presentation is shared by all tests, so it is cleared before and after each
    // one; otherwise sounds and messages of an earlier test would be counted.
    GetHeadlessPresentation().Clear();
  }
  ~BushouGrowthTest() override { GetHeadlessPresentation().Clear(); }

  // The order is that of the ability rows 0 to 3 used by GiveBushouExp, FindGrowableAbility and
  // GiveTokuseiBonusGrowth. Changing it would shift the expected rows in the tests below.
  static std::vector<std::int16_t*> Counters(CBushou* officer) {
    return {&officer->tousotsuExp, &officer->buyuuExp, &officer->chiryakuExp, &officer->seijiExp};
  }
  // The gain is (limit - ability) x amount x g / 10000. With the limit 100 above the ability and g
  // = 100, an amount of 10 gives 100 x 10 x 100 / 10000 = 10.
  void LimitAbove(std::int32_t ability) {
    params_.Set(ParamId::SEICHOU_EXP_EXTRA_LIMIT_PARAM, ability + 100);
  }
  // Trait 30, offered to growth type 0 once leadership growth reaches lea hundreds.
  void OfferTraitAtLeadership(std::int32_t lea) {
    CTokusei* trait = world_.World().GetTokusei(kGrowthTestTrait);
    world_.MakeTokuseiValid(trait);
    trait->category = 4;
    trait->tier = 1;
    CTokuseiJouken* need = world_.World().GetTokuseiJouken(2);
    // The condition counts in hundreds: 20 asks for a counter of 2000.
    need->minLea = static_cast<std::int8_t>(lea);
    // The other three minimums are zero so that leadership growth alone decides.
    need->minVal = need->minInt = need->minPol = 0;
    need->femaleOnly = 0;
    CTokuseiProfile* profile = world_.World().GetTokuseiProfile(0);
    std::snprintf(profile->name, sizeof profile->name, "Growth");
    // The 2 is the index of the condition record filled in above; the two numbers must be changed
    // together.
    profile->requirement[kGrowthTestTrait] = 2;
  }
  // Trait 21 held with value v, the bonus drawn every time.
  void HoldBonusTrait(CBushou* officer, std::int16_t v) {
    CTokusei* trait = world_.World().GetTokusei(kGrowthTestBonusTrait);
    world_.MakeTokuseiValid(trait);
    trait->values[0] = v;
    officer->SetTokusei(kGrowthTestBonusTrait, 1);
    // At 100 percent the draw cannot fail, which keeps the tests with the bonus free of chance.
    params_.Set(ParamId::SEICHOU_EXP_YOROKU_PROB, 100);
  }
  static std::int32_t Sounds(std::int32_t id) {
    const auto& sounds = GetHeadlessPresentation().sounds;
    return static_cast<std::int32_t>(
        std::count_if(sounds.begin(), sounds.end(), [id](const auto& s) { return s.id == id; }));
  }
  static std::int32_t Messages(std::int32_t id) {
    const auto& messages = GetHeadlessPresentation().messages;
    return static_cast<std::int32_t>(std::count_if(messages.begin(), messages.end(),
                                                   [id](const auto& m) { return m.msgId == id; }));
  }
  // The fixture does not empty the log, so tests compare its size with one taken beforehand and do
  // not expect absolute counts.
  static std::size_t LogSize() { return GetKoudouLog()->Entries().size(); }

  fixtures::ParamOverride params_;
  CBushou* officer_ = nullptr;
};

TEST_F(BushouGrowthTest, CrossingAHundredReportsTheRiseAndGrowsTraits) {
  OfferTraitAtLeadership(20);
  // 1990 + 10 = 2000 moves the counter from the nineteenth to the twentieth hundred. That crossing
  // is what the returned true stands for, and 20 is also just enough for the offered trait.
  officer_->tousotsuExp = 1990;
  LimitAbove(officer_->GetTousotsu());
  const std::size_t before = LogSize();
  EXPECT_TRUE(GiveSeichouExpTousotsu(officer_, 10, 0, true, false));
  EXPECT_EQ(officer_->tousotsuExp, 2000);
  EXPECT_EQ(Sounds(14), 2);  // the rise, then the report
  EXPECT_EQ(Messages(18665), 1);
  EXPECT_EQ(LogSize(), before + 1);
  EXPECT_EQ(GetFeaturedGrowthBushou(), officer_);
  EXPECT_EQ(officer_->HasTokusei(kGrowthTestTrait), 1);
  // A full counter takes nothing more: no sound, no report, false.
  GetHeadlessPresentation().Clear();
  // 2000 is the counter's upper end, so the same grant now has no effect.
  EXPECT_FALSE(GiveSeichouExpTousotsu(officer_, 10, 0, true, false));
  EXPECT_EQ(officer_->tousotsuExp, 2000);
  EXPECT_TRUE(GetHeadlessPresentation().sounds.empty());
  EXPECT_EQ(LogSize(), before + 1);
}

TEST_F(BushouGrowthTest, ARiseWithinAHundredPlaysAndRunsTheBonusButReportsNothing) {
  // The trait asks for 19 hundreds, which 1900 already meets. Its absence at the end therefore
  // shows that growth was not run, not that the condition failed.
  OfferTraitAtLeadership(19);
  HoldBonusTrait(officer_, 10);
  officer_->tousotsuExp = 1900;
  officer_->buyuuExp = 700;
  officer_->chiryakuExp = 500;
  officer_->seijiExp = 600;
  LimitAbove(officer_->GetTousotsu());
  const std::size_t before = LogSize();
  // 1900 and 1960 both lie in hundred 19, so the counter moves but the grant returns false.
  EXPECT_FALSE(GiveSeichouExpTousotsu(officer_, 60, 0, true, false));
  EXPECT_EQ(officer_->tousotsuExp, 1960);
  // Sound 14 for the rise and for the bonus; the bonus went to the lowest other counter.
  EXPECT_EQ(Sounds(14), 2);
  // Only a rise is tested, because the limit was set from leadership and the exact gain here
  // depends on another ability.
  EXPECT_GT(officer_->chiryakuExp, 500);
  EXPECT_EQ(officer_->buyuuExp, 700);
  EXPECT_EQ(Messages(18801), 1);
  EXPECT_EQ(Messages(18665), 0);
  EXPECT_EQ(LogSize(), before + 1);  // the bonus entry only
  // Trait growth did not run although the officer would qualify.
  EXPECT_EQ(officer_->HasTokusei(kGrowthTestTrait), 0);
}

TEST_F(BushouGrowthTest, EachGrantMovesItsOwnCounterFromItsOwnAbility) {
  using Grant = bool (*)(CBushou*, std::int32_t, std::int32_t, bool, bool, LearnedTokuseiLists);
  const struct {
    Grant grant;
    std::int32_t row;
  } cases[] = {{GiveSeichouExpTousotsu, 0},
               {GiveSeichouExpBuyuu, 1},
               {GiveSeichouExp, 2},
               {GiveSeichouExpSeiji, 3}};
  // Four different abilities give four different gains under the limit of 200: 110, 130, 150 and
  // 170. A grant that read the wrong ability would show at once.
  officer_->SetTousotsu(90);
  officer_->SetBuyuu(70);
  officer_->SetChiryaku(50);
  officer_->SetSeiji(30);
  params_.Set(ParamId::SEICHOU_EXP_EXTRA_LIMIT_PARAM, 200);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    for (std::int16_t* counter : Counters(officer_)) *counter = 0;
    // The abilities are read back through the getters, so the expected gain follows what the
    // getters report and not the numbers set above.
    const std::int32_t ability = std::vector<std::int32_t>{
        officer_->GetTousotsu(), officer_->GetBuyuu(), officer_->GetChiryaku(),
        officer_->GetSeiji()}[static_cast<std::size_t>(c.row)];
    // The call goes through a function pointer, which carries no default arguments, so the empty
    // trait lists have to be passed explicitly.
    c.grant(officer_, 100, 0, false, true, {});
    // gain = (200 - ability) x 100 x 100 / 10000.
    for (std::int32_t row = 0; row < 4; ++row) {
      EXPECT_EQ(*Counters(officer_)[static_cast<std::size_t>(row)],
                row == c.row ? 200 - ability : 0);
    }
  }
}

TEST_F(BushouGrowthTest, GrantsThatDoNothing) {
  LimitAbove(officer_->GetTousotsu());
  CBushou* ronin = Ronin(60, baseA);
  const struct {
    CBushou* officer;
    std::int32_t amount;
    std::int32_t kind;
  } cases[] = {
      {officer_, 0, 0}, {officer_, -5, 0}, {officer_, 10, 21}, {ronin, 10, 0}, {nullptr, 10, 0}};
  // The rows cover an amount of zero, a negative amount, a kind that is not accepted (21), an
  // officer without a clan, and no officer at all.
  for (const auto& c : cases) {
    EXPECT_FALSE(GiveSeichouExpBuyuu(c.officer, c.amount, c.kind, true, false));
  }
  EXPECT_EQ(officer_->buyuuExp, 0);
  EXPECT_EQ(ronin->buyuuExp, 0);
  EXPECT_TRUE(GetHeadlessPresentation().sounds.empty());
  // The ability rows end at 3, so row 4 is refused.
  EXPECT_FALSE(GiveBushouExp(officer_, 4, 10, 0, true, false));
}

TEST_F(BushouGrowthTest, AnAmountOfOneStillGainsOneHundredth) {
  params_.Set(ParamId::SEICHOU_EXP_EXTRA_GLOW_MIN, 20);
  CBushou* computer = Serve(61, baseB);
  computer->tousotsuExp = 1500;
  // The smallest amount must not be lost in the integer division: 1500 becomes 1501. The result is
  // still false, as both values lie in hundred 15.
  EXPECT_FALSE(GiveSeichouExpTousotsu(computer, 1, 3, false, true));
  EXPECT_EQ(computer->tousotsuExp, 1501);
  EXPECT_EQ(CalcAbilityExp(computer, 100, 0, 250), 1);
}

TEST_F(BushouGrowthTest, TheCastleLordGrantGivesOneGainToAllFourCounters) {
  CBushou* retainer = Serve(51, baseA);
  // A gain of 10 would lead to 2005, so each counter is cut off at 2000, crosses a hundred and
  // brings its own report.
  for (std::int16_t* counter : Counters(retainer)) *counter = 1995;
  for (std::int16_t* counter : Counters(officer_)) *counter = 100;
  EXPECT_FALSE(GiveJoushuSeichouExp(retainer, 10, 11, true, true));  // kind 12 only
  // The size is taken after the refused call with kind 11, so the five new entries belong to the
  // accepted grant alone.
  const std::size_t before = LogSize();
  EXPECT_TRUE(GiveJoushuSeichouExp(retainer, 10, kJoushuSeichouKind, true, true));
  for (std::int16_t* counter : Counters(retainer)) EXPECT_EQ(*counter, 2000);
  // One entry for the grant, four rise reports, all dated yesterday without sound.
  EXPECT_EQ(Messages(18731), 1);
  EXPECT_EQ(Messages(18665), 4);
  EXPECT_EQ(LogSize(), before + 5);
  EXPECT_TRUE(GetHeadlessPresentation().sounds.empty());
  EXPECT_EQ(GetKoudouLog()->Entries().back()->date.day, 9);
  EXPECT_EQ(GetGrowthNoticeBushou(), retainer);
  EXPECT_FALSE(HasSeveralGrowthBushou());
  // A second officer marks several; neither crossed a hundred here.
  EXPECT_TRUE(GiveJoushuSeichouExp(officer_, 10, kJoushuSeichouKind, true, true));
  EXPECT_EQ(officer_->seijiExp, 110);
  EXPECT_TRUE(HasSeveralGrowthBushou());
  // The notice keeps the first officer; later ones only set the mark for several.
  EXPECT_EQ(GetGrowthNoticeBushou(), retainer);
  // With all four counters full the grant does nothing.
  GetHeadlessPresentation().Clear();
  const std::size_t full = LogSize();
  EXPECT_FALSE(GiveJoushuSeichouExp(retainer, 10, kJoushuSeichouKind, true, true));
  EXPECT_EQ(LogSize(), full);
  EXPECT_TRUE(GetHeadlessPresentation().messages.empty());
}

TEST_F(BushouGrowthTest, TheClanLordGetsNoGrantEntryButHisRisesAreReported) {
  CBushou* lord = &world_.Bushou(90);
  for (std::int16_t* counter : Counters(lord)) *counter = 1995;
  EXPECT_TRUE(GiveJoushuSeichouExp(lord, 10, kJoushuSeichouKind, true, true));
  EXPECT_EQ(Messages(18731), 0);
  EXPECT_EQ(Messages(18665), 4);
  // He is not noted for the notice either. The nullptr also requires that no officer noted by
  // another test has lingered.
  EXPECT_EQ(GetGrowthNoticeBushou(), nullptr);
}

TEST_F(BushouGrowthTest, FindGrowableAbilityTakesTheFirstLowestNotExcluded) {
  // The minimum is taken over all four counters, the excluded one included, and then the first
  // other row with that value is chosen. For 500, 300, 300, 400 without row 1 that is row 2. For
  // 9, 9, 9, 1 without row 3 no other counter equals 1, so the result is -1 and not the next
  // lowest row.
  const struct {
    std::int16_t values[4];
    std::int32_t exclude;
    std::int32_t expected;
  } cases[] = {{{500, 300, 300, 400}, 1, 2},  {{500, 300, 300, 400}, -1, 1},
               {{500, 300, 400, 400}, 1, -1}, {{0, 0, 0, 0}, 0, 1},
               {{9, 9, 9, 1}, 3, -1},         {{9, 9, 9, 1}, 0, 3}};
  for (const auto& c : cases) {
    for (std::size_t i = 0; i < 4; ++i) *Counters(officer_)[i] = c.values[i];
    EXPECT_EQ(FindGrowableAbility(officer_, c.exclude), c.expected);
  }
  EXPECT_EQ(FindGrowableAbility(nullptr, -1), -1);
}

TEST_F(BushouGrowthTest, TheBonusGrowthComesAtTheParameterRateOverManyOfficers) {
  CTokusei* trait = world_.World().GetTokusei(kGrowthTestBonusTrait);
  world_.MakeTokuseiValid(trait);
  trait->values[0] = 50;
  // At 30 percent about 180 of the 600 officers should grow. The bounds of 120 and 240 lie some
  // five standard deviations away, so chance should hardly ever break the test.
  params_.Set(ParamId::SEICHOU_EXP_YOROKU_PROB, 30);
  std::int32_t grown = 0;
  constexpr std::int32_t kOfficers = 600;
  for (std::int32_t id = 1000; id < 1000 + kOfficers; ++id) {
    CBushou* officer = &world_.Bushou(id);
    officer->SetTokusei(kGrowthTestBonusTrait, 1);
    // Starting from zero, any positive counter afterwards means that this officer's draw
    // succeeded.
    officer->seijiExp = 0;
    GiveTokuseiBonusGrowth(officer, 3, true);
    if (officer->seijiExp > 0) ++grown;
  }
  EXPECT_GT(grown, kOfficers * 20 / 100);
  EXPECT_LT(grown, kOfficers * 40 / 100);
  // Without the trait, or for a row outside 0..3, nothing grows.
  officer_->seijiExp = 0;
  // With the rate at 100 percent a missing bonus can no longer be put down to the draw.
  params_.Set(ParamId::SEICHOU_EXP_YOROKU_PROB, 100);
  GiveTokuseiBonusGrowth(officer_, 3, true);
  // He receives the trait only now, so the first call fails for want of it and the next two
  // because of their rows.
  officer_->SetTokusei(kGrowthTestBonusTrait, 1);
  GiveTokuseiBonusGrowth(officer_, -1, true);
  GiveTokuseiBonusGrowth(officer_, 4, true);
  EXPECT_EQ(officer_->seijiExp, 0);
}

TEST_F(BushouGrowthTest, FewerThanFivePairsGetOneBoxEachAndFiveOrMoreOneBox) {
  std::vector<CBushou*> officers;
  std::vector<const CTokusei*> traits;
  for (std::int32_t id = 60; id < 65; ++id) {
    officers.push_back(Serve(id, baseA));
    traits.push_back(world_.World().GetTokusei(kGrowthTestTrait));
  }
  const struct {
    std::size_t pairs;
    std::size_t boxes;
    std::int32_t detailMessages;
  } cases[] = {{4, 4, 0}, {5, 1, 5}};
  for (const auto& c : cases) {
    GetHeadlessPresentation().Clear();
    const std::size_t before = LogSize();
    // The two lists run in parallel: officer i has acquired trait i. Both must be cut to the same
    // length.
    const std::vector<CBushou*> someOfficers(officers.begin(), officers.begin() + c.pairs);
    const std::vector<const CTokusei*> someTraits(traits.begin(), traits.begin() + c.pairs);
    ReportLearnedTokusei(someOfficers, someTraits, false, baseA, true);
    EXPECT_EQ(GetHeadlessPresentation().messageBoxes.size(), c.boxes);
    EXPECT_EQ(LogSize(), before + c.pairs);
    EXPECT_EQ(Messages(16514), c.detailMessages);
    // The sound is played once per batch, whatever the number of pairs.
    EXPECT_EQ(Sounds(42), 1);
    const bool detailed =
        (GetKoudouLog()->Entries().back()->kind & KoudouLogEntry::kKindDetail) != 0;
    EXPECT_EQ(detailed, c.pairs >= 5);
  }
  // Lists of unequal or zero length report nothing.
  GetHeadlessPresentation().Clear();
  // Five officers against no traits cannot be paired, so the whole batch is dropped.
  ReportLearnedTokusei(officers, {}, false, baseA, true);
  ReportLearnedTokusei({}, {}, false, baseA, true);
  EXPECT_TRUE(GetHeadlessPresentation().sounds.empty());
}

}  // namespace
