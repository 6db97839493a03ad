// The far-view plane on the OpenGL backend: a camera looking straight down on it, turned as the
// map camera looks from the south, sees its texture times the warm tint fill the frame, whatever
// culling the terrain's layers left set, and nothing once it is hidden.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/gfx/texture.h"
#include "engine/scene/camera.h"
#include "engine/shaders/standard_shaders.h"
#include "fixtures/gfx/texture_file_builder.h"
#include "fixtures/map/terrain_builder.h"
#include "fixtures/shader/map_shader_libraries_constant_colour.h"
#include "game/map/layers/far_view_plane.h"
#include "game/map/layers/stage_layer_records.h"
#include "game/map/terrain/terrain_height_field.h"
#include "tests/engine/gfx/pixel_colours.h"
#include "tests/engine/scene/mesh_pixel_test.h"

namespace {

constexpr std::uint32_t kFarClear = 0xFF000000u;
constexpr std::uint32_t kFarTexture = 0xFFFFFFFFu;

class FarViewPlanePixels : public obgl::testing::MeshPixelTest {};

TEST_F(FarViewPlanePixels, TheWarmTintFillsAViewLookingDownOnThePlane) {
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
  fixtures::TextureFileContent file;
  file.textures.push_back(fixtures::SolidTexture(1, 1, kFarTexture));
  const std::vector<std::uint8_t> textureFile = fixtures::BuildTextureFile(file);
  ASSERT_TRUE(stream.Open(textureFile.data(), 0, static_cast<std::uint32_t>(textureFile.size())));
  obgl::CDX9TexContext* texture = device_->LoadTexture(stream, 0, 0x7FFFFFFF);
  ASSERT_NE(texture, nullptr);

  fixtures::TerrainBuilder terrain(64, 32);
  CTerrainHeightField field;
  ASSERT_EQ(field.Init(terrain.Desc()), 1);
  StageLayerResources resources;
  resources.device = device_;
  resources.shaders[stage_shader_slot::kConstantColour] = shader;
  resources.farViewTexture = texture;
  StageFrameState frame;
  // A square frame: the 4:3 anchor; 20 above the plane's centre, looking down with the map's
  // far side (-z) up the screen.
  const FarPlanePlacement at = PlaceFarPlane(field, 1.0f);
  const Vector4 centre = at.translation;
  obgl::CCamera camera;
  camera.Setup({centre.x, centre.y + 20.0f, centre.z, 1}, {centre.x, centre.y, centre.z, 1},
               {0, 0, -1, 0}, 0.0f, 1.0f, 1.0f, 100.0f, 1.0f, 0.0f);
  camera.UpdateMatrices(true, true);
  frame.camera = camera;
  manager_->Builtin(obgl::BuiltinBlock::Transforms)
      ->SetMatrix(obgl::transform_slot::mW2P, camera.viewProjectionMatrix);

  CFarMapPlane plane;
  ASSERT_TRUE(plane.Build(&field, &resources));
  plane.SetTint(1, 0);
  ASSERT_TRUE(device_->BeginFrame(obgl::kClearColour | obgl::kClearDepth, kFarClear, 1.0f, 0));
  // The terrain's layers leave clockwise faces culled.
  device_->SetCullMode(gfx9::D3DCULL_CW);
  plane.Draw(frame);
  const std::vector<std::uint8_t> tinted = ReadFrame("FarViewPlaneWarmTint");
  device_->EndFrame();

  plane.SetHidden();
  ASSERT_TRUE(device_->BeginFrame(obgl::kClearColour | obgl::kClearDepth, kFarClear, 1.0f, 0));
  plane.Draw(frame);
  const std::vector<std::uint8_t> hidden = ReadFrame("FarViewPlaneHidden");
  device_->EndFrame();

  // The warm yellow (0.8901961, 0.8352941, 0.42745098) over a white texture.
  constexpr std::uint32_t kWarm = 0xE3D56Du;
  for (int y = 2; y < obgl::testing::kMeshFrameSide; y += 5) {
    for (int x = 2; x < obgl::testing::kMeshFrameSide; x += 5) {
      EXPECT_LE(obgl::testing::PixelChannelDistance(PixelAt(tinted, x, y), kWarm), 1)
          << x << ", " << y << ": " << std::hex << PixelAt(tinted, x, y);
      EXPECT_EQ(PixelAt(hidden, x, y) & 0xFFFFFFu, kFarClear & 0xFFFFFFu) << x << ", " << y;
    }
  }

  plane.Release();
  device_->UnbindAll();
  texture->Release();
  shader->Release();
  field.Release();
}

}  // namespace
