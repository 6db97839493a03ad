// The top bar in the running program (drawing with OpenGL on EGL, the demo data, a new game
// from the start menu), in one program start: the command phase's bar shows the game's date
// and the player's gold under the command phase's label; in the time-running month a click on
// the speed control's speed-2 button (slid out over the plate) sets the game speed option to 2
// in the active and the stored options; a click on its centre button stops the month (the
// game clock stands over the next 60 frames) and the space key lets it run on. The running
// month's frame is written as a PNG.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "fixtures/gfx/png/frame_png.h"
#include "game/command/order_frame.h"
#include "game/resource/text_format.h"
#include "game/resource/text_tables.h"
#include "game/save/system_config.h"
#include "game/save/system_options.h"
#include "game/screens/command/hud_actions.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/top_bar/top_bar.h"
#include "game/screens/hud/top_bar/top_bar_info.h"
#include "game/screens/hud/top_bar/top_bar_speed.h"
#include "game/screens/view/progress_screen.h"
#include "game/ui/controls/anim_buttons.h"
#include "game/ui/controls/text_widget.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "platform/os/clock.h"
#include "platform/win/window.h"
#include "tests/game/app/stage_frame_readback.h"
#include "tests/game/app/startup_program_fixture.h"

namespace app_test {
namespace {

namespace tb = top_bar;
namespace win = plat::win;

class TopBarProgram : public StartupProgram {
 protected:
  const std::filesystem::path& DataTemplate() override { return DemoMapGameDataTemplate(); }
  void SetUp() override {
    StartupProgram::SetUp();
    CSystemConfig& config = CSystemConfig::GetInstance();
    active_ = config.GetOptions().Get(option_number::kGameSpeed);
    stored_ = config.GetStoredOptions().Get(option_number::kGameSpeed);
  }
  void TearDown() override {
    StartupProgram::TearDown();
    CSystemConfig& config = CSystemConfig::GetInstance();
    config.GetOptions().Set(option_number::kGameSpeed, active_);
    config.GetStoredOptions().Set(option_number::kGameSpeed, stored_);
  }
  static win::LPARAM At(CPoint p) {
    return win::LPARAM((std::uint32_t(p.y) << 16) | std::uint32_t(p.x));
  }
  void Post(win::UINT message, win::WPARAM wparam, CPoint p) {
    win::PostMessage(app_->GetWindow(), message, wparam, At(p));
  }
  void ClickAt(CPoint p) {
    Post(win::WM_MOUSEMOVE, 0, p);
    RunPacedFrames(2);
    Post(win::WM_LBUTTONDOWN, win::MK_LBUTTON, p);
    RunPacedFrames(1);
    Post(win::WM_LBUTTONUP, 0, p);
    RunPacedFrames(2);
  }
  static std::int32_t GameHours() { return GetWorld()->GetGameState()->GetCurrentDate().ToHours(); }
  // Frames until the game clock passes the hour count, at most 60.
  void RunFramesWhileTheClockStands(std::int32_t hours) {
    for (int frame = 0; frame < 60 && GameHours() == hours; ++frame) RunPacedFrames(1);
  }
  static std::string Label(const CTopBar& bar, std::int32_t label) {
    return bar.Info()->Label(label)->GetText();
  }

  std::int32_t active_ = 0;
  std::int32_t stored_ = 0;
};

TEST_F(TopBarProgram, TheCommandPhaseShowsTheDateAndGoldAndTheSpeedControlSetsSpeedAndPauses) {
  // The command phase: the date and the player's gold, the command phase's label.
  bool drawn = false;
  ASSERT_TRUE(StartDemoLandUntil(scene_type::kStrategy, &drawn));
  CTopBar* bar = GetMainHud().TopBar();
  ASSERT_NE(bar, nullptr);
  // The phase's map view hid the HUD's parts and its reports the top bar: once the phase waits
  // for the player's orders the top bar, the common bar (the system menu's way in) and the
  // mini map show again.
  ASSERT_TRUE(RunUntilCommandPhaseWaits());
  RunRedrawnFrames(*app_, 2);
  ASSERT_EQ(GetCurrentSceneType(), scene_type::kStrategy) << Describe();
  ASSERT_TRUE(bar->IsActive());
  for (const HudSlot slot : {HudSlot::kCommandMenu, HudSlot::kCommonStrip, HudSlot::kMiniMap}) {
    const widget* part = GetMainHud().Part(slot);
    ASSERT_NE(part, nullptr);
    EXPECT_TRUE(part->IsActive()) << "HUD part " << std::int32_t(slot) << " hidden";
  }
  const CGameState& game = *GetWorld()->GetGameState();
  const CSeiryoku* player = game.GetPlayerSeiryoku();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(Label(*bar, tb::kYearLabel), NumToText(game.GetCurrentDate().year));
  EXPECT_EQ(Label(*bar, tb::kMonthLabel), GetMonthAbbrev(game.GetCurrentDate().month));
  EXPECT_EQ(Label(*bar, tb::kGoldLabel), NumToText(player->GetGundan(0)->GetGold()));
  EXPECT_EQ(bar->PhaseCode(), 1);
  EXPECT_FALSE(bar->Speed()->IsActive()) << "no speed control in the command phase";

  // The time-running month, once its start wait is over.
  ASSERT_TRUE(RunUntil(scene_type::kMainGame)) << Describe();
  auto* view = static_cast<CProgressScreen*>(RunUntilRootView(CProgressScreen::kTypeId));
  ASSERT_NE(view, nullptr) << Describe();
  // The clock moves over the month's 3 s start wait instead of drawing through it.
  plat::os::AdvanceTestClockMs(3100);
  for (int frame = 0; frame < 30 && view->AreInfoPanelsEnabled(); ++frame) RunPacedFrames(1);
  ASSERT_FALSE(view->AreInfoPanelsEnabled()) << "time never ran";
  ASSERT_FALSE(IsModalWindowOpen());
  CTopBarSpeed& speed = *bar->Speed();
  ASSERT_TRUE(speed.IsActive());
  EXPECT_EQ(bar->PhaseCode(), 2);

  // At speed 1 the speed-2 button slides out right of the centre while the mouse is on the
  // plate (once the bar's entry slide is over); a click on it sets speed 2.
  SetGameSpeedOption(1);
  plat::os::AdvanceTestClockMs(600);
  RunPacedFrames(1);
  ASSERT_EQ(speed.RightSlot(), speed.Holder(1));
  ASSERT_FALSE(bar->Plate()->IsRunning());
  Post(win::WM_MOUSEMOVE, 0, CPoint(tb::kX + 120, tb::kY + 10));
  RunPacedFrames(1);
  plat::os::AdvanceTestClockMs(250);
  RunPacedFrames(1);
  ASSERT_TRUE(speed.RightSlot()->IsActive()) << "the side button did not slide out";
  const std::int32_t before = GameHours();
  ClickAt(CPoint(tb::kX + tb::kRightSlot.x + 11, tb::kY + tb::kRightSlot.y + 11));
  CSystemConfig& config = CSystemConfig::GetInstance();
  EXPECT_EQ(config.GetOptions().Get(option_number::kGameSpeed), 2);
  EXPECT_EQ(config.GetStoredOptions().Get(option_number::kGameSpeed), 2);
  RunFramesWhileTheClockStands(before);
  EXPECT_GT(GameHours(), before) << "time runs at speed 2";
  RunRedrawnFrames(*app_, 1);
  EXPECT_EQ(speed.State(), tb::kStateSpeed2);
  if (drawn) fixtures::WriteFramePng("top_bar_program_running", ReadRootStageFrame(false, true));

  // The centre button stops the month; the space key lets it run on.
  ClickAt(CPoint(tb::kX + 21 + 22, tb::kY + 20 + 22));
  const std::int32_t stopped = GameHours();
  RunPacedFrames(60);
  EXPECT_EQ(GameHours(), stopped) << "the clock moved while the month was stopped";
  win::PostMessage(app_->GetWindow(), win::WM_KEYDOWN, win::WPARAM(CProgressScreen::kProceedKey),
                   0);
  win::PostMessage(app_->GetWindow(), win::WM_KEYUP, win::WPARAM(CProgressScreen::kProceedKey), 0);
  RunFramesWhileTheClockStands(stopped);
  EXPECT_GT(GameHours(), stopped) << "the space key did not let time run";
}

}  // namespace
}  // namespace app_test
