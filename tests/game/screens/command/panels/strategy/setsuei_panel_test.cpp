// The fortify panel (command 7) over the survey map's world, whose free node beyond the road
// is the one key point of the player's corps: three clicks plan it at 1, then 2, then drop it,
// each click bursting effect 67 over it;
// with gold for one step more only the planned point stays clickable; a plan through the
// panel (two clicks, the officer, Execute) leaves the same world, log, speech and ledger as
// IssueSetsueiOrder with the request it describes; "Auto" runs the camp planner and ends the
// command, after which it stays off; the summary page's labor and advice; the key-point
// markers show the planned levels, and the officer page offers only the plan's bases' officers.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/command/domestic/kaidou_candidates.h"
#include "game/command/domestic/work_rates.h"
#include "game/map/view/map_object_effects.h"
#include "game/screens/command/panels/domestic/kaidou_select_info.h"
#include "game/screens/command/panels/strategy/setsuei_cmd_ctrl.h"
#include "game/screens/hud/trays/main_info_tray_base.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/ui/lists/column_list_widget.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/world/columns/bushou_column_context.h"
#include "game/world/columns/bushou_columns_status.h"
#include "game/world/map/map_node.h"
#include "game/world/turn/game_state.h"
#include "tests/game/map/view/map_effects_test_support.h"
#include "tests/game/screens/command/panels/panel_world_fixture.h"

namespace {

namespace stp = setsuei_panel;
namespace pw = panel_wizard;
namespace sw = strategy_wizard;

class SetsueiPanelTest : public panel_world_test::PanelWorldTest {
 protected:
  static constexpr std::int32_t kCostUnit = 100;

  void SetUp() override {
    PanelWorldTest::SetUp();
    params_.Set(ParamId::H07_NAISEI_YOUSYO_COMMAND_COST, kCostUnit)
        .Set(ParamId::SETSUEI_H07ZV_NODE_NUM_MAX, 64)
        .Set(ParamId::H07NUMWOKER_CMDNAISEISETSUEI, 5)
        .Set(ParamId::NAISEI_H07_SEIBI_POINT_NODE0, 1000);
  }
  CStrategySetsueiCmdCtrl* Fortify() const { return static_cast<CStrategySetsueiCmdCtrl*>(panel_); }
  CMapGraphElement* KeyPoint() { return Point(kBases); }
  void ClickPoint(CMapGraphElement* point) {
    Hover(nullptr, point);
    ClickMap();
  }
  std::int32_t Planned(const CMapGraphElement* point) const {
    return Fortify()->GetPlan().GetPlannedLevel(point);
  }
};

TEST_F(SetsueiPanelTest, ThreeClicksPlanOneThenTwoThenDropThePoint) {
  Open<CStrategySetsueiCmdCtrl>();
  ASSERT_TRUE(Fortify()->IsMapInputActive());
  ASSERT_FALSE(Fortify()->Clickable().empty());
  ASSERT_TRUE(Fortify()->IsClickable(KeyPoint()));
  const CKaidouSelectInfo* posts = Fortify()->GetPostsInfo();
  ASSERT_NE(posts, nullptr);
  EXPECT_EQ(posts->GetMode(), kaidou_select_info::Mode::kPost);
  for (const std::int32_t level : {1, 2, -1}) {
    ClickPoint(KeyPoint());
    EXPECT_EQ(Planned(KeyPoint()), level);
    EXPECT_EQ(posts->IsRowShown(0), level > 0) << "the planned post in the selection info";
  }
  EXPECT_STREQ(posts->TotalText(), "0");
  // The plan's click closes the tray shown before, which would cover the plan.
  ASSERT_TRUE(GetMainHud().ShowClanTray(player_));
  Fortify()->ClickKeyPoint(KeyPoint());
  EXPECT_EQ(Planned(KeyPoint()), 1);
  EXPECT_EQ(GetMainHud().TrayKind(), tray_kind::kNone);
}

// The open panel owns the key-point markers (as their class override, whose use the marker's
// own test shows): a planned point's node shows its planned level, an unplanned one its own.
TEST_F(SetsueiPanelTest, TheKeyPointMarkersShowThePlannedLevels) {
  Open<CStrategySetsueiCmdCtrl>();
  const CMapNode* node = GetObjectNode(KeyPoint());
  ASSERT_NE(node, nullptr);
  for (const std::int32_t level : {-1, 1, 2, -1}) {
    if (level != -1 || Planned(KeyPoint()) != -1) ClickPoint(KeyPoint());
    std::int32_t nodeClass = -1;
    EXPECT_EQ(Fortify()->FindNodeClass(*node, &nodeClass), level > 0) << level;
    if (level > 0) EXPECT_EQ(nodeClass, level);
  }
}

// The officer page offers only the officers whose base reaches every planned key point (the
// bases of the plan's workers): one who came to another base of the corps after the point was
// planned can work on it, but is not offered.
TEST_F(SetsueiPanelTest, TheOfficerPageOffersOnlyTheOfficersOfThePlansBases) {
  Open<CStrategySetsueiCmdCtrl>();
  ClickPoint(KeyPoint());
  ASSERT_EQ(Planned(KeyPoint()), 1);
  CBushou* late = &world_.Bushou(12);
  late->SetLocationKyoten(Base(1));
  late->SetStatus(BushouStatus::General);
  late->SetGundan(lordCorps_);
  Base(1)->Residents(0)->push_back(late);
  GameList<CBushou*> workers;
  CountSeibiBushou(lordCorps_, KeyPoint(), nullptr, &workers, 0, nullptr);
  ASSERT_TRUE(IsInObjectList(workers, late)) << "he can work on the point";
  ASSERT_TRUE(IsInObjectList(workers, leader_));
  Fortify()->OnNext();
  Settle();
  auto* officers = dynamic_cast<CSetsueiSelBushouWidget*>(Page());
  ASSERT_NE(officers, nullptr);
  const column_list_widget* rows = officers->GetList()->GetCurrentList();
  ASSERT_NE(rows, nullptr);
  std::vector<const void*> offered;
  for (std::int32_t row = 0; row < rows->GetRowCount(); ++row)
    offered.push_back(rows->GetRowData(row));
  EXPECT_EQ(offered, (std::vector<const void*>{leader_}));
}

TEST_F(SetsueiPanelTest, EveryKeyPointClickPlaysTheMarkerBurst) {
  EffectsStage effects;
  ASSERT_TRUE(effects.Ready());
  Open<CStrategySetsueiCmdCtrl>();
  EXPECT_EQ(effects.Playing(kMarkerBurstEffect), 0);
  ClickPoint(KeyPoint());
  EXPECT_EQ(effects.Playing(kMarkerBurstEffect), 1);
  ClickPoint(KeyPoint());
  EXPECT_EQ(effects.Playing(kMarkerBurstEffect), 2) << "every click bursts again";
}

TEST_F(SetsueiPanelTest, WithGoldForOneStepMoreOnlyPlannedPointsStayClickable) {
  lordCorps_->SetGold(kCostUnit);
  Open<CStrategySetsueiCmdCtrl>();
  ClickPoint(KeyPoint());
  EXPECT_EQ(Planned(KeyPoint()), 1);
  EXPECT_EQ(Fortify()->Clickable(), (GameList<CMapGraphElement*>{KeyPoint()}));
  Hover(nullptr, Point(0));
  EXPECT_EQ(Guide(), "msg 19331") << "the gold covers no further step";
  ClickPoint(KeyPoint());
  EXPECT_EQ(Planned(KeyPoint()), -1) << "the step it cannot pay drops the point";
}

TEST_F(SetsueiPanelTest, AFullPlanKeepsOthersUnclickable) {
  params_.Set(ParamId::SETSUEI_H07ZV_NODE_NUM_MAX, 1);
  Open<CStrategySetsueiCmdCtrl>();
  ClickPoint(KeyPoint());
  EXPECT_EQ(Fortify()->Clickable(), (GameList<CMapGraphElement*>{KeyPoint()}));
  Hover(nullptr, Point(0));
  EXPECT_EQ(Guide(), "msg 19330");
  Hover(nullptr, KeyPoint());
  EXPECT_EQ(Guide(), "msg 19278");
}

TEST_F(SetsueiPanelTest, APlanThroughThePanelAsThroughTheExecutor) {
  Rebuild();
  Open<CStrategySetsueiCmdCtrl>();
  ClickPoint(KeyPoint());
  ClickPoint(KeyPoint());
  ASSERT_EQ(Planned(KeyPoint()), 2);
  Fortify()->OnNext();
  Settle();
  ASSERT_EQ(Fortify()->GetStep(), pw::kOfficerStep);
  EXPECT_EQ(BushouColumnContext().list_mode, stp::kListMode);
  GameList<CBushou*> alone{leader_};
  ASSERT_GT(CalcSeibiItemDays(alone, false), 0);
  EXPECT_EQ(GetBushouTermDays(*leader_), 2 * CalcSeibiItemDays(alone, false))
      << "the Term column: the officer's days for both level steps";
  auto* officers = dynamic_cast<CSetsueiSelBushouWidget*>(Page());
  ASSERT_NE(officers, nullptr);
  officers->OnPicked({leader_});
  Settle();
  ASSERT_EQ(Fortify()->GetStep(), pw::kConfirmStep);
  const SetsueiRequest request = Fortify()->GetRequest();
  EXPECT_EQ(request.targets, (std::vector<CMapGraphElement*>{KeyPoint(), KeyPoint()}))
      << "a point raised twice is a target twice";
  EXPECT_EQ(request.expectedCost, 2 * kCostUnit);
  Fortify()->OnExecute();
  Settle();
  EXPECT_EQ(CStrategyCmdContext::Instance6().GetActivePanel(), nullptr);
  const panel_world_test::CommandTrace panel = Trace(0);
  EXPECT_EQ(panel.orders, 1);

  Rebuild();
  SetsueiRequest headlessRequest;
  headlessRequest.officers = {leader_};
  headlessRequest.targets = {KeyPoint(), KeyPoint()};
  headlessRequest.expectedCost = 2 * kCostUnit;
  IssueSetsueiOrder(headlessRequest, true);
  const panel_world_test::CommandTrace headless = Trace(0);
  EXPECT_TRUE(panel.world == headless.world) << "the world bytes differ";
  EXPECT_EQ(panel.log, headless.log);
  EXPECT_EQ(panel.speech, headless.speech);
  EXPECT_EQ(panel.gold, headless.gold);
  EXPECT_EQ(panel.ledger, headless.ledger);
}

TEST_F(SetsueiPanelTest, AutoRunsTheCampPlannerEndsTheCommandAndStaysOff) {
  Open<CStrategySetsueiCmdCtrl>();
  ASSERT_TRUE(wizard_test::HudProgressBar()->IsAutoButtonEnabled());
  Fortify()->OnAuto();
  Settle();
  EXPECT_EQ(CStrategyCmdContext::Instance6().GetActivePanel(), nullptr);
  EXPECT_TRUE(world_.GameState().TestHelpFlag(stp::kAutoUsedHelpBit));
  ASSERT_FALSE(Speech().empty());
  const std::string report = Speech().back();
  EXPECT_TRUE(report == "msg 15908" || report == "msg 15909" || report == "msg 15910") << report;
  CStrategyCmdContext::Instance6().OpenCommand(stp::kCommand);
  Settle();
  EXPECT_FALSE(wizard_test::HudProgressBar()->IsAutoButtonEnabled());
}

TEST_F(SetsueiPanelTest, TheSummaryClampsLaborAndAdvisesByTheDaysPerStep) {
  for (const auto& [days, msgId] :
       {std::pair{0, -1}, std::pair{1, 15864}, std::pair{30, 15864}, std::pair{31, 15865},
        std::pair{60, 15865}, std::pair{61, 15866}})
    EXPECT_EQ(SetsueiAdviceMsg(days), msgId) << days;
  GameList<CBushou*> leader{leader_};
  params_.Set(ParamId::NAISEI_H07_SEIBI_POINT_NODE0, 31 * CalcKukakuWorkPoints(leader, true));
  Open<CStrategySetsueiCmdCtrl>();
  ClickPoint(KeyPoint());
  Fortify()->OnNext();
  Settle();
  auto* officers = dynamic_cast<CSetsueiSelBushouWidget*>(Page());
  ASSERT_NE(officers, nullptr);
  // The corps' labor falls below the need after the command opened.
  lordCorps_->SetFreeWorkers(Fortify()->GetWorkerCount() - 1);
  officers->OnPicked({leader_});
  Settle();
  const auto* page = dynamic_cast<CSetsueiConfirmWidget*>(Page());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Fortify()->GetDaysPerStep(), 31);
  EXPECT_STREQ(page->ValueText(CSetsueiConfirmWidget::kWorkersAfter), "0");
  EXPECT_STREQ(page->ValueText(CSetsueiConfirmWidget::kTerm), PanelDaysText(31));
  EXPECT_STREQ(page->SpeechText(), "msg 15865");
}

}  // namespace
