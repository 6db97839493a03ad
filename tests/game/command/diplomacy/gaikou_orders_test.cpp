// The diplomacy budget order (kind 11) and the court maneuvering order (kind 17): the daily
// share of a monthly rate, the friendship milestones and the player's answer, the refund or
// experience at the end, the court favour's ceiling, the interruption and the saved form.
#include "game/command/diplomacy/gaikou_orders.h"

#include "game/ai/diplomacy/clan_relations.h"
#include "game/world/turn/game_state.h"
#include "tests/game/command/domestic/domestic_order_harness.h"

#include <string>
#include <vector>

namespace {

// Drives both orders through the order registry. A test issues an order, Step moves the date to
// eight in the morning and runs one Update, and the outcome is read from the clans, the corps'
// gold, the ledger and the recorded messages. Friendship or favour has to be set before the order
// is issued, because Setup records the starting value. An order that may end is looked up again by
// its id, since the registry drops it once it is over.
class GaikouOrdersTest : public domestic_order_harness::DomesticOrderTest {
 protected:
  void SetUp() override {
    DomesticOrderTest::SetUp();
    target_ = &world_.Seiryoku(7);
    world_.MakeSeiryokuValid(target_);
    world_.MakeSeiryokuValid(&world_.Seiryoku(8));
    // Whole points fast: a rate of at least 30 gives an increment every day; band 1 (20..39)
    // adds two points an increment, band 2 nothing, band 4 three.
    params_.Set(ParamId::GAIKOU_H07_KOUSAKU_KIHON_FUTSUU, 3000)
        .Set(ParamId::GAIKOU_H07ZV_CHOUTEI_KOUSAKU_KIHON_NO, 3000)
        .Set(ParamId::GAIKOU_H07_KOUSAKU_JOUSHOUKEISUU_1, 200)
        .Set(ParamId::GAIKOU_H07_KOUSAKU_JOUSHOUKEISUU_2, 0)
        .Set(ParamId::GAIKOU_H07_KOUSAKU_JOUSHOUKEISUU_4, 300)
        .Set(ParamId::GAIKOU_H07_WORK_MONEY, 101)
        .Set(ParamId::SEICHOU_EXP_KOUSAKU, 13);
    Day(1, 0);
    GetHeadlessPresentation().questionScript.clear();
    GetHeadlessPresentation().questionFailures.clear();
  }
  void TearDown() override {
    GetHeadlessPresentation().questionScript.clear();
    DomesticOrderTest::TearDown();
  }
  // The date, with the player's corps kept, and the registry's pass.
  void Day(std::int32_t day, std::int32_t hour) {
    SetDay(day, hour);
    world_.GameState().SetPlayerGundan(lordCorps_);
  }
  void Step(std::int32_t day) {
    Day(day, 8);
    GetMeireiManager()->Update();
  }
  CMeireiGaikouYosan* IssueYosan() {
    auto* order =
        static_cast<CMeireiGaikouYosan*>(CreateAndRegisterMeirei(CMeireiGaikouYosan::kKind));
    GaikouYosanArgs args;
    args.target = target_;
    args.officers.push_back(leader_);
    // A second officer is handed over although the order keeps one: the first in the list becomes
    // the leader and this one is left out.
    args.officers.push_back(&world_.Bushou(11));
    order->Setup(args);
    return order;
  }
  CMeireiChoutei* IssueChoutei() {
    auto* order = static_cast<CMeireiChoutei*>(CreateAndRegisterMeirei(CMeireiChoutei::kKind));
    order->Setup(leader_);
    return order;
  }

  CSeiryoku* target_ = nullptr;
};

TEST_F(GaikouOrdersTest, AMonthlyRateOf45GivesOneAndTwoAlternately) {
  std::int32_t total = 0;
  for (std::int32_t d = 1000; d < 1030; ++d) {
    const std::int32_t n = GetDailyShare(45, d);
    // A plain 45 / 30 would give 1 a day and lose 15 points a month. The share depends on the day
    // number instead: 15 odd days of 1 and 15 even days of 2 make 45.
    EXPECT_EQ(n, d % 2 == 0 ? 2 : 1) << d;
    total += n;
  }
  EXPECT_EQ(total, 45);
}

TEST_F(GaikouOrdersTest, SetupKeepsTheLeaderAndTheTargetAndPaysNothing) {
  SetFriendship(target_, player_, 33);
  CMeireiGaikouYosan* order = IssueYosan();
  EXPECT_EQ(order->GetTargetClan(), target_);
  EXPECT_EQ(order->GetStartFriendship(), 33);
  EXPECT_EQ(order->GetOfficerCount(), 1);
  EXPECT_EQ(order->GetLeader(), leader_);
  EXPECT_EQ(order->GetGundan(), lordCorps_);
  // Setup leaves the payment to its caller; the budget command charges the first month when the
  // choice is confirmed.
  EXPECT_EQ(lordCorps_->GetGold(), 10000);
  EXPECT_EQ(order->GetReturnDays(), 0);
}

TEST_F(GaikouOrdersTest, CrossingFortyAsksAndNoEndsTheOrderWithRefundOrExperience) {
  // The two cases lie on either side of the middle of the month. With a monthly cost of 101, an
  // end on day 14 gives back 101 / 2 = 50 in whole gold and no experience; an end on day 15 gives
  // nothing back but earns the experience.
  const struct {
    std::int32_t day;
    std::int32_t gold;
    std::int32_t refunded;
    bool experience;
  } cases[] = {{14, 10050, 50, false}, {15, 10000, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.day);
    // Both cases run in one world, so gold, ledger, recorded calls and messages are reset before
    // each, or the counts below would add up.
    lordCorps_->SetGold(10000);
    GetKinLedger().Clear();
    rules_.calls.clear();
    GetHeadlessPresentation().Clear();
    SetFriendship(target_, player_, 39);
    // The id is kept rather than the pointer, because the order is gone from the registry after
    // the step.
    const std::int32_t id = IssueYosan()->GetId();
    GetHeadlessPresentation().ScriptAnswer(16071, 0);
    Step(c.day);
    // 39 lies in band 1, so the day adds 2 and the value jumps over 40 without landing on it; the
    // question is still asked.
    EXPECT_EQ(GetFriendship(target_, player_), 41);
    EXPECT_EQ(CountMessages(18124), 1);
    EXPECT_EQ(CountMessages(18122), 1) << "the end is reported";
    EXPECT_EQ(GetMeireiManager()->Find(id), nullptr);
    EXPECT_EQ(lordCorps_->GetGold(), c.gold);
    EXPECT_EQ(GetKinLedger().GetCategory(4, true), c.refunded);
    EXPECT_EQ(RulesCalled("GiveSeichouExp 10 13 8"), c.experience);
  }
  EXPECT_TRUE(GetHeadlessPresentation().questionFailures.empty());
}

TEST_F(GaikouOrdersTest, AYesGoesOnAndTheNextDaysAskNothingMore) {
  SetFriendship(target_, player_, 39);
  CMeireiGaikouYosan* order = IssueYosan();
  GetHeadlessPresentation().ScriptAnswer(16071, 1);
  Step(3);
  EXPECT_FALSE(order->IsOver());
  EXPECT_TRUE(order->HasRisen());
  Step(4);
  // 41 lies in band 2, whose increment is 0 here, so the second morning neither raises the
  // friendship nor crosses the milestone again.
  EXPECT_EQ(GetFriendship(target_, player_), 41);
  EXPECT_EQ(CountMessages(18124), 1);
  EXPECT_TRUE(GetHeadlessPresentation().questionFailures.empty());
  // Work at other hours does nothing.
  Day(5, 22);
  GetMeireiManager()->Update();
  EXPECT_FALSE(order->IsOver());
}

TEST_F(GaikouOrdersTest, ATargetBecomingAThirdClansVassalEndsTheOrderAtTheNextCheck) {
  // 50 lies in band 2, which adds nothing, so no milestone can end the order before the vassalage
  // does.
  SetFriendship(target_, player_, 50);
  const std::int32_t id = IssueYosan()->GetId();
  Step(3);
  EXPECT_NE(GetMeireiManager()->Find(id), nullptr);
  target_->SetSuzerain(&world_.Seiryoku(8));
  Step(4);
  EXPECT_EQ(GetMeireiManager()->Find(id), nullptr);
  EXPECT_EQ(CountMessages(18122), 1);
  target_->SetSuzerain(nullptr);
}

TEST_F(GaikouOrdersTest, CourtFavourStopsAtOneHundredAndIsAnnouncedOnce) {
  player_->SetCourtFavour(95);
  CMeireiChoutei* order = IssueChoutei();
  EXPECT_EQ(order->GetStartFavour(), 95);
  Step(3);
  EXPECT_EQ(player_->GetCourtFavour(), 100);
  // Two more mornings at the ceiling: the favour stays at 100 and neither message is repeated.
  Step(4);
  Step(5);
  EXPECT_EQ(player_->GetCourtFavour(), 100);
  EXPECT_EQ(CountMessages(16407), 1);
  EXPECT_EQ(CountMessages(18555), 1);
  EXPECT_FALSE(order->IsOver()) << "the order goes on";
}

TEST_F(GaikouOrdersTest, BothKindsSaveTheirOwnBytesAfterTheTaskRecord) {
  SetFriendship(target_, player_, 39);
  // The first morning takes 39 to 41 and asks; without a yes the budget order would end before it
  // could be saved.
  GetHeadlessPresentation().ScriptAnswer(16071, 1);
  IssueYosan();
  IssueChoutei();
  Step(3);
  EXPECT_TRUE(SaveLoadSaveIsIdentical());

  CMeireiGaikouYosan yosan;
  CMeireiChoutei choutei;
  std::vector<std::uint8_t> plain(512), withYosan(512), withChoutei(512);
  auto size = [](CMeirei& order, std::vector<std::uint8_t>& bytes) {
    CArchive out;
    EXPECT_TRUE(out.OpenFixedBuffer(bytes.data(), 512, CArchive::kModeSave, false));
    EXPECT_TRUE(order.Serialize(out));
    return out.GetPosition();
  };
  // A plain task order gives the length of the shared record, so the sizes below count just what
  // each kind adds: 4 bytes for the budget order and 3 for the court order. It is not registered,
  // so the test deletes it itself.
  CMeireiTask* task = static_cast<CMeireiTask*>(CreateMeirei(3));
  const std::int32_t base = size(*task, plain);
  delete task;
  EXPECT_EQ(size(yosan, withYosan), base + 4);
  EXPECT_EQ(withYosan[static_cast<std::size_t>(base)], 255) << "no target after construction";
  EXPECT_EQ(size(choutei, withChoutei), base + 3);
}

}  // namespace
