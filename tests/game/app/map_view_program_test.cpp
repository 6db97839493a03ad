// The strategy map in the running program: after the start menu's New game (scripted clicks),
// the strategy phase shows the map behind a small map screen whose camera starts over the
// player's base, the time-running phase behind its own screen, and the simulation's map seams
// are the stage's while the program runs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "engine/scene/camera.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/map_projection.h"
#include "game/map/view/small_map_screen.h"
#include "game/map/view/stage_map_view.h"
#include "game/screens/progress_screen.h"
#include "game/world/bases/kyoten.h"
#include "game/world/map/map_object.h"
#include "tests/game/app/startup_program_fixture.h"

namespace app_test {
namespace {

class MapViewProgram : public StartupProgram {
 protected:
  // Main-loop frames on the manual clock (a root a scene asked for is put in place by the
  // next one).
  void RunFrames(int count) {
    for (int frame = 0; frame < count; ++frame) {
      plat::os::AdvanceTestClockMs(16);
      app_->RunFrame(app_->GetMessageRecord());
    }
  }
};

// The player's base's map cell, and the root view's camera target in map cells.
MapCell PlayerBaseCell() {
  const CKyoten* base = GetWorld()->GetGameState()->GetPlayerKyoten();
  if (base == nullptr) return {-1, -1};
  const MapPoint p = base->GetPosition();
  return {p.x / kUnitPointsPerCell, p.y / kUnitPointsPerCell};
}

MapCell ViewTargetCell() {
  CScreenBase* view = GetRootScreenBase();
  if (view == nullptr) return {-2, -2};
  const MapCameraPoint& t = view->OwnCamera().GetTarget();
  return {std::int32_t(t.x / kMapCellSize), std::int32_t(t.z / kMapCellSize)};
}

// The frame of the strategy phase is drawn with OpenGL on EGL (the recorder where EGL has no
// context), read back and written as a PNG; with the map built, the player's base stands on
// drawn ground, not the clear colour.
void ExpectMapAtPlayersBase(const fixtures::FrameImage& frame) {
  CStageRoot* root = GetStageRoot();
  ASSERT_NE(root, nullptr);
  if (root->Render().Built() == 0) return;
  const CKyoten* base = GetWorld()->GetGameState()->GetPlayerKyoten();
  ASSERT_NE(base, nullptr);
  const Vector4 world = MapPointToWorld(root->Render(), base->GetPosition(), true);
  obgl::S_DX9_GD_VIEWPORT viewport{};
  viewport.width = std::int32_t(frame.width);
  viewport.height = std::int32_t(frame.height);
  viewport.maxZ = 1.0f;
  const gfx9::POINT at = WorldToScreen(MakeMapScreenView(root->GetCamera(), viewport), world);
  ASSERT_GE(at.x, 8);
  ASSERT_GE(at.y, 8);
  ASSERT_LT(at.x, std::int32_t(frame.width) - 8);
  ASSERT_LT(at.y, std::int32_t(frame.height) - 8);
  std::int32_t drawn = 0, sampled = 0;
  for (std::int32_t y = at.y - 8; y <= at.y + 8; y += 4)
    for (std::int32_t x = at.x - 8; x <= at.x + 8; x += 4, ++sampled) {
      const std::uint8_t* p = &frame.rgba[(std::size_t(y) * frame.width + std::size_t(x)) * 4];
      const std::uint32_t rgb = std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
      drawn += rgb != (screen_base::kMapClearColour & 0xFFFFFF) && rgb != 0;
    }
  EXPECT_GT(drawn, sampled / 2);
}

TEST_F(MapViewProgram, NewGameShowsTheMapBehindTheStrategyAndTimeRunningPhases) {
  ASSERT_TRUE(fixtures::WriteDemoScenarioFiles((root_ / "data").string()));
  ASSERT_TRUE(fixtures::WriteAppCursorFiles((root_ / "data").string()));
  Start(plat::DriverKind::kReal);
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  ASSERT_NE(device, nullptr);
  const bool drawn = device->D3DDevice()->GetBackend().Rasterizes();
  if (!drawn) gfx9::testing::FailIfEglRequired("the program fell back to the recorder");
  // The program answers the simulation's map seams from its stage.
  EXPECT_TRUE(IsStageMapViewInstalled());
  EXPECT_NE(dynamic_cast<CStageMapView*>(&GetSimMapView()), nullptr);
  EXPECT_NE(GetMapCamera(), nullptr);
  host_->script = {"New game", "Demo Land", "", "Start the game"};
  ASSERT_TRUE(RunUntil(scene_type::kStrategy)) << Describe();
  RunFrames(3);
  CScreenBase* view = GetRootScreenBase();
  ASSERT_NE(view, nullptr) << Describe();
  EXPECT_TRUE(view->IsKindOf(small_map_screen::kTypeId));
  EXPECT_TRUE(view->IsActive());
  // The first view of the game looks at the player's own base.
  const MapCell base = PlayerBaseCell();
  const MapCell target = ViewTargetCell();
  EXPECT_LE(std::abs(base.x - target.x), 1) << base.x << " " << target.x;
  EXPECT_LE(std::abs(base.y - target.y), 1) << base.y << " " << target.y;
  // The camera-state stack reads the root view's camera.
  EXPECT_NEAR(GetMapCamera()->Read().coords[0], view->OwnCamera().GetTarget().x, 1e-3);
  if (drawn) {
    gfx9::IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(device->D3DDevice()->GetBackBuffer(
                  0, 0, gfx9::D3DBACKBUFFER_TYPE::D3DBACKBUFFER_TYPE_MONO, &back),
              gfx9::D3D_OK);
    fixtures::FrameImage frame;
    const bool read = fixtures::ReadFrame(back, &frame);
    back->Release();
    ASSERT_TRUE(read);
    fixtures::WriteFramePng("strategy_phase_map_frame", frame);
    ExpectMapAtPlayersBase(frame);
  }

  ASSERT_TRUE(RunUntil(scene_type::kMainGame)) << Describe();
  RunFrames(3);
  const CScreenBase* running = GetRootScreenBase();
  ASSERT_NE(running, nullptr);
  EXPECT_TRUE(running->IsKindOf(CProgressScreen::kTypeId));
  // The time-running screen goes on from where the strategy phase left the camera.
  const MapCell runningTarget = ViewTargetCell();
  EXPECT_LE(std::abs(runningTarget.x - target.x), 1);
  EXPECT_LE(std::abs(runningTarget.y - target.y), 1);
}

}  // namespace
}  // namespace app_test
