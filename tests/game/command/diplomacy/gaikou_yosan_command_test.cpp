// The diplomacy budget command without its screen: the availability, the target test's
// reasons, and that the envoy's month is charged or refunded only when a choice is confirmed.
#include "game/command/diplomacy/gaikou_yosan_command.h"

#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "fixtures/world/screens/message_id_presentation.h"
#include "game/ai/diplomacy/attitude.h"
#include "game/command/diplomacy/gaikou_orders.h"
#include "game/world/clans/rengou.h"
#include "tests/game/command/domestic/domestic_order_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Runs the budget command as its screen would: check the state, pick the target's residence, set a
// pending officer, then confirm or leave. The state check has to come first, because it fills the
// list of clans that picking and target checks rely on. Until Confirm the choice lives in the
// command alone; Confirm then creates, changes or finishes the order in the registry and moves the
// gold. The tests compare orders, gold and messages on both sides of that step.
constexpr std::int32_t kYosanWorkMoney = 250;
constexpr std::int32_t kYosanGold = 10000;

class GaikouYosanCommandTest : public domestic_order_harness::DomesticOrderTest {
 protected:
  void SetUp() override {
    DomesticOrderTest::SetUp();
    world_.MakeSeiryokuValid(player_, &world_.Bushou(20));
    target_ = &world_.Seiryoku(7);
    world_.MakeSeiryokuValid(target_, &world_.Bushou(21));
    third_ = &world_.Seiryoku(8);
    world_.MakeSeiryokuValid(third_, &world_.Bushou(22));
    world_.SetSeiryokuInPlay({player_, target_, third_});
    player_->SetPlayer(true);
    // Every other clan owning a map object is a diplomacy target of the player.
    player_->AddEffect(32, 1);
    lordCorps_->AddMemberBase(base_);
    // The leader and, further down, the second officer both live in the player's base and belong
    // to his corps, so either can be sent as envoy.
    base_->AddResident(0, leader_);
    world_.GameState().SetPlayerGundan(lordCorps_);
    residence_ = AddBase(40, target_);
    // The lord's location makes base 40 the residence. Base 41 belongs to the same clan but has no
    // lord in it, so it is refused as a target.
    target_->GetDaimyou()->SetLocationKyoten(residence_);
    outpost_ = AddBase(41, target_);
    params_.Set(ParamId::GAIKOU_H07_WORK_MONEY, kYosanWorkMoney);
    second_ = &world_.Bushou(11);
    second_->SetStatus(BushouStatus::General);
    second_->SetGundan(lordCorps_);
    second_->SetLocationKyoten(base_);
    base_->AddResident(0, second_);
  }

  CKyoten* AddBase(std::int32_t id, CSeiryoku* clan) {
    CKyoten* base = world_.PlaceKyoten(id, clan);
    const auto& bases = world_.World().GetKyotenList();
    // The base is added only if the world's list lacks it, so it is not listed twice.
    if (std::find(bases.begin(), bases.end(), base) == bases.end()) world_.World().AddKyoten(base);
    return base;
  }
  std::vector<CMeireiGaikouYosan*> BudgetOrders() const {
    std::vector<CMeireiGaikouYosan*> orders;
    // The kind is tested before the cast, as the registry holds orders of other classes too.
    // Finished orders are skipped, since a relieved envoy's order may still be in the list.
    for (CMeirei* order : GetMeireiManager()->LiveOrders())
      if (order->GetKind() == CMeireiGaikouYosan::kKind && !order->IsFinished())
        orders.push_back(static_cast<CMeireiGaikouYosan*>(order));
    return orders;
  }
  // The command opened on the target's residence.
  void Open() {
    // A failed ASSERT leaves only this helper, not the test that called it; the caller carries on
    // with its next line.
    ASSERT_EQ(command_.CheckCommandState(), 0);
    ASSERT_TRUE(command_.PickTarget(residence_));
  }
  void Appoint(CBushou* officer) {
    Open();
    ASSERT_TRUE(command_.SetPendingOfficer(officer));
    command_.Confirm();
  }

  fixtures::MessageIdPresentation ui_;
  fixtures::KyotenRuleServicesDouble ruleServices_;
  CGaikouYosanCommand command_;
  CSeiryoku* target_ = nullptr;
  CSeiryoku* third_ = nullptr;
  CKyoten* residence_ = nullptr;
  CKyoten* outpost_ = nullptr;
  CBushou* second_ = nullptr;
};

TEST_F(GaikouYosanCommandTest, CheckTargetGivesTheFirstReasonThatApplies) {
  CRengou* coalitionA = world_.World().GetRengou(0);
  CRengou* coalitionB = world_.World().GetRengou(1);
  // Each coalition is set up around one of the two clans, but membership is set only in the last
  // case, so the other cases run without a coalition.
  world_.MakeRengouValid(coalitionA, player_);
  world_.MakeRengouValid(coalitionB, target_);
  const struct {
    const char* name;
    std::function<void()> prepare;
    GaikouYosanTarget expected;
  } cases[] = {
      {"valid", [] {}, GaikouYosanTarget::kValid},
      {"vassal of a third clan", [this] { target_->SetSuzerain(third_); },
       GaikouYosanTarget::kVassalOfOther},
      {"severed",
       [this] { target_->SetAttitude(static_cast<std::int32_t>(GaikouStance::Danzetsu)); },
       GaikouYosanTarget::kSevered},
      {"no free officer",
       [this] {
         // Both officers have to be ruled out; with one left, an envoy could still be found.
         ruleServices_.unavailable = {leader_, second_};
       },
       GaikouYosanTarget::kNoOfficer},
      {"no gold", [this] { lordCorps_->SetGold(kYosanWorkMoney - 1); }, GaikouYosanTarget::kNoGold},
      {"the player serves a third clan",
       [this] {
         // Both clans serve clan 8 here. The expected reason is the player's own vassalage, not
         // the target's, which is what the second case reports for the same suzerain.
         player_->SetSuzerain(third_);
         target_->SetSuzerain(third_);
       },
       GaikouYosanTarget::kPlayerVassal},
      {"leader of a rival coalition",
       [&] {
         player_->SetRengou(coalitionA);
         target_->SetRengou(coalitionB);
       },
       GaikouYosanTarget::kRivalLeader},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare();
    // The state is checked again after the preparation, so that CheckTarget works on the changed
    // world and not on what the case before left behind.
    command_.CheckCommandState();
    EXPECT_EQ(command_.CheckTarget(residence_), c.expected);
    // Undo.
    target_->SetSuzerain(nullptr);
    player_->SetSuzerain(nullptr);
    target_->SetAttitude(0);
    ruleServices_.unavailable.clear();
    // Restores the gold for the next case; left at 249, one short of the cost of 250, it would let
    // the gold reason mask or join others.
    lordCorps_->SetGold(kYosanGold);
    player_->SetRengou(nullptr);
    target_->SetRengou(nullptr);
  }
}

TEST_F(GaikouYosanCommandTest, CheckTargetRefusesWhatIsNoLordsResidenceOrNoTarget) {
  command_.CheckCommandState();
  EXPECT_EQ(command_.CheckTarget(nullptr), GaikouYosanTarget::kNoTarget);
  EXPECT_EQ(command_.CheckTarget(outpost_), GaikouYosanTarget::kNoTarget);
  EXPECT_EQ(command_.CheckTarget(base_), GaikouYosanTarget::kNoTarget) << "the player's own";
  // Before any availability check the target list is empty.
  CGaikouYosanCommand fresh;
  // A clan that is not yet in the list gives kNotDealtWith, a different answer from kNoTarget,
  // which is given for a base that is no foreign lord's residence.
  EXPECT_EQ(fresh.CheckTarget(residence_), GaikouYosanTarget::kNotDealtWith);
  // A running order for the clan makes it a target whatever the gold.
  Appoint(leader_);
  // With no order running, 249 gold is already refused with kNoGold. The existing order has to
  // stay reachable even at 0, or its envoy could not be relieved or replaced.
  lordCorps_->SetGold(0);
  command_.CheckCommandState();
  EXPECT_EQ(command_.CheckTarget(residence_), GaikouYosanTarget::kValid);
}

TEST_F(GaikouYosanCommandTest, TheCommandStateUsesTheTargetListForCandidates) {
  EXPECT_EQ(command_.CheckCommandState(), 0);
  EXPECT_FALSE(command_.CheckAvailable().IsRefused());
  lordCorps_->SetGold(kYosanWorkMoney - 1);
  // The states seen in this test are 0 for available, 1 for no clan to deal with, 2 for no free
  // officer and 3 for too little gold.
  EXPECT_EQ(command_.CheckCommandState(), 3);
  EXPECT_EQ(command_.CheckAvailable().msgId, 16068);
  ruleServices_.unavailable = {leader_, second_};
  // The gold is still one short at this point, so a result of 2 shows that the missing officer is
  // reported before the missing gold.
  EXPECT_EQ(command_.CheckCommandState(), 2);
  // Without the reach effect a clan far beyond the reach is none to deal with.
  ruleServices_.unavailable.clear();
  // Takes back the 1 that SetUp added, so that the distance set in the next line decides which
  // clans can be dealt with.
  player_->AddEffect(32, -1);
  params_.Set(ParamId::GAIKOU_H07_TAISHOUSEIRYOKU_KYORI, 10);
  EXPECT_EQ(command_.CheckCommandState(), 3) << "near, the clan is one";
  // Both bases of the clan are moved, since one left nearby could keep it within reach. The
  // position is refreshed last, after the building has been placed anew.
  for (CKyoten* base : {residence_, outpost_}) {
    CShisetsuObj* building = base->GetMainBuilding();
    building->Place(building->GetShisetsu(), {3000, 3000}, 0, CShisetsuObj::kStateStanding, false);
    world_.RepairMainBuilding(base);
    base->RefreshPosition();
  }
  // Gold is still short here as well, so having no clan to deal with comes before the gold reason.
  EXPECT_EQ(command_.CheckCommandState(), 1);
  EXPECT_EQ(command_.CheckAvailable().msgId, 16069);
}

TEST_F(GaikouYosanCommandTest, AppointAndConfirmIssueOneOrderAndChargeOneMonthOnce) {
  Open();
  ASSERT_TRUE(command_.SetPendingOfficer(leader_));
  EXPECT_EQ(lordCorps_->GetGold(), kYosanGold) << "nothing is paid before the confirmation";
  EXPECT_EQ(command_.GetPendingCost(), kYosanWorkMoney);
  command_.Confirm();
  const std::vector<CMeireiGaikouYosan*> orders = BudgetOrders();
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0]->GetTargetClan(), target_);
  EXPECT_EQ(orders[0]->GetLeader(), leader_);
  EXPECT_EQ(FindBudgetOrder(target_), orders[0]);
  // 10000 - 250 = 9750: one month is taken, at the confirmation and not when the officer was set.
  EXPECT_EQ(lordCorps_->GetGold(), kYosanGold - kYosanWorkMoney);
  EXPECT_EQ(ui_.msgIds, std::vector<std::int32_t>{16092});
  EXPECT_EQ(ui_.sounds, std::vector<std::int32_t>{22});
  EXPECT_EQ(command_.GetTarget(), nullptr) << "the choice is closed";
}

TEST_F(GaikouYosanCommandTest, RelieveAndConfirmFinishTheOrderAndRefundOneMonth) {
  Appoint(leader_);
  // Appointing has already recorded message 16092; clearing it leaves just the relief's own
  // message to compare.
  ui_.msgIds.clear();
  Open();
  EXPECT_EQ(command_.GetStandingAgent(), leader_);
  // A null officer stands for relieving the envoy. The pending cost turns negative, -250, and
  // confirming brings the gold from 9750 back to 10000.
  ASSERT_TRUE(command_.SetPendingOfficer(nullptr));
  EXPECT_EQ(command_.GetPendingCost(), -kYosanWorkMoney);
  command_.Confirm();
  EXPECT_TRUE(BudgetOrders().empty());
  EXPECT_EQ(FindBudgetOrder(target_), nullptr);
  EXPECT_EQ(lordCorps_->GetGold(), kYosanGold);
  EXPECT_EQ(ui_.msgIds, std::vector<std::int32_t>{16093});
}

TEST_F(GaikouYosanCommandTest, ReplacingTheEnvoyMovesTheOrderToHimAndNetsNothing) {
  Appoint(leader_);
  Open();
  ASSERT_TRUE(command_.SetPendingOfficer(second_));
  // The month given back for the first envoy and the month due for the second cancel out, 250 -
  // 250 = 0, so the gold stays at 9750.
  EXPECT_EQ(command_.GetPendingCost(), 0);
  command_.Confirm();
  const std::vector<CMeireiGaikouYosan*> orders = BudgetOrders();
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0]->GetLeader(), second_);
  EXPECT_EQ(lordCorps_->GetGold(), kYosanGold - kYosanWorkMoney);
}

TEST_F(GaikouYosanCommandTest, AChoiceLeftUnconfirmedChangesNothing) {
  const struct {
    const char* name;
    void (*leave)(CGaikouYosanCommand&);
  } exits[] = {
      {"close", [](CGaikouYosanCommand& c) { c.Close(); }},
      {"cancel, then confirm",
       [](CGaikouYosanCommand& c) {
         // Confirming after the revert has to do nothing: the pending choice is back at the
         // standing state, which is no envoy, so there is no order, charge or message.
         c.RevertPending();
         c.Confirm();
       }},
  };
  for (const auto& exit : exits) {
    SCOPED_TRACE(exit.name);
    Open();
    ASSERT_TRUE(command_.SetPendingOfficer(leader_));
    exit.leave(command_);
    EXPECT_TRUE(BudgetOrders().empty());
    EXPECT_EQ(lordCorps_->GetGold(), kYosanGold);
    EXPECT_TRUE(ui_.msgIds.empty());
  }
  // The same for relieving a working envoy.
  Appoint(leader_);
  Open();
  ASSERT_TRUE(command_.SetPendingOfficer(nullptr));
  command_.Close();
  EXPECT_EQ(BudgetOrders().size(), 1u);
  // The 250 missing are those of the appointment; the relief that was closed without confirming
  // gives nothing back.
  EXPECT_EQ(lordCorps_->GetGold(), kYosanGold - kYosanWorkMoney);
}

TEST_F(GaikouYosanCommandTest, ADevelopmentOfficerIsChosenOnlyWhenThePlayerLetsHimLeave) {
  base_->SetKaihatsuBushou(leader_);
  ASSERT_TRUE(leader_->IsKaihatsuBushou());
  Open();
  // The question 17605 is answered with a refusal, so the officer is not taken over as the pending
  // choice and the pending agent stays null.
  ui_.refused = {17605};
  EXPECT_FALSE(command_.SetPendingOfficer(leader_));
  EXPECT_EQ(command_.GetPendingAgent(), nullptr);
  ui_.refused.clear();
  EXPECT_TRUE(command_.SetPendingOfficer(leader_));
  command_.Confirm();
  // The post is checked after the confirmation, which also closes the choice; that is why the last
  // call finds no target and returns false.
  EXPECT_NE(base_->GetKaihatsuBushou(), leader_) << "he gave up the post";
  // Without a picked target nothing can be chosen.
  EXPECT_FALSE(command_.SetPendingOfficer(second_));
}

}  // namespace
