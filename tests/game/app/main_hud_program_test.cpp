// The main screen's frame in the running program (drawing with OpenGL on EGL, the demo data, a
// new game from the start menu): the time-running month shows its HUD screen; the wheel out to
// zoom level 4 shows the HUD's scale label with "30km", drawn over the map (a PNG of the frame).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "fixtures/gfx/png/frame_png.h"
#include "fixtures/map/demo_stage_data.h"
#include "fixtures/msg/demo_messages.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "fixtures/world/map_data_files.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/screen_base.h"
#include "game/screens/hud/hud_root_layer.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/main_hud_screen.h"
#include "game/screens/view/progress_screen.h"
#include "game/ui/core/widget_frame.h"
#include "platform/win/window.h"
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
  const std::filesystem::path& DataTemplate() override {
    static const CCachedDataFolder folder("main_hud_data", [](const std::string& at) {
      const std::map<std::uint32_t, std::vector<std::uint8_t>> files = fixtures::WithDemoMap();
      return fixtures::WriteUiResourceArchives(at, files) &&
             fixtures::WriteDemoMapData(at, files) && fixtures::WriteDemoMessageData(at) &&
             fixtures::WriteDemoScenarioFiles(at) && fixtures::WriteAppCursorFiles(at);
    });
    return folder.Path();
  }
  void RunDrawnFrames(int count) { RunRedrawnFrames(*app_, count); }
  static win::LPARAM At(std::int32_t x, std::int32_t y) {
    return win::LPARAM((std::uint32_t(y) << 16) | std::uint32_t(x));
  }
};

TEST_F(MainHudProgram, TheTimeRunningMapShowsTheScaleLabelOverTheMapAtZoom4) {
  Start(plat::DriverKind::kReal);
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  ASSERT_NE(device, nullptr);
  const bool drawn = device->D3DDevice()->GetBackend().Rasterizes();
  if (!drawn) gfx9::testing::FailIfEglRequired("the program fell back to the recorder");
  host_->script = {"New game", "Demo Land", "", "Start the game"};
  ASSERT_TRUE(RunUntil(scene_type::kMainGame)) << Describe();
  for (int frame = 0; frame < 120; ++frame) {
    const CScreenBase* view = GetRootScreenBase();
    if (view != nullptr && view->IsKindOf(CProgressScreen::kTypeId) &&
        (view->state & widget_state::kInitialized) != 0)
      break;
    RunDrawnFrames(1);
  }
  CScreenBase* view = GetRootScreenBase();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->IsKindOf(CProgressScreen::kTypeId)) << Describe();
  EXPECT_TRUE(view->IsKindOf(main_hud_screen::kTypeId)) << "the time-running screen is a HUD's";
  RunDrawnFrames(5);
  if (!drawn) return;

  // The wheel out to zoom level 4: the scale label shows over the map.
  const ScreenSizeRecord screen = GetScreenSize();
  void* window = app_->GetWindow();
  CMapCameraController& camera = view->OwnCamera();
  win::PostMessage(window, win::WM_MOUSEMOVE, 0, At(screen.width / 2, screen.height / 2));
  for (int notch = 0; notch < 6 && camera.GetZoomLevel() < 4; ++notch) {
    win::PostMessage(window, win::WM_MOUSEWHEEL,
                     win::WPARAM(std::uint32_t(std::uint16_t(std::int16_t(-120))) << 16), 0);
    RunDrawnFrames(40);  // a step's move takes 500 ms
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

}  // namespace
}  // namespace app_test
