// The HUD's trays and buttons in the running program (drawing with OpenGL on EGL, the demo data,
// a new game from the start menu): the program's image buttons take the game's standard skin,
// the start menu's labels stay readable on their buttons (a PNG of the box), and in the command
// phase's strategy view a posted click on the player's castle slides the castle tray in with
// the base's name and its buttons' tooltips from the demo's messages, and a click on open
// ground closes it (a PNG of the frame); the same holds on the time-running map while the
// month's start wait keeps the information panels up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fixtures/gfx/png/frame_png.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/trays/castle_tray.h"
#include "game/screens/hud/widgets/image_button_skins.h"
#include "game/screens/view/progress_screen.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/dialogs/menu_dialog.h"
#include "game/ui/elements/text_element.h"
#include "game/world/bases/kyoten.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "platform/win/window.h"
#include "tests/game/app/drawn_castle_point.h"
#include "tests/game/app/startup_program_fixture.h"

namespace app_test {
namespace {

class HudTraysProgram : public StartupProgram {
 protected:
  const std::filesystem::path& DataTemplate() override { return DemoMapGameDataTemplate(); }
  // A click on the castle of the player's base shows its tray, one on open ground below it
  // closes the tray again; the frame with the tray is written as a PNG.
  void ExpectTheCastleTrayOfAClick(const char* png) {
    CKyoten* own = GetWorld()->GetGameState()->GetPlayerKyoten();
    ASSERT_NE(own, nullptr);
    CPoint ownAt;
    ASSERT_TRUE(DrawnCastlePoint(*own, &ownAt)) << "the player's castle is not on the screen";
    CMainHud& hud = GetMainHud();
    ClickOn(ownAt);
    RunUnreadRedrawnFrames(*app_, 16);
    ASSERT_EQ(hud.TrayKind(), tray_kind::kCastle) << "at " << ownAt.x << ", " << ownAt.y;
    CMainInfoTrayCastle* tray = hud.CastleTray();
    ASSERT_NE(tray, nullptr);
    EXPECT_EQ(tray->Subject(), own);
    EXPECT_TRUE(tray->IsTrayShown());
    EXPECT_EQ(std::string(tray->Value(0)->GetText()), std::string(own->GetNameText()));
    EXPECT_EQ(tray->Button(0)->GetSkin(), &GetStandardButtonSkin());
    EXPECT_STREQ(tray->Button(0)->GetTooltip(), "The officers of this base") << "the demo's text";
    fixtures::WriteFramePng(png, ReadRootStageFrame(false, true));

    const ScreenSizeRecord size = GetScreenSize();
    const CPoint empty{ownAt.x, std::min(size.height - 60, ownAt.y + size.height / 3)};
    ClickOn(empty);
    RunUnreadRedrawnFrames(*app_, 16);
    EXPECT_NE(hud.TrayKind(), tray_kind::kCastle) << "at " << empty.x << ", " << empty.y;
    EXPECT_FALSE(tray->IsTrayShown());
  }
  // A left click posted on the window at the screen point, a few drawn frames around it.
  void ClickOn(CPoint point) {
    void* window = app_->GetWindow();
    const auto at = win::LPARAM((std::uint32_t(point.y) << 16) | std::uint32_t(point.x));
    win::PostMessage(window, win::WM_MOUSEMOVE, 0, at);
    RunUnreadRedrawnFrames(*app_, 2);
    win::PostMessage(window, win::WM_LBUTTONDOWN, win::MK_LBUTTON, at);
    RunUnreadRedrawnFrames(*app_, 1);
    win::PostMessage(window, win::WM_LBUTTONUP, 0, at);
    RunUnreadRedrawnFrames(*app_, 2);
  }
};

// The pixels of the rectangle whose colour stands far from the colour at `fill`.
std::int32_t PixelsUnlike(const fixtures::FrameImage& frame, const CRect& rect, CPoint fill) {
  const auto at = [&](std::int32_t x, std::int32_t y) {
    return &frame.rgba[(std::size_t(y) * frame.width + std::size_t(x)) * 4];
  };
  const std::uint8_t* ground = at(fill.x, fill.y);
  std::int32_t unlike = 0;
  for (std::int32_t y = rect.top; y < rect.bottom; ++y)
    for (std::int32_t x = rect.left; x < rect.right; ++x) {
      const std::uint8_t* p = at(x, y);
      unlike +=
          std::abs(p[0] - ground[0]) + std::abs(p[1] - ground[1]) + std::abs(p[2] - ground[2]) > 120
              ? 1
              : 0;
    }
  return unlike;
}

TEST_F(HudTraysProgram, ButtonsTakeTheGameSkinAndAClickOnTheOwnCastleShowsItsTrayInBothMapViews) {
  Start(plat::DriverKind::kReal);
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  ASSERT_NE(device, nullptr);
  if (!device->D3DDevice()->GetBackend().Rasterizes()) {
    gfx9::testing::FailIfEglRequired("the program fell back to the recorder");
    GTEST_SKIP() << "no EGL surfaceless context: no castle is drawn to be clicked";
  }
  // The scenario list's row buttons, as the list shows them.
  const button_skin* rowSkin = nullptr;
  host_->captureScreens = true;
  host_->script = {"New game", "Demo Land", "", "Start the game"};
  ASSERT_TRUE(app_test::RunFramesUntil(*app_, 3000, [&] {
    const CStartupScreen* screen = GetRootStartupScreen();
    if (screen == nullptr || !screen->IsPanelShowing(StartupPanel::kScenarioSelect)) return false;
    const auto* list =
        static_cast<CScenarioSelectCtrl*>(screen->Panel(StartupPanel::kScenarioSelect));
    rowSkin = list->List()->Row(0)->Button()->GetSkin();
    return true;
  })) << Describe();
  ASSERT_TRUE(RunUntil(scene_type::kStrategy)) << Describe();
  host_->captureScreens = false;
  EXPECT_EQ(rowSkin, &GetStandardButtonSkin()) << "the program's buttons take the game's skin";
  const fixtures::FrameImage& scenarios = host_->screenFrames["scenarios"];
  ASSERT_FALSE(scenarios.rgba.empty());
  fixtures::WriteFramePng("hud_trays_scenario_rows", scenarios);
  // The clicked row's label: letters unlike its fill along the row's middle.
  const CRect row = host_->screenRects["scenarios"];
  const CPoint fill(row.right - 6, row.top + row.Height() / 2);
  const CRect label(row.left + 20, fill.y - 8, row.right - 20, fill.y + 8);
  EXPECT_GT(PixelsUnlike(scenarios, label, fill), 40) << "the row's label does not stand out of it";

  // The strategy view, once the command phase waits for the player: a click on the player's
  // castle shows its tray.
  ASSERT_TRUE(RunUntilCommandPhaseWaits());
  RunUnreadRedrawnFrames(*app_, 4);
  ASSERT_FALSE(IsModalWindowOpen());
  ExpectTheCastleTrayOfAClick("hud_trays_strategy_castle_tray");
  if (HasFatalFailure()) return;

  // The time-running map, while the month's start wait keeps the information panels up.
  ASSERT_TRUE(RunUntil(scene_type::kMainGame)) << Describe();
  CScreenBase* screen = RunUntilRootView(CProgressScreen::kTypeId, true);
  ASSERT_NE(screen, nullptr) << Describe();
  RunUnreadRedrawnFrames(*app_, 2);
  ASSERT_TRUE(static_cast<CProgressScreen*>(screen)->AreInfoPanelsEnabled())
      << "the month's start wait is over already";
  ASSERT_FALSE(IsModalWindowOpen());
  ExpectTheCastleTrayOfAClick("main_hud_castle_tray");
}

}  // namespace
}  // namespace app_test
