// The reduced-detail cells on the OpenGL backend: a flat patch of two cells whose texture ids
// name two tile colours, seen from straight above at state 1, shows each cell's colour over
// its half of the frame.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene_light_set.h"
#include "engine/shaders/map/static_illumination_shader.h"
#include "engine/shaders/shader_create.h"
#include "fixtures/gfx/texture_file_builder.h"
#include "fixtures/map/terrain_builder.h"
#include "fixtures/map/terrain_cell_shader_library.h"
#include "game/map/layers/stage_layer_records.h"
#include "game/map/render/terrain_reduced_cells.h"
#include "game/map/terrain/terrain_height_field.h"
#include "tests/engine/scene/mesh_pixel_test.h"
#include "tests/game/map/render/terrain_cells_test_support.h"

namespace {

// Draws two neighbouring reduced cells with CTerrainReducedCells and samples a grid of pixels over
// each. The test body creates the textures, materials, field, pool and cells, builds both cells
// and draws a single frame; the fixture keeps only the shader and the texture set, which TearDown
// can release even when an assertion ends the test early. The texture ids must be in the terrain
// description before the field is initialised, and the pool must be set up before a cell is built.
constexpr int kReducedPatchSide = 256;
constexpr std::uint32_t kReducedPatchClear = 0xFF000000u;
constexpr std::uint32_t kReducedTileWest = 0xFFC03020u;
constexpr std::uint32_t kReducedTileEast = 0xFF2080C0u;
// Fills ids 0 and 3, which no cell uses. It matches neither tile colour, so a wrong id shows up as
// a wrong pixel.
constexpr std::uint32_t kReducedTileOther = 0xFF808080u;

// Allows a difference of up to 2 in each of the three low bytes and ignores alpha.
bool ReducedPatchNear(std::uint32_t a, std::uint32_t b) {
  for (int shift : {0, 8, 16}) {
    if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 2) return false;
  }
  return true;
}

class ReducedCellPixels : public obgl::testing::MeshPixelTest {
 protected:
  // Every pointer is checked because the test may have stopped before creating it. The bindings
  // are dropped before the shader and textures are released, and the base TearDown comes last
  // because the steps above still use its device and manager.
  void TearDown() override {
    if (device_) device_->UnbindAll();
    if (shader_) {
      shader_->ReleaseTextureArray();
      shader_->Release();
    }
    if (textures_) textures_->Release();
    if (manager_) manager_->SetLightSet(nullptr);
    MeshPixelTest::TearDown();
  }
  // Returns null when the stream cannot be opened; the caller asserts on the result before using
  // it.
  obgl::CShader* MakeShader() {
    const std::vector<std::uint8_t> bytes =
        fixtures::WriteShaderLibrary(fixtures::TerrainCellShaderLibrary());
    obgl::CByteArrayInputStream stream;
    if (!stream.Open(bytes.data(), 0, static_cast<std::uint32_t>(bytes.size()))) return nullptr;
    obgl::CShaderFile* library = obgl::CShaderFile::Load(stream, &heap_, &heap_);
    obgl::S_SHADER_CREATE_ARGS args;
    args.device = device_;
    args.allocator = &heap_;
    args.createPrograms = true;
    args.stateManager = manager_;
    return obgl::CreateShaderFromLibrary<obgl::CStaticIlluminationShader>(library, args);
  }

  obgl::CShader* shader_ = nullptr;
  obgl::CDX9TexContext* textures_ = nullptr;
};

TEST_F(ReducedCellPixels, AFlatTwoTilePatchShowsEachCellsTileColour) {
  ASSERT_TRUE(ResetBackBuffer(kReducedPatchSide, kReducedPatchSide));
  shader_ = MakeShader();
  ASSERT_NE(shader_, nullptr);
  // One texture set serves as tile list, plain set and ground set: ids 1 and 2 the tiles.
  fixtures::TextureFileContent file;
  // The position in this list is the texture id, so the west tile is id 1 and the east tile is id
  // 2.
  file.textures = {fixtures::SolidTexture(1, 1, kReducedTileOther),
                   fixtures::SolidTexture(1, 1, kReducedTileWest),
                   fixtures::SolidTexture(1, 1, kReducedTileEast),
                   fixtures::SolidTexture(1, 1, kReducedTileOther)};
  const std::vector<std::uint8_t> bytes = fixtures::BuildTextureFile(file);
  obgl::CByteArrayInputStream stream;
  ASSERT_TRUE(stream.Open(bytes.data(), 0, static_cast<std::uint32_t>(bytes.size())));
  textures_ = device_->LoadTexture(stream, 0, 0x7FFFFFFF);
  ASSERT_NE(textures_, nullptr);
  terrain_cells_test::MaterialDouble materials;
  materials.shaders[kTerrainCoarseShaderSlot] = shader_;
  for (TerrainTextureSet set :
       {TerrainTextureSet::kTileTextures, TerrainTextureSet::kSeasonTexturesB,
        TerrainTextureSet::kGroundTextures})
    materials.Set(set, textures_);

  // Two cells of 32 x 32 quads side by side: x 0..80 and 80..160, z 0..80.
  fixtures::TerrainBuilder terrain(64, 32, 32);
  terrain.Flat(40);
  TerrainDesc desc = terrain.Desc();
  // The first entry belongs to the cell at x 0..80 and the second to the cell at x 80..160. Both
  // are set before Init receives the description.
  desc.extra[0] = 1;
  desc.extra[1] = 2;
  CTerrainHeightField field;
  ASSERT_EQ(field.Init(desc), 1);
  const auto classes = terrain_cells_test::ReducedPoolClasses(32, 32, 2);
  CTerrainBufferPool pool;
  ASSERT_TRUE(pool.Setup(std::uint32_t(classes.size()), classes.data()));
  CTerrainReducedCells cells;
  ASSERT_EQ(cells.Init(field, materials, pool, kReducedLevelCount, TerrainRole::kMain), 1);
  cells.BindCellTextures();
  cells.BuildCell(0, 0, 1, 0);
  cells.BuildCell(1, 0, 1, 0);
  // Checks the second cell because it is built last, so it would be the one left without a buffer
  // if the pool ran short.
  ASSERT_NE(cells.Cell(1, 0)->vertices, nullptr);

  // Straight down onto the patch's centre, 160 units across the frame.
  const float height = 40 * 0.165f;
  // Flat(40) puts the surface at 40 x 0.165 = 6.6 units. The eye is 50 above it, so the half width
  // is 50 x 80 / 50 = 80 units and the frame shows 1.6 pixels per unit. The 80 units of z then
  // take 128 rows, centred on row 128.
  obgl::CCamera camera;
  camera.SetOrthographic(true);
  camera.Setup({80, height + 50, 40, 1}, {80, height, 40, 1}, {0, 0, 1, 0}, 0.0f,
               2.0f * std::atan(80.0f / 50.0f), 0.5f, 200.0f, 1.0f, 0.0f);
  camera.UpdateMatrices(true, true);
  obgl::S_SCENE_LIGHT_SET lights{};
  lights.camera = &camera;
  manager_->SetLightSet(&lights);
  StageFrameState frame;
  // Copied after UpdateMatrices, so the frame state gets the finished matrices.
  frame.camera = camera;

  ASSERT_TRUE(
      device_->BeginFrame(obgl::kClearColour | obgl::kClearDepth, kReducedPatchClear, 1.0f, 0));
  device_->SetZEnable(true);
  cells.Draw(frame);
  const std::vector<std::uint8_t> pixels = ReadFrame("ReducedCellsTwoTilePatch");
  device_->EndFrame();

  // The patch fills rows 64..191; x 0..80 lies on one side of column 128, 80..160 on the
  // other.
  const std::uint32_t left = PixelAt(pixels, 64, 128);
  // The test does not depend on which way x runs on screen: one probe decides which colour belongs
  // on the left. If the probe matches neither tile, the east colour is assumed there and the loop
  // below counts the misses.
  const bool westOnLeft = ReducedPatchNear(left, kReducedTileWest);
  const std::uint32_t leftColour = westOnLeft ? kReducedTileWest : kReducedTileEast;
  const std::uint32_t rightColour = westOnLeft ? kReducedTileEast : kReducedTileWest;
  int wrong = 0;
  // Takes 14 rows and 14 columns in each half, 392 samples in all. Rows 72 to 176 and columns 8 to
  // 112, plus the same columns shifted by 128, stay at least 8 pixels away from the patch's edges
  // and the seam.
  for (int y = 72; y < 184; y += 8) {
    for (int x = 8; x < 120; x += 8) {
      wrong += ReducedPatchNear(PixelAt(pixels, x, y), leftColour) ? 0 : 1;
      wrong += ReducedPatchNear(PixelAt(pixels, x + 128, y), rightColour) ? 0 : 1;
    }
  }
  EXPECT_EQ(wrong, 0) << std::hex << PixelAt(pixels, 64, 128) << " " << PixelAt(pixels, 192, 128);
  // Past the patch's far edges the clear colour shows.
  EXPECT_EQ(PixelAt(pixels, 128, 16) & 0xFFFFFFu, kReducedPatchClear & 0xFFFFFFu);
  // Row 240 lies below the patch's last row, 191, just as row 16 above lies before its first, 64.
  // Alpha is masked out of both comparisons.
  EXPECT_EQ(PixelAt(pixels, 128, 240) & 0xFFFFFFu, kReducedPatchClear & 0xFFFFFFu);

  // These objects are local to the test, so TearDown cannot release them. The cells go before the
  // pool that supplied their buffers, and the device is unbound before the pool releases those
  // buffers.
  cells.Release();
  device_->UnbindAll();
  pool.Release();
  field.Release();
}

}  // namespace
