// The castle-repair panel (command 4) over the survey map's world: base 20 damaged to
// 600 of 1000, base 21 whole, base 22 at 800. A repair played through the panel (hover, posted
// clicks on the map, the officer, the half-term button and Execute) leaves the same world, log,
// speech and ledger as IssueRepairOrder with the same request; refused bases explain
// themselves; the term page offers the rows the gold allows; "execute and continue" goes on or
// ends with the reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/map/view/map_camera.h"
#include "game/screens/command/panels/strategy/shuufuku_cmd_ctrl.h"
#include "game/screens/command/wizard/wizard_map_input_markers.h"
#include "game/screens/hud/menu/command_option_widget.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/orders/kinds/point_orders.h"
#include "tests/game/screens/command/panels/panel_world_fixture.h"

namespace {

namespace sfp = shuufuku_panel;
namespace sw = strategy_wizard;

class ShuufukuPanelTest : public panel_world_test::PanelWorldTest {
 protected:
  static constexpr std::int32_t kCost = 100;

  void SetUp() override {
    // Five points of repair a day: 400 points of damage take 80 days, three months.
    params_.Set(ParamId::SHUUFUKU_COMMAND_COST, kCost)
        .Set(ParamId::TAIKYUU_H07_HONJOU_MAX_LV0, 1000)
        .Set(ParamId::H07_REPAIR_RATE, 0)
        .Set(ParamId::H07NUMWOKER_CMDNAISEISHUUFUKU, 5);
    PanelWorldTest::SetUp();
    for (std::int32_t i = 0; i < CGameState::kDelegationSettings; ++i)
      world_.GameState().SetDelegationSetting(i, 0);
    base_->GetMainBuilding()->SetTaikyuuQuiet(600);
    // The other bases whole at the maximum of these parameters.
    for (std::int32_t i = 1; i < kBases; ++i)
      Base(i)->GetMainBuilding()->SetTaikyuuQuiet(CalcMaxTaikyuu(Base(i)));
    Base(2)->GetMainBuilding()->SetTaikyuuQuiet(800);
    // An officer at base 22 makes it a second base to repair.
    CBushou* deputy = &world_.Bushou(12);
    deputy->SetStatus(BushouStatus::General);
    deputy->SetGundan(lordCorps_);
    deputy->SetLocationKyoten(Base(2));
    Base(2)->Residents(0)->push_back(deputy);
  }
  CStrategyShuufukuCmdCtrl* Repair() const {
    return static_cast<CStrategyShuufukuCmdCtrl*>(panel_);
  }
  void ClickWidget(const widget* w) {
    ASSERT_NE(w, nullptr);
    const CPoint at = w->GetAbsolutePosition();
    stage_->PostClick(at.x + w->width / 2, at.y + w->height / 2);
    stage_->RunFrame(16);
    Settle();
  }
  // Open, pick the base on the map and the leader on the officer page: the term page.
  CShuufukuSelTermWidget* ReachTermPage() {
    Open<CStrategyShuufukuCmdCtrl>();
    Hover(base_);
    ClickMap();
    EXPECT_EQ(Repair()->GetBase(), base_);
    auto* officers = dynamic_cast<CShuufukuSelBushouWidget*>(Page());
    EXPECT_NE(officers, nullptr);
    if (officers == nullptr) return nullptr;
    officers->OnPicked({leader_});
    Settle();
    EXPECT_EQ(Repair()->GetStep(), sfp::kTermStep);
    return dynamic_cast<CShuufukuSelTermWidget*>(Page());
  }
  // On to the confirmation with the term of the button kind.
  void ReachConfirmation(std::int32_t termKind) {
    CShuufukuSelTermWidget* term = ReachTermPage();
    ASSERT_NE(term, nullptr);
    ClickWidget(term->GetTermButton(termKind));
    ASSERT_EQ(Repair()->GetStep(), sfp::kConfirmStep);
    ASSERT_NE(dynamic_cast<CShuufukuConfirmWidget*>(Page()), nullptr);
  }
  static std::vector<CMeireiShuufuku*> RepairOrders() {
    std::vector<CMeireiShuufuku*> orders;
    GetWorld()->GetMeireiRegistry()->ForEach([&](CMeirei* order) {
      if (order != nullptr && !order->IsFinished() && order->GetKind() == CMeireiShuufuku::kKind)
        orders.push_back(static_cast<CMeireiShuufuku*>(order));
    });
    return orders;
  }
};

TEST_F(ShuufukuPanelTest, ThroughThePanelAsThroughTheExecutor) {
  // Both runs on a rebuilt world: the first build of a test leaves records the rebuilds do not.
  Rebuild();
  ReachConfirmation(1);
  if (HasFatalFailure()) return;
  // Three months at most: the half term is two months, 60 of the 80 days needed.
  EXPECT_EQ(Repair()->GetRequest().term, 60);
  const auto* page = dynamic_cast<CShuufukuConfirmWidget*>(Page());
  EXPECT_STREQ(page->ValueText(CShuufukuConfirmWidget::kGoldNow), "10000");
  EXPECT_STREQ(page->ValueText(CShuufukuConfirmWidget::kGoldAfter), "9800");
  EXPECT_STREQ(page->ValueText(CShuufukuConfirmWidget::kTerm), PanelDaysText(60));
  EXPECT_STREQ(page->ValueText(CShuufukuConfirmWidget::kDurabilityNow), "600");
  EXPECT_STREQ(page->ValueText(CShuufukuConfirmWidget::kDurabilityAfter), "900");
  ASSERT_TRUE(Repair()->IsBarButtonShown(sw::kExecuteAndContinue));
  const CPoint at = Repair()->GetBarButton(sw::kExecute)->GetAbsolutePosition();
  stage_->PostClick(at.x + 4, at.y + 4);
  stage_->RunFrame(16);
  stage_->RunFrame(16);
  EXPECT_EQ(CStrategyCmdContext::Instance6().GetActivePanel(), nullptr)
      << "the command closes within two frames";
  Settle();
  const panel_world_test::CommandTrace panel = Trace(CMeireiShuufuku::kKind);
  EXPECT_EQ(panel.orders, 1);
  EXPECT_EQ(panel.gold, 10000 - kCost * 2);
  EXPECT_EQ(panel.log, (std::vector<std::string>{"msg 19204"}));
  const std::vector<CMeireiShuufuku*> orders = RepairOrders();
  ASSERT_EQ(orders.size(), 1u);

  Rebuild();
  ShuufukuRequest request;
  request.base = base_;
  request.officers = {leader_};
  request.term = 60;
  IssueRepairOrder(request, true);
  const panel_world_test::CommandTrace headless = Trace(CMeireiShuufuku::kKind);
  EXPECT_TRUE(panel.world == headless.world) << "the world bytes differ";
  EXPECT_EQ(panel.log, headless.log);
  EXPECT_EQ(panel.speech, headless.speech);
  EXPECT_EQ(panel.gold, headless.gold);
  EXPECT_EQ(panel.ledger, headless.ledger);
}

TEST_F(ShuufukuPanelTest, RefusedBasesExplainThemselvesAndTheFarthestZoomIgnoresAClick) {
  Open<CStrategyShuufukuCmdCtrl>();
  Hover(nullptr);
  EXPECT_EQ(Guide(), "msg 19200");
  Hover(base_);
  EXPECT_EQ(Guide(), "msg 19306");
  EXPECT_EQ(GetMapMarkerState().candidates, (std::vector<CKyoten*>{base_, Base(2)}))
      << "every damaged base of the corps is marked";
  Hover(Base(1));
  EXPECT_EQ(Guide(), "msg 19203") << "a whole base";
  stage_->Host().sounds.clear();
  ClickMap();
  EXPECT_EQ(stage_->Host().sounds, (std::vector<std::int32_t>{41}));
  EXPECT_EQ(Repair()->GetStep(), sfp::kBaseStep);
  Hover(Base(3));
  EXPECT_EQ(Guide(), "msg 17569") << "a base of another clan";

  CMapCameraController& camera = CGameViewScreen::Current()->GetActiveCamera();
  camera.SetDistance(camera.GetZoomLevelDistance(sfp::kIgnoredZoomLevel));
  ASSERT_EQ(camera.GetZoomLevel(), sfp::kIgnoredZoomLevel);
  Hover(base_);
  ClickMap();
  EXPECT_EQ(Repair()->GetBase(), nullptr);
  EXPECT_EQ(Repair()->GetStep(), sfp::kBaseStep);
}

TEST_F(ShuufukuPanelTest, TheTermPageOffersTheRowsTheGoldAllows) {
  EXPECT_EQ(ShuufukuTermRowCount(0), 1);
  struct Case {
    std::int32_t gold;
    std::int32_t rows;
    std::int32_t offset;
    std::vector<std::string> after;  // the durability after each row's term
  };
  const Case cases[] = {{kCost, 1, 84, {"750"}},
                        {kCost * 2, 2, 42, {"750", "900"}},
                        {10000, 3, 0, {"750", "900", "1000"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gold);
    Rebuild();
    lordCorps_->SetGold(c.gold);
    CShuufukuSelTermWidget* page = ReachTermPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetRowCount(), c.rows);
    EXPECT_EQ(page->GetRowOffset(), c.offset);
    EXPECT_EQ(page->GetTermButton(c.rows), nullptr);
    for (std::int32_t kind = 0; kind < c.rows; ++kind) {
      const image_button* button = page->GetTermButton(kind);
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(button->GetAbsolutePosition().y - page->GetAbsolutePosition().y,
                c.offset + 84 * kind + 130);
      EXPECT_STREQ(page->GetNowText(kind), "600");
      EXPECT_EQ(page->GetAfterText(kind), c.after[static_cast<std::size_t>(kind)]);
    }
  }
}

TEST_F(ShuufukuPanelTest, ExecuteAndContinueGoesOnWhileGoldIsLeftElseEndsWithTheReason) {
  for (const bool goldLeft : {true, false}) {
    SCOPED_TRACE(goldLeft ? "gold for another month" : "the last month's gold");
    Rebuild();
    lordCorps_->SetGold(goldLeft ? 10000 : kCost);
    ReachConfirmation(0);
    if (HasFatalFailure()) return;
    ui_->boxes.clear();
    Repair()->OnExecuteAndContinue();
    Settle();
    EXPECT_EQ(RepairOrders().size(), 1u);
    if (goldLeft) {
      EXPECT_EQ(CStrategyCmdContext::Instance6().GetActivePanel(), panel_);
      EXPECT_EQ(Repair()->GetStep(), sfp::kBaseStep);
      EXPECT_TRUE(Repair()->IsMapInputActive());
      EXPECT_EQ(Repair()->GetBase(), nullptr);
    } else {
      ASSERT_FALSE(Speech().empty());
      EXPECT_EQ(Speech().back(), "msg 16807");
      EXPECT_EQ(CStrategyCmdContext::Instance6().GetActivePanel(), nullptr);
    }
  }
}

TEST_F(ShuufukuPanelTest, ATermTheGoldNoLongerCoversIsNotBooked) {
  ReachConfirmation(0);
  if (HasFatalFailure()) return;
  lordCorps_->SetGold(kCost - 1);
  ui_->boxes.clear();
  Repair()->OnExecute();
  Settle();
  EXPECT_TRUE(RepairOrders().empty()) << "no order the corps cannot pay";
  EXPECT_EQ(lordCorps_->GetGold(), kCost - 1);
  EXPECT_EQ(Speech(), (std::vector<std::string>{"msg 16807"}));
}

}  // namespace
