// The cloud layer on the OpenGL backend: seen from below, looking straight up, the sheet the
// layer made from its archive files covers the 64 x 64 frame in the weather's tint at the
// opacity it has faded to, fainter away from the point above the eye; looking along the
// horizon the sheet shows overhead but not at the horizon, where the dome centred on the
// viewer lies beyond its fade; and from above it is culled, as the layer draws it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/scene/camera.h"
#include "engine/scenery/cloud_plane.h"
#include "engine/shaders/shader_state_manager.h"
#include "fixtures/map/terrain_builder.h"
#include "game/map/layers/cloud_layer.h"
#include "game/map/terrain/terrain_height_field.h"
#include "tests/engine/gfx/pixel_colours.h"
#include "tests/engine/scene/mesh_pixel_test.h"
#include "tests/game/map/layers/sky_layer_support.h"

namespace {

constexpr std::uint32_t kCloudPixelClear = 0xFF000000u;

class CloudLayerPixels : public obgl::testing::MeshPixelTest {
 protected:
  // One frame of the layer for a camera at `eye` looking at `at`.
  std::vector<std::uint8_t> DrawClouds(CloudLayer& layer, const Vector4& eye, const Vector4& at,
                                       const Vector4& up, const char* name) {
    obgl::CCamera camera;
    camera.Setup(eye, at, up, 0.0f, 1.0f, 1.0f, 8000.0f, 1.0f, 0.0f);
    camera.UpdateMatrices(true, true);
    manager_->Builtin(obgl::BuiltinBlock::Transforms)
        ->SetMatrix(obgl::transform_slot::mW2P, camera.viewProjectionMatrix);
    manager_->Builtin(obgl::BuiltinBlock::Eye)->SetVector(obgl::eye_slot::vEye, eye);
    StageFrameState frame;
    frame.hasCameraController = true;
    frame.zoomLevel = 4;
    frame.camera = camera;
    EXPECT_TRUE(
        device_->BeginFrame(obgl::kClearColour | obgl::kClearDepth, kCloudPixelClear, 1.0f, 0));
    layer.Draw(frame);
    std::vector<std::uint8_t> pixels = ReadFrame(name);
    device_->EndFrame();
    return pixels;
  }
};

TEST_F(CloudLayerPixels, FromBelowTheSheetShowsTheTintAtItsOpacity) {
  sky_test::LayerArchives archives(sky_test::DefaultLayerFiles());
  ASSERT_TRUE(archives.ok());
  StageLayerResources resources;
  resources.device = device_;
  CloudLayer layer;
  ASSERT_TRUE(layer.Create(resources));
  fixtures::TerrainBuilder terrain(64, 32);
  CTerrainHeightField field;
  ASSERT_EQ(field.Init(terrain.Desc()), 1);
  layer.Update(3.0f, field);  // faded from 1 down to the target 0.5
  ASSERT_EQ(layer.Plane()->Opacity(), 0.5f);
  const float centreX = layer.Plane()->Parameters().originX + 4000.0f;
  const float centreZ = layer.Plane()->Parameters().originZ + 4000.0f;

  const std::vector<std::uint8_t> below =
      DrawClouds(layer, Vector4{centreX, -2000.0f, centreZ, 1.0f},
                 Vector4{centreX, 0.0f, centreZ, 1.0f}, Vector4{0, 0, 1, 0}, "CloudLayerBelow");
  // The tint x the clear-weather texture, half over the black frame.
  float tint[3];
  layer.Tint(tint);
  const float texture[3] = {0xF0 / 255.0f, 0xF0 / 255.0f, 0xF0 / 255.0f};
  std::uint32_t expected = 0xFF000000u;
  for (int c = 0; c < 3; ++c)
    expected |= static_cast<std::uint32_t>(tint[c] * texture[c] * 0.5f * 255.0f + 0.5f)
                << (16 - 8 * c);
  EXPECT_LE(obgl::testing::PixelChannelDistance(PixelAt(below, 32, 32), expected), 4)
      << std::hex << PixelAt(below, 32, 32) << " for " << expected;
  // Towards the frame's corners the sheet lies farther from the eye: fainter, yet still there.
  const std::uint32_t corner = PixelAt(below, 2, 2);
  EXPECT_LT(corner & 0xFF, PixelAt(below, 32, 32) & 0xFF) << std::hex << corner;
  EXPECT_GT(corner & 0xFF, 8u) << std::hex << corner;

  // From above the sheet is culled.
  const std::vector<std::uint8_t> above =
      DrawClouds(layer, Vector4{centreX, 2000.0f, centreZ, 1.0f},
                 Vector4{centreX, 0.0f, centreZ, 1.0f}, Vector4{0, 0, 1, 0}, "CloudLayerAbove");
  EXPECT_EQ(PixelAt(above, 32, 32), kCloudPixelClear) << std::hex << PixelAt(above, 32, 32);

  // Along the horizon from just above the ground: the top of the frame looks up into the
  // near sheet; the horizon row meets the dome 2,580 away, past the fade's 2,400.
  const std::vector<std::uint8_t> level = DrawClouds(
      layer, Vector4{centreX, 10.0f, centreZ, 1.0f},
      Vector4{centreX, 10.0f, centreZ + 100.0f, 1.0f}, Vector4{0, 1, 0, 0}, "CloudLayerHorizon");
  EXPECT_GT(PixelAt(level, 32, 2) & 0xFF, 8u) << std::hex << PixelAt(level, 32, 2);
  EXPECT_EQ(PixelAt(level, 32, 32), kCloudPixelClear) << std::hex << PixelAt(level, 32, 32);
  layer.Release();
}

}  // namespace
