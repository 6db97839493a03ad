// The main screen's frame in the running program (drawing with OpenGL on EGL, the demo data, a
// new game from the start menu): the time-running month shows its HUD screen; the wheel out to
// zoom level 4 shows the HUD's scale label with "30km", drawn over the map (a PNG of the frame);
// a click on the player's castle makes its base the running month's command target, one on
// another clan's castle plays the refusal sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/gfx/png/frame_png.h"
#include "fixtures/map/demo_stage_data.h"
#include "fixtures/msg/demo_messages.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "fixtures/world/map/map_data_files.h"
#include "game/map/view/screen_base.h"
#include "game/month/main_game_scene.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/hud/hud_root_layer.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/main_hud_screen.h"
#include "game/screens/view/progress_screen.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_frame.h"
#include "game/world/bases/kyoten.h"
#include "game/world/map/map_object.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "platform/win/window.h"
#include "tests/game/app/drawn_castle_point.h"
#include "tests/game/app/forwarding_ui_host.h"
#include "tests/game/app/stage_frame_readback.h"
#include "tests/game/app/startup_program_fixture.h"

namespace app_test {
namespace {

namespace win = plat::win;

class MainHudProgram : public StartupProgram {
 protected:
  void SetUp() override {
    CScreenBase::ClearSavedCameraState();
    StartupProgram::SetUp();
  }
  const std::filesystem::path& DataTemplate() override { return DemoMapGameDataTemplate(); }
  void TearDown() override {
    if (sounds_) SetUiHost(previousUiHost_);
    sounds_.reset();
    StartupProgram::TearDown();
  }
  void RunDrawnFrames(int count) { RunUnreadRedrawnFrames(*app_, count); }
  // The interface sounds played from now on are recorded.
  void RecordSounds() {
    sounds_ = std::make_unique<SoundRecordingUiHost>(GetUiHost());
    previousUiHost_ = SetUiHost(sounds_.get());
  }
  void ClearSounds() { sounds_->played.clear(); }
  bool Played(std::int32_t id) const {
    return std::find(sounds_->played.begin(), sounds_->played.end(), id) != sounds_->played.end();
  }
  static win::LPARAM At(std::int32_t x, std::int32_t y) {
    return win::LPARAM((std::uint32_t(y) << 16) | std::uint32_t(x));
  }
  // A left click posted on the window at the screen point, a few drawn frames on.
  void ClickAt(CPoint point) {
    void* window = app_->GetWindow();
    win::PostMessage(window, win::WM_MOUSEMOVE, 0, At(point.x, point.y));
    RunDrawnFrames(2);
    win::PostMessage(window, win::WM_LBUTTONDOWN, win::MK_LBUTTON, At(point.x, point.y));
    RunDrawnFrames(1);
    win::PostMessage(window, win::WM_LBUTTONUP, 0, At(point.x, point.y));
    RunDrawnFrames(2);
  }

 private:
  std::unique_ptr<SoundRecordingUiHost> sounds_;
  IUiHost* previousUiHost_ = nullptr;
};

// The camera's distance at which the player's castle and its nearest neighbour show together.
constexpr float kMainHudWideDistance = 470.0f;

TEST_F(MainHudProgram, TheTimeRunningMapShowsTheScaleLabelOverTheMapAtZoom4) {
  bool drawn = false;
  ASSERT_TRUE(StartDemoLandUntil(scene_type::kMainGame, &drawn));
  CScreenBase* view = RunUntilRootView(CProgressScreen::kTypeId, true);
  ASSERT_NE(view, nullptr) << Describe();
  ASSERT_TRUE(view->IsKindOf(CProgressScreen::kTypeId)) << Describe();
  EXPECT_TRUE(view->IsKindOf(main_hud_screen::kTypeId)) << "the time-running screen is a HUD's";
  RunDrawnFrames(5);
  if (!drawn) return;

  // The wheel out to zoom level 4: the scale label shows over the map.
  const ScreenSizeRecord screen = GetScreenSize();
  void* window = app_->GetWindow();
  CMapCameraController& camera = view->OwnCamera();
  win::PostMessage(window, win::WM_MOUSEMOVE, 0, At(screen.width / 2, screen.height / 2));
  // A step's move takes 500 ms of the clock: the clock is moved over it at once rather than
  // drawn through it frame by frame (the frame after takes the move's end).
  constexpr std::uint64_t kZoomStepMs = 500;
  for (int notch = 0; notch < 6 && camera.GetZoomLevel() < 4; ++notch) {
    win::PostMessage(window, win::WM_MOUSEWHEEL,
                     win::WPARAM(std::uint32_t(std::uint16_t(std::int16_t(-120))) << 16), 0);
    RunDrawnFrames(1);
    plat::os::AdvanceTestClockMs(kZoomStepMs);
    RunDrawnFrames(2);
  }
  ASSERT_EQ(camera.GetZoomLevel(), 4);
  RunDrawnFrames(3);
  const CMapScaleLabel* label = GetMainHud().ScaleLabel();
  ASSERT_NE(label, nullptr);
  EXPECT_FALSE(label->HasState(widget_state::kHidden));
  EXPECT_STREQ(label->GetText(), "30km");
  const fixtures::FrameImage map = ReadRootStageFrame();
  const fixtures::FrameImage hud = ReadRootStageFrame(false, true);
  ASSERT_FALSE(map.rgba.empty());
  ASSERT_EQ(hud.rgba.size(), map.rgba.size());
  fixtures::WriteFramePng("main_hud_scale_label_zoom4", hud);
  // The label's box differs from the map under it: something of it is drawn.
  const std::int32_t top = screen.height - hud_layout::kScaleLabelBottom;
  std::int32_t changed = 0;
  for (std::int32_t py = top; py < top + hud_layout::kScaleLabelHeight; ++py)
    for (std::int32_t px = hud_layout::kScaleLabelX;
         px < hud_layout::kScaleLabelX + hud_layout::kScaleLabelWidth; ++px) {
      const std::size_t i = (std::size_t(py) * map.width + std::size_t(px)) * 4;
      changed += std::abs(int(hud.rgba[i]) - int(map.rgba[i])) +
                             std::abs(int(hud.rgba[i + 1]) - int(map.rgba[i + 1])) >
                         24
                     ? 1
                     : 0;
    }
  EXPECT_GT(changed, 20) << "the scale label left the map under it as it was";
}

TEST_F(MainHudProgram, AClickOnTheTimeRunningMapsOwnCastleTargetsItsBaseAndOnAForeignOneSounds) {
  // Time runs once the month's start wait is over: the information panels hide, so a click
  // selects nothing on the map.
  bool drawn = false;
  CProgressScreen* view = StartDemoLandUntilTimeRuns(&drawn);
  ASSERT_NE(view, nullptr);
  if (!drawn) GTEST_SKIP() << "no EGL surfaceless context: no castle is drawn to be picked";
  RunDrawnFrames(5);
  ASSERT_FALSE(IsModalWindowOpen());
  // The first phase leaves the camera close over the player's castle (zoom level 1), looking
  // along the ground: the camera looks down, a little beyond zoom level 3, between it and the
  // nearest castle of another clan, so that both show clear of the HUD.
  const CKyoten* home = GetWorld()->GetGameState()->GetPlayerKyoten();
  ASSERT_NE(home, nullptr);
  const Vector4 homeAt = MapObjectToWorld(*home);
  const CKyoten* neighbour = nullptr;
  float nearest = 0.0f;
  for (const CKyoten* base : GetWorld()->GetKyotenList()) {
    if (!IsActiveMapObject(base) || base->GetSeiryoku() == home->GetSeiryoku()) continue;
    const Vector4 at = MapObjectToWorld(*base);
    const float d = std::hypot(at.x - homeAt.x, at.z - homeAt.z);
    if (neighbour == nullptr || d < nearest) neighbour = base, nearest = d;
  }
  ASSERT_NE(neighbour, nullptr);
  const Vector4 neighbourAt = MapObjectToWorld(*neighbour);
  CMapCameraController& camera = view->OwnCamera();
  camera.StartMove(
      1, {(homeAt.x + neighbourAt.x) / 2, homeAt.y, (homeAt.z + neighbourAt.z) / 2, 1.0f},
      kMainHudWideDistance, float(camera.GetYaw()), float(camera.State().maxPitch), false);
  RunDrawnFrames(3);

  // The player's castle and a castle of another clan, both drawn.
  const CGameState* game = GetWorld()->GetGameState();
  CKyoten* own = game->GetPlayerKyoten();
  ASSERT_NE(own, nullptr);
  ASSERT_TRUE(own->IsPlayerDirectBase());
  CPoint ownAt;
  ASSERT_TRUE(DrawnCastlePoint(*own, &ownAt)) << "the player's castle is not on the screen";
  CKyoten* foreign = nullptr;
  CPoint foreignAt;
  for (CKyoten* base : GetWorld()->GetKyotenList())
    if (IsActiveMapObject(base) && base->GetSeiryoku() != game->GetPlayerSeiryoku() &&
        DrawnCastlePoint(*base, &foreignAt)) {
      foreign = base;
      break;
    }
  ASSERT_NE(foreign, nullptr) << "no other clan's castle is on the screen";

  // The own base becomes the target (with sound 39 too: the view has it not selected); another
  // clan's base plays 39 and leaves the target empty.
  RecordSounds();
  CStrategyCmdContext& context = CStrategyCmdContext::Instance10();
  ClickAt(ownAt);
  EXPECT_EQ(context.GetBaseTarget(), own) << "at " << ownAt.x << ", " << ownAt.y;
  ClearSounds();
  ClickAt(foreignAt);
  EXPECT_TRUE(Played(CProgressMapInput::kPickSound)) << "at " << foreignAt.x << ", " << foreignAt.y;
  EXPECT_EQ(context.GetBaseTarget(), nullptr) << "another clan's base is no command target";
  EXPECT_TRUE(context.GetTarget().IsEmpty());
}

}  // namespace
}  // namespace app_test
