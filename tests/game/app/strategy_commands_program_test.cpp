// The repair and trade commands in the running program (drawing with OpenGL on EGL, the demo
// data, a new game of "Demo Land" from the start menu, on to the command phase's strategy
// screen): the strategy screen built both panels from its command table; the player's castle
// damaged, a posted click on the command menu's repair row opens the command, a click on the
// castle where the frame drew it (the panel's own pick without a drawn frame), clicks on an
// officer's row, on the one-month term's button and on "Execute" leave one repair order (kind 1)
// in the registry and in the base's orders; the trade command opened from its menu row is the
// node marker's class override while its page lives and shows the demo messages' guide line, and
// clicks on the sell tab, an option and "Execute" sell supplies, which the top bar's gold figure
// shows in the next frame. A frame of each open command is written as a PNG.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fixtures/gfx/png/frame_png.h"
#include "game/core/scene_types.h"
#include "game/map/overlay/map_overlay_set.h"
#include "game/resource/text_format.h"
#include "game/screens/command/panels/strategy/baibai_cmd_ctrl.h"
#include "game/screens/command/panels/strategy/shuufuku_cmd_ctrl.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/menu/command_option_widget.h"
#include "game/screens/hud/menu/main_command_menu.h"
#include "game/screens/hud/top_bar/top_bar.h"
#include "game/screens/hud/top_bar/top_bar_info.h"
#include "game/screens/hud/widgets/guide_message_bar.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/screens/strategy/strategy_screen.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/lists/column_list_widget.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/corps/gundan.h"
#include "game/world/meirei_registry.h"
#include "game/world/orders/meirei.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "platform/win/window.h"
#include "tests/game/app/drawn_castle_point.h"
#include "tests/game/app/stage_frame_readback.h"
#include "tests/game/app/startup_program_fixture.h"

namespace app_test {
namespace {

namespace win = plat::win;

class StrategyCommandsProgram : public StartupProgram {
 protected:
  const std::filesystem::path& DataTemplate() override { return DemoMapGameDataTemplate(); }
  // A left click posted on the window at the screen point, a few frames on.
  void ClickAt(CPoint at) { ClickAndRunFrames(*app_, at, false); }
  void Click(const widget& target) {
    const CPoint at = target.GetAbsolutePosition();
    ClickAt({at.x + target.width / 2, at.y + target.height / 2});
  }
  // The shortcut key of the command menu's group that holds the command's row (which unfolds
  // its strip), then a click on the row.
  void OpenFromMenu(std::int32_t command, const CStrategyCmdCtrl& panel) {
    const CCommandOptionWidget* row = UnfoldMenuRowByKey(command, FrameKind::kUnread);
    ASSERT_NE(row, nullptr);
    Click(*row);
    Settle(panel);
  }
  static std::vector<const CMeirei*> RepairOrders() { return RunningOrders(1); }
};

TEST_F(StrategyCommandsProgram, ARepairAndASaleGivenThroughTheirPanels) {
  bool drawn = false;
  ASSERT_TRUE(StartDemoLandUntil(scene_type::kStrategy, &drawn));
  ASSERT_TRUE(RunUntilCommandPhaseWaitsKept());
  CGameState* state = GetWorld()->GetGameState();
  CGundan* corps = state->GetPlayerGundan();
  ASSERT_NE(corps, nullptr);
  corps->SetGold(20000);
  // The menu takes the ordinary game's categories.
  GetMainHud().RefreshCommandMenu(true);
  RunUnreadRedrawnFrames(*app_, 2);

  // ---- the repair of the player's first castle, damaged to half
  CKyoten* base = corps->GetHeadquarters();
  if (base == nullptr || base->GetMainBuilding() == nullptr || base->Residents(0)->empty())
    for (CKyoten* candidate : corps->MemberBases())
      if (candidate->GetMainBuilding() != nullptr && !candidate->Residents(0)->empty()) {
        base = candidate;
        break;
      }
  ASSERT_NE(base, nullptr) << "a castle of the player's corps with an officer";
  base->GetMainBuilding()->SetTaikyuuQuiet(CalcMaxTaikyuu(base) / 2);
  auto* repair =
      dynamic_cast<CStrategyShuufukuCmdCtrl*>(CStrategyCmdContext::Instance6().FindPanel(4));
  ASSERT_NE(repair, nullptr) << "the strategy screen builds the repair panel";
  OpenFromMenu(shuufuku_panel::kCommand, *repair);
  ASSERT_TRUE(repair->IsRunning()) << "reason: " << repair->GetDisabledReason();
  CPoint at;
  if (drawn) RunUnreadRedrawnFrames(*app_, 1);
  if (drawn && DrawnCastlePoint(*base, &at))
    ClickAt(at);
  else
    repair->SetBase(base);
  Settle(*repair);
  ASSERT_EQ(repair->GetStep(), shuufuku_panel::kOfficerStep) << Describe();
  auto* officers = dynamic_cast<CShuufukuSelBushouWidget*>(repair->GetPage());
  ASSERT_NE(officers, nullptr);
  ASSERT_NE(officers->GetList(), nullptr);
  row_ctrl_widget* rows = officers->GetList()->GetCurrentList();
  ASSERT_NE(rows, nullptr);
  ASSERT_GT(rows->GetRowCount(), 0);
  const auto* officer = static_cast<const CBushou*>(rows->GetRowData(0));
  const CPoint line = rows->GetLineScreenPos(rows->RowToLine(0));
  ClickAt({line.x + 20, line.y + rows->GetRowPitch() / 2});
  Settle(*repair);
  ASSERT_EQ(repair->GetStep(), shuufuku_panel::kTermStep);
  EXPECT_EQ(repair->GetOfficers(), (GameList<CBushou*>{const_cast<CBushou*>(officer)}))
      << "the clicked row's officer";
  if (drawn)
    fixtures::WriteFramePng("strategy_commands_repair_term", ReadRootStageFrame(false, true));
  auto* terms = dynamic_cast<CShuufukuSelTermWidget*>(repair->GetPage());
  ASSERT_NE(terms, nullptr);
  ASSERT_NE(terms->GetTermButton(0), nullptr);
  Click(*terms->GetTermButton(0));
  Settle(*repair);
  ASSERT_EQ(repair->GetStep(), shuufuku_panel::kConfirmStep);
  Click(*repair->GetBarButton(strategy_wizard::kExecute));
  Settle(*repair);
  const std::vector<const CMeirei*> orders = RepairOrders();
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(base->GetMeireiCount() + static_cast<std::int32_t>(base->StayingOrders().size()) > 0,
            true)
      << "the base holds the order";
  EXPECT_NE(CStrategyCmdContext::Instance6().GetActivePanel(), repair) << "the command closed";

  // ---- a sale of supplies to the merchant
  auto* trade =
      dynamic_cast<CStrategyBaibaiCmdCtrl*>(CStrategyCmdContext::Instance6().FindPanel(5));
  ASSERT_NE(trade, nullptr) << "the strategy screen builds the trade panel";
  corps->SetSupplies(std::max(corps->GetSupplies(), 5000));
  OpenFromMenu(baibai_panel::kCommand, *trade);
  ASSERT_TRUE(trade->IsRunning()) << "reason: " << trade->GetDisabledReason();
  auto* page = dynamic_cast<CBaibaiConfirmWidget*>(trade->GetPage());
  ASSERT_NE(page, nullptr);
  CMapOverlaySet* overlays = GetMapOverlaySet();
  ASSERT_NE(overlays, nullptr);
  EXPECT_EQ(overlays->Marker().Override(), page) << "the page overrides the marker classes";
  // The demo's message data gives the page its guide line.
  const auto* bar = static_cast<const CWizardProgressBar*>(GetMainHud().Part(HudSlot::kWizardBar));
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(bar->GetGuideBar(), nullptr);
  EXPECT_STREQ(bar->GetGuideBar()->GetText(), "Choose what to trade.");
  if (drawn) fixtures::WriteFramePng("strategy_commands_trade", ReadRootStageFrame(false, true));
  Click(*page->GetTab(baibai_kind::kSellSupplies));
  ASSERT_EQ(page->GetKind(), baibai_kind::kSellSupplies);
  Click(*page->GetOption(baibai_kind::kSellSupplies, 0));
  ASSERT_LT(trade->GetRequest().supplies, 0) << "a sale chosen";
  const std::int32_t goldBefore = corps->GetGold();
  Click(*trade->GetBarButton(strategy_wizard::kExecute));
  Settle(*trade);
  EXPECT_GT(corps->GetGold(), goldBefore) << "the sale paid";
  EXPECT_EQ(overlays->Marker().Override(), nullptr) << "the page took its override along";
  const CTopBar* top = GetMainHud().TopBar();
  ASSERT_NE(top, nullptr);
  RunRedrawnFrames(*app_, 1);
  EXPECT_STREQ(top->Info()->Label(top_bar::kGoldLabel)->GetText(), NumToText(corps->GetGold()))
      << "the top bar shows the gold after the sale";
}

}  // namespace
}  // namespace app_test
