// The map's finding aids in the running program (drawing with OpenGL on EGL, the demo data, a
// new game from the start menu), in one program start: in the time-running month (scene 10)
// the strategy mini map stands under the top bar at the right and a click on it moves the
// camera's target to the clicked square of the map; the frame is written as a PNG.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "fixtures/gfx/png/frame_png.h"
#include "game/map/view/map_units.h"
#include "game/map/view/minimap_projector.h"
#include "game/map/view/screen_base.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/map/mini_map.h"
#include "game/screens/view/progress_screen.h"
#include "platform/win/window.h"
#include "tests/game/app/stage_frame_readback.h"
#include "tests/game/app/startup_program_fixture.h"

namespace app_test {
namespace {

namespace win = plat::win;

class MapFindingProgram : public StartupProgram {
 protected:
  void SetUp() override {
    CScreenBase::ClearSavedCameraState();
    StartupProgram::SetUp();
  }
  const std::filesystem::path& DataTemplate() override { return DemoMapGameDataTemplate(); }
  static win::LPARAM At(CPoint p) {
    return win::LPARAM((std::uint32_t(p.y) << 16) | std::uint32_t(p.x));
  }
};

TEST_F(MapFindingProgram, AClickOnTheMiniMapMovesTheCameraThere) {
  // Time runs once the month's start wait is over, and the HUD's parts slide in (500 ms).
  bool drawn = false;
  CProgressScreen* view = StartDemoLandUntilTimeRuns(&drawn);
  ASSERT_NE(view, nullptr);
  plat::os::AdvanceTestClockMs(600);
  RunRedrawnFrames(*app_, 2);

  mini_map_ctrl_widget* map = GetMainHud().MiniMap();
  ASSERT_NE(map, nullptr);
  const ScreenSizeRecord screen = GetScreenSize();
  ASSERT_EQ(map->GetAbsolutePosition(), CPoint(screen.width - 232, 46));
  ASSERT_FALSE(map->HasState(widget_state::kHidden));
  const CMiniMapProjector* projector = GetMiniMapProjector();
  ASSERT_NE(projector, nullptr);
  EXPECT_EQ(projector->Owner(), map) << "the projector follows the strategy mini map";

  // A quarter across and three quarters down the mini map: far from where the game starts.
  const CPoint click = map->GetAbsolutePosition() + CPoint(53, 78);
  void* window = app_->GetWindow();
  win::PostMessage(window, win::WM_MOUSEMOVE, 0, At(click));
  RunRedrawnFrames(*app_, 1);
  win::PostMessage(window, win::WM_LBUTTONDOWN, win::MK_LBUTTON, At(click));
  RunRedrawnFrames(*app_, 1);
  win::PostMessage(window, win::WM_LBUTTONUP, 0, At(click));
  RunRedrawnFrames(*app_, 2);

  const MapCameraPoint target = view->GetActiveCamera().GetTarget();
  const double wantX = 53.0 * kMapWorldWidth / 212.0;
  const double wantZ = 78.0 * kMapWorldDepth / 104.0;
  EXPECT_LT(std::abs(target.x - wantX), kFineCellSize) << target.x << " for " << wantX;
  EXPECT_LT(std::abs(target.z - wantZ), kFineCellSize) << target.z << " for " << wantZ;
  if (drawn) fixtures::WriteFramePng("map_finding_mini_map_click", ReadRootStageFrame(false, true));
}

}  // namespace
}  // namespace app_test
