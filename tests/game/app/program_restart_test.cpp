// Two programs one after the other in one process: what the first game's map views leave
// behind at the shutdown (their saved camera) neither steers the second program's stage
// camera nor takes its first view away from its player's base; nor does a camera that a map
// view of no program saved before the program started. Drawn (OpenGL on EGL), the second
// program's map from far above shows the ground the first one's did: the season the first
// stage applied does not keep the second from binding its terrain blocks' textures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "fixtures/map/demo_stage_data.h"
#include "game/map/geometry/map_scales.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/map_camera.h"
#include "game/map/view/screen_base.h"
#include "game/screens/hud/main_hud_screen.h"
#include "game/screens/view/game_view_screen.h"
#include "game/world/bases/kyoten.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "tests/game/app/stage_frame_readback.h"
#include "tests/game/app/startup_program_fixture.h"

namespace app_test {
namespace {

class ProgramRestart : public StartupProgram {
 protected:
  // The demo data's map, so that the strategy phase has a stage to look at, with the demo
  // scenarios and the cursor files, written once for the program suites.
  const std::filesystem::path& DataTemplate() override { return DemoMapGameDataTemplate(); }
  // A program started and a new game of "Demo Land" begun up to the strategy phase, with a
  // few frames after for the view to take its camera up.
  void StartDemoLandAtTheStrategyPhase(plat::DriverKind graphics = plat::DriverKind::kNull) {
    Start(graphics);
    ASSERT_FALSE(HasFatalFailure()) << Log();
    host_->script = {"New game", "Demo Land", "", "Start the game"};
    ASSERT_TRUE(RunUntil(scene_type::kStrategy)) << Describe();
    // The command phase's start sequence (the camera's flight to the player's castle) over.
    ASSERT_TRUE(RunUntilCommandPhaseWaits());
    RunRedrawnFrames(*app_, 3);
    const CScreenBase* view = GetRootScreenBase();
    ASSERT_NE(view, nullptr) << Describe();
    ASSERT_TRUE(view->IsKindOf(main_hud_screen::kTypeId));
    ASSERT_NE(GetStageRoot(), nullptr);
  }
};

// The root view's camera zoomed out to the far zoom level, with the frames that build the far
// blocks; the frame read back, written as a PNG.
fixtures::FrameImage RestartFarFrame(hazu07app& app, const char* name) {
  constexpr std::int32_t kFarZoomLevel = 4;
  CScreenBase* view = GetRootScreenBase();
  if (view == nullptr) return {};
  CMapCameraController& camera = view->OwnCamera();
  camera.SetDistance(camera.GetZoomLevelDistance(kFarZoomLevel));
  view->InvalidateCamera();
  RunRedrawnFrames(app, 16);
  fixtures::FrameImage frame = ReadRootStageFrame();
  if (!frame.rgba.empty()) fixtures::WriteFramePng(name, frame);
  return frame;
}

// The share of the frame (every 8th pixel each way) drawn black.
double RestartBlackShare(const fixtures::FrameImage& frame) {
  std::int32_t black = 0, all = 0;
  for (std::uint32_t y = 0; y < frame.height; y += 8)
    for (std::uint32_t x = 0; x < frame.width; x += 8, ++all) {
      const std::uint8_t* p = &frame.rgba[(std::size_t(y) * frame.width + x) * 4];
      black += std::max({p[0], p[1], p[2]}) < 16;
    }
  return all == 0 ? 1.0 : double(black) / double(all);
}

// The map cell a world point (x, z) lies in.
MapCell RestartCellOfWorld(double x, double z) {
  return {std::int32_t(x / kMapCellSize), std::int32_t(z / kMapCellSize)};
}

MapCell RestartCellOfBase(const CKyoten& base) {
  const MapPoint p = base.GetPosition();
  return {p.x / kUnitPointsPerCell, p.y / kUnitPointsPerCell};
}

// The root view's camera looks at the cell (within one), and the stage camera the frames
// draw with looks where the view's camera does.
void ExpectTheViewAndTheStageCameraAt(MapCell cell) {
  CScreenBase* view = GetRootScreenBase();
  ASSERT_NE(view, nullptr);
  const MapCameraPoint& target = view->OwnCamera().GetTarget();
  const MapCell at = RestartCellOfWorld(target.x, target.z);
  EXPECT_LE(std::abs(at.x - cell.x), 1) << at.x << " " << cell.x;
  EXPECT_LE(std::abs(at.y - cell.y), 1) << at.y << " " << cell.y;
  // The stage camera's target keeps to the terrain's vertices.
  const Vector4& stage = GetStageRoot()->GetCamera().target;
  EXPECT_NEAR(stage.x, target.x, 2.5);
  EXPECT_NEAR(stage.z, target.z, 2.5);
}

TEST_F(ProgramRestart, TheNextProgramsFirstViewLooksAtItsBaseWithTheStageCameraFollowing) {
  StartDemoLandAtTheStrategyPhase();
  ASSERT_FALSE(HasFatalFailure());
  const CKyoten* home = GetWorld()->GetGameState()->GetPlayerKyoten();
  ASSERT_NE(home, nullptr);
  const MapCell homeCell = RestartCellOfBase(*home);
  ExpectTheViewAndTheStageCameraAt(homeCell);
  // The player looks at another clan's base, far enough away to tell the two apart; the
  // view saves that camera when the program's shutdown finalizes it.
  const CKyoten* away = nullptr;
  for (const CKyoten* base : GetWorld()->GetKyotenList()) {
    const MapCell cell = RestartCellOfBase(*base);
    if (std::abs(cell.x - homeCell.x) + std::abs(cell.y - homeCell.y) > 4) away = base;
  }
  ASSERT_NE(away, nullptr) << "the demo map has no base away from the player's";
  const MapCell awayCell = RestartCellOfBase(*away);
  GetRootScreenBase()->LookAtBase(away);
  RunRedrawnFrames(*app_, 3);
  ExpectTheViewAndTheStageCameraAt(awayCell);
  Stop();

  // Nothing of that camera outlives the program: the saved state is the one before any view
  // saved one, which asks the next view to push itself onto the stage camera.
  const MapCameraState& saved = CScreenBase::SavedCameraState();
  EXPECT_DOUBLE_EQ(saved.target.x, screen_base::kResetTargetX);
  EXPECT_DOUBLE_EQ(saved.target.z, screen_base::kResetTargetZ);
  EXPECT_NE(saved.changed, 0);
  EXPECT_NE(saved.forceUpdate, 0);

  // The next program's game opens on its player's base again, and its stage camera, set up
  // afresh by that program's stage, follows the view.
  StartDemoLandAtTheStrategyPhase();
  ASSERT_FALSE(HasFatalFailure());
  const CKyoten* nextHome = GetWorld()->GetGameState()->GetPlayerKyoten();
  ASSERT_NE(nextHome, nullptr);
  ExpectTheViewAndTheStageCameraAt(RestartCellOfBase(*nextHome));
}

TEST_F(ProgramRestart, TheNextProgramsFarViewShowsTheGroundTheFirstOnesDid) {
  fixtures::FrameImage frames[2];
  for (std::size_t program = 0; program < 2; ++program) {
    StartDemoLandAtTheStrategyPhase(plat::DriverKind::kReal);
    ASSERT_FALSE(HasFatalFailure());
    if (!obgl::CDX9GraphicsDevice::GetDevice()->D3DDevice()->GetBackend().Rasterizes()) {
      gfx9::testing::FailIfEglRequired("the program fell back to the recorder");
      GTEST_SKIP() << "no EGL surfaceless context";
    }
    frames[program] = RestartFarFrame(
        *app_, program == 0 ? "restart_far_view_first_program" : "restart_far_view_next_program");
    ASSERT_FALSE(frames[program].rgba.empty());
    Stop();
  }
  // The land and the sea fill the frame from far above; the blocks of the next program's
  // terrain drew black where the first's showed their ground.
  EXPECT_LT(RestartBlackShare(frames[0]), 0.02);
  EXPECT_LT(RestartBlackShare(frames[1]), 0.02);
}

TEST_F(ProgramRestart, ACameraSavedBeforeTheProgramStartedIsNotItsFirstView) {
  // A map view made and finalized outside any program (as the scene and toolkit tests of
  // this process do) saves its camera, looking at the map's far corner.
  {
    CGameViewScreen stray;
    stray.OwnCamera().SetTarget(Vector4{3000.0f, 0.0f, 1800.0f, 1.0f});
    stray.SaveCameraState();
  }
  ASSERT_NE(CScreenBase::SavedCameraState().target.x, screen_base::kResetTargetX);

  StartDemoLandAtTheStrategyPhase();
  ASSERT_FALSE(HasFatalFailure());
  const CKyoten* home = GetWorld()->GetGameState()->GetPlayerKyoten();
  ASSERT_NE(home, nullptr);
  ExpectTheViewAndTheStageCameraAt(RestartCellOfBase(*home));
}

}  // namespace
}  // namespace app_test
