// The wizard in the running program (drawing with OpenGL on EGL, the demo data, a new game of
// "Demo Land" from the start menu, on to the command phase's strategy screen): the test wizard
// registered on scene 6's context under command 4 opens from a posted click on command 4's row
// of the command menu (the mouse resting on category 0 unfolds that category's strip first,
// with a second test wizard registered under development); its bar and the progress bar show, Next
// takes it to step 1, a right click on the map steps it back to step 0 and its back-out button
// closes it with the HUD's parts shown again. A frame of the open wizard is written as a PNG.
#include <gtest/gtest.h>

#include <cstdint>

#include "fixtures/gfx/png/frame_png.h"
#include "game/core/scene_types.h"
#include "game/save/system_config.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/command/wizard/strategy_wizard_cmd_ctrl.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/menu/command_option_widget.h"
#include "game/screens/hud/menu/main_command_menu.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/screens/strategy/strategy_screen.h"
#include "game/ui/core/widget_frame.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "platform/win/window.h"
#include "tests/game/app/stage_frame_readback.h"
#include "tests/game/app/startup_program_fixture.h"
#include "tests/game/screens/command/wizard/test_wizard.h"

namespace app_test {
namespace {

namespace win = plat::win;
namespace sw = strategy_wizard;

constexpr std::int32_t kWizardProgramCommand = 4;
constexpr std::int32_t kWizardProgramCategory = 1;
constexpr std::int32_t kDevelopmentCommand = 2;

class WizardProgram : public StartupProgram {
 protected:
  const std::filesystem::path& DataTemplate() override { return DemoMapGameDataTemplate(); }
  void RunDrawnFrames(int count) { RunRedrawnFrames(*app_, count); }
  static win::LPARAM At(CPoint p) {
    return win::LPARAM((std::uint32_t(p.y) << 16) | std::uint32_t(p.x));
  }
  // A left click posted at the screen point, a few drawn frames on.
  void ClickAt(CPoint point) {
    void* window = app_->GetWindow();
    win::PostMessage(window, win::WM_MOUSEMOVE, 0, At(point));
    RunDrawnFrames(2);
    win::PostMessage(window, win::WM_LBUTTONDOWN, win::MK_LBUTTON, At(point));
    RunDrawnFrames(1);
    win::PostMessage(window, win::WM_LBUTTONUP, 0, At(point));
    RunDrawnFrames(2);
  }
  void ClickCentre(const widget& target) {
    const CPoint at = target.GetAbsolutePosition();
    ClickAt(CPoint(at.x + target.width / 2, at.y + target.height / 2));
  }
};

TEST_F(WizardProgram, TheTestWizardOpensFromTheMenuStepsBackOnARightClickAndBacksOut) {
  bool drawn = false;
  ASSERT_TRUE(StartDemoLandUntil(scene_type::kStrategy, &drawn));
  CStrategyScreen* screen = RunUntilThePhaseRuns();
  ASSERT_NE(screen, nullptr);

  CSystemOptions& options = CSystemConfig::GetInstance().GetOptions();
  const std::int32_t rightClickBack = options.Get(sw::kRightClickBackOption);
  options.Set(sw::kRightClickBackOption, 1);
  // The strategy screen's own panel of command 4 (the repair command) makes way for the test
  // wizard.
  CStrategyCmdContext::Instance6().ClosePanel(
      CStrategyCmdContext::Instance6().FindPanel(kWizardProgramCommand));
  auto* wizard = new wizard_test::TestWizard(screen, kWizardProgramCommand);
  wizard->pollsInUpdate = true;
  wizard->Initialize();
  CStrategyCmdContext::Instance6().RegisterPanel(wizard);
  // A second one under development (category 0), so that category has a command to unfold.
  auto* development = new wizard_test::TestWizard(screen, kDevelopmentCommand);
  development->Initialize();
  CStrategyCmdContext::Instance6().RegisterPanel(development);
  CMainCommandMenu* menu = GetMainHud().CommandMenu();
  ASSERT_NE(menu, nullptr);
  GetMainHud().RefreshCommandMenu(true);
  RunDrawnFrames(4);
  ASSERT_FALSE(menu->HasState(widget_state::kHidden)) << "the command menu is shown";

  // The mouse resting on category 0's button unfolds its strip.
  const auto categoryButtonOf = [menu](std::int32_t category) -> CCommandOptionWidget* {
    for (widget* child = menu->FirstChild(); child != nullptr; child = child->NextSibling())
      if (auto* button = dynamic_cast<CCommandOptionWidget*>(child))
        if (button->ItemIndex() == category) return button;
    return nullptr;
  };
  CCommandOptionWidget* firstCategory = categoryButtonOf(0);
  ASSERT_NE(firstCategory, nullptr);
  ASSERT_NE(menu->Strip(0), nullptr);
  EXPECT_FALSE(menu->Strip(0)->IsOpen()) << "folded before the mouse comes";
  {
    const CPoint at = firstCategory->GetAbsolutePosition();
    win::PostMessage(app_->GetWindow(), win::WM_MOUSEMOVE, 0,
                     At(CPoint(at.x + firstCategory->width / 2, at.y + firstCategory->height / 2)));
  }
  RunDrawnFrames(2);
  plat::os::AdvanceTestClockMs(500);
  RunDrawnFrames(2);
  EXPECT_TRUE(menu->Strip(0)->IsOpen()) << "hovering category 0 unfolds it";

  // Command 4's row in its category's strip, which a click on the category's button unfolds.
  CCommandOptionWidget* categoryButton = categoryButtonOf(kWizardProgramCategory);
  ASSERT_NE(categoryButton, nullptr);
  ClickCentre(*categoryButton);
  plat::os::AdvanceTestClockMs(500);
  RunDrawnFrames(3);
  const CCommandOptionWidget* row = nullptr;
  for (widget* child = menu->FirstChild(); child != nullptr && row == nullptr;
       child = child->NextSibling())
    if (child->IsKindOf(command_menu::kStripTypeId))
      for (const CCommandOptionWidget* r : static_cast<CMainCommandSubMenu*>(child)->Rows())
        if (r->Command() == kWizardProgramCommand) row = r;
  ASSERT_NE(row, nullptr);
  ClickCentre(*row);
  ASSERT_TRUE(wizard->IsRunning()) << "the row's click opened the command";
  EXPECT_EQ(CStrategyCmdContext::Instance6().GetActivePanel(), wizard);
  Settle(*wizard);
  ASSERT_TRUE(wizard->IsStepOpen());
  CWizardProgressBar* bar = wizard->GetProgressBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(wizard->IsActive());
  EXPECT_TRUE(bar->IsActive());
  EXPECT_EQ(bar->GetAbsolutePosition(), CPoint(246, 46));
  EXPECT_TRUE(menu->HasState(widget_state::kHidden)) << "the HUD's parts give way";
  EXPECT_EQ(wizard->GetBarMask(), (1u << sw::kNext) | (1u << sw::kBack));
  EXPECT_EQ(wizard->GetAbsolutePosition(), CPoint(534, 582));

  // Next, then a right click on the map left of the page steps back.
  ClickCentre(*wizard->GetBarButton(sw::kNext));
  Settle(*wizard);
  ASSERT_EQ(wizard->GetStep(), 1);
  if (drawn) fixtures::WriteFramePng("wizard_program_step1", ReadRootStageFrame(false, true));
  void* window = app_->GetWindow();
  const CPoint map(120, 420);
  win::PostMessage(window, win::WM_MOUSEMOVE, 0, At(map));
  win::PostMessage(window, win::WM_RBUTTONDOWN, win::MK_RBUTTON, At(map));
  win::PostMessage(window, win::WM_RBUTTONUP, 0, At(map));
  RunDrawnFrames(2);
  EXPECT_EQ(wizard->GetStep(), 0) << "the right click stepped back";
  Settle(*wizard);

  // The back-out button at step 0 closes the command; the HUD's parts come back.
  ClickCentre(*wizard->GetBarButton(sw::kBack));
  Settle(*wizard);
  EXPECT_FALSE(wizard->IsRunning());
  EXPECT_NE(CStrategyCmdContext::Instance6().GetActivePanel(), wizard);
  EXPECT_FALSE(GetMainHud().Part(HudSlot::kTopBar)->HasState(widget_state::kHidden));
  EXPECT_FALSE(menu->HasState(widget_state::kHidden));
  options.Set(sw::kRightClickBackOption, rightClickBack);
}

}  // namespace
}  // namespace app_test
