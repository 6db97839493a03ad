// The monthly loyalty-factor rules over the two-clan world: what the lord keeps, the
// service factor's cap for service begun before the game, the territory and successor
// factors' recovery, the single-factor rules' tables, and the clan-status factors of a new
// member.
#include "game/world/rules/officers/loyalty_factors.h"

#include "game/core/param_table.h"
#include "game/world/rules/clans/clan_status_factors.h"
#include "game/world/turn/month_turn.h"
#include "tests/game/world/rules/bushou_rules_world.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Checks the rules that set or fade the numbered loyalty factors, both one by one and through the
// monthly passes that apply them to all officers. The constructor fixes the parameters and dates
// that the expected numbers are worked out from: the game starts in 1555, the world stands in
// 1560, and clan A's date 5, its succession, lies in 1557. Officer 90 is clan A's lord, whom
// several rules pass over, so tests compare him with serving officers. Changing a parameter here
// changes expected values in several tests.
class LoyaltyFactorsTest : public ::testing::Test, protected rules_test::BushouRulesWorld {
 protected:
  LoyaltyFactorsTest() {
    const std::pair<ParamId, std::int32_t> params[] = {
        {ParamId::CHUUSEI_H07_HOBAKU_HOSEI_DAY, 1000},
        {ParamId::CHUUSEI_H07_SHIKAN_HOSEI_UPDATE, 2},
        {ParamId::CHUUSEI_H07_SHIKAN_HOSEI_MAX, 10},
        {ParamId::CHUUSEI_H07ZV_SHIKAN_HOSEI_BORDER_1, 3},
        {ParamId::CHUUSEI_H07ZV_SHIKAN_HOSEI_BORDER_2, 7},
        {ParamId::CHUUSEI_H07ZV_SHIKAN_HOSEI_BORDER_3, 12},
        {ParamId::CHUUSEI_H07ZV_SHIKAN_HOSEI_BORDER_4, 18},
        {ParamId::CHUUSEI_H07ZV_SHIKAN_HOSEI_BORDER_5, 25},
        {ParamId::CHUUSEI_H07_KOUKEISHA_HOSEI_UPDATE, 5},
        {ParamId::CHUUSEI_H07_KOKURYOKUHIKAKU_HOSEI_BORDER_0, 45},
        {ParamId::CHUUSEI_H07_KOKURYOKUHIKAKU_HOSEI_BORDER_1, 60},
        {ParamId::CHUUSEI_H07ZV_HANSHIN_HOSEI_LOW, 60},
        {ParamId::CHUUSEI_H07ZV_HANSHIN_HOSEI_HIGH, 100},
        {ParamId::CHUUSEI_H07_SOUZOUSEI_HOSEI_0, -2},
        {ParamId::CHUUSEI_H07_SOUZOUSEI_HOSEI_1, -1},
        {ParamId::CHUUSEI_H07_SOUZOUSEI_HOSEI_2, 0},
        {ParamId::CHUUSEI_H07_ICHIMON_HOSEI, 3},
        {ParamId::CHUUSEI_H07_INKYO_HOSEI, 10},
        {ParamId::CHUUSEI_H07ZV_GUNDANCHOU_HOSEI, 10},
        {ParamId::CHUUSEI_H07_JOUSHU_HOSEI, 1},
    };
    for (const auto& [id, value] : params) SetParam(id, value);
    world_.GameState().SetStartDate(CGameDate{}.Set(1555, 1, 1, 0));
    world_.SetSeiryokuInPlay({clanA, clanB});
    clanA->SetDate(5, CGameDate{}.Set(1557, 1, 1, 0));
  }
  // Copies the 26 factors, so that one comparison shows an unwanted change in any of them.
  static std::array<std::int8_t, 26> Factors(const CBushou* officer) {
    std::array<std::int8_t, 26> out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = officer->chuuseiFactors[i];
    return out;
  }
};

TEST_F(LoyaltyFactorsTest, TheLordKeepsEveryFactorButTheCaptureExpiry) {
  CBushou* lord = &world_.Bushou(90);
  for (std::int32_t i = 0; i < 26; ++i) lord->SetChuuseiFactor(i, static_cast<std::int8_t>(i - 9));
  lord->SetCounter41(2);
  lord->SetCaptureDate(CGameDate{}.Set(1556, 1, 1, 0));  // more than 1,000 days ago
  std::array<std::int8_t, 26> expected = Factors(lord);
  expected[9] = 0;
  UpdateAllChuuseiHosei();
  EXPECT_EQ(Factors(lord), expected);
  EXPECT_EQ(lord->GetCounter41(), 0);
  EXPECT_EQ(lord->GetCaptureDate().year, 0);
  // A younger capture stays.
  lord->SetCounter41(1);
  // Less than two years have passed since January 1559, well under the 1,000 days of the
  // parameter, so the counter stays.
  lord->SetCaptureDate(CGameDate{}.Set(1559, 1, 1, 0));
  UpdateAllChuuseiHosei();
  EXPECT_EQ(lord->GetCounter41(), 1);
}

TEST_F(LoyaltyFactorsTest, ServiceFactorByYearsWithTheCapForServiceBeforeTheGame) {
  struct Case {
    CGameDate start;
    std::int32_t factor4;
  };
  const Case cases[] = {
      {CGameDate{}.Set(1500, 1, 1, 0), 5},  // long before the game: capped at 5
      {CGameDate{}.Set(1540, 1, 1, 0), 5},  // 15 years before: 3 + a band of 2 (5 years)
      {CGameDate{}.Set(1553, 1, 1, 0), 2},  // 2 years before: 1, plus 1 for 5 years
      {CGameDate{}.Set(1557, 1, 1, 0), 1},  // 3 years of service
      {CGameDate{}.Set(1559, 1, 1, 0), 0},
  };
  std::int32_t id = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(id);
    // Each case takes a new officer, so no factor is carried over from the case before. The last
    // two cases show the first border of 3 years: service since 1557 reaches it and gives 1,
    // service since 1559 does not and gives 0.
    CBushou* officer = Serve(id++, baseA);
    officer->SetJoinDate(c.start);
    EXPECT_TRUE(UpdateChuuseiHosei4(officer));
    EXPECT_EQ(officer->chuuseiFactors[4], c.factor4);
  }
  // False tells the caller that the rule does not apply to the lord; the serving officers above
  // return true.
  EXPECT_FALSE(UpdateChuuseiHosei4(&world_.Bushou(90)));
}

TEST_F(LoyaltyFactorsTest, TerritoryFactorRecoversBeforeTheTerritoryRuleApplies) {
  CBushou* officer = Serve(41, baseA);
  clanA->AddEffect(25, 2);
  clanA->SetValue601(5);  // more bases recorded than the clan holds now
  // A negative factor first climbs one step towards 0, here from -3 to -2, even though the clan
  // holds fewer bases than recorded. The loss itself would give -4, as the direct call from 0
  // shows.
  officer->SetChuuseiFactor(22, -3);
  UpdateAllChuuseiHosei();
  EXPECT_EQ(officer->chuuseiFactors[22], -2);
  officer->SetChuuseiFactor(22, 0);
  UpdateChuuseiHosei22(officer, clanA);
  EXPECT_EQ(officer->chuuseiFactors[22], -4);
  clanA->SetValue601(0);
  officer->SetChuuseiFactor(22, 1);
  UpdateChuuseiHosei22(officer, clanA);
  // With 0 recorded there is no loss to count, and the factor takes the 2 that clan effect 25 was
  // given above.
  EXPECT_EQ(officer->chuuseiFactors[22], 2);
}

TEST_F(LoyaltyFactorsTest, StepThirtySevenMovesTheTimeFactorsOfEveryClansOfficers) {
  clanA->AddEffect(24, 2);
  CBushou* a = Serve(46, baseA);
  CBushou* b = Serve(47, baseB);
  for (CBushou* officer : {a, b}) {
    officer->SetJoinDate(CGameDate{}.Set(1558, 5, 10, 0));  // 720 days of service
    officer->SetChuuseiFactor(2, -3);
    // Factors 7 and 19 move one step towards 0 from either side: 3 becomes 2 and -2 becomes -1.
    officer->SetChuuseiFactor(7, 3);
    officer->SetChuuseiFactor(19, -2);
  }
  CBushou* lord = &world_.Bushou(90);
  lord->SetChuuseiFactor(7, 3);
  MonthTurn turn;
  EXPECT_TRUE(MonthStepChuuseiHosei(turn));
  for (CBushou* officer : {a, b}) {
    SCOPED_TRACE(officer->GetIndex());
    EXPECT_EQ(officer->chuuseiFactors[2], -1);  // two years of grudge forgiven
    EXPECT_EQ(officer->chuuseiFactors[7], 2);
    EXPECT_EQ(officer->chuuseiFactors[19], -1);
  }
  EXPECT_EQ(a->chuuseiFactors[21], 2);  // clan effect 24
  EXPECT_EQ(b->chuuseiFactors[21], 0);
  // The lord keeps his 3, where the serving officers with the same factor dropped to 2.
  EXPECT_EQ(lord->chuuseiFactors[7], 3);
}

TEST_F(LoyaltyFactorsTest, StepThirtyEightFadesOnlyNegativeSuccessorFactors) {
  // Replaces the constructor's January date for this test.
  clanA->SetDate(5, CGameDate{}.Set(1557, 3, 1, 0));  // 3 years since the succession
  CBushou* fading = Serve(42, baseA);
  CBushou* positive = Serve(43, baseA);
  fading->SetChuuseiFactor(15, -5);
  positive->SetChuuseiFactor(15, 2);
  world_.Bushou(90).SetChuuseiFactor(15, -5);
  MonthTurn turn;
  EXPECT_TRUE(MonthStepKoukeishaHosei(turn));
  // Three years since the succession bring -5 up to -2. The positive factor and the lord's -5 stay
  // as they were.
  EXPECT_EQ(fading->chuuseiFactors[15], -2);
  EXPECT_EQ(positive->chuuseiFactors[15], 2);
  EXPECT_EQ(world_.Bushou(90).chuuseiFactors[15], -5);
}

TEST_F(LoyaltyFactorsTest, SingleFactorTables) {
  CBushou* officer = Serve(44, baseA);
  // Factor 6: nothing in the year of the succession; personality 4 never goes negative.
  officer->SetChuuseiFactor(6, 7);
  // With 0 years the old 7 stays; the rule leaves the factor alone and does not reset it.
  UpdateChuuseiHosei6(officer, 0, 10);
  EXPECT_EQ(officer->chuuseiFactors[6], 7);
  // The last argument is held against the borders 45 and 60: 10 lies below the first and gives -1,
  // 61 lies above the second and gives 1. For personality 4 the -1 becomes 0.
  UpdateChuuseiHosei6(officer, 2, 10);
  EXPECT_EQ(officer->chuuseiFactors[6], -1);
  UpdateChuuseiHosei6(officer, 2, 61);
  EXPECT_EQ(officer->chuuseiFactors[6], 1);
  officer->SetPersonality(4);
  UpdateChuuseiHosei6(officer, 2, 10);
  EXPECT_EQ(officer->chuuseiFactors[6], 0);
  // Factor 8 from the hanshin value.
  for (const auto& [hanshin, expected] : {std::pair{100, -2}, {60, -1}, {59, 0}}) {
    officer->SetHanshin(static_cast<std::int8_t>(hanshin));
    // Both hanshin borders include their own value: 100 already gives -2 and 60 already gives -1,
    // while 59 gives 0.
    UpdateChuuseiHosei8(officer);
    EXPECT_EQ(officer->chuuseiFactors[8], expected) << hanshin;
  }
  // Factor 18 only in a month count that is a multiple of 12; 0 stays 0.
  officer->SetChuuseiFactor(18, -2);
  UpdateChuuseiHosei18(officer, 13);
  EXPECT_EQ(officer->chuuseiFactors[18], -2);
  UpdateChuuseiHosei18(officer, 24);
  EXPECT_EQ(officer->chuuseiFactors[18], -1);
  // Factor 23 by the stance distance.
  for (const auto& [distance, expected] : {std::pair{0, 0}, {1, -1}, {2, -2}}) {
    // The parameters run against the distance: distance 0 gives the 0 of SOUZOUSEI_HOSEI_2, and
    // distance 2 gives the -2 of SOUZOUSEI_HOSEI_0.
    UpdateChuuseiHosei23(officer, clanA, 0, distance);
    EXPECT_EQ(officer->chuuseiFactors[23], expected) << distance;
  }
  // Factor 2 recovers a year of grudge per year served, up to 0.
  officer->SetChuuseiFactor(2, -3);
  // Exactly 360 days change nothing yet. At 800 days two full years count and -3 becomes -1; 5,000
  // days would count for far more than is left, so the factor stops at 0 and does not turn
  // positive.
  UpdateChuuseiHosei2(officer, 360);
  EXPECT_EQ(officer->chuuseiFactors[2], -3);
  UpdateChuuseiHosei2(officer, 800);
  EXPECT_EQ(officer->chuuseiFactors[2], -1);
  UpdateChuuseiHosei2(officer, 5000);
  EXPECT_EQ(officer->chuuseiFactors[2], 0);
}

TEST_F(LoyaltyFactorsTest, ClanStatusFactorsOfANewMemberClearTheCaptureRecord) {
  CBushou* officer = Serve(45, baseA);
  officer->SetCounter41(3);
  officer->SetCaptureDate(CGameDate{}.Set(1559, 1, 1, 0));
  officer->SetChuuseiFactor(9, -3);
  officer->SetHeir(1);  // retired
  // The last argument says whether the officer has just joined. With false the capture counter and
  // factor 9 survive while the status factors are still set, here 10 for a retired officer; with
  // true the counter, the date and factor 9 are cleared.
  SetClanStatusLoyaltyFactors(officer, clanA, false);
  EXPECT_EQ(officer->GetCounter41(), 3);
  EXPECT_EQ(officer->chuuseiFactors[9], -3);
  EXPECT_EQ(officer->chuuseiFactors[14], 10);
  SetClanStatusLoyaltyFactors(officer, clanA, true);
  EXPECT_EQ(officer->GetCounter41(), 0);
  EXPECT_EQ(officer->chuuseiFactors[9], 0);
  EXPECT_EQ(officer->GetCaptureDate().year, 0);
  // A commander of an inactive corps gets no commander factor.
  corpsA2->SetCommander(officer);
  // Being named commander is not enough for factor 10: the corps must be active too. The same
  // officer gets 0 before the corps is activated and the parameter's 10 after it.
  officer->SetGundan(corpsA2);
  corpsA2->SetActive(false);
  SetClanStatusLoyaltyFactors(officer, clanA, false);
  EXPECT_EQ(officer->chuuseiFactors[10], 0);
  corpsA2->SetActive(true);
  SetClanStatusLoyaltyFactors(officer, clanA, false);
  EXPECT_EQ(officer->chuuseiFactors[10], 10);
}

TEST_F(LoyaltyFactorsTest, ClanStatusFactorsLeaveTheLordsOwnRelationFactors) {
  CBushou* lord = &world_.Bushou(90);
  lord->SetChuuseiFactor(0, 4);
  lord->SetChuuseiFactor(3, 2);
  lord->SetChuuseiFactor(5, -1);
  lord->SetChuuseiFactor(7, 3);
  SetClanStatusLoyaltyFactors(lord, clanA, false);
  EXPECT_EQ(lord->chuuseiFactors[0], 4);
  EXPECT_EQ(lord->chuuseiFactors[3], 2);
  EXPECT_EQ(lord->chuuseiFactors[5], -1);
  // Factor 7 is the exception among the four: it is set to 0 even for the lord, although the
  // monthly step leaves it alone.
  EXPECT_EQ(lord->chuuseiFactors[7], 0);
}

}  // namespace
