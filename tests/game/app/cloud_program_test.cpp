// The cloud plane in the running program (OpenGL on EGL, the demo scenario): in the strategy
// phase's view the map's cloud layer draws its sheet on a dome centred on the eye, and a frame
// read back shows the sheet's colour where the dome lies in view, blended by the plane's
// opacity and its fade with the distance from the eye, and nothing of it over the ground near
// the player's base, which lies under the dome; from the far view's camera, above the dome,
// the sheet faces away and does not show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/scenery/cloud_plane.h"
#include "fixtures/gfx/texture_file_builder.h"
#include "game/map/geometry/map_scales.h"
#include "game/map/layers/cloud_layer.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/stage/stage_root.h"
#include "game/map/terrain/terrain_height_field.h"
#include "game/map/view/map_camera.h"
#include "game/map/view/screen_base.h"
#include "game/world/bases/kyoten.h"
#include "game/world/turn/game_state.h"
#include "tests/game/app/stage_frame_readback.h"
#include "tests/game/app/startup_program_fixture.h"

namespace app_test {
namespace {

// The clear-weather cloud texture: a magenta that nothing else of the demo map shows.
constexpr std::uint32_t kProgramCloudColour = 0xFFFF00FFu;

std::vector<std::uint8_t> ProgramCloudTexture() {
  fixtures::TextureFileContent file;
  file.textures.push_back(fixtures::SolidTexture(2, 2, kProgramCloudColour));
  return fixtures::BuildTextureFile(file);
}

// The zoom level the sheet is probed from.
constexpr std::int32_t kCloudLookZoomLevel = 3;

class CloudProgram : public StartupProgram {
 protected:
  // The view's saved camera outlives the program: the test moves it to the far view, where a
  // later program's first view must not begin.
  void TearDown() override {
    StartupProgram::TearDown();
    CScreenBase::ClearSavedCameraState();
  }
  const std::filesystem::path& DataTemplate() override {
    static const CCachedDataFolder folder("cloud_program_data", [](const std::string& at) {
      const std::map<std::uint32_t, std::vector<std::uint8_t>> files =
          fixtures::WithDemoMap({{kClearCloudTextureFile, ProgramCloudTexture()}});
      return fixtures::WriteUiResourceArchives(at, files) &&
             fixtures::WriteDemoMapData(at, files) && fixtures::WriteDemoMessageData(at) &&
             fixtures::WriteDemoScenarioFiles(at) && fixtures::WriteAppCursorFiles(at);
    });
    return folder.Path();
  }
};
const std::uint8_t* CloudPixel(const fixtures::FrameImage& frame, std::int32_t x, std::int32_t y) {
  return &frame.rgba[(std::size_t(y) * frame.width + std::size_t(x)) * 4];
}

std::int32_t CloudChannelDistance(const std::uint8_t* a, const std::uint8_t* b) {
  std::int32_t d = 0;
  for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(std::int32_t(a[c]) - std::int32_t(b[c])));
  return d;
}

TEST_F(CloudProgram, TheStrategyViewShowsTheCloudSheetOverTheDomeItLiesOn) {
  bool drawn = false;
  ASSERT_TRUE(StartDemoLandOnTheMap(&drawn, 2)) << Log();
  if (!drawn) return;
  CScreenBase* view = GetRootScreenBase();
  // The first phase leaves the camera close over the player's castle, heading toward the sun,
  // whose glare would add its light over the sheet: the sheet is probed from zoom level 3 over
  // the same point, at the heading a view starts from before any flight, the sun aside.
  CMapCameraController& look = view->OwnCamera();
  const MapCameraPoint& lookAt = look.GetTarget();
  look.StartMoveToZoomLevel(1, kCloudLookZoomLevel,
                            {float(lookAt.x), float(lookAt.y), float(lookAt.z), 1.0f},
                            float(WrapCameraYaw(MapCameraState::Default().yaw)), 0.0f);
  // The glare fades out over four frames.
  RunRedrawnFrames(*app_, 6);
  ASSERT_LE(view->OwnCamera().GetZoomLevel(), kCloudHighestZoomLevel);

  CloudLayer& clouds = GetStageRoot()->Render().Clouds();
  obgl::CCloudPlane* plane = clouds.Plane();
  ASSERT_NE(plane, nullptr) << "the stage made no cloud plane";
  ASSERT_NE(clouds.Shader(), nullptr) << "the stage made no cloud shader";
  // Faded in to the settings' blend, centred over the main terrain.
  EXPECT_FLOAT_EQ(plane->Opacity(), clouds.Settings().blend);
  const CTerrainHeightField& terrain = GetStageRoot()->Render().MainTerrain();
  EXPECT_FLOAT_EQ(plane->Parameters().originX,
                  float(terrain.GetCellsX()) * terrain.GetCellSizeX() / 2.0f - 4000.0f);
  EXPECT_FLOAT_EQ(plane->Parameters().originZ,
                  float(terrain.GetCellsZ()) * terrain.GetCellSizeZ() / 2.0f - 4000.0f);
  const float opacity = plane->Opacity();

  // The frame's calls are logged: the sheet is drawn once, and the render and sampler states
  // in force then tell whether it blends in linear light.
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  gfx9::CallLog& log = device->D3DDevice()->Log();
  const bool logging = log.Enabled();
  log.SetEnabled(true);
  const std::size_t mark = log.Mark();
  gfx9::DWORD writeState = 0, textureState = 0;
  device->D3DDevice()->GetRenderState(gfx9::D3DRENDERSTATETYPE::D3DRS_SRGBWRITEENABLE, &writeState);
  device->D3DDevice()->GetSamplerState(0, gfx9::D3DSAMPLERSTATETYPE::D3DSAMP_SRGBTEXTURE,
                                       &textureState);
  const fixtures::FrameImage frame = ReadRootStageFrame();
  ASSERT_FALSE(frame.rgba.empty());
  std::int32_t sheetDraws = 0;
  bool srgbWrite = writeState != 0, srgbTexture = textureState != 0;
  bool drawnSrgbWrite = false, drawnSrgbTexture = false;
  for (const gfx9::Call& call : log.CallsSince(mark)) {
    if (call.op == gfx9::Op::kSetRenderState &&
        call.Arg(0) == std::uint64_t(gfx9::D3DRENDERSTATETYPE::D3DRS_SRGBWRITEENABLE))
      srgbWrite = call.Arg(1) != 0;
    if (call.op == gfx9::Op::kSetSamplerState && call.Arg(0) == 0 &&
        call.Arg(1) == std::uint64_t(gfx9::D3DSAMPLERSTATETYPE::D3DSAMP_SRGBTEXTURE))
      srgbTexture = call.Arg(2) != 0;
    if (call.op == gfx9::Op::kDrawIndexedPrimitive && call.Arg(3) == plane->VertexCount() &&
        call.Arg(5) == plane->IndexCount() - 2) {
      ++sheetDraws;
      drawnSrgbWrite = srgbWrite;
      drawnSrgbTexture = srgbTexture;
    }
  }
  log.SetEnabled(logging);
  if (!logging) log.Clear();
  EXPECT_EQ(sheetDraws, 1);
  fixtures::WriteFramePng("running_map_cloud_frame", frame);
  // The same frame without the sheet: a plane at opacity 0 is not drawn.
  const float rate = plane->OpacityRate();
  plane->SetOpacityRate(0.0f);
  plane->SetOpacity(0.0f);
  const fixtures::FrameImage bare = ReadRootStageFrame();
  plane->SetOpacityRate(rate);
  plane->SetOpacity(opacity);
  ASSERT_EQ(bare.rgba.size(), frame.rgba.size());
  fixtures::WriteFramePng("running_map_cloud_frame_without_clouds", bare);

  // The sheet's colour: the texture x the tint.
  float tint[3];
  clouds.Tint(tint);
  const float texture[3] = {1.0f, 0.0f, 1.0f};
  // Points of the dome from 1,000 out to 2,300 from the eye, on bearings across the view,
  // show the sheet's colour over the frame without it by the opacity x (1 - d^2 / R^2) (in
  // linear light when the target is written as sRGB), unless the nearer sky dome or a hill
  // stands in front of them (the frame is the same there); from 2,450 on the sheet has faded
  // out.
  const auto linear = [](float v) {
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
  };
  const auto encoded = [](float v) {
    return v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
  };
  const Vector4 eye = GetStageRoot()->GetCamera().eye;
  const Vector4 target = GetStageRoot()->GetCamera().target;
  const float heading = std::atan2(target.z - eye.z, target.x - eye.x);
  const float radius = plane->Parameters().domeRadius;
  std::int32_t shown = 0, faded = 0;
  for (float turn = -1.2f; turn <= 1.2f; turn += 0.1f)
    for (float d = 1000.0f; d <= 2600.0f; d += 100.0f) {
      const Vector4 at{eye.x + std::cos(heading + turn) * d, plane->GetDomeHeight(d, 0.0f),
                       eye.z + std::sin(heading + turn) * d, 1.0f};
      std::int32_t x = 0, y = 0;
      if (!ProjectOnStageFrame(at, frame, &x, &y, 2)) continue;
      const std::uint8_t* with = CloudPixel(frame, x, y);
      const std::uint8_t* without = CloudPixel(bare, x, y);
      const std::int32_t change = CloudChannelDistance(with, without);
      if (d >= 2450.0f) {
        // Faded out: at most three levels of light (in linear light when the target is written
        // as sRGB, where over a black ground, as on the terrain's far seam, the last cell's
        // faint rest is encoded to several levels; over the bright sky low at the horizon it
        // comes to three).
        std::int32_t lightChange = change;
        if (drawnSrgbWrite) {
          lightChange = 0;
          for (int c = 0; c < 3; ++c)
            lightChange =
                std::max(lightChange,
                         std::int32_t(std::lround(std::fabs(linear(float(with[c]) / 255.0f) -
                                                            linear(float(without[c]) / 255.0f)) *
                                                  255.0f)));
        }
        EXPECT_LE(lightChange, 3) << "d " << d << " at " << x << " " << y << ": change " << change;
        ++faded;
        continue;
      }
      if (d > 2300.0f || change <= 2) continue;
      const float alpha = opacity * (1.0f - d * d / (radius * radius));
      std::uint8_t expected[3];
      for (int c = 0; c < 3; ++c) {
        const float sheet = tint[c] * (drawnSrgbTexture ? linear(texture[c]) : texture[c]);
        const float under = float(without[c]) / 255.0f;
        const float blended = drawnSrgbWrite
                                  ? encoded(linear(under) * (1.0f - alpha) + sheet * alpha)
                                  : under * (1.0f - alpha) + sheet * alpha;
        expected[c] = std::uint8_t(std::lround(blended * 255.0f));
      }
      // The fade is interpolated across the sheet's 250-unit cells: a few levels of slack.
      EXPECT_LE(CloudChannelDistance(with, expected), 6)
          << "d " << d << " at " << x << " " << y << ": " << int(with[0]) << " " << int(with[1])
          << " " << int(with[2]) << " for " << int(expected[0]) << " " << int(expected[1]) << " "
          << int(expected[2]);
      ++shown;
    }
  EXPECT_GE(shown, 8) << "too few points of the dome show the sheet";
  EXPECT_GE(faded, 1);

  // The ground around the player's base lies under the dome: no cloud over it.
  const CKyoten* base = GetWorld()->GetGameState()->GetPlayerKyoten();
  ASSERT_NE(base, nullptr);
  const MapPoint where = base->GetPosition();
  const Vec2 xz = MapPointToWorldXZ(CPoint{where.x, where.y});
  const Vector4 ground{xz.x, GetStageRoot()->Render().GetSurfaceHeightAt(xz.x, xz.y), xz.y, 1.0f};
  std::int32_t bx = 0, by = 0;
  ASSERT_TRUE(ProjectOnStageFrame(ground, frame, &bx, &by, 2));
  for (std::int32_t y = std::max(by - 8, 0); y <= std::min(by + 8, std::int32_t(frame.height) - 1);
       y += 2)
    for (std::int32_t x = std::max(bx - 8, 0); x <= std::min(bx + 8, std::int32_t(frame.width) - 1);
         x += 2)
      EXPECT_LE(CloudChannelDistance(CloudPixel(frame, x, y), CloudPixel(bare, x, y)), 2)
          << x << " " << y;

  // In the far view (zoom level 4) the camera stands above the dome: the sheet faces away
  // from it and the frame is the same with and without it.
  CMapCameraController& camera = view->OwnCamera();
  camera.SetDistance(camera.GetZoomLevelDistance(kCloudHighestZoomLevel));
  ASSERT_EQ(camera.GetZoomLevel(), kCloudHighestZoomLevel);
  view->InvalidateCamera();
  RunRedrawnFrames(*app_, 2);
  ASSERT_GT(GetStageRoot()->GetCamera().eye.y, plane->DomeTop());
  const fixtures::FrameImage far = ReadRootStageFrame();
  plane->SetOpacityRate(0.0f);
  plane->SetOpacity(0.0f);
  const fixtures::FrameImage farBare = ReadRootStageFrame();
  plane->SetOpacityRate(rate);
  plane->SetOpacity(opacity);
  ASSERT_FALSE(far.rgba.empty());
  ASSERT_EQ(far.rgba.size(), farBare.rgba.size());
  fixtures::WriteFramePng("running_map_cloud_far_view_frame", far);
  std::int32_t differing = 0;
  for (std::uint32_t y = 0; y < far.height; y += 4)
    for (std::uint32_t x = 0; x < far.width; x += 4)
      differing += CloudChannelDistance(CloudPixel(far, std::int32_t(x), std::int32_t(y)),
                                        CloudPixel(farBare, std::int32_t(x), std::int32_t(y))) > 2;
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace app_test
