// The town ground patches drawn on the OpenGL backend over a flat full-detail terrain: a
// district's painted ground code shows its colour of the blend atlas inside the district and
// the plain terrain tile outside it, and the quads at the district's border show the code
// only through the blend layers, as opaque or as clear as the blend masks are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene_light_set.h"
#include "engine/shaders/map/static_illumination_shader.h"
#include "engine/shaders/shader_create.h"
#include "fixtures/map/terrain_builder.h"
#include "fixtures/map/terrain_cell_fixture.h"
#include "fixtures/map/town_ground_fixture.h"
#include "game/map/layers/stage_layer_records.h"
#include "game/map/render/terrain_buffer_pool.h"
#include "game/map/render/terrain_detail_cells.h"
#include "game/map/render/town_ground_patches.h"
#include "game/map/terrain/terrain_height_field.h"
#include "tests/engine/scene/mesh_pixel_test.h"

namespace {

constexpr int kTownPixelSide = 128;
constexpr std::uint32_t kTownPlainTile = 0xFF808080;
constexpr std::uint32_t kTownPixelClear = 0xFF000000;
// The patch: quads 4 .. 11 of the terrain's cells of 2.5 (world 10 .. 30), four texels a
// quad side (0.625 each); the district owns texel columns and rows 8 .. 23.
constexpr std::uint16_t kTownPatchOrigin = 4;
constexpr std::uint8_t kTownPatchQuads = 8;
constexpr std::int32_t kTownTexels = 4;
constexpr std::int32_t kDistrictFirstTexel = 8;
constexpr std::int32_t kDistrictLastTexel = 23;
constexpr std::uint16_t kDistrictId = 1;
constexpr float kTownTexelSide = 2.5f / float(kTownTexels);
constexpr float kTownPatchLeft = 2.5f * kTownPatchOrigin;

// A tile of the plain terrain whose atlas rectangle lies well inside the atlas.
std::uint16_t TownPlainTerrainTile() {
  for (std::uint32_t id = 0; id < kAtlasTiles; ++id) {
    const AtlasEntry& r = TerrainAtlas().tableA[id];
    if (r.u1 > r.u0 && r.v1 > r.v0 && r.u0 > 0.1f && r.u1 < 0.9f && r.v0 > 0.1f && r.v1 < 0.9f)
      return static_cast<std::uint16_t>(id);
  }
  return 0;
}

bool TownColourNear(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (int shift : {0, 8, 16}) {
    const int d = int(a >> shift & 0xFF) - int(b >> shift & 0xFF);
    if (d > tolerance || d < -tolerance) return false;
  }
  return true;
}

// The world point at the middle of texel quad (column, row) of the patch.
float TownQuadCentre(std::int32_t index) {
  return kTownPatchLeft + (float(index) + 0.5f) * kTownTexelSide;
}

struct TownPatchPixelCase {
  const char* name;
  std::uint8_t code;
  std::uint8_t maskAlpha;
};
void PrintTo(const TownPatchPixelCase& c, std::ostream* os) { *os << c.name; }

class TownGroundPatchPixels : public obgl::testing::MeshPixelTest,
                              public ::testing::WithParamInterface<TownPatchPixelCase> {
 protected:
  void SetUp() override {
    MeshPixelTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(ResetBackBuffer(kTownPixelSide, kTownPixelSide));
    scratch_.resize(kStageScratchBytes);
    resources_.device = device_;
    resources_.scratch = scratch_;
    resources_.shaders[kDetailCellShaderSlot] = MakeShader(fixtures::TerrainCellShaderLibrary());
    resources_.shaders[kTownPatchShaderSlot] = MakeShader(fixtures::TownGroundPatchShaderLibrary());
    ASSERT_NE(resources_.shaders[kDetailCellShaderSlot], nullptr);
    ASSERT_NE(resources_.shaders[kTownPatchShaderSlot], nullptr);
    resources_.groundTextures =
        LoadTextures(fixtures::TwoColourGroundFile(kTownPlainTile, kTownPlainTile));
    resources_.groundBlendTextures =
        LoadTextures(fixtures::TownGroundBlendFile(GetParam().maskAlpha));
    ASSERT_NE(resources_.groundTextures, nullptr);
    ASSERT_NE(resources_.groundBlendTextures, nullptr);
  }
  void TearDown() override {
    patches_.Teardown();
    cells_.Teardown();
    vertexPool_.Release();
    indexPool_.Release();
    if (device_) device_->UnbindAll();
    for (std::size_t slot : {kDetailCellShaderSlot, kTownPatchShaderSlot})
      if (obgl::CShader* shader = resources_.shaders[slot]) {
        shader->ReleaseTextureArray();
        shader->Release();
      }
    for (obgl::CDX9TexContext* set : {resources_.groundTextures, resources_.groundBlendTextures})
      if (set) set->Release();
    if (manager_) manager_->SetLightSet(nullptr);
    field_.Release();
    MeshPixelTest::TearDown();
  }

  obgl::CShader* MakeShader(const fixtures::ShaderLibraryContent& content) {
    const std::vector<std::uint8_t> bytes = fixtures::WriteShaderLibrary(content);
    obgl::CByteArrayInputStream stream;
    if (!stream.Open(bytes.data(), 0, std::uint32_t(bytes.size()))) return nullptr;
    obgl::S_SHADER_CREATE_ARGS args;
    args.device = device_;
    args.allocator = &heap_;
    args.createPrograms = true;
    args.stateManager = manager_;
    return obgl::CreateShaderFromLibrary<obgl::CStaticIlluminationShader>(
        obgl::CShaderFile::Load(stream, &heap_, &heap_), args);
  }
  obgl::CDX9TexContext* LoadTextures(const std::vector<std::uint8_t>& bytes) {
    obgl::CByteArrayInputStream stream;
    if (!stream.Open(bytes.data(), 0, std::uint32_t(bytes.size()))) return nullptr;
    return device_->LoadTexture(stream, 0, 0x7fffffff);
  }

  // The flat terrain in one plain tile, its cells built at full detail.
  void BuildPlainTerrain() {
    ASSERT_EQ(field_.Init(terrain_.Flat(40).Desc()), 1);
    const std::uint16_t tile = TownPlainTerrainTile();
    for (std::uint32_t x = 0; x < 16; ++x)
      for (std::uint32_t z = 0; z < 16; ++z)
        terrain_.Cell(x, z) = TerrainCell{0, tile, {}, {}, 0, 0};
    const auto classes = FullDetailPoolClasses(8, 8);
    ASSERT_TRUE(vertexPool_.Setup(3, classes.data()));
    const StreamGroupSize index = TerrainIndexPoolClass(8, 8);
    ASSERT_TRUE(indexPool_.Setup(1, &index));
    ASSERT_EQ(cells_.Init(field_, resources_), 1);
    for (std::uint32_t r = 0; r < 2; ++r)
      for (std::uint32_t c = 0; c < 2; ++c) cells_.BuildCell(c, r, 0);
  }

  // Straight down onto the terrain's centre (20, 20), 24 units across the frame; with -z up
  // on screen world x grows to the right and world z downwards.
  void LookDown() {
    camera_.SetOrthographic(true);
    camera_.Setup({20, 50, 20, 1}, {20, 0, 20, 1}, {0, 0, -1, 0}, 0.0f,
                  2.0f * std::atan(12.0f / 50.0f), 0.5f, 200.0f, 1.0f, 0.0f);
    camera_.UpdateMatrices(true, true);
    lights_.camera = &camera_;
    manager_->SetLightSet(&lights_);
    frame_.camera = camera_;
  }

  // The pixel a ground point (x, height of the field, z) projects to.
  std::uint32_t PixelOver(const std::vector<std::uint8_t>& pixels, float x, float z) const {
    const float world[4] = {x, field_.GetHeightAt(x, z), z, 1.0f};
    float c[4] = {};
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 4; ++i) c[j] += world[i] * camera_.viewProjectionMatrix.m[i][j];
    const int px = int((c[0] / c[3] * 0.5f + 0.5f) * kTownPixelSide);
    const int py = int((0.5f - c[1] / c[3] * 0.5f) * kTownPixelSide);
    EXPECT_TRUE(px >= 0 && px < kTownPixelSide && py >= 0 && py < kTownPixelSide) << x << "," << z;
    return PixelAt(pixels, std::clamp(px, 0, kTownPixelSide - 1),
                   std::clamp(py, 0, kTownPixelSide - 1));
  }

  fixtures::TerrainBuilder terrain_{16, 16, 8};
  CTerrainHeightField field_;
  std::vector<std::byte> scratch_;
  StageLayerResources resources_;
  StageFrameState frame_;
  CTerrainBufferPool vertexPool_;
  CIndexStreamPool indexPool_;
  CTerrainDetailCells cells_{vertexPool_, indexPool_};
  CTownGroundPatches patches_;
  obgl::CCamera camera_;
  obgl::S_SCENE_LIGHT_SET lights_;
};

TEST_P(TownGroundPatchPixels, APaintedDistrictShowsItsCodeInsideAndThePlainTileOutside) {
  const TownPatchPixelCase& c = GetParam();
  BuildPlainTerrain();
  ASSERT_EQ(patches_.Init(field_, resources_, kTownTexels), 1);
  const std::int32_t slot = patches_.AllocPatch(
      {kTownPatchOrigin, kTownPatchOrigin, kTownPatchQuads, kTownPatchQuads, kTownTexels, 0});
  ASSERT_EQ(slot, 0);
  TownPatchSlot& patch = *patches_.Slot(slot);
  const std::int32_t columns = patch.TexelColumns();
  ASSERT_EQ(columns, 32);
  for (std::int32_t row = 0; row < patch.TexelRows(); ++row)
    for (std::int32_t column = 0; column < columns; ++column) {
      const bool inside = row >= kDistrictFirstTexel && row <= kDistrictLastTexel &&
                          column >= kDistrictFirstTexel && column <= kDistrictLastTexel;
      patch.ids[std::size_t(row * columns + column)] = inside ? kDistrictId : kTownTexelNoId;
    }
  patches_.PaintTexels(slot, kDistrictId, c.code, nullptr);
  patches_.BuildTiles(slot);
  LookDown();

  ASSERT_TRUE(
      device_->BeginFrame(obgl::kClearColour | obgl::kClearDepth, kTownPixelClear, 1.0f, 0));
  device_->SetZEnable(true);
  cells_.DrawBaseLayer(frame_);
  patches_.DrawBase(frame_);
  patches_.DrawLayers(frame_);
  const std::vector<std::uint8_t> pixels = ReadFrame(std::string("TownGroundPatch") + c.name);
  device_->EndFrame();

  const std::uint32_t code = fixtures::kTownGroundCodeColours[c.code];
  // Texel quads whose four corners are the district's: its code, from the base pass.
  for (std::int32_t j : {9, 15, 21})
    for (std::int32_t i : {9, 12, 16, 21}) {
      const std::uint32_t p = PixelOver(pixels, TownQuadCentre(i), TownQuadCentre(j));
      EXPECT_TRUE(TownColourNear(p, code, 3)) << i << "," << j << ": " << std::hex << p;
    }
  // The quads just outside columns 8 and 23 have one pair of corners in the district: no
  // base tile, the code only through a blend layer.
  const std::uint32_t border = c.maskAlpha == 0xFF ? code : kTownPlainTile;
  for (std::int32_t j : {12, 18})
    for (std::int32_t i : {kDistrictFirstTexel - 1, kDistrictLastTexel}) {
      const std::uint32_t p = PixelOver(pixels, TownQuadCentre(i), TownQuadCentre(j));
      EXPECT_TRUE(TownColourNear(p, border, 3)) << i << "," << j << ": " << std::hex << p;
    }
  // Unpainted texels of the patch and the terrain beyond it: the plain tile.
  for (const auto& [x, z] : {std::pair{TownQuadCentre(3), TownQuadCentre(15)},
                             std::pair{TownQuadCentre(27), TownQuadCentre(4)},
                             std::pair{TownQuadCentre(15), TownQuadCentre(28)},
                             std::pair{9.0f, 20.0f}, std::pair{31.0f, 31.0f}}) {
    const std::uint32_t p = PixelOver(pixels, x, z);
    EXPECT_TRUE(TownColourNear(p, kTownPlainTile, 3)) << x << "," << z << ": " << std::hex << p;
  }
}

INSTANTIATE_TEST_SUITE_P(Codes, TownGroundPatchPixels,
                         ::testing::Values(TownPatchPixelCase{"Code3", 3, 0xFF},
                                           TownPatchPixelCase{"Code5", 5, 0xFF},
                                           TownPatchPixelCase{"Code6", 6, 0xFF},
                                           TownPatchPixelCase{"Code4ClearMasks", 4, 0}),
                         [](const ::testing::TestParamInfo<TownPatchPixelCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
