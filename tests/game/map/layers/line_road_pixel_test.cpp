// The line and road layers drawn on the OpenGL backend with the layer libraries: a ribbon
// seen from above covers exactly its pixels in its colour, across a slope its centre line
// follows the projected surface, and a display mode 1 road shows its kind's colour.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/scene/scene_light_set.h"
#include "engine/shaders/map/static_illumination_shader.h"
#include "engine/shaders/map/water_shader.h"
#include "engine/shaders/shader_create.h"
#include "fixtures/gfx/texture_file_builder.h"
#include "fixtures/map/layer_file_writer.h"
#include "fixtures/map/terrain_builder.h"
#include "fixtures/shader/map_shader_libraries_layers.h"
#include "game/map/layers/line_layer.h"
#include "game/map/layers/road_layer.h"
#include "game/map/terrain/terrain_height_field.h"
#include "tests/engine/scene/mesh_pixel_test.h"

namespace {

using obgl::testing::kMeshFrameSide;

// The three colour bytes differ, so swapped channels would not pass as a match.
constexpr std::uint32_t kLayerTexel = 0xFFC08040;
constexpr std::uint32_t kLayerClear = 0xFF000000;

// Draws with real shaders and reads the pixels back. A test shapes terrain_, calls BuildTerrain,
// fills a layer, sets the camera with Look and then draws through DrawFrame, because the layer
// takes its heights from field_ and the draw takes the camera from frame_ and lights_.
class LineRoadPixels : public obgl::testing::MeshPixelTest {
 protected:
  void SetUp() override {
    MeshPixelTest::SetUp();
    // A skipped or failed base SetUp leaves nothing to build on. TearDown still runs then, which
    // is why it checks its pointers.
    if (IsSkipped() || HasFatalFailure()) return;
    scratch_.resize(kStageScratchBytes);
    resources_.device = device_;
    resources_.scratch = scratch_;
    resources_.shaders[stage_shader_slot::kLineA] =
        Make<obgl::CStaticIlluminationShader>(fixtures::LineShaderALibrary());
    resources_.shaders[stage_shader_slot::kLineB] =
        Make<obgl::CStreamWaterShader>(fixtures::LineShaderBLibrary());
    resources_.shaders[stage_shader_slot::kRoad] =
        Make<obgl::CStaticIlluminationShader>(fixtures::RoadShaderLibrary());
    // Eight solid textures, as the stage's line and road texture sets hold several.
    fixtures::TextureFileContent file;
    file.textures.assign(8, fixtures::SolidTexture(1, 1, kLayerTexel));
    const std::vector<std::uint8_t> bytes = fixtures::BuildTextureFile(file);
    obgl::CByteArrayInputStream stream;
    ASSERT_TRUE(stream.Open(bytes.data(), 0, static_cast<std::uint32_t>(bytes.size())));
    texture_ = device_->LoadTexture(stream, 0, 0x7fffffff);
    ASSERT_NE(texture_, nullptr);
    resources_.lineTexture = resources_.roadTexture = texture_;
    frame_.lights = &lights_;
  }
  // The device lets go of its bindings and the shaders of their textures before the texture is
  // released, and the manager drops its pointer to lights_. The base class goes last because
  // device_ and manager_ come from it.
  void TearDown() override {
    if (device_) device_->UnbindAll();
    for (obgl::CShader*& shader : resources_.shaders) {
      if (shader) {
        shader->ReleaseTextureArray();
        shader->Release();
      }
      shader = nullptr;
    }
    if (texture_) texture_->Release();
    if (manager_) manager_->SetLightSet(nullptr);
    field_.Release();
    MeshPixelTest::TearDown();
  }

  // Writes the content out as a library file and reads it back through the loader. A function that
  // returns a value cannot use ASSERT, so a failure shows as an EXPECT and a null result.
  template <class T>
  obgl::CShader* Make(const fixtures::ShaderLibraryContent& content) {
    const std::vector<std::uint8_t> bytes = fixtures::WriteShaderLibrary(content);
    obgl::CByteArrayInputStream stream;
    if (!stream.Open(bytes.data(), 0, static_cast<std::uint32_t>(bytes.size()))) return nullptr;
    obgl::CShaderFile* library = obgl::CShaderFile::Load(stream, &heap_, &heap_);
    obgl::S_SHADER_CREATE_ARGS args;
    args.device = device_;
    args.allocator = &heap_;
    args.createPrograms = true;
    args.stateManager = manager_;
    obgl::CShader* shader = obgl::CreateShaderFromLibrary<T>(library, args);
    EXPECT_NE(shader, nullptr);
    return shader;
  }
  void BuildTerrain() { ASSERT_EQ(field_.Init((desc_ = terrain_.Desc())), 1); }
  // The camera of the frame: the state manager projects through the light set's camera.
  void Look(bool orthographic, const Vector4& eye, const Vector4& target, const Vector4& up,
            float fovY) {
    camera_.SetOrthographic(orthographic);
    camera_.Setup(eye, target, up, 0.0f, fovY, 0.5f, 200.0f, 1.0f, 0.0f);
    camera_.UpdateMatrices(true, true);
    lights_ = obgl::S_SCENE_LIGHT_SET{};
    lights_.camera = &camera_;
    manager_->SetLightSet(&lights_);
    frame_.camera = camera_;
  }
  template <class Draw>
  std::vector<std::uint8_t> DrawFrame(const char* name, Draw draw) {
    EXPECT_TRUE(device_->BeginFrame(obgl::kClearColour | obgl::kClearDepth, kLayerClear, 1.0f, 0));
    device_->SetZEnable(true);
    draw();
    std::vector<std::uint8_t> pixels = ReadFrame(name);
    device_->EndFrame();
    return pixels;
  }
  // Compares the low three bytes and ignores alpha. The bytes become ints first so that a
  // difference can be negative: 0x3F against 0x40 gives -1 and passes at the default tolerance.
  static bool Near(std::uint32_t a, std::uint32_t b, int tolerance = 1) {
    for (int shift : {0, 8, 16}) {
      const int d = int(a >> shift & 0xFF) - int(b >> shift & 0xFF);
      if (d > tolerance || d < -tolerance) return false;
    }
    return true;
  }

  fixtures::TerrainBuilder terrain_{64, 64, 16};
  TerrainDesc desc_;
  CTerrainHeightField field_;
  std::vector<std::byte> scratch_;
  StageLayerResources resources_;
  StageFrameState frame_;
  obgl::CCamera camera_;
  obgl::S_SCENE_LIGHT_SET lights_;
  obgl::CDX9TexContext* texture_ = nullptr;
};

TEST_F(LineRoadPixels, ARibbonSeenFromAboveCoversExactlyItsPixels) {
  BuildTerrain();
  CLineLayer lines;
  ASSERT_EQ(lines.Init(8, 8, &field_, &resources_), 1);
  const std::vector<Vec2> points = {{10, 10}, {30, 10}};
  lines.AddPolylineFromVector(points, 2.0f, 0);
  lines.BuildStrips();
  // Straight down onto (20, 10), 32 units across the frame: half a unit a pixel.
  Look(true, {20, 20, 10, 1}, {20, 0, 10, 1}, {0, 0, 1, 0}, 2.0f * std::atan(16.0f / 20.0f));
  const std::vector<std::uint8_t> pixels =
      DrawFrame("LineLayerRibbonTopDown", [&] { lines.Draw(frame_); });
  // The ribbon spans x 10 .. 30 (pixels 12 .. 51) and y 9 .. 11 (rows 30 .. 33).
  int covered = 0;
  for (int y = 0; y < kMeshFrameSide; ++y) {
    for (int x = 0; x < kMeshFrameSide; ++x) {
      const bool inside = x >= 12 && x < 52 && y >= 30 && y < 34;
      const std::uint32_t p = PixelAt(pixels, x, y);
      if (inside) {
        covered += Near(p, kLayerTexel) ? 1 : 0;
      } else {
        EXPECT_EQ(p, kLayerClear) << x << "," << y;
      }
    }
  }
  EXPECT_EQ(covered, 40 * 4) << std::hex << PixelAt(pixels, 32, 32);
  // Released here because TearDown releases field_ and the shaders that the layer was set up with.
  lines.Release();
}

TEST_F(LineRoadPixels, AcrossASlopeTheRibbonsCentreLineFollowsTheSurface) {
  terrain_.PlanarSlope(0, 4, 0);  // rises 0.66 a cell along x
  BuildTerrain();
  CLineLayer lines;
  ASSERT_EQ(lines.Init(8, 8, &field_, &resources_), 1);
  std::vector<Vec2> points;
  // The points fall every 2.5 units, one per terrain cell, so on this even slope the ribbon
  // between them is as straight as the ground.
  for (int i = 0; i <= 8; ++i) points.push_back({5.0f + 2.5f * float(i), 20.0f});
  lines.AddPolylineFromVector(points, 0.6f, 0);
  lines.BuildStrips();
  Look(false, {15, 25, -10, 1}, {15, 8, 20, 1}, {0, 1, 0, 0}, 0.9f);
  const std::vector<std::uint8_t> pixels =
      DrawFrame("LineLayerRibbonOnSlope", [&] { lines.Draw(frame_); });
  int checked = 0;
  // Seven columns from 7.5 to 22.5; the ribbon's ends at 5 and 25 are left out, where a column may
  // be only partly covered. Steps of 2.5 are exact in a float, so the last one is reached.
  for (float x = 7.5f; x <= 22.5f; x += 2.5f) {
    // The centre line's point: the surface lifted by the layer's 0.1.
    const float h = field_.GetSurfaceHeight(x, 20.0f) + 0.1f;
    // Points are row vectors: clip = (x, h, 20, 1) x view-projection.
    const float world[4] = {x, h, 20.0f, 1.0f};
    float c[4] = {};
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 4; ++i) c[j] += world[i] * camera_.viewProjectionMatrix.m[i][j];
    const Vector4 clip{c[0], c[1], c[2], c[3]};
    const float px = (clip.x / clip.w * 0.5f + 0.5f) * kMeshFrameSide;
    // Rows count downwards while clip y points up, hence the minus; clip y = 0 falls on row 32.
    const float py = (0.5f - clip.y / clip.w * 0.5f) * kMeshFrameSide;
    const int column = int(px);
    int top = -1, bottom = -1;
    for (int y = 0; y < kMeshFrameSide; ++y) {
      if (PixelAt(pixels, column, y) == kLayerClear) continue;
      if (top < 0) top = y;
      bottom = y;
    }
    ASSERT_GE(top, 0) << "column " << column;
    // Row r covers r to r + 1, so the middle of the rows is (top + bottom + 1) / 2: rows 30 to 33
    // give 32.
    EXPECT_NEAR((float(top) + float(bottom) + 1.0f) * 0.5f, py, 1.0f) << "x = " << x;
    ++checked;
  }
  EXPECT_EQ(checked, 7);
  lines.Release();
}

TEST_F(LineRoadPixels, ADisplayModeOneRoadShowsItsKindsColour) {
  BuildTerrain();
  fixtures::TextureFileContent white;
  // White texels leave the road's colour untinted, so the pixel shows the colour that the display
  // mode picks.
  white.textures.assign(8, fixtures::SolidTexture(1, 1, 0xFFFFFFFF));
  const std::vector<std::uint8_t> bytes = fixtures::BuildTextureFile(white);
  obgl::CByteArrayInputStream stream;
  ASSERT_TRUE(stream.Open(bytes.data(), 0, static_cast<std::uint32_t>(bytes.size())));
  obgl::CDX9TexContext* whiteTexture = device_->LoadTexture(stream, 0, 0x7fffffff);
  ASSERT_NE(whiteTexture, nullptr);
  resources_.roadTexture = whiteTexture;

  CRoadLayer roads;
  ASSERT_EQ(roads.Init(8, 8, &field_, &resources_), 1);
  fixtures::LayerFileWriter file("07RG");
  file.Polyline(0, {{10, 10, 1}, {20, 10, 1}, {30, 10, 1}}).RoadItem({0, 0, 2});
  const std::vector<std::uint8_t> layerBytes = file.Bytes();
  ASSERT_TRUE(roads.LoadFromMemory(layerBytes.data(), std::uint32_t(layerBytes.size())));
  roads.SetRoadSources(
      [](std::uint32_t n) {
        return n == 0 ? std::optional<RoadLayerRoad>({0, 4}) : std::nullopt;
      },
      [](std::uint32_t n) {
        return n == 0 ? std::optional<RibbonRoad>({0, 1, std::nullopt, std::nullopt})
                      : std::nullopt;
      });
  roads.AssignRegions();
  roads.SetDisplayMode(1);
  // One class per terrain block: 64 x 64 cells in blocks of 16 make 4 x 4 = 16.
  const std::vector<std::uint8_t> classes(16, 0);
  frame_.blockClasses = classes;
  Look(true, {20, 20, 10, 1}, {20, 0, 10, 1}, {0, 0, 1, 0}, 2.0f * std::atan(16.0f / 20.0f));
  const std::vector<std::uint8_t> pixels =
      DrawFrame("RoadLayerModeOneRibbon", [&] { roads.Draw(frame_); });
  // With the same view as the ribbon test, pixel (32, 32) lies at about (20.25, 9.75), on the
  // road, and (32, 10) at about y = 20.75, well off it.
  const std::uint32_t centre = PixelAt(pixels, 32, 32);
  EXPECT_NEAR(int(centre >> 16 & 0xFF), 0x1C, 1);
  EXPECT_TRUE(Near(centre, 0xFF1CE324)) << std::hex << centre;
  EXPECT_EQ(PixelAt(pixels, 32, 10), kLayerClear);
  roads.Release();
  // whiteTexture is local to this test, so the bindings and the shaders' texture arrays are
  // dropped before its release; TearDown releases texture_ alone.
  device_->UnbindAll();
  for (obgl::CShader* shader : resources_.shaders)
    if (shader) shader->ReleaseTextureArray();
  whiteTexture->Release();
}

}  // namespace
