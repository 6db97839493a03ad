// The investigation (command 6) and patrol (command 10) panels over the survey map's world:
// a command played through its panel (a posted click on the hovered base, the officer chosen
// on the list, the bar's buttons) leaves the same world, log and speech as the built
// executor with the same request; the picker explains refused bases; the officer list puts
// nearer officers first and keeps the intellect order among equally near ones; "Auto" asks,
// runs the planner and reports by the number of bases it chose; the patrol's cost and its
// "execute and continue".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ai/plan/scouting_planner.h"
#include "game/command/military/junsatsu_command.h"
#include "game/command/military/teisatsu_command.h"
#include "game/screens/command/panels/chousa_cmd_ctrl.h"
#include "game/screens/command/panels/patrol_cmd_ctrl.h"
#include "game/world/turn/game_state.h"
#include "game/world/world_accessors.h"
#include "tests/game/screens/command/panels/panel_world_fixture.h"

namespace {

namespace survey_p = mission_panel;

// The base flag the scouting planner reads as "on the front line".
constexpr std::int32_t kScoutFrontLineBit = 21;

class SurveyPanelsTest : public panel_world_test::PanelWorldTest {
 protected:
  // An officer of the player's lord corps at the player's base.
  CBushou* AddOfficer(std::int32_t id, std::int32_t intellect) {
    CBushou* officer = &world_.Bushou(id);
    officer->SetStatus(BushouStatus::General);
    officer->SetGundan(lordCorps_);
    officer->SetLocationKyoten(base_);
    officer->SetChiryaku(intellect);
    base_->Residents(0)->push_back(officer);
    return officer;
  }
  CStrategyMissionCmdCtrl* Mission() const { return static_cast<CStrategyMissionCmdCtrl*>(panel_); }
  // Open, pick the base on the map, choose the leader and confirm.
  template <class Panel>
  void PlayThroughPanel(CKyoten* target) {
    Open<Panel>();
    ASSERT_EQ(Mission()->GetStep(), panel_wizard::kTargetStep);
    ASSERT_TRUE(Mission()->IsMapInputActive());
    Hover(target);
    ClickMap();
    ASSERT_EQ(Mission()->GetBase(), target);
    ASSERT_EQ(Mission()->GetStep(), panel_wizard::kOfficerStep);
    ChooseOfficers({leader_});
    ASSERT_EQ(Mission()->GetStep(), panel_wizard::kConfirmStep);
    ASSERT_NE(dynamic_cast<CMissionConfirmPage*>(Page()), nullptr);
    Mission()->OnExecute();
    Settle();
  }
};

TEST_F(SurveyPanelsTest, ThroughThePanelAsThroughTheExecutor) {
  struct Case {
    const char* what;
    std::int32_t kind;
    std::int32_t target;
    bool investigation;
  };
  for (const Case& c : {Case{"investigation", 3, 4, true}, Case{"patrol", 4, 1, false}}) {
    SCOPED_TRACE(c.what);
    Rebuild();
    if (c.investigation)
      PlayThroughPanel<CStrategyChousaCmdCtrl>(Base(c.target));
    else
      PlayThroughPanel<CStrategyPatrolCmdCtrl>(Base(c.target));
    if (HasFatalFailure()) return;
    EXPECT_EQ(CStrategyCmdContext::Instance6().GetActivePanel(),
              CStrategyCmdContext::Instance6().FindPanel(0));
    const panel_world_test::CommandTrace panel = Trace(c.kind);
    EXPECT_EQ(panel.orders, 1);
    EXPECT_NE(panel.ledger, std::vector<std::int32_t>(panel.ledger.size(), 0))
        << "the player's survey is booked";
    Rebuild();
    ChousaArgs request;
    request.target = Base(c.target);
    request.officers.push_back(leader_);
    if (c.investigation)
      ReportTeisatsu(lordCorps_, request);
    else
      ConfirmPatrol(lordCorps_, request);
    const panel_world_test::CommandTrace headless = Trace(c.kind);
    EXPECT_TRUE(panel.world == headless.world) << "the world bytes differ";
    EXPECT_EQ(panel.log, headless.log);
    EXPECT_EQ(panel.speech, headless.speech);
    EXPECT_EQ(panel.orders, headless.orders);
    EXPECT_EQ(panel.gold, headless.gold);
    EXPECT_EQ(panel.ledger, headless.ledger);
  }
}

TEST_F(SurveyPanelsTest, ABaseUnderInvestigationOrOfTheClanIsRefusedWithItsReason) {
  ChousaArgs running;
  running.target = Base(4);
  running.officers.push_back(leader_);
  IssueTeisatsuOrder(running);
  AddOfficer(12, 50);  // the leader is away: this one keeps the command available
  Open<CStrategyChousaCmdCtrl>();
  struct Case {
    CKyoten* base;
    const char* guide;
  };
  for (const Case& c :
       {Case{Base(4), "msg 17404"}, Case{Base(1), "msg 17410"}, Case{Base(5), "msg 17382"}}) {
    Hover(c.base);
    EXPECT_EQ(Guide(), c.guide);
  }
  Hover(Base(1));
  stage_->Host().sounds.clear();
  ClickMap();
  EXPECT_EQ(Mission()->GetStep(), panel_wizard::kTargetStep);
  EXPECT_EQ(Mission()->GetBase(), nullptr);
  EXPECT_EQ(stage_->Host().sounds, (std::vector<std::int32_t>{41}));
  Hover(nullptr);
  EXPECT_EQ(Guide(), "msg 17403");
}

TEST_F(SurveyPanelsTest, EquallyNearOfficersKeepTheirIntellectOrderAndTheListWordsGoBack) {
  const std::vector<CBushou*> officers = {leader_, AddOfficer(12, 90), AddOfficer(13, 70)};
  Open<CStrategyChousaCmdCtrl>();
  Hover(Base(4));
  ClickMap();
  ASSERT_EQ(Mission()->GetStep(), panel_wizard::kOfficerStep);
  const std::vector<CBushou*> listed(Mission()->GetCandidates().begin(),
                                     Mission()->GetCandidates().end());
  EXPECT_EQ(listed, (std::vector<CBushou*>{officers[1], officers[2], leader_}));
  for (const CBushou* officer : listed)
    EXPECT_EQ(static_cast<std::uint16_t>(officer->revealMask) >> 6, 30) << "trip days noted";
  ChooseOfficers({officers[2]});
  EXPECT_EQ(Mission()->GetOfficers().front(), officers[2]);
  for (const CBushou* officer : officers)
    EXPECT_EQ(static_cast<std::uint16_t>(officer->revealMask) & 0xFFC0u, 0xFFC0u);
}

TEST_F(SurveyPanelsTest, AutoAsksRunsThePlannerAndSpeaksByTheNumberOfBasesChosen) {
  struct Case {
    std::int32_t actions;
    std::int32_t msgId;
  };
  for (const Case& c : {Case{0, 15928}, Case{1, 15929}, Case{3, 15930}}) {
    SCOPED_TRACE(c.actions);
    Rebuild();
    for (std::int32_t i = 0; i < 3; ++i) AddOfficer(12 + i, 50);
    // The scouting planner's world: base 22 on the front line, a rich corps, one province of
    // reach, at most `actions` orders a call.
    params_.Set(ParamId::ALGO_H07_YOYUU_KIN, 10000)
        .Set(ParamId::ALGO_H07_TEISATSU_KEIYU_KUNI_NUM, 1)
        .Set(ParamId::CHOUSA_H07_CHIRYAKU_HI, 90)
        .Set(ParamId::ALGO_H07_TEISATSU_ACTION_MAX, c.actions);
    Base(2)->SetFlag(kScoutFrontLineBit, 1);
    lordCorps_->SetGold(20000);
    ClearTeisatsuRouteCache();
    Open<CStrategyChousaCmdCtrl>();
    ASSERT_EQ(Mission()->GetStep(), panel_wizard::kTargetStep);
    ui_->boxes.clear();
    Mission()->OnAuto();
    Settle();
    ASSERT_EQ(ui_->questions.size(), 1u);
    EXPECT_EQ(ui_->questions.front(), 15927);
    EXPECT_EQ(CountOrders(3), std::min(c.actions, 3));
    EXPECT_EQ(Speech(), (std::vector<std::string>{"msg " + std::to_string(c.msgId)}));
    EXPECT_TRUE(GetGameState()->IsTeisatsuEntrusted());
    EXPECT_EQ(CStrategyCmdContext::Instance6().GetActivePanel(),
              CStrategyCmdContext::Instance6().FindPanel(0));
  }
  ClearTeisatsuRouteCache();
}

TEST_F(SurveyPanelsTest, APatrolOfExactlyItsCostLeavesNoGoldAndContinuesAtStepZero) {
  lordCorps_->SetGold(2 * GetPatrolCost());
  CBushou* second = AddOfficer(12, 50);
  Open<CStrategyPatrolCmdCtrl>();
  Hover(Base(1));
  ClickMap();
  ChooseOfficers({leader_});
  ASSERT_EQ(Mission()->GetStep(), panel_wizard::kConfirmStep);
  auto* page = dynamic_cast<CMissionConfirmPage*>(Page());
  ASSERT_NE(page, nullptr);
  EXPECT_STREQ(page->ValueText(CMissionConfirmPage::kGoldNow), "200");
  EXPECT_STREQ(page->ValueText(CMissionConfirmPage::kGoldAfter), "100");
  EXPECT_TRUE(Mission()->IsBarButtonShown(strategy_wizard::kExecuteAndContinue));
  Mission()->OnExecuteAndContinue();
  Settle();
  EXPECT_EQ(CountOrders(4), 1);
  EXPECT_EQ(CStrategyCmdContext::Instance6().GetActivePanel(), panel_);
  EXPECT_EQ(Mission()->GetStep(), panel_wizard::kTargetStep);
  EXPECT_TRUE(Mission()->IsMapInputActive());
  EXPECT_EQ(Mission()->GetBase(), nullptr);
  // The second patrol pays the last of the gold: available, and nothing is left after it.
  ASSERT_EQ(lordCorps_->GetGold(), GetPatrolCost());
  EXPECT_TRUE(CheckPatrolAvailable(lordCorps_).IsAvailable());
  Hover(Base(2));
  ClickMap();
  ChooseOfficers({second});
  page = dynamic_cast<CMissionConfirmPage*>(Page());
  ASSERT_NE(page, nullptr);
  EXPECT_STREQ(page->ValueText(CMissionConfirmPage::kGoldAfter), "0");
}

// Back from the confirmation to the map: the same base keeps the officers chosen, another
// base clears them.
TEST_F(SurveyPanelsTest, PickingTheSameBaseAgainKeepsTheOfficersAndAnotherClearsThem) {
  Open<CStrategyPatrolCmdCtrl>();
  Hover(Base(1));
  ClickMap();
  ChooseOfficers({leader_});
  ASSERT_EQ(Mission()->GetStep(), panel_wizard::kConfirmStep);
  for (const std::int32_t target : {1, 2}) {
    SCOPED_TRACE(target);
    Mission()->GoToStep(panel_wizard::kTargetStep, false);
    Settle();
    ASSERT_TRUE(Mission()->IsMapInputActive());
    Hover(Base(target));
    ClickMap();
    EXPECT_EQ(Mission()->GetBase(), Base(target));
    if (target == 1) {
      EXPECT_EQ(Mission()->GetStep(), panel_wizard::kConfirmStep);
      ASSERT_EQ(Mission()->GetOfficers().size(), 1u);
      EXPECT_EQ(Mission()->GetOfficers().front(), leader_);
    } else {
      EXPECT_TRUE(Mission()->GetOfficers().empty());
    }
  }
}

}  // namespace
