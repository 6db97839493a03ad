// The monthly agreement countdown: endless alliances stay, two-sided agreements count down
// once per pair and end in both clans' tables with the player's notices, the bases of the
// two clans decide the border and its breach, aid periods count on their own side and run
// out with their evaluation, and the clan's monthly counters run down.
#include "game/world/rules/clans/agreement_countdown.h"

#include "fixtures/world/ai/ai_province_world.h"
#include "fixtures/world/screens/message_id_presentation.h"
#include "game/ai/analysis/reach_and_threat.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/ai/diplomacy/reinforcement.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/month_turn.h"
#include "game/world/turn/upkeep_steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Clans 1 (a) and 2 (b) in a chain of three provinces; their bases are placed by the tests:
// bases in one province touch, bases two provinces apart do not.
class AgreementCountdownTest : public ::testing::Test {
 protected:
  AgreementCountdownTest() : provinces_(3) {
    today_.Set(1570, 6, 1, 0);
    World().StartGame(today_);
    a_ = provinces_.Clan(1);
    b_ = provinces_.Clan(2);
    World().SetSeiryokuInPlay({a_, b_});
  }
  fixtures::TestWorld& World() { return provinces_.World(); }
  bool Shown(std::int32_t msg) const {
    return std::find(ui_.msgIds.begin(), ui_.msgIds.end(), msg) != ui_.msgIds.end();
  }
  static void Turns(std::int32_t n) {
    for (std::int32_t i = 0; i < n; ++i) RunAgreementCountdown();
  }
  // A base of each clan: in the same province when touching, else in provinces 0 and 2.
  void PlaceBases(bool touching) {
    aBase_ = provinces_.PlaceIn(20, a_, 0);
    bBase_ = provinces_.PlaceIn(21, b_, touching ? 0 : 2);
  }
  // The broken-border effect on the clan: it recorded the date of its aggression and the
  // act against the other in the dated clan-pair records.
  bool Breached(const CSeiryoku* clan) const {
    return HasClanPairRecord(clan) && clan->GetDate(3).ToHours() == today_.ToHours();
  }

  fixtures::AiProvinceWorld provinces_;
  fixtures::MessageIdPresentation ui_;
  CGameDate today_;
  CSeiryoku* a_ = nullptr;
  CSeiryoku* b_ = nullptr;
  CKyoten* aBase_ = nullptr;
  CKyoten* bBase_ = nullptr;
};

TEST_F(AgreementCountdownTest, AnEndlessAllianceNeverCountsDown) {
  a_->SetDoumeiMonths(b_, 361);
  b_->SetDoumeiMonths(a_, 361);
  Turns(3);
  EXPECT_EQ(a_->GetDoumeiMonths(b_), 361);
  EXPECT_EQ(b_->GetDoumeiMonths(a_), 361);
}

TEST_F(AgreementCountdownTest, EveryPairCountsDownOnceAMonthAndAidPeriodsOnTheirOwnSide) {
  a_->SetDoumeiMonths(b_, 10);
  b_->SetDoumeiMonths(a_, 10);
  a_->SetTeisenMonths(b_, 10);
  b_->SetTeisenMonths(a_, 10);
  a_->SetEngunMonths(b_, 4);
  b_->SetEngunMonths(a_, 7);
  Turns(1);
  EXPECT_EQ(a_->GetDoumeiMonths(b_), 9);
  EXPECT_EQ(b_->GetDoumeiMonths(a_), 9);
  EXPECT_EQ(a_->GetTeisenMonths(b_), 9);
  EXPECT_EQ(b_->GetTeisenMonths(a_), 9);
  EXPECT_EQ(a_->GetEngunMonths(b_), 3);
  EXPECT_EQ(b_->GetEngunMonths(a_), 6);
  EXPECT_TRUE(ui_.msgIds.empty());  // no player clan, no notice
}

TEST_F(AgreementCountdownTest, AnAllianceOfTwoMonthsGivesNoticeThenEndsInBothTables) {
  b_->SetPlayer(true);
  PlaceBases(false);
  a_->SetDoumeiMonths(b_, 2);
  b_->SetDoumeiMonths(a_, 2);
  Turns(1);
  EXPECT_EQ(a_->GetDoumeiMonths(b_), 1);
  EXPECT_EQ(b_->GetDoumeiMonths(a_), 1);
  EXPECT_TRUE(Shown(16053));
  EXPECT_TRUE(Shown(18086));
  EXPECT_FALSE(Shown(16055));

  Turns(1);
  EXPECT_TRUE(a_->GetDoumeiTable().empty());
  EXPECT_TRUE(b_->GetDoumeiTable().empty());
  EXPECT_TRUE(Shown(16055));
  EXPECT_TRUE(Shown(18092));
  // The computer clan's grudge of 6 already ran down its first month in the same pass.
  EXPECT_EQ(a_->GetCountdown(), 5);
  // Bases two provinces apart: no border, no broken-border effect.
  EXPECT_FALSE(Breached(a_));
  EXPECT_FALSE(Breached(b_));
}

TEST_F(AgreementCountdownTest, AnAllianceEndingAtTheBorderBreaksItUnlessACeasefireHolds) {
  b_->SetPlayer(true);
  PlaceBases(true);
  CBushou* retainer = provinces_.AddGeneral(bBase_);
  bBase_->GetGundan()->Officers().push_back(retainer);
  retainer->SetPersonality(4);
  struct Case {
    std::int32_t ceasefire;
    bool playerBreached;  // the player's clan P breaks the border toward O
    bool playerNotice;
  };
  for (const Case& c : {Case{0, true, true}, Case{4, false, false}}) {
    SCOPED_TRACE(c.ceasefire);
    for (std::int32_t i = 0; i < CGameState::kClanPairSlots; ++i)
      World().GameState().ResetClanPairSlot(i);
    for (CSeiryoku* clan : {a_, b_}) clan->SetDate(3, CGameDate{});
    retainer->SetChuuseiFactor(18, 0);
    ui_.msgIds.clear();
    a_->SetDoumeiMonths(b_, 1);
    b_->SetDoumeiMonths(a_, 1);
    a_->SetTeisenMonths(b_, c.ceasefire);
    b_->SetTeisenMonths(a_, c.ceasefire);
    EndDoumeiByExpiry(a_, b_);
    EXPECT_EQ(Breached(b_), c.playerBreached);
    EXPECT_EQ(retainer->chuuseiFactors[18], c.playerBreached ? -5 : 0);  // personality 4
    EXPECT_TRUE(Breached(a_)) << "the other side's bases touch the player's too";
    EXPECT_EQ(Shown(16056), c.playerNotice);
    EXPECT_EQ(a_->GetDoumeiMonths(b_), 0);
  }
}

TEST_F(AgreementCountdownTest, TheOneMonthNoticeIsSpokenAtTheBorder) {
  a_->SetPlayer(true);
  PlaceBases(true);
  a_->SetDoumeiMonths(b_, 2);
  b_->SetDoumeiMonths(a_, 2);
  Turns(1);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_TRUE(Shown(16052));
  EXPECT_FALSE(Shown(16053));
}

TEST_F(AgreementCountdownTest, TheOneMonthNoticeAwayFromTheBorderIsLogged) {
  a_->SetPlayer(true);
  PlaceBases(false);
  a_->SetDoumeiMonths(b_, 2);
  b_->SetDoumeiMonths(a_, 2);
  Turns(1);
  EXPECT_FALSE(Shown(16052));
  EXPECT_TRUE(Shown(16053));
  EXPECT_TRUE(Shown(18086));
}

TEST_F(AgreementCountdownTest, AnAidPeriodRunsOutWithItsEvaluationAndClosesTheRequest) {
  // a supports the player b in defending b's base, which b still holds at the end; a's aid
  // reaches the good grade.
  b_->SetPlayer(true);
  PlaceBases(false);
  World().GameState().SetPlayerGundan(bBase_->GetGundan());
  a_->SetEngunMonths(b_, 2);
  a_->SetEngunDefence(b_->GetIndex(), bBase_);
  AddAidContribution(a_, b_, GetParam(ParamId::GAIKOU_H07_ENGUN_BOUEI_HYOUKA_0));
  CBushou* envoy = &World().Bushou(60);
  a_->GetRelation(b_->GetIndex())->ownBushou = envoy;

  Turns(1);
  EXPECT_EQ(ui_.sounds, std::vector<std::int32_t>{12});  // toward the player: a sound and a log
  EXPECT_TRUE(Shown(18099));
  EXPECT_EQ(a_->GetEngunDefence(b_->GetIndex()), bBase_) << "the request still runs";

  // The next month start's step 21: the months reach 0 and the request is closed.
  MonthTurn turn;
  EXPECT_TRUE(MonthStepGaikouKigen(turn));
  EXPECT_TRUE(a_->GetEngunTable().empty());
  EXPECT_EQ(a_->GetEngunDefence(b_->GetIndex()), nullptr);
  EXPECT_EQ(GetAidContribution(a_, b_), 0);
  EXPECT_EQ(a_->GetRelation(b_->GetIndex())->ownBushou, nullptr);
  // The ward held: the player's messenger reports it (15772) and the log, dated yesterday,
  // says so (17980); the supporter earns favour 2 for its good work.
  EXPECT_TRUE(Shown(15772));
  EXPECT_TRUE(Shown(17980));
  EXPECT_EQ(GetFavour(a_, b_), 2);
  // The supporter cooperates with the player for 6 months, one of which ran in this pass.
  EXPECT_EQ(a_->GetCountdown(), 5);
}

TEST_F(AgreementCountdownTest, AnAidPeriodOfTwoComputerClansEndsSilently) {
  PlaceBases(true);
  a_->SetEngunMonths(b_, 2);
  a_->SetEngunTarget(b_->GetIndex(), provinces_.PlaceIn(22, provinces_.Clan(3), 1));
  Turns(2);
  EXPECT_TRUE(a_->GetEngunTable().empty());
  EXPECT_EQ(a_->GetEngunTarget(b_->GetIndex()), nullptr);
  EXPECT_TRUE(ui_.msgIds.empty());
  EXPECT_TRUE(ui_.sounds.empty());
}

TEST_F(AgreementCountdownTest, TheClanCountersRunDown) {
  a_->SetCountdown(6);
  a_->SetGiftMonths(1);
  a_->SetGiftPoints(300);
  b_->SetGiftMonths(3);
  b_->SetGiftPoints(300);
  a_->SetKousenMonths(b_, 1);
  a_->SetShiseiIkouMonths(b_, 5);
  a_->SetDiplomacyShort2(2);
  Turns(1);
  EXPECT_EQ(a_->GetCountdown(), 5);
  EXPECT_EQ(a_->GetGiftMonths(), 0);
  EXPECT_EQ(a_->GetGiftPoints(), 0);  // cleared in the month the countdown reaches 0
  EXPECT_EQ(b_->GetGiftMonths(), 2);
  EXPECT_EQ(b_->GetGiftPoints(), 300);
  EXPECT_TRUE(a_->GetKousenTable().empty());
  EXPECT_EQ(a_->GetShiseiIkouMonths(b_), 4);
  EXPECT_EQ(a_->GetDiplomacyShort2(), 1);
  Turns(5);
  EXPECT_EQ(a_->GetCountdown(), 0);
  Turns(1);
  EXPECT_EQ(a_->GetCountdown(), 0);
}

}  // namespace
