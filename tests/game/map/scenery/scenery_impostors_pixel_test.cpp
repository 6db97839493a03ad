// The impostor batch on the OpenGL backend, seen from straight above through an orthographic
// camera: two quarter-turned items cover their squares around world (5, 5) and (15, 5); the
// style B item shows the left half of the impostor texture (red above green, so the turn
// shows as a red west and a green east half), the style A item the right half (blue).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/gfx/texture.h"
#include "engine/scene/camera.h"
#include "engine/shaders/standard_shaders.h"
#include "fixtures/gfx/texture_file_builder.h"
#include "fixtures/map/terrain_builder.h"
#include "fixtures/shader/map_shader_libraries_constant_colour.h"
#include "game/map/layers/stage_layer_records.h"
#include "game/map/scenery/scenery_impostors.h"
#include "game/map/terrain/terrain_height_field.h"
#include "tests/engine/gfx/gl_device_test.h"
#include "tests/engine/gfx/pixel_colours.h"

namespace {

constexpr std::uint32_t kImpostorFrameWidth = 128;
constexpr std::uint32_t kImpostorFrameHeight = 64;
constexpr std::uint32_t kImpostorClear = 0xFF000000u;
constexpr std::uint32_t kImpostorRed = 0xFFFF0000u;
constexpr std::uint32_t kImpostorGreen = 0xFF00FF00u;
constexpr std::uint32_t kImpostorBlue = 0xFF0000FFu;

// 16 x 16 texels: the left half red in its upper rows and green in its lower ones, the right
// half blue.
fixtures::TextureContent ImpostorTexture() {
  fixtures::TextureContent t;
  t.log2Width = 4;
  t.log2Height = 4;
  std::vector<std::uint8_t> texels;
  for (int row = 0; row < 16; ++row) {
    for (int column = 0; column < 16; ++column) {
      const std::uint32_t argb = column >= 8 ? kImpostorBlue
                                 : row < 8   ? kImpostorRed
                                             : kImpostorGreen;
      for (int shift : {0, 8, 16, 24}) texels.push_back(std::uint8_t(argb >> shift));
    }
  }
  t.texelBytes = {texels};
  return t;
}

class SceneryImpostorPixels : public obgl::testing::GlDeviceTest {
 protected:
  void SetUp() override {
    GlDeviceTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(ResetBackBuffer(kImpostorFrameWidth, kImpostorFrameHeight));
    manager_ = obgl::CShaderStateManager::Create(device_, &heap_);
    ASSERT_NE(manager_, nullptr);
  }
  void TearDown() override {
    if (manager_) manager_->Release();
    if (device_) device_->UnbindAll();
    GlDeviceTest::TearDown();
  }
  obgl::CShaderStateManager* manager_ = nullptr;
};

TEST_F(SceneryImpostorPixels, TurnedItemsCoverTheirSquaresWithTheirHalfOfTheTexture) {
  const std::vector<std::uint8_t> library =
      fixtures::WriteShaderLibrary(fixtures::ConstantColourShaderLibrary());
  obgl::CByteArrayInputStream stream;
  ASSERT_TRUE(stream.Open(library.data(), 0, std::uint32_t(library.size())));
  obgl::S_SHADER_CREATE_ARGS args;
  args.device = device_;
  args.allocator = &heap_;
  args.createPrograms = true;
  args.stateManager = manager_;
  obgl::CShader* shader = obgl::CreateConstantColorShader(stream, args, nullptr);
  ASSERT_NE(shader, nullptr);
  fixtures::TextureFileContent file;
  file.textures.push_back(ImpostorTexture());
  const std::vector<std::uint8_t> textureFile = fixtures::BuildTextureFile(file);
  ASSERT_TRUE(stream.Open(textureFile.data(), 0, std::uint32_t(textureFile.size())));
  obgl::CDX9TexContext* texture = device_->LoadTexture(stream, 0, 0x7FFFFFFF);
  ASSERT_NE(texture, nullptr);

  fixtures::TerrainBuilder terrain(64, 32);
  CTerrainHeightField field;
  ASSERT_EQ(field.Init(terrain.Desc()), 1);
  // 20 above (10, 5), looking down with -z up the screen: 16 x 8 world units, 8 pixels a
  // unit, x to the right and z downwards.
  obgl::CCamera camera;
  camera.SetOrthographic(true);
  camera.Setup({10, 20, 5, 1}, {10, 0, 5, 1}, {0, 0, -1, 0}, 0.0f, 2.0f * std::atan(0.2f), 1.0f,
               100.0f, 2.0f, 0.0f);
  camera.UpdateMatrices(true, true);
  StageFrameState frame;
  frame.camera = camera;
  manager_->Builtin(obgl::BuiltinBlock::Transforms)
      ->SetMatrix(obgl::transform_slot::mW2P, camera.viewProjectionMatrix);

  CSceneryImpostorBatch batch;
  ASSERT_TRUE(batch.Init(device_, &field));
  ASSERT_TRUE(batch.Append({1, 45, 0, 64, 64}));
  ASSERT_TRUE(batch.Append({0, 45, 0, 192, 64}));
  batch.Build();
  ASSERT_TRUE(device_->BeginFrame(obgl::kClearColour | obgl::kClearDepth, kImpostorClear, 1.0f, 0));
  batch.Draw(frame, shader, texture);
  const std::vector<std::uint8_t> pixels = ReadFrame("SceneryImpostors");
  device_->EndFrame();

  // World (x, z) lies at pixel ((x - 2) x 8, (z - 1) x 8); each square spans 6.7 pixels.
  struct Probe {
    int x;
    int y;
    std::uint32_t colour;
  };
  const Probe probes[] = {
      // The left-half item: red west of x = 5 along the whole square, green east of it.
      {22, 30, kImpostorRed},
      {22, 32, kImpostorRed},
      {22, 34, kImpostorRed},
      {25, 30, kImpostorGreen},
      {25, 34, kImpostorGreen},
      // Around it, beyond the half extent 5/12.
      {19, 32, kImpostorClear},
      {28, 32, kImpostorClear},
      {24, 27, kImpostorClear},
      {24, 36, kImpostorClear},
      // The right-half item.
      {102, 30, kImpostorBlue},
      {105, 34, kImpostorBlue},
      {99, 32, kImpostorClear},
      {108, 32, kImpostorClear},
      {104, 27, kImpostorClear},
      {104, 36, kImpostorClear},
      // Between the two.
      {64, 32, kImpostorClear},
  };
  for (const Probe& p : probes) {
    EXPECT_LE(obgl::testing::PixelChannelDistance(PixelAt(pixels, p.x, p.y), p.colour), 2)
        << p.x << ", " << p.y << ": " << std::hex << PixelAt(pixels, p.x, p.y);
  }

  batch.Release();
  device_->UnbindAll();
  texture->Release();
  shader->Release();
  field.Release();
}

}  // namespace
