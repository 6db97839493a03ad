// The investigation (command 6) and patrol (command 10) commands without a screen: the
// availability tests by their first failure, the target tests, and the execution with its
// single charge, released development post, HUD refresh and the player's report.
#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "fixtures/world/screens/message_id_presentation.h"
#include "game/command/military/chousa_orders.h"
#include "game/command/military/junsatsu_command.h"
#include "game/command/military/teisatsu_command.h"
#include "game/command/mission_targets.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/meirei_registry.h"
#include "game/world/records/koudou_log.h"
#include "tests/game/command/military/survey_map_harness.h"

#include <string>
#include <vector>

namespace {

// The base class supplies the map: a player clan with lordCorps_ and leader_ at base_, and a rival
// clan. This fixture adds a deputy, a double that decides which officers are unavailable, and a
// presentation that records sounds, boxes and HUD refreshes. The tests call the commands directly
// and then read orders, gold, the development post and the recorded output.
class ChousaCommandsTest : public survey_map_harness::SurveyMapTest {
 protected:
  void SetUp() override {
    // Must run first, as the lines below use the base and the corps that it creates.
    SurveyMapTest::SetUp();
    // A second officer at the player's base, who takes the development post over.
    deputy_ = &world_.Bushou(12);
    deputy_->SetStatus(BushouStatus::General);
    deputy_->SetGundan(lordCorps_);
    deputy_->SetLocationKyoten(base_);
    base_->Residents(0)->push_back(deputy_);
    ruleServices_.unavailable.insert(deputy_);  // idle, but never sent
    base_->SetKokudakaMax(100);  // a base with development left keeps a development officer
    // The leader starts out holding the development post, so sending him away must hand it to the
    // deputy, and a failed command must leave it with him.
    base_->SetKaihatsuBushou(leader_);
  }

  // Lists the running orders of one kind; finished ones and null entries are skipped.
  static std::vector<CMeirei*> Orders(std::int32_t kind) {
    std::vector<CMeirei*> found;
    GetWorld()->GetMeireiRegistry()->ForEach([&](CMeirei* order) {
      if (order != nullptr && !order->IsFinished() && order->GetKind() == kind)
        found.push_back(order);
    });
    return found;
  }
  static std::vector<std::string> LogTexts() {
    std::vector<std::string> texts;
    if (const CKoudouLog* log = GetKoudouLog(); log != nullptr)
      for (const KoudouLogEntry* entry : log->Entries()) texts.emplace_back(entry->text);
    return texts;
  }
  std::vector<std::string> Speech() const {
    std::vector<std::string> texts;
    for (const auto& box : ui_.boxes) texts.push_back(box.first);
    return texts;
  }
  // 0 stands for a command that is open. A refusal without text still differs from it, because it
  // reports kWithoutText.
  static std::int32_t MsgOf(const CommandRefusal& check) {
    return check.IsRefused() ? check.msgId : 0;
  }
  ChousaArgs Request(CKyoten* target, CBushou* leader) {
    ChousaArgs request;
    request.target = target;
    // The leader is added even when null, so such a request has one officer entry that is empty,
    // not an empty officer list.
    request.officers.push_back(leader);
    return request;
  }
  GameList<CKyoten*> Targets(bool scouting) {
    GameList<CKyoten*> list;
    ListMissionTargets(player_, scouting, &list);
    return list;
  }

  fixtures::KyotenRuleServicesDouble ruleServices_;
  // Renders a message as "msg " and its id, so the tests can check which message was chosen
  // without the game's texts.
  fixtures::MessageIdPresentation ui_;
  CBushou* deputy_ = nullptr;
};

// Each row breaks the tests from the named one on, so that only the first failure shows.
struct AvailabilityCase {
  const char* what;
  bool noTarget;
  bool noOfficer;
  std::int32_t gold;
  std::int32_t msgId;  // 0: available
};

// The tests run in the order target, officer, gold. The first row breaks all three and must name
// only the missing target; the message ids do not follow that order.
TEST_F(ChousaCommandsTest, InvestigationAvailabilityNamesTheFirstFailureOnly) {
  const AvailabilityCase cases[] = {
      {"no target", true, true, 0, 15881},
      {"no officer", false, true, 0, 15883},
      {"short of gold", false, false, 49, 15882},
      {"exactly the cost", false, false, 50, 0},
  };
  for (const AvailabilityCase& c : cases) {
    // Bases from 3 up are the foreign ones. Marking them all as scouted leaves no target, and the
    // flag is written in every pass so that a later row clears it again.
    for (std::int32_t i = 3; i < kBases; ++i) Base(i)->SetFlag(kKyotenScoutedBit, c.noTarget);
    if (c.noOfficer)
      ruleServices_.unavailable.insert(leader_);
    else
      ruleServices_.unavailable.erase(leader_);
    lordCorps_->SetGold(c.gold);
    const CommandRefusal check = CheckTeisatsuAvailable(lordCorps_);
    EXPECT_EQ(MsgOf(check), c.msgId) << c.what;
    if (check.IsRefused()) {
      // The size is asserted first because the next lines index the arguments.
      ASSERT_GE(check.args.size(), 2u) << c.what;
      EXPECT_EQ(check.args[0].record, PickBestOfficer(lordCorps_, nullptr)) << c.what;
      EXPECT_EQ(check.args[1].record, player_->GetDaimyou()) << c.what;
      EXPECT_EQ(check.Text(), "msg " + std::to_string(c.msgId)) << c.what;
    }
  }
  // The last row left a target and a free officer, so the empty treasury is the only failure here.
  lordCorps_->SetGold(0);
  const CommandRefusal check = CheckTeisatsuAvailable(lordCorps_);
  ASSERT_TRUE(check.IsRefused());
  EXPECT_EQ(check.args.back().number, 50);  // the cost
  const CommandRefusal none = CheckTeisatsuAvailable(nullptr);
  ASSERT_TRUE(none.IsRefused());
  EXPECT_EQ(none.msgId, CommandRefusal::kWithoutText);
  EXPECT_EQ(none.Text(), "");
}

TEST_F(ChousaCommandsTest, InvestigationTargetsExplainWhyABaseCannotBePicked) {
  // The order has to run before the targets are listed and checked, since it is what makes Base(4)
  // answer 17404.
  IssueTeisatsuOrder(Request(Base(4), leader_));  // the clan's investigation of 24 runs
  Base(5)->SetFlag(kKyotenScoutedBit, 1);
  const GameList<CKyoten*> targets = Targets(true);
  struct Case {
    CKyoten* base;
    std::int32_t msgId;
  };
  // One base for each outcome: 3 is open, 4 is already under investigation, 0 and 1 are the
  // player's own, and 5 is already scouted.
  for (const Case& c : {Case{Base(3), 0}, Case{Base(4), 17404}, Case{Base(0), 17410},
                        Case{Base(1), 17410}, Case{Base(5), 17405}})
    EXPECT_EQ(MsgOf(CanPickTeisatsuBase(lordCorps_, targets, c.base)), c.msgId)
        << c.base->GetIndex();
  // The target list was built while this base was still in play, so the refusal comes from the
  // base's present state and not from the list.
  world_.SetInactive(Base(3));
  EXPECT_EQ(MsgOf(CanPickTeisatsuBase(lordCorps_, targets, Base(3))), CommandRefusal::kWithoutText);
  EXPECT_EQ(MsgOf(CanPickTeisatsuBase(nullptr, targets, Base(4))), CommandRefusal::kWithoutText);
}

// One call creates the order, takes the cost, hands over the post and reports. The amount is
// checked exactly, so a second charge of 50 would show as 9900.
TEST_F(ChousaCommandsTest, ThePlayersInvestigationIsChargedOnceReportedAndFreesTheDevelopmentPost) {
  ReportTeisatsu(lordCorps_, Request(Base(3), leader_));
  const std::vector<CMeirei*> orders = Orders(CMeireiTeisatsu::kKind);
  ASSERT_EQ(orders.size(), 1u);
  const auto* order = static_cast<const CMeireiTeisatsu*>(orders.front());
  EXPECT_EQ(order->GetTargetKyoten(), Base(3));
  EXPECT_EQ(order->GetLeader(), leader_);
  EXPECT_EQ(lordCorps_->GetGold(), 10000 - 50);
  EXPECT_EQ(base_->GetKaihatsuBushou(), deputy_);
  EXPECT_EQ(ui_.hudRefreshes, 1);
  EXPECT_EQ(ui_.sounds, (std::vector<std::int32_t>{22}));
  EXPECT_EQ(Speech(), (std::vector<std::string>{"msg 15812"}));
  EXPECT_EQ(LogTexts(), (std::vector<std::string>{"msg 17514"}));
}

// The computer's order is created and paid for like the player's, but gives no sound, speech or
// log entry.
TEST_F(ChousaCommandsTest, AComputerInvestigationIsChargedSilently) {
  ReportTeisatsu(rivalCorps_, Request(Base(0), rivalLeader_));
  EXPECT_EQ(Orders(CMeireiTeisatsu::kKind).size(), 1u);
  EXPECT_EQ(rivalCorps_->GetGold(), 10000 - 50);
  EXPECT_TRUE(ui_.sounds.empty());
  EXPECT_TRUE(ui_.boxes.empty());
  EXPECT_TRUE(LogTexts().empty());
}

// A missing leader and a missing target are tried in turn. Neither may leave a registered order
// behind, take gold or free the development post.
TEST_F(ChousaCommandsTest, AnInvestigationWithoutALeaderLeavesNoOrderAndChargesNothing) {
  IssueTeisatsuOrder(Request(Base(3), nullptr));
  IssueTeisatsuOrder(Request(nullptr, leader_));
  EXPECT_TRUE(Orders(CMeireiTeisatsu::kKind).empty());
  EXPECT_EQ(lordCorps_->GetGold(), 10000);
  EXPECT_EQ(base_->GetKaihatsuBushou(), leader_);
  EXPECT_EQ(ui_.hudRefreshes, 2);  // refreshed in every case
}

// Same order of tests as for the investigation, but the targets are the player's own bases 0 to 2
// and the cost is 100, so 99 is one short.
TEST_F(ChousaCommandsTest, PatrolAvailabilityNamesTheFirstFailureOnly) {
  const AvailabilityCase cases[] = {
      {"no target", true, true, 0, 15808},
      {"no officer", false, true, 0, 15810},
      {"short of gold", false, false, 99, 15809},
      {"exactly the cost", false, false, 100, 0},
  };
  for (const AvailabilityCase& c : cases) {
    for (std::int32_t i = 0; i < 3; ++i) Base(i)->SetFlag(kKyotenPatrolledBit, c.noTarget);
    if (c.noOfficer)
      ruleServices_.unavailable.insert(leader_);
    else
      ruleServices_.unavailable.erase(leader_);
    lordCorps_->SetGold(c.gold);
    const CommandRefusal check = CheckPatrolAvailable(lordCorps_);
    EXPECT_EQ(MsgOf(check), c.msgId) << c.what;
    if (check.IsRefused()) {
      ASSERT_GE(check.args.size(), 2u) << c.what;
      EXPECT_EQ(check.args[1].record, player_->GetDaimyou()) << c.what;
    }
  }
  // With exactly the cost the command is open and the confirmation shows 0 left.
  EXPECT_EQ(GetPatrolGoldAfter(lordCorps_), 0);
  lordCorps_->SetGold(99);
  EXPECT_EQ(CheckPatrolAvailable(lordCorps_).args.back().number, 100);
  // 99 - 100 would be -1; the preview stops at 0.
  EXPECT_EQ(GetPatrolGoldAfter(lordCorps_), 0);
  EXPECT_EQ(CheckPatrolAvailable(nullptr).msgId, CommandRefusal::kWithoutText);
}

TEST_F(ChousaCommandsTest, PatrolTargetsExplainWhyABaseCannotBePicked) {
  CreatePatrolOrder(Request(Base(0), leader_));  // a patrol of base 20 runs
  Base(2)->SetFlag(kKyotenPatrolledBit, 1);
  const GameList<CKyoten*> candidates = Targets(false);
  struct Case {
    CKyoten* base;
    std::int32_t msgId;
  };
  // Base 1 is open, 2 is already patrolled, 0 has a patrol running, and 3 belongs to the rival.
  for (const Case& c :
       {Case{Base(1), 0}, Case{Base(2), 17330}, Case{Base(0), 17332}, Case{Base(3), 17331}})
    EXPECT_EQ(MsgOf(CheckPatrolTarget(lordCorps_, candidates, c.base)), c.msgId)
        << c.base->GetIndex();
  world_.SetInactive(Base(1));
  // A base out of play gets the same message as one with a running patrol, whereas the
  // investigation refuses it without text.
  EXPECT_EQ(MsgOf(CheckPatrolTarget(lordCorps_, candidates, Base(1))), 17332);
}

TEST_F(ChousaCommandsTest, ThePatrolChargesItsOneCostOnceAndThePlayerIsTold) {
  // The two costs are set apart on purpose. Charging the investigation's 70 would leave 230
  // instead of 0.
  params_.Set(ParamId::H07_JUNSATSU_COST, 300).Set(ParamId::H07_TEISATSU_COST, 70);
  lordCorps_->SetGold(300);
  ASSERT_FALSE(CheckPatrolAvailable(lordCorps_).IsRefused());
  EXPECT_EQ(GetPatrolCost(), 300);
  // Read before the charge: 300 - 300 = 0. Afterwards the corps must hold exactly what the preview
  // promised.
  const std::int32_t preview = GetPatrolGoldAfter(lordCorps_);
  ConfirmPatrol(lordCorps_, Request(Base(1), leader_));
  const std::vector<CMeirei*> orders = Orders(CMeireiJunsatsu::kKind);
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(static_cast<const CMeireiJunsatsu*>(orders.front())->GetTargetKyoten(), Base(1));
  EXPECT_EQ(lordCorps_->GetGold(), preview);
  EXPECT_EQ(lordCorps_->GetGold(), 0);
  EXPECT_EQ(base_->GetKaihatsuBushou(), deputy_);
  EXPECT_EQ(ui_.hudRefreshes, 1);
  EXPECT_EQ(ui_.sounds, (std::vector<std::int32_t>{22}));
  EXPECT_EQ(Speech(), (std::vector<std::string>{"msg 15811"}));
  EXPECT_EQ(LogTexts(), (std::vector<std::string>{"msg 17513"}));
}

// Confirming a patrol of a base already marked still creates an order, but nothing is said or
// logged. The count of 2 further down includes it.
TEST_F(ChousaCommandsTest, APatrolOfAPatrolledBaseOrByTheComputerIsNotAnnounced) {
  Base(1)->SetFlag(kKyotenPatrolledBit, 1);
  ConfirmPatrol(lordCorps_, Request(Base(1), leader_));
  EXPECT_EQ(ui_.sounds, (std::vector<std::int32_t>{22}));  // the confirming sound only
  EXPECT_TRUE(ui_.boxes.empty());
  EXPECT_TRUE(LogTexts().empty());
  // Cleared so that the check below sees only sounds from the computer's patrol.
  ui_.sounds.clear();
  ConfirmPatrol(rivalCorps_, Request(Base(4), rivalLeader_));
  EXPECT_EQ(Orders(CMeireiJunsatsu::kKind).size(), 2u);
  EXPECT_EQ(rivalCorps_->GetGold(), 10000 - 100);
  EXPECT_TRUE(ui_.sounds.empty());
  EXPECT_TRUE(LogTexts().empty());
}

}  // namespace
