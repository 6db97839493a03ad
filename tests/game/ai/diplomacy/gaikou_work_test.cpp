// Diplomatic and court work: work points per month, friendship after a month through the
// stages, and the months to reach a target.
#include "game/ai/diplomacy/gaikou_work.h"

#include "fixtures/world/doubles/game_rules_double.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/screens/message_id_presentation.h"
#include "fixtures/world/test_world.h"
#include "game/ai/diplomacy/attitude.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/world/bases/kyoten.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/tokusei.h"
#include "game/world/orders/meirei.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/records/koudou_log.h"
#include "game/world/turn/game_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Fixture for the monthly work sums. It puts three clans in play, an envoy of worth 50 (his band
// adds nothing to the FUTSUU base) and all five stage coefficients at 100 percent, so a point of
// work moves friendship by one point. A test then sets the base of one stance, and its expected
// result can be added up by hand.
class GaikouWorkTest : public ::testing::Test {
 protected:
  // X = clan 1 (the target), Y = clan 2 (working); the envoy serves Y.
  GaikouWorkTest() {
    // The index in clans_ equals the clan id, which is what X() and Y() rely on.
    for (std::int32_t id = 0; id < 3; ++id) clans_.push_back(&world_.Seiryoku(id));
    world_.SetSeiryokuInPlay(clans_);
    envoy_ = &world_.Bushou(50);
    envoy_->SetChiryaku(50);
    // The five coefficient ids are consecutive, so counting up from the _0 id covers them all. The
    // value is a percentage: 2 points of work at 150 give 2 x 150 / 100 = 3.
    for (std::int32_t s = 0; s < 5; ++s)
      params_.Set(static_cast<ParamId>(
                      static_cast<std::int32_t>(ParamId::GAIKOU_H07_KOUSAKU_JOUSHOUKEISUU_0) + s),
                  100);
  }

  CSeiryoku& X() { return *clans_[1]; }
  CSeiryoku& Y() { return *clans_[2]; }

  // Members are destroyed in reverse order, so world_ has to stay first: the overrides go before
  // it, and clans_ and envoy_ only point to objects reached through it.
  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  std::vector<CSeiryoku*> clans_;
  CBushou* envoy_ = nullptr;
};

TEST_F(GaikouWorkTest, ALordEnvoyOfWorth100OnAKanshinClan) {
  // The fourth argument of CalcGaikouWork picks which base applies: 5 goes with the KANSHIN base
  // set here, and the tests below pair 1 with DANZETSU, 4 with KEIBU and 0 with FUTSUU.
  params_.Set(ParamId::GAIKOU_H07_KOUSAKU_KIHON_KANSHIN, 3);
  CBushou* lord = Y().GetDaimyou();
  lord->SetGundan(world_.CorpsOf(&Y()));
  lord->SetChiryaku(100);
  // The premise of the sum below: an envoy who is not the lord earns 2 points less, 5 instead of
  // 7.
  ASSERT_TRUE(lord->IsDaimyou());
  ASSERT_EQ(lord->GetChiryaku(), 100);
  EXPECT_EQ(CalcGaikouWork(&X(), &Y(), lord, 5, false), 2 + 2 + 3);
  // Not the lord: the band bonus and the base only.
  envoy_->SetChiryaku(100);
  EXPECT_EQ(CalcGaikouWork(&X(), &Y(), envoy_, 5, false), 2 + 3);
}

// The same lord of worth 100 who adds 2 + 2 to the KANSHIN base ends at 1 here with a base of 0. A
// month of work therefore yields at least one point even with this stance.
TEST_F(GaikouWorkTest, ADanzetsuClanStillGetsOnePoint) {
  params_.Set(ParamId::GAIKOU_H07_KOUSAKU_KIHON_DANZETSU, 0);
  CBushou* lord = Y().GetDaimyou();
  lord->SetGundan(world_.CorpsOf(&Y()));
  lord->SetChiryaku(100);
  EXPECT_EQ(CalcGaikouWork(&X(), &Y(), lord, 1, false), 1);
}

// With a base of 10 the expected values amount to -2, -1, 0, 0 and +1. Worth 39 and 40 lie on
// either side of a band edge, while 60 and 80 give the same result with this stance.
TEST_F(GaikouWorkTest, BandBonusesByWorth) {
  params_.Set(ParamId::GAIKOU_H07_KOUSAKU_KIHON_KEIBU, 10);
  const struct {
    std::int32_t worth, expected;
  } cases[] = {{39, 8}, {40, 9}, {60, 10}, {80, 10}, {100, 11}};
  for (const auto& c : cases) {
    envoy_->SetChiryaku(c.worth);
    EXPECT_EQ(CalcGaikouWork(&X(), &Y(), envoy_, 4, false), c.expected) << c.worth;
  }
}

TEST_F(GaikouWorkTest, WorkCrossesAStageBoundary) {
  params_.Set(ParamId::GAIKOU_H07_KOUSAKU_KIHON_FUTSUU, 4)
      .Set(ParamId::GAIKOU_H07_KOUSAKU_JOUSHOUKEISUU_0, 50)
      .Set(ParamId::GAIKOU_H07_KOUSAKU_JOUSHOUKEISUU_1, 150);
  envoy_->SetChiryaku(50);  // band 1: no bonus for FUTSUU
  // Pins the month at exactly 4 points, since the split across the two stages below depends on it.
  ASSERT_EQ(CalcGaikouWork(&X(), &Y(), envoy_, 0, false), 4);
  // At 19 the first stage still applies: 2 points at 50 percent give the one step to 20. Using a
  // single coefficient for all 4 points would give 19 + 2 = 21 or 19 + 6 = 25 instead of 23.
  X().GetRelation(2)->friendship = 19;
  // 2 work reach 20, the other 2 give 2 x 150 / 100 = 3.
  EXPECT_EQ(CalcFriendshipAfterWork(&X(), &Y(), envoy_, 0, false), 23);
}

// The work is 1 point a month. From 5 it would reach 6, so the alliance base of 40 takes over;
// from 99 it reaches 100 and the base has no influence.
TEST_F(GaikouWorkTest, FriendshipAfterWorkNeverFallsBelowTheAllianceBase) {
  params_.Set(ParamId::GAIKOU_H07_BASE_DOUMEI, 40).Set(ParamId::GAIKOU_H07_KOUSAKU_KIHON_FUTSUU, 1);
  X().SetDoumeiMonths(&Y(), 12);
  X().GetRelation(2)->friendship = 5;
  EXPECT_EQ(CalcFriendshipAfterWork(&X(), &Y(), envoy_, 0, false), 40);
  X().GetRelation(2)->friendship = 99;
  EXPECT_EQ(CalcFriendshipAfterWork(&X(), &Y(), envoy_, 0, false), 100);
}

// Each month brings 10 points. From 50 the target 60 takes one month and 61 needs a second one, a
// target already reached takes 0, and a target above 100 is answered with -1.
TEST_F(GaikouWorkTest, MonthsToATarget) {
  params_.Set(ParamId::GAIKOU_H07_KOUSAKU_KIHON_FUTSUU, 10);
  // CalcGaikouWorkMonths has no stance argument, so the target clan's own attitude has to match
  // the FUTSUU base set above.
  X().SetAttitude(0);
  X().GetRelation(2)->friendship = 50;
  EXPECT_EQ(CalcGaikouWorkMonths(&X(), &Y(), envoy_, 101), -1);
  EXPECT_EQ(CalcGaikouWorkMonths(&X(), &Y(), envoy_, 50), 0);
  EXPECT_EQ(CalcGaikouWorkMonths(&X(), &Y(), envoy_, 60), 1);
  EXPECT_EQ(CalcGaikouWorkMonths(&X(), &Y(), envoy_, 61), 2);
  // A stage that never moves the value: no number of months reaches the target.
  params_.Set(ParamId::GAIKOU_H07_KOUSAKU_JOUSHOUKEISUU_2, 0);
  EXPECT_EQ(CalcGaikouWorkMonths(&X(), &Y(), envoy_, 61), -1);
}

// The lines build on each other. Band 1 adds 1 to the base of 10; effect 56 with value 50 then
// makes the base count as 15, so a month is worth 16 from there on. 95 + 16 is capped at 100, 10 +
// 16 gives 26, and 42 = 10 + 16 + 16 is reached in exactly two months.
TEST_F(GaikouWorkTest, CourtWork) {
  params_.Set(ParamId::GAIKOU_H07ZV_CHOUTEI_KOUSAKU_KIHON_NO, 10);
  envoy_->SetChiryaku(85);  // court band 1
  EXPECT_EQ(CalcChouteiWork(&Y(), envoy_, false), 1 + 10);
  Y().AddEffect(56, 50);
  EXPECT_EQ(CalcChouteiWork(&Y(), envoy_, false), 1 + 15);
  Y().SetCourtFavour(95);
  EXPECT_EQ(CalcCourtFavourAfterWork(&Y(), envoy_, false), 100);
  Y().SetCourtFavour(10);
  EXPECT_EQ(CalcCourtFavourAfterWork(&Y(), envoy_, false), 26);
  EXPECT_EQ(CalcChouteiWorkMonths(&Y(), envoy_, 101), -1);
  EXPECT_EQ(CalcChouteiWorkMonths(&Y(), envoy_, 42), 2);
}

// Adds what the month's end of court work needs: a running game with a player corps, an order that
// carries the envoy, and doubles that record rule calls and message boxes. FinishChouteiWorkMonth
// returns 0 while the work goes on and 1 when it ends.
class CourtWorkMonthTest : public GaikouWorkTest {
 protected:
  // The player is clan 2 (Y); the envoy serves it; the order is the court work order.
  CourtWorkMonthTest() {
    world_.StartGame(CGameDate().Set(1560, 4, 10, 8));
    world_.GameState().SetPlayerGundan(world_.CorpsOf(&Y()));
    envoy_->SetGundan(world_.CorpsOf(&Y()));
    order_.reset(CreateMeirei(CMeirei::kKindTaiki));
    order_->AddOfficer(envoy_);
    // This 7 comes back as the first number after the officer index in the recorded experience
    // call.
    params_.Set(ParamId::SEICHOU_EXP_KOUSAKU, 7);
  }
  // A log that does not exist counts as empty, so a test can compare the count before and after
  // without checking for null.
  std::int32_t LogCount() { return GetKoudouLog() != nullptr ? GetKoudouLog()->GetCount() : 0; }

  fixtures::GameRulesDouble rules_;
  fixtures::MessageIdPresentation messages_;
  std::unique_ptr<CMeirei> order_;
};

TEST_F(CourtWorkMonthTest, TheWorkGoesOnBelowFullFavourAndEndsWithAReportAt100) {
  const std::string exp = "GiveSeichouExp " + std::to_string(envoy_->GetIndex()) + " 7 8";
  Y().SetCourtFavour(99);
  const std::int32_t before = LogCount();
  EXPECT_EQ(FinishChouteiWorkMonth(order_.get()), 0);
  EXPECT_EQ(rules_.calls, std::vector<std::string>{exp});
  EXPECT_TRUE(messages_.boxes.empty());
  EXPECT_EQ(LogCount(), before);

  Y().SetCourtFavour(100);
  EXPECT_EQ(FinishChouteiWorkMonth(order_.get()), 1);
  // The list has grown over both calls: the month at 99 and the closing month at 100 each gave
  // experience once.
  EXPECT_EQ(rules_.calls, (std::vector<std::string>{exp, exp})) << "experience first";
  // ASSERT rather than EXPECT, because the next lines index the first box; the same holds for the
  // log count before back() is read.
  ASSERT_EQ(messages_.boxes.size(), 1u);
  EXPECT_EQ(messages_.boxes[0].first, "msg 16342");
  EXPECT_EQ(messages_.boxes[0].second, envoy_);
  ASSERT_EQ(LogCount(), before + 1);
  const KoudouLogEntry* entry = GetKoudouLog()->Entries().back();
  EXPECT_STREQ(entry->text, "msg 18556");
  EXPECT_EQ(entry->date.day, 9) << "dated the day before";
}

// One thing is missing at a time: the officer, the whole order, then the player's corps. The envoy
// is put back before the last step so that only the player is absent there.
TEST_F(CourtWorkMonthTest, NoEnvoyOrNoPlayerEndsTheWork) {
  order_->ClearOfficers();
  EXPECT_EQ(FinishChouteiWorkMonth(order_.get()), 1);
  EXPECT_EQ(FinishChouteiWorkMonth(nullptr), 1);
  order_->AddOfficer(envoy_);
  world_.GameState().SetPlayerGundan(nullptr);
  EXPECT_EQ(FinishChouteiWorkMonth(order_.get()), 1);
  EXPECT_TRUE(rules_.calls.empty()) << "nobody gains experience";
}

TEST_F(GaikouWorkTest, TheBestEnvoyForecastUsesTheEnvoyOrderingsAndTheTargetsAttitude) {
  // Y's officers stand at its base in this order: the lord, the envoy and a third officer.
  CKyoten* base = world_.PlaceKyoten(2, &Y());
  base->GetGundan()->AddMemberBase(base);
  Y().AddGundan(base->GetGundan(), false);
  CBushou* lord = Y().GetDaimyou();
  CBushou* third = &world_.Bushou(51);
  for (CBushou* officer : {lord, envoy_, third}) {
    officer->SetGundan(base->GetGundan());
    base->AddResident(0, officer);
  }
  CTokusei* envoyTrait = world_.World().GetTokusei(27);
  world_.MakeTokuseiValid(envoyTrait);
  // The forecast takes no stance either. It must read it from X, the target, which is why the
  // check below passes 5, the KANSHIN stance, to CalcFriendshipAfterWork.
  X().SetAttitude(static_cast<std::int32_t>(GaikouStance::Kanshin));
  X().GetRelation(2)->friendship = 30;
  params_.Set(ParamId::GAIKOU_H07_KOUSAKU_KIHON_KANSHIN, 20);
  struct Case {
    std::int32_t lordIntellect, envoyIntellect, thirdIntellect;
    bool thirdHoldsTrait;
    CBushou* best;
  };
  const Case cases[] = {
      {40, 90, 60, false, envoy_},  // higher intellect first
      {40, 90, 90, true, third},    // on equal intellect the envoy trait decides
      {90, 90, 90, false, lord},    // all equal: the officer cursor's order
      {40, 60, 90, true, third},
  };
  // Each case rewrites all three intellects and the trait flag, so no case depends on the one
  // before it.
  for (const Case& c : cases) {
    lord->SetChiryaku(c.lordIntellect);
    envoy_->SetChiryaku(c.envoyIntellect);
    third->SetChiryaku(c.thirdIntellect);
    third->SetTokusei(27, c.thirdHoldsTrait ? 1 : 0);
    // Starts at -1 so that an output left unwritten would show.
    std::int32_t friendship = -1;
    EXPECT_EQ(ForecastBestEnvoyFriendship(&Y(), &X(), friendship), c.best)
        << c.lordIntellect << " " << c.envoyIntellect << " " << c.thirdIntellect;
    EXPECT_EQ(friendship, CalcFriendshipAfterWork(&X(), &Y(), c.best, 5, true));
    EXPECT_GT(friendship, 30);
  }
  // A clan without officers: none, and 0.
  std::int32_t friendship = -1;
  // The roles are swapped: X is now the working clan, and no officer was placed for it.
  EXPECT_EQ(ForecastBestEnvoyFriendship(&X(), &Y(), friendship), nullptr);
  EXPECT_EQ(friendship, 0);
}

}  // namespace
