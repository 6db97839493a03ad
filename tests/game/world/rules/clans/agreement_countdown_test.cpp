// The monthly agreement countdown: endless alliances stay, two-sided agreements count down
// once per pair and end in both clans' tables with the player's notices, aid periods count
// on their own side, and the clan's monthly counters run down.
#include "game/world/rules/clans/agreement_countdown.h"

#include "fixtures/world/message_id_presentation.h"
#include "fixtures/world/test_world.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/turn/game_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

class AgreementServicesDouble final : public IAgreementRelationServices {
 public:
  AgreementServicesDouble() : previous_(SetAgreementRelationServices(this)) {}
  ~AgreementServicesDouble() { SetAgreementRelationServices(previous_); }
  AgreementServicesDouble(const AgreementServicesDouble&) = delete;
  AgreementServicesDouble& operator=(const AgreementServicesDouble&) = delete;

  bool CollectBorderKyoten(const CSeiryoku*, const CSeiryoku*,
                           std::vector<CKyoten*>& bases) override {
    bases = borderBases;
    return !borderBases.empty();
  }
  void ApplyBorderBreach(CSeiryoku* clan, CSeiryoku* other) override {
    breaches.emplace_back(clan, other);
  }
  void AgreementCExpired(CSeiryoku* clan, CSeiryoku* other) override {
    expired.emplace_back(clan, other);
  }
  void AgreementCFollowUp(CSeiryoku* clan, CSeiryoku* other) override {
    followUps.emplace_back(clan, other);
  }

  std::vector<CKyoten*> borderBases;
  std::vector<std::pair<CSeiryoku*, CSeiryoku*>> breaches, expired, followUps;

 private:
  IAgreementRelationServices* previous_;
};

class AgreementCountdownTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world_.World().Clear();
    CGameDate today;
    today.Set(1570, 6, 1, 0);
    world_.StartGame(today);
    a_ = &world_.Seiryoku(1);
    b_ = &world_.Seiryoku(2);
    world_.SetSeiryokuInPlay({a_, b_});
  }
  bool Shown(std::int32_t msg) const {
    return std::find(ui_.msgIds.begin(), ui_.msgIds.end(), msg) != ui_.msgIds.end();
  }
  static void Turns(std::int32_t n) {
    for (std::int32_t i = 0; i < n; ++i) RunAgreementCountdown();
  }

  fixtures::TestWorld world_;
  fixtures::MessageIdPresentation ui_;
  AgreementServicesDouble services_;
  CSeiryoku* a_ = nullptr;
  CSeiryoku* b_ = nullptr;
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
  EXPECT_TRUE(services_.breaches.empty());  // no border, no broken-border effect
}

TEST_F(AgreementCountdownTest, AnAllianceEndingAtTheBorderBreaksItUnlessACeasefireHolds) {
  b_->SetPlayer(true);
  services_.borderBases = {world_.PlaceKyoten(5, b_)};
  struct Case {
    std::int32_t ceasefire;
    std::size_t breaches;
    bool playerNotice;
  };
  for (const Case& c : {Case{0, 2, true}, Case{4, 1, false}}) {
    SCOPED_TRACE(c.ceasefire);
    services_.breaches.clear();
    ui_.msgIds.clear();
    a_->SetDoumeiMonths(b_, 1);
    b_->SetDoumeiMonths(a_, 1);
    a_->SetTeisenMonths(b_, c.ceasefire);
    b_->SetTeisenMonths(a_, c.ceasefire);
    EndDoumeiByExpiry(a_, b_);
    EXPECT_EQ(services_.breaches.size(), c.breaches);
    EXPECT_EQ(Shown(16056), c.playerNotice);
    EXPECT_EQ(a_->GetDoumeiMonths(b_), 0);
  }
}

TEST_F(AgreementCountdownTest, TheOneMonthNoticeIsSpokenAtTheBorder) {
  a_->SetPlayer(true);
  services_.borderBases = {world_.PlaceKyoten(5, a_)};
  a_->SetDoumeiMonths(b_, 2);
  b_->SetDoumeiMonths(a_, 2);
  Turns(1);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_TRUE(Shown(16052));
  EXPECT_FALSE(Shown(16053));
}

TEST_F(AgreementCountdownTest, AnAidPeriodRunsOutThroughItsEndSteps) {
  b_->SetPlayer(true);
  a_->SetEngunMonths(b_, 2);
  Turns(1);
  EXPECT_EQ(ui_.sounds, std::vector<std::int32_t>{12});  // toward the player: a sound and a log
  EXPECT_TRUE(Shown(18099));
  EXPECT_TRUE(services_.expired.empty());
  Turns(1);
  EXPECT_TRUE(a_->GetEngunTable().empty());
  ASSERT_EQ(services_.expired.size(), 1u);
  EXPECT_EQ(services_.expired[0], std::make_pair(a_, b_));
  EXPECT_EQ(services_.followUps.size(), 1u);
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
