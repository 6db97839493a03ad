// The secret talks' map step in the running program (drawing with OpenGL on EGL, the demo data,
// a new game of "Demo Land" from the start menu, the command opened in its first command
// phase), as a player points at another clan's castle and clicks it: the page beside the
// pointed castle keeps clear of the command's progress bar, which stands in the top bar's place
// while the command runs, and the information tray the click showed goes with the command when
// its Cancel is clicked.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/core/scene_types.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/map_projection.h"
#include "game/screens/command/panels/stratagem/mitsudan_cmd_ctrl.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/menu/command_option_widget.h"
#include "game/screens/hud/trays/main_info_tray_base.h"
#include "game/screens/view/game_view_screen.h"
#include "game/screens/view/info/info_page_base.h"
#include "game/screens/view/info/info_panel_host.h"
#include "game/world/bases/kyoten.h"
#include "game/world/world.h"
#include "platform/win/window.h"
#include "tests/game/app/stage_frame_readback.h"
#include "tests/game/app/startup_program_fixture.h"

namespace app_test {
namespace {

namespace sw = strategy_wizard;

class SecretTalksProgram : public StartupProgram {
 protected:
  // Settle runs paced frames and ends with three of 200 ms each, over a page's fade.
  SecretTalksProgram() {
    settling_ = {.frames = FrameKind::kPaced, .restFrames = 3, .restClockMs = 200};
  }
  const std::filesystem::path& DataTemplate() override { return DemoMapGameDataTemplate(); }
  void TearDown() override {
    EndsCommandPhases() = true;
    StartupProgram::TearDown();
  }
  // The pointer rested at the point, frames on.
  void RestAt(CPoint at) {
    const auto where = plat::win::LPARAM((std::uint32_t(at.y) << 16) | std::uint32_t(at.x));
    plat::win::PostMessage(app_->GetWindow(), plat::win::WM_MOUSEMOVE, 0, where);
    RunUnreadRedrawnFrames(*app_, 4);
  }
  void ClickAt(CPoint at) {
    const auto where = plat::win::LPARAM((std::uint32_t(at.y) << 16) | std::uint32_t(at.x));
    void* window = app_->GetWindow();
    plat::win::PostMessage(window, plat::win::WM_LBUTTONDOWN, plat::win::MK_LBUTTON, where);
    plat::win::PostMessage(window, plat::win::WM_LBUTTONUP, 0, where);
    RunPacedFrames(2);
  }
  static bool TrayShown() {
    const CMainInfoTrayBase* tray = GetMainHud().CurrentTray();
    return tray != nullptr && tray->IsTrayShown();
  }
};

TEST_F(SecretTalksProgram, ThePointedCastlesPageKeepsClearOfTheBarAndItsTrayGoesWithTheCommand) {
  bool drawn = false;
  ASSERT_TRUE(StartDemoLandUntil(scene_type::kStrategy, &drawn));
  // The command phase waits for the player until the test is done with it.
  EndsCommandPhases() = false;
  ASSERT_TRUE(RunUntilCommandPhaseWaits());
  CStrategyCmdContext& strategy = CStrategyCmdContext::Instance6();
  auto* talks =
      dynamic_cast<CStrategyMitsudanCmdCtrl*>(strategy.FindPanel(mitsudan_panel::kCommand));
  ASSERT_NE(talks, nullptr);
  strategy.OpenCommand(mitsudan_panel::kCommand);
  Settle(*talks);
  ASSERT_TRUE(talks->IsMapInputActive()) << "reason: " << talks->GetDisabledReason();
  const widget* bar = talks->GetProgressBar();
  ASSERT_TRUE(bar != nullptr && !bar->HasState(widget_state::kHidden));
  const CPoint barAt = bar->GetAbsolutePosition();
  const CRect barRect(barAt.x, barAt.y, barAt.x + bar->width, barAt.y + bar->height);

  // Another clan's castle the map step shows.
  const ScreenSizeRecord screen = GetScreenSize();
  const fixtures::FrameImage size{std::uint32_t(screen.width), std::uint32_t(screen.height), {}};
  const CKyoten* castle = nullptr;
  CPoint at;
  for (const CKyoten* base : GetWorld()->GetKyotenList()) {
    if (base == nullptr || base->IsPlayerClan()) continue;
    const Vector4 ground = MapPointToWorld(GetStageRoot()->Render(), base->GetPosition(), true);
    if (ProjectOnStageFrame(ground, size, &at.x, &at.y, 40) && !barRect.PtInRect(at)) {
      castle = base;
      break;
    }
  }
  ASSERT_NE(castle, nullptr) << "the map step shows another clan's castle";
  RestAt(at);
  CGameViewScreen* view = CGameViewScreen::Current();
  ASSERT_NE(view, nullptr);
  CInfoPageBase* page = nullptr;
  for (const InfoPageSlot slot : CInfoPanelHost::PageList())
    if (CInfoPageBase* p = view->Host().Page(slot); page == nullptr && p != nullptr && p->IsShown())
      page = p;
  ASSERT_NE(page, nullptr) << "the pointer on " << castle->GetNameText() << " shows its page";
  // Were the castle a page's height below the bar's top, its page, above it, would stand in
  // the bar's band: it goes below the bar instead, as below the top bar.
  page->PlaceNear({at.x, barRect.top + page->height + 30});
  const CPoint pageAt = page->GetAbsolutePosition();
  const CRect pageRect(pageAt.x, pageAt.y, pageAt.x + page->width, pageAt.y + page->height);
  CRect meet;
  EXPECT_TRUE(page->HasState(widget_state::kHidden) || !meet.IntersectRect(&pageRect, &barRect))
      << "the page at (" << pageAt.x << ", " << pageAt.y << ") meets the bar, bottom "
      << barRect.bottom;

  // The click on the castle, then the command's Cancel: no tray stays.
  ClickAt(at);
  Settle(*talks);
  CCommandOptionWidget* cancel = talks->GetBarButton(sw::kBack);
  ASSERT_TRUE(cancel != nullptr && !cancel->HasState(widget_state::kHidden)) << "Cancel shows";
  PostClickAtCentre(*cancel);
  RunPacedFrames(2);
  for (int i = 0; i < 8 && talks->IsRunning(); ++i) Settle(*talks);
  ASSERT_FALSE(talks->IsRunning()) << "Cancel closes the command";
  for (int i = 0; i < 10; ++i) {
    plat::os::AdvanceTestClockMs(100);
    RunPacedFrames(1);
  }
  EXPECT_FALSE(TrayShown()) << "the tray of " << castle->GetNameText() << " outlived the command";
}

}  // namespace
}  // namespace app_test
