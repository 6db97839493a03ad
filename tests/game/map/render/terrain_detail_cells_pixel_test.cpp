// The full-detail cells drawn on the OpenGL backend with the tile library: a flat patch whose
// left half carries one ground tile and its right half another shows the two tile colours
// where they lie on screen.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene_light_set.h"
#include "engine/shaders/map/static_illumination_shader.h"
#include "engine/shaders/shader_create.h"
#include "fixtures/map/terrain_builder.h"
#include "fixtures/map/terrain_cell_fixture.h"
#include "game/map/layers/stage_layer_records.h"
#include "game/map/render/terrain_buffer_pool.h"
#include "game/map/render/terrain_detail_cells.h"
#include "game/map/terrain/terrain_height_field.h"
#include "tests/engine/scene/mesh_pixel_test.h"

namespace {

// Renders one frame of a 2 x 2-cell terrain through CTerrainDetailCells and compares sampled
// pixels with two known ground colours. The fixture loads the shader and the ground textures into
// resources_; the test then initialises the field, sets up the pools, initialises the cells and
// builds them, because a cell is filled from the field into pool buffers. The camera reaches the
// draw twice, through the light set and through the frame state. TearDown releases the cells
// before the pools and leaves the base fixture for last.
constexpr int kPatchFrameSide = 256;
constexpr std::uint32_t kLeftGround = 0xFF2080C0;
constexpr std::uint32_t kRightGround = 0xFFC06020;
constexpr std::uint32_t kPatchClear = 0xFF000000;

// A tile whose atlas rectangle lies inside the atlas's left (or right) part, away from the
// colour seam in the middle and from the wrapping edges.
std::uint16_t TileInAtlasHalf(bool right) {
  // The window is 0.3 wide, so u lies within 0.1 to 0.4 on the left and 0.6 to 0.9 on the right.
  // When no tile fits, the result is 0; the test compares the two ids before using them.
  const float from = right ? 0.6f : 0.1f;
  for (std::uint32_t id = 0; id < kAtlasTiles; ++id) {
    const AtlasEntry& r = TerrainAtlas().tableA[id];
    if (r.u1 > r.u0 && r.v1 > r.v0 && r.u0 > from && r.u1 < from + 0.3f && r.v0 > 0.1f &&
        r.v1 < 0.9f)
      return static_cast<std::uint16_t>(id);
  }
  return 0;
}

// Compares the three low bytes one by one and ignores the alpha byte. The tolerance is inclusive:
// with 2, 0xC0 matches 0xBE but not 0xBD.
bool NearColour(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (int shift : {0, 8, 16}) {
    const int d = int(a >> shift & 0xFF) - int(b >> shift & 0xFF);
    if (d > tolerance || d < -tolerance) return false;
  }
  return true;
}

class TerrainDetailCellPixels : public obgl::testing::MeshPixelTest {
 protected:
  void SetUp() override {
    MeshPixelTest::SetUp();
    // A skip or fatal failure in the base SetUp ends only that call, so the rest of this setup has
    // to be left out explicitly.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(ResetBackBuffer(kPatchFrameSide, kPatchFrameSide));
    // Sized before resources_.scratch takes its view, because a later resize could move the block
    // and leave the view dangling.
    scratch_.resize(kStageScratchBytes);
    resources_.device = device_;
    resources_.scratch = scratch_;
    const std::vector<std::uint8_t> library =
        fixtures::WriteShaderLibrary(fixtures::TerrainCellShaderLibrary());
    obgl::CByteArrayInputStream libraryStream;
    ASSERT_TRUE(libraryStream.Open(library.data(), 0, std::uint32_t(library.size())));
    obgl::S_SHADER_CREATE_ARGS args;
    args.device = device_;
    args.allocator = &heap_;
    args.createPrograms = true;
    args.stateManager = manager_;
    resources_.shaders[kDetailCellShaderSlot] =
        obgl::CreateShaderFromLibrary<obgl::CStaticIlluminationShader>(
            obgl::CShaderFile::Load(libraryStream, &heap_, &heap_), args);
    ASSERT_NE(resources_.shaders[kDetailCellShaderSlot], nullptr);
    const std::vector<std::uint8_t> ground =
        fixtures::TwoColourGroundFile(kLeftGround, kRightGround);
    obgl::CByteArrayInputStream groundStream;
    ASSERT_TRUE(groundStream.Open(ground.data(), 0, std::uint32_t(ground.size())));
    resources_.groundTextures = device_->LoadTexture(groundStream, 0, 0x7fffffff);
    ASSERT_NE(resources_.groundTextures, nullptr);
  }
  // Also runs after a SetUp that stopped halfway, hence the null checks. The cells go before the
  // pools they draw from, and the device drops its bindings before the shader and textures are
  // released.
  void TearDown() override {
    cells_.Teardown();
    vertexPool_.Release();
    indexPool_.Release();
    if (device_) device_->UnbindAll();
    if (obgl::CShader* shader = resources_.shaders[kDetailCellShaderSlot]) {
      shader->ReleaseTextureArray();
      shader->Release();
    }
    if (resources_.groundTextures) resources_.groundTextures->Release();
    if (manager_) manager_->SetLightSet(nullptr);
    field_.Release();
    MeshPixelTest::TearDown();
  }

  fixtures::TerrainBuilder terrain_{16, 16, 8};
  CTerrainHeightField field_;
  std::vector<std::byte> scratch_;
  StageLayerResources resources_;
  StageFrameState frame_;
  CTerrainBufferPool vertexPool_;
  CIndexStreamPool indexPool_;
  // Declared after both pools, so it is constructed once they exist and destroyed before them.
  CTerrainDetailCells cells_{vertexPool_, indexPool_};
  obgl::CCamera camera_;
  obgl::S_SCENE_LIGHT_SET lights_;
};

TEST_F(TerrainDetailCellPixels, AFlatTwoTilePatchShowsEachTilesColourOnItsHalf) {
  ASSERT_EQ(field_.Init(terrain_.Flat(40).Desc()), 1);
  const std::uint16_t left = TileInAtlasHalf(false);
  const std::uint16_t right = TileInAtlasHalf(true);
  ASSERT_NE(left, right);
  // Written after Init, which does its own tiling. Quads are 2.5 units wide, so the change of tile
  // at quad 8 lies at x 20, which is also the border between the two cell columns.
  for (std::uint32_t x = 0; x < 16; ++x)
    for (std::uint32_t z = 0; z < 16; ++z)
      terrain_.Cell(x, z) = TerrainCell{0, x < 8 ? left : right, {}, {}, 0, 0};
  const auto classes = FullDetailPoolClasses(8, 8);
  ASSERT_TRUE(vertexPool_.Setup(3, classes.data()));
  const StreamGroupSize index = TerrainIndexPoolClass(8, 8);
  ASSERT_TRUE(indexPool_.Setup(1, &index));
  ASSERT_EQ(cells_.Init(field_, resources_), 1);
  for (std::uint32_t r = 0; r < 2; ++r)
    for (std::uint32_t c = 0; c < 2; ++c) cells_.BuildCell(c, r, 0);

  // Straight down onto the patch's centre (20, 20), 40 units across the frame; the camera is
  // right-handed, so with -z up on screen world x grows to the right.
  camera_.SetOrthographic(true);
  // The angle gives a half width of 50 x 20 / 50 = 20 units at the target, 50 units below the eye.
  // The 256 pixels then cover 40 units, 6.4 pixels per unit or 16 per quad.
  camera_.Setup({20, 50, 20, 1}, {20, 0, 20, 1}, {0, 0, -1, 0}, 0.0f,
                2.0f * std::atan(20.0f / 50.0f), 0.5f, 200.0f, 1.0f, 0.0f);
  camera_.UpdateMatrices(true, true);
  lights_.camera = &camera_;
  manager_->SetLightSet(&lights_);
  frame_.camera = camera_;
  ASSERT_TRUE(device_->BeginFrame(obgl::kClearColour | obgl::kClearDepth, kPatchClear, 1.0f, 0));
  device_->SetZEnable(true);
  cells_.DrawBaseLayer(frame_);
  const std::vector<std::uint8_t> pixels = ReadFrame("TerrainDetailCellsTwoTiles");
  device_->EndFrame();

  // The tile seam (x 20) is the middle column.
  int leftHits = 0, rightHits = 0, probes = 0;
  // Both loops step through 8, 32, ... 248, which is 11 values. Column 128 lies on the seam and is
  // skipped, leaving 5 columns on each side and 110 probes in all.
  for (int y = 8; y < kPatchFrameSide; y += 24) {
    for (int x = 8; x < kPatchFrameSide; x += 24) {
      if (std::abs(x - kPatchFrameSide / 2) < 4) continue;
      ++probes;
      const std::uint32_t p = PixelAt(pixels, x, y);
      const bool onLeft = x < kPatchFrameSide / 2;
      if (NearColour(p, onLeft ? kLeftGround : kRightGround, 2))
        ++(onLeft ? leftHits : rightHits);
      else
        ADD_FAILURE() << x << "," << y << ": " << std::hex << p;
    }
  }
  EXPECT_EQ(leftHits + rightHits, probes);
  // Both halves must score, so the test cannot pass on an empty set of probes.
  EXPECT_GT(leftHits, 0);
  EXPECT_GT(rightHits, 0);
}

}  // namespace
