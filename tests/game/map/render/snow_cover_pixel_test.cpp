// Winter snow on the OpenGL backend: two reduced-detail cells side by side, the west one
// listing a snowed province, seen from straight above. In winter the snow tile table gives the
// west cell the snow colour and the east cell its ground tile; in spring both show ground.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene_light_set.h"
#include "engine/shaders/map/static_illumination_shader.h"
#include "engine/shaders/shader_create.h"
#include "fixtures/gfx/texture_file_builder.h"
#include "fixtures/map/snow_cover_data.h"
#include "fixtures/map/terrain_builder.h"
#include "fixtures/map/terrain_cell_shader_library.h"
#include "game/map/layers/stage_layer_records.h"
#include "game/map/render/snow_cover_table.h"
#include "game/map/render/terrain_reduced_cells.h"
#include "game/map/terrain/terrain_height_field.h"
#include "tests/engine/scene/mesh_pixel_test.h"
#include "tests/game/map/render/terrain_cells_test_support.h"

namespace snow_cover_pixel_test {

// The frame is square and shows both cells side by side, 128 pixels each. The tile colours remain
// much further apart than the comparison's tolerance even after linearising, so a probe cannot
// match the wrong one.
constexpr int kSnowPatchSide = 256;
constexpr std::uint32_t kSnowPatchClear = 0xFF000000u;
constexpr std::uint32_t kSnowGroundWest = 0xFF407020u;
constexpr std::uint32_t kSnowGroundEast = 0xFF705030u;
constexpr std::uint32_t kSnowOther = 0xFF808080u;
constexpr std::uint32_t kSnowWhite = 0xFFF0F4FCu;
constexpr std::int32_t kSnowedProvince = 7;

// Compares red, green and blue with a tolerance of 2 steps each, which absorbs rounding in the
// shader and the frame. Alpha is ignored.
bool SnowPatchNear(std::uint32_t a, std::uint32_t b) {
  for (int shift : {0, 8, 16})
    if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 2) return false;
  return true;
}

// What a tile of this colour shows: the tiles are read as sRGB, so each channel is
// linearised before it reaches the frame.
std::uint32_t ShownColour(std::uint32_t argb) {
  // Alpha is not a colour channel and is carried over unchanged. The others follow the sRGB curve,
  // linear near black and a power above: 0x40 is 0.251, becomes 0.0513 and ends as 13, and 0x70
  // ends as 41.
  std::uint32_t out = argb & 0xFF000000u;
  for (int shift : {0, 8, 16}) {
    const double c = double(argb >> shift & 0xFF) / 255.0;
    const double linear = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    out |= std::uint32_t(std::lround(linear * 255.0)) << shift;
  }
  return out;
}

// Builds a texture file with one single-texel texture per colour. The place in the list is the
// tile id, so the order of the arguments matters.
std::vector<std::uint8_t> SolidTiles(std::initializer_list<std::uint32_t> colours) {
  fixtures::TextureFileContent file;
  for (std::uint32_t c : colours) file.textures.push_back(fixtures::SolidTexture(1, 1, c));
  return fixtures::BuildTextureFile(file);
}

// The base tiles (ids 1 and 2 the two grounds) and the one snow variant, from memory.
class MemoryTileSource final : public ISnowTileSource {
 public:
  explicit MemoryTileSource(obgl::CDX9GraphicsDevice* device) : device_(device) {}
  obgl::CDX9TexContext* LoadTiles(std::uint32_t fileId) override {
    // Any file id other than the snow variant's answers the base tiles, so the plain spring tiles
    // and the ones used for the winter table have equal contents.
    const std::vector<std::uint8_t> bytes =
        fileId == kSnowVariantTileFileId
            ? SolidTiles({kSnowWhite})
            : SolidTiles({kSnowOther, kSnowGroundWest, kSnowGroundEast, kSnowOther});
    // The stream reads from the local bytes, so the texture has to be loaded before this method
    // returns. A stream that cannot be opened gives null.
    obgl::CByteArrayInputStream stream;
    if (!stream.Open(bytes.data(), 0, std::uint32_t(bytes.size()))) return nullptr;
    return device_->LoadTexture(stream, 0, 0x7FFFFFFF);
  }
  obgl::CDX9TexContext* CreateTable(std::uint32_t count) override {
    return device_->CreateTexContext(count, 0, 0);
  }
  void Release(obgl::CDX9TexContext* context) override {
    if (context != nullptr) context->Release();
  }

 private:
  obgl::CDX9GraphicsDevice* device_;
};

class SnowCoverPixels : public obgl::testing::MeshPixelTest {
 protected:
  // The textures and the shader are unbound from the device before the shader goes, and its
  // texture array is released while the shader still exists. The manager must not keep a light set
  // either, as DrawAndCount hands it one from its own stack.
  void TearDown() override {
    if (device_) device_->UnbindAll();
    if (shader_) {
      shader_->ReleaseTextureArray();
      shader_->Release();
    }
    if (manager_) manager_->SetLightSet(nullptr);
    MeshPixelTest::TearDown();
  }
  // Writes the shader library to bytes and reads it back, so the shader comes through the same
  // loading path as one from a file. The caller owns the result; null means that the bytes could
  // not be opened.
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
  // Draws both cells with the tile list and answers how many probes miss the expected colours.
  int DrawAndCount(CTerrainReducedCells& cells, const char* name, std::uint32_t west,
                   std::uint32_t east) {
    // The terrain is flat at 40 height units of 0.165, which puts the ground at 6.6. The camera
    // stands 50 above it over (80, 40), the middle of the two cells.
    const float height = 40 * 0.165f;
    obgl::CCamera camera;
    camera.SetOrthographic(true);
    // A half width of 80 at distance 50 makes the view 160 units wide, exactly the two cells. At
    // 256 / 160 = 1.6 pixels a unit, their depth of 80 units fills 128 rows, 64 to 192.
    camera.Setup({80, height + 50, 40, 1}, {80, height, 40, 1}, {0, 0, 1, 0}, 0.0f,
                 2.0f * std::atan(80.0f / 50.0f), 0.5f, 200.0f, 1.0f, 0.0f);
    camera.UpdateMatrices(true, true);
    obgl::S_SCENE_LIGHT_SET lights{};
    lights.camera = &camera;
    manager_->SetLightSet(&lights);
    StageFrameState frame;
    frame.camera = camera;
    // A frame that does not start answers -1, which differs from the expected 0 and so fails the
    // test.
    if (!device_->BeginFrame(obgl::kClearColour | obgl::kClearDepth, kSnowPatchClear, 1.0f, 0))
      return -1;
    device_->SetZEnable(true);
    cells.Draw(frame);
    const std::vector<std::uint8_t> pixels = ReadFrame(name);
    device_->EndFrame();
    manager_->SetLightSet(nullptr);
    // Which half shows x 0..80 depends on the view's handedness: the east ground tells.
    const bool westOnLeft = !SnowPatchNear(PixelAt(pixels, 64, 128), east);
    const std::uint32_t left = westOnLeft ? west : east;
    const std::uint32_t right = westOnLeft ? east : west;
    // The probes stay 8 pixels or more inside each cell, away from the seam and the border: 14
    // rows by 14 columns in each half, 392 in total. Zero misses means that both cells show one
    // even colour.
    int wrong = 0;
    for (int y = 72; y < 184; y += 8)
      for (int x = 8; x < 120; x += 8) {
        wrong += SnowPatchNear(PixelAt(pixels, x, y), left) ? 0 : 1;
        wrong += SnowPatchNear(PixelAt(pixels, x + 128, y), right) ? 0 : 1;
      }
    return wrong;
  }

  obgl::CShader* shader_ = nullptr;
};

TEST_F(SnowCoverPixels, ASnowedProvincesCellShowsSnowInWinterAndGroundInSpring) {
  ASSERT_TRUE(ResetBackBuffer(kSnowPatchSide, kSnowPatchSide));
  shader_ = MakeShader();
  ASSERT_NE(shader_, nullptr);
  MemoryTileSource source(device_);

  // Two cells of 32 x 32 quads: x 0..80 (tile 1, the snowed province) and 80..160 (tile 2).
  fixtures::TerrainBuilder terrain(64, 32, 32);
  terrain.Flat(40);
  TerrainDesc desc = terrain.Desc();
  // The extra values hold each cell's tile id: 1 is the west ground and 2 the east ground.
  desc.extra[0] = 1;
  desc.extra[1] = 2;
  CTerrainHeightField field;
  ASSERT_EQ(field.Init(desc), 1);
  CSnowCoverTable table;
  // A single record ties cell 0 to the snowed province. Cell 1 has none and must keep its ground
  // tile in winter.
  const std::vector<fixtures::SnowCellEntry> records = {{0, {kSnowedProvince}, {0}}};
  table.LoadRecords(fixtures::SnowCellTableFile(2, records));
  ASSERT_TRUE(table.AttachTerrain(&field));

  // Winter: the table of the snowed province; spring: the plain base tiles.
  SnowTileContexts winter;
  const std::vector<std::int32_t> snowed = {kSnowedProvince};
  // The province list decides which cells turn white. The check after it separates a wrong table
  // from a wrong picture, should the pixels differ.
  ASSERT_TRUE(table.BuildSnowTileTable(source, snowed, winter));
  ASSERT_TRUE(table.IsCellSnowed(0, 0));
  obgl::CDX9TexContext* spring = source.LoadTiles(kSnowBaseTileFileId);
  ASSERT_NE(spring, nullptr);
  SetTileSampling(spring);

  terrain_cells_test::MaterialDouble materials;
  materials.shaders[kTerrainCoarseShaderSlot] = shader_;
  materials.Set(TerrainTextureSet::kSeasonTexturesB, spring);
  materials.Set(TerrainTextureSet::kGroundTextures, spring);
  // The pool is sized for two cells of 32 x 32 quads, so both can be built without running out of
  // buffers.
  const auto classes = terrain_cells_test::ReducedPoolClasses(32, 32, 2);
  CTerrainBufferPool pool;
  ASSERT_TRUE(pool.Setup(std::uint32_t(classes.size()), classes.data()));
  CTerrainReducedCells cells;
  ASSERT_EQ(cells.Init(field, materials, pool, kReducedLevelCount, TerrainRole::kMain), 1);
  cells.BuildCell(0, 0, 1, 0);
  cells.BuildCell(1, 0, 1, 0);

  // A season changes just the tile textures. The cells look them up when BindCellTextures runs, so
  // it must follow each change, while the geometry built above is used again.
  materials.Set(TerrainTextureSet::kTileTextures, winter.tileTextures);
  cells.BindCellTextures();
  EXPECT_EQ(
      DrawAndCount(cells, "SnowCoverWinter", ShownColour(kSnowWhite), ShownColour(kSnowGroundEast)),
      0);
  // With the plain tiles the west cell falls back to its own ground. The east cell looks the same
  // in both seasons, which lets DrawAndCount use it to tell the halves apart.
  materials.Set(TerrainTextureSet::kTileTextures, spring);
  cells.BindCellTextures();
  EXPECT_EQ(DrawAndCount(cells, "SnowCoverSpring", ShownColour(kSnowGroundWest),
                         ShownColour(kSnowGroundEast)),
            0);

  // The cells go before the pool their buffers come from, and the device is unbound before the
  // textures are released. The height field goes last because the cells were set up on it.
  cells.Release();
  device_->UnbindAll();
  pool.Release();
  source.Release(winter.tileTextures);
  source.Release(winter.snowVariantTextures);
  source.Release(winter.snowBaseTextures);
  source.Release(spring);
  field.Release();
}

}  // namespace snow_cover_pixel_test
