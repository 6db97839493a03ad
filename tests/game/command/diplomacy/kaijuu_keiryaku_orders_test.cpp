// The winning-over order (kind 10) and the secret-talk order (kind 16): how the winning-over
// ends and gives its cost back, the daily progress of the talks, the questions at the
// thresholds (also when a day's gain jumps over one), the end at 100, a computer clan's
// talks from their start to their end, and the saved forms.
#include "game/command/diplomacy/kaijuu_order.h"
#include "game/command/diplomacy/keiryaku_orders.h"

#include "game/world/clans/seiryoku.h"
#include "game/world/records/action_log.h"
#include "game/world/stratagems/keiryaku.h"
#include "game/world/tribes/kokujin.h"
#include "tests/game/command/military/survey_map_harness.h"

#include <algorithm>

namespace {

constexpr std::int32_t kHanshinRateEffect = 57;

class KaijuuKeiryakuOrdersTest : public survey_map_harness::SurveyMapTest {
 protected:
  void SetUp() override {
    SurveyMapTest::SetUp();
    params_.Set(ParamId::KOKUJIN_H07_KAIJUU_COMMAND_COST, 300)
        .Set(ParamId::KEIRYAKU_H07ZV_FUSEN_HANSHIN_COST, 21)
        .Set(ParamId::KEIRYAKU_H07ZV_NEGAERI_HANSHIN_COST, 51)
        .Set(ParamId::CHUUSEI_H07ZV_BLUE_BORDER, 100)
        .Set(ParamId::CHUUSEI_H07ZV_RED_BORDER, 50);
    tribe_ = world_.PlaceKokujin(5, nullptr);
    tribe_->SetRate(player_, 40);
    target_ = &world_.Bushou(12);
    target_->SetStatus(BushouStatus::General);
    target_->SetGundan(rivalCorps_);
    target_->SetLocationKyoten(Base(3));
    Base(3)->Residents(0)->push_back(target_);
    // No skill: the formula's own gain is 1, so the clan effect sets the monthly rate.
    leader_->SetChiryaku(0);
    GetHeadlessPresentation().questionScript.clear();
  }

  CMeireiKaijuu* WinOver() {
    KaijuuRequest args;
    args.officer = leader_;
    args.tribe = tribe_;
    return static_cast<CMeireiKaijuu*>(CreateKaijuuOrder(args, true));
  }
  // Secret talks whose monthly rate is `rate` with the target's progress at `progress`.
  CMeireiKeiryaku* Talks(std::int32_t rate, std::int32_t progress) {
    player_->ClearEffects();
    player_->AddEffect(kHanshinRateEffect, rate - 1);
    target_->SetHanshin(static_cast<std::int8_t>(progress));
    auto* order = static_cast<CMeireiKeiryaku*>(CreateAndRegisterMeirei(CMeireiKeiryaku::kKind));
    if (order == nullptr) return nullptr;
    KeiryakuArgs args;
    args.target = target_;
    args.officers.push_back(leader_);
    EXPECT_TRUE(order->Setup(args));
    return order;
  }
  static bool Asked(std::int32_t msgId) {
    const auto& questions = GetHeadlessPresentation().questions;
    return std::any_of(questions.begin(), questions.end(),
                       [msgId](const auto& q) { return q.msgId == msgId; });
  }
  static std::int32_t Orders() { return GetMeireiManager()->GetOrderCount(); }

  CKokujin* tribe_ = nullptr;
  CBushou* target_ = nullptr;
};

TEST_F(KaijuuKeiryakuOrdersTest, ATribeWonByThePlayerEndsTheOrderWithTheFullCostBack) {
  ASSERT_NE(WinOver(), nullptr);
  EXPECT_EQ(lordCorps_->GetGold(), 10000 - 300);
  EXPECT_EQ(GetKinLedger().GetCategory(5, false), 300);
  Step(1);
  EXPECT_EQ(Orders(), 1);
  tribe_->SetOwner(player_);
  Step(2, 22);
  EXPECT_EQ(Orders(), 1);  // only the morning step checks
  Step(3);
  EXPECT_EQ(Orders(), 0);
  EXPECT_EQ(CountMessages(17125), 1);
  EXPECT_EQ(CountMessages(17128), 1);
  EXPECT_EQ(lordCorps_->GetGold(), 10000);
  EXPECT_EQ(GetKinLedger().GetCategory(5, true), 300);
}

TEST_F(KaijuuKeiryakuOrdersTest, AnOfficerMovedToAnotherCorpsEndsTheOrderAtTheNextMorning) {
  ASSERT_NE(WinOver(), nullptr);
  Step(1);
  leader_->SetGundan(otherCorps_);
  Step(1, 22);
  EXPECT_EQ(Orders(), 1);
  Step(2);
  EXPECT_EQ(Orders(), 0);
  EXPECT_EQ(CountMessages(17126), 1);
  EXPECT_EQ(lordCorps_->GetGold(), 10000);
}

TEST_F(KaijuuKeiryakuOrdersTest, AWinningOverWhoseSupportFellToZeroSaysSo) {
  ASSERT_NE(WinOver(), nullptr);
  tribe_->SetRate(player_, 0);
  Step(1);
  EXPECT_EQ(Orders(), 0);
  EXPECT_EQ(CountMessages(17124), 1);
}

TEST_F(KaijuuKeiryakuOrdersTest, ThePlayerWinningOverRoundTripsThroughASave) {
  ASSERT_NE(WinOver(), nullptr);
  EXPECT_TRUE(SaveLoadSaveIsIdentical());
}

TEST_F(KaijuuKeiryakuOrdersTest, ADayWhoseGainRoundsToZeroChangesNothing) {
  ASSERT_NE(Talks(1, 10), nullptr);  // 1 a month: nothing before day 30
  Step(1);
  EXPECT_EQ(target_->hanshin, 10);
  EXPECT_EQ(Orders(), 1);
  Step(30);
  EXPECT_EQ(target_->hanshin, 11);
}

TEST_F(KaijuuKeiryakuOrdersTest, TheDailyGainsOfAMonthAddUpToTheMonthlyRate) {
  ASSERT_NE(Talks(45, 0), nullptr);
  GetHeadlessPresentation().ScriptAnswer(15735, 1);
  Mornings(1, 30);
  EXPECT_EQ(target_->hanshin, 45);
}

TEST_F(KaijuuKeiryakuOrdersTest, AGainThatJumpsOverAThresholdStillAsks) {
  ASSERT_NE(Talks(60, 20), nullptr);  // 2 a day: 20 -> 22 passes 21
  GetHeadlessPresentation().ScriptAnswer(15735, 1);
  Step(1);
  EXPECT_EQ(target_->hanshin, 22);
  EXPECT_TRUE(Asked(15735));
  EXPECT_EQ(CountMessages(17203), 1);
  EXPECT_EQ(Orders(), 1);
}

TEST_F(KaijuuKeiryakuOrdersTest, AnsweringNoAtAThresholdEndsTheTalks) {
  ASSERT_NE(Talks(60, 50), nullptr);  // 50 -> 52 passes the defection threshold 51
  GetHeadlessPresentation().ScriptAnswer(15737, 0);
  Step(1);
  EXPECT_TRUE(Asked(15737));
  EXPECT_EQ(CountMessages(17265), 1);
  EXPECT_EQ(Orders(), 0);
}

TEST_F(KaijuuKeiryakuOrdersTest, ReachingAHundredEndsTheTalksWithItsReport) {
  ASSERT_NE(Talks(60, 99), nullptr);
  Step(1);
  EXPECT_EQ(target_->hanshin, 100);
  EXPECT_EQ(CountMessages(17205), 1);
  EXPECT_EQ(CountMessages(15738), 1);
  EXPECT_TRUE(GetHeadlessPresentation().questions.empty());
  EXPECT_EQ(Orders(), 0);
}

TEST_F(KaijuuKeiryakuOrdersTest,
       AComputerClansTalksStartRaiseTheirRecordAndEndWhenTheTargetTurnsLoyal) {
  // Clan 7's leader works on an officer of the player's clan at 30 a month.
  CBushou* target = &world_.Bushou(13);
  target->SetStatus(BushouStatus::General);
  target->SetGundan(lordCorps_);
  target->SetLocationKyoten(Base(1));
  Base(1)->Residents(0)->push_back(target);
  rivalLeader_->SetChiryaku(0);
  rival_->ClearEffects();
  rival_->AddEffect(kHanshinRateEffect, 29);
  ASSERT_NE(SetKeiryakuMitsudan(target, rivalCorps_), keiryaku::kNoSlot);
  auto* order = static_cast<CMeireiKeiryaku*>(CreateAndRegisterMeirei(CMeireiKeiryaku::kKind));
  ASSERT_NE(order, nullptr);
  KeiryakuArgs args;
  args.target = target;
  args.officers.push_back(rivalLeader_);
  ASSERT_TRUE(order->Setup(args));
  // Set up today, not yet started; no end date of its own.
  EXPECT_EQ(order->GetStartDate().ToDays(), GetTodayDays());
  EXPECT_EQ(order->GetElapsedDays(), 0);
  EXPECT_EQ(order->GetTotalDays(), 0);
  EXPECT_FALSE(order->IsStarted());

  // The registry's passes of one month, the game state (and the record in it) kept.
  const auto pass = [this](std::int32_t day, std::int32_t hour, std::int32_t month = 5) {
    CGameDate today;
    today.Set(1560, month, day, hour);
    world_.GameState().SetCurrentDate(today);
    GetMeireiManager()->Update();
  };
  pass(1, 22);
  EXPECT_FALSE(order->IsStarted()) << "only the morning step works";
  pass(1, 8);
  EXPECT_TRUE(order->IsStarted());
  EXPECT_EQ(GetKeiryakuSlot(target)->disloyalty, 1);
  for (std::int32_t day = 2; day <= 30; ++day) pass(day, 8);
  EXPECT_EQ(GetKeiryakuSlot(target)->disloyalty, 30);
  EXPECT_EQ(target->hanshin, 0) << "a computer clan's talks raise the record, not the officer";
  EXPECT_EQ(order->GetElapsedDays(), 29);
  EXPECT_EQ(Orders(), 1);

  // The target turns loyal: the next morning ends the talks and frees the record.
  params_.Set(ParamId::CHUUSEI_H07ZV_BLUE_BORDER, -20);
  pass(1, 8, 6);
  EXPECT_EQ(Orders(), 0);
  EXPECT_EQ(GetKeiryakuSlot(target), nullptr);
}

TEST_F(KaijuuKeiryakuOrdersTest, MilestonesAreCrossingsWithTheHighestFirst) {
  struct Case {
    std::int32_t before, after, milestone;
  };
  for (const Case& c : {Case{20, 21, 0}, Case{21, 22, -1}, Case{19, 20, -1}, Case{20, 52, 1},
                        Case{50, 100, 2}, Case{100, 100, -1}}) {
    EXPECT_EQ(KeiryakuMilestoneCrossed(c.before, c.after), c.milestone)
        << c.before << " -> " << c.after;
  }
}

TEST_F(KaijuuKeiryakuOrdersTest, TheTalksKeepTheirTwoClanBytesThroughASave) {
  CMeireiKeiryaku* order = Talks(30, 0);
  ASSERT_NE(order, nullptr);
  EXPECT_EQ(order->GetTargetClanId(), rival_->GetIndex());
  EXPECT_EQ(order->GetOwnClanId(), player_->GetIndex());
  const std::int32_t id = order->GetId();
  const std::vector<std::uint8_t> bytes = SaveRegistry();
  EXPECT_TRUE(SaveLoadSaveIsIdentical());  // the registry now holds the loaded order
  auto* loaded = static_cast<CMeireiKeiryaku*>(GetMeireiManager()->Find(id));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetKind(), CMeireiKeiryaku::kKind);
  EXPECT_EQ(loaded->GetTargetClanId(), rival_->GetIndex());
  EXPECT_EQ(loaded->GetOwnClanId(), player_->GetIndex());
  EXPECT_EQ(SaveRegistry(), bytes);
}

}  // namespace
