// The sky dome on the OpenGL backend: a camera looking level over the map sees the dome's
// sky texture fill the upper half of the frame and the horizon's haze below it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/gfx/texture.h"
#include "engine/scene/camera.h"
#include "engine/shaders/standard_shaders.h"
#include "fixtures/map/terrain_builder.h"
#include "fixtures/shader/map_shader_libraries_constant_colour.h"
#include "game/map/layers/sky_dome_layer.h"
#include "tests/engine/gfx/pixel_colours.h"
#include "tests/engine/scene/mesh_pixel_test.h"
#include "tests/game/map/layers/sky_layer_support.h"

namespace {

constexpr std::uint32_t kSkyClear = 0xFF000000u;

class SkyDomePixels : public obgl::testing::MeshPixelTest {};

TEST_F(SkyDomePixels, AHorizonViewShowsTheSkyTextureInTheUpperHalf) {
  const std::vector<std::uint8_t> library =
      fixtures::WriteShaderLibrary(fixtures::ConstantColourShaderLibrary());
  obgl::CByteArrayInputStream stream;
  ASSERT_TRUE(stream.Open(library.data(), 0, static_cast<std::uint32_t>(library.size())));
  obgl::S_SHADER_CREATE_ARGS args;
  args.device = device_;
  args.allocator = &heap_;
  args.createPrograms = true;
  args.stateManager = manager_;
  obgl::CShader* shader = obgl::CreateConstantColorShader(stream, args, nullptr);
  ASSERT_NE(shader, nullptr);
  const std::vector<std::uint8_t> set = sky_test::SkyTextureSetFile();
  ASSERT_TRUE(stream.Open(set.data(), 0, static_cast<std::uint32_t>(set.size())));
  obgl::CDX9TexContext* skyTextures = device_->LoadTexture(stream, 0, 0x7FFFFFFF);
  ASSERT_NE(skyTextures, nullptr);

  fixtures::TerrainBuilder terrain(64, 32);
  CTerrainHeightField field;
  ASSERT_EQ(field.Init(terrain.Desc()), 1);
  StageLayerResources resources;
  resources.device = device_;
  resources.shaders[stage_shader_slot::kConstantColour] = shader;
  resources.skyTextures = skyTextures;
  StageFrameState frame;
  frame.hasCameraController = true;
  frame.cameraDistance = 300.0f;
  // The light comes from -z: the sun sprites stand behind the camera.
  frame.mainLightDirection = {0, -1, 1, 0};
  obgl::CCamera camera;
  camera.Setup({80, 10, 40, 1}, {80, 10, 400, 1}, {0, 1, 0, 0}, 0.0f, 1.0f, 1.0f, 8000.0f, 1.0f,
               0.0f);
  camera.UpdateMatrices(true, true);
  frame.camera = camera;
  manager_->Builtin(obgl::BuiltinBlock::Transforms)
      ->SetMatrix(obgl::transform_slot::mW2P, camera.viewProjectionMatrix);

  CStageSkyLayer sky;
  sky.Build(resources, frame, &field);
  ASSERT_TRUE(device_->BeginFrame(obgl::kClearColour | obgl::kClearDepth, kSkyClear, 1.0f, 0));
  device_->SetCullMode(gfx9::D3DCULL_NONE);
  sky.Draw(frame, 0);
  const std::vector<std::uint8_t> pixels = ReadFrame("SkyDomeHorizon");
  device_->EndFrame();

  // State 0 shows texture 0 of the set; the rows above the horizon's haze read it.
  const std::uint32_t expected = sky_test::SkyTextureColour(0);
  for (int y = 1; y < obgl::testing::kMeshFrameSide / 2 - 4; y += 3) {
    for (int x = 1; x < obgl::testing::kMeshFrameSide; x += 7) {
      EXPECT_LE(obgl::testing::PixelChannelDistance(PixelAt(pixels, x, y) & 0x00FFFFFFu,
                                                    expected & 0x00FFFFFFu),
                1)
          << x << ", " << y << ": " << std::hex << PixelAt(pixels, x, y);
    }
  }
  // Below the horizon the haze lies over the dome in its own colour: the haze material has no
  // texture, so nothing darkens it.
  const SkyState haze = sky.HazeState();
  const auto over = [&](float hazeChannel, int shift) {
    const float dome = static_cast<float>(expected >> shift & 0xFFu);
    const float mixed = 255.0f * hazeChannel * haze.a + dome * (1.0f - haze.a);
    return static_cast<std::uint32_t>(std::lround(mixed)) << shift;
  };
  const std::uint32_t hazed = over(haze.r, 16) | over(haze.g, 8) | over(haze.b, 0);
  EXPECT_LE(obgl::testing::PixelChannelDistance(PixelAt(pixels, 32, 60) & 0x00FFFFFFu, hazed), 2)
      << std::hex << PixelAt(pixels, 32, 60) << " against " << hazed;

  sky.Release();
  device_->UnbindAll();
  skyTextures->Release();
  shader->Release();
}

}  // namespace
