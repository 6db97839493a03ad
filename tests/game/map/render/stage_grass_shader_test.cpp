// The stage's grass library (archive file 1210 of the demo data) makes the real grass shader
// through the renderer's grass factory, with its 18 registers and the wind's cache. Drawn on
// the OpenGL backend, one grass quad of each atlas row, built by a grass block, with the grass
// field's material and states and the demo data's grass atlas (file 1308) through an identity
// view-projection, shows the atlas texel's colour on the blades, and the alpha test leaves
// the frame untouched where the atlas is transparent around them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <span>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/gfx/streams.h"
#include "engine/gfx/texture.h"
#include "engine/math/matrix_builders.h"
#include "engine/scenery/grass/grass_scene.h"
#include "engine/scenery/grass/grass_shader.h"
#include "engine/shaders/shader_decorator.h"
#include "fixtures/gfx/grass_atlas_texture.h"
#include "fixtures/map/stage_terrain_materials_data.h"
#include "game/map/render/map_grass_field.h"
#include "tests/engine/scene/mesh_pixel_test.h"
#include "tests/engine/shaders/shader_fixture.h"

namespace {

class StageGrassShaderTest : public obgl::testing::ShaderTest {};

TEST_F(StageGrassShaderTest, TheStageLibraryMakesTheGrassShader) {
  const std::map<uint32_t, std::vector<uint8_t>> files = fixtures::StageTerrainMaterialEntries();
  ASSERT_EQ(files.count(1210), 1u);
  const std::vector<uint8_t>& bytes = files.at(1210);
  obgl::CByteArrayInputStream stream;
  ASSERT_TRUE(stream.Open(bytes.data(), 0, static_cast<uint32_t>(bytes.size())));
  obgl::CShaderFile* library = obgl::CShaderFile::Load(stream, &heap_, &heap_);
  ASSERT_NE(library, nullptr);
  obgl::CShader* shader = obgl::CShaderDecorator<obgl::CGrassShader>::Create(library, Args());
  ASSERT_NE(shader, nullptr);
  EXPECT_NE(dynamic_cast<obgl::CGrassShader*>(shader), nullptr);
  shader->Release();
}

}  // namespace

namespace stage_grass_pixel_test {

using obgl::grass::CBlock;
using obgl::grass::CGrassResource;
using obgl::grass::CScene;
using obgl::grass::S_GRASS_VERTEX;

constexpr int kSide = obgl::testing::kMeshFrameSide;
constexpr std::uint32_t kBackground = 0xFF000000u;
// The quad: 1.6 x 1.6 clip units standing on y = -0.8 about x = 0, at depth 0.5.
constexpr float kQuadSize = 1.6f, kQuadBaseY = -0.8f, kQuadDepth = 0.5f;
// The grass field's draw states: alpha test greater than 128, depth less-equal.
constexpr std::int32_t kAlphaGreater = 4, kAlphaReference = 128, kLessEqual = 3;

bool Near(std::uint32_t a, std::uint32_t b) {
  for (int shift : {0, 8, 16, 24})
    if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 2) return false;
  return true;
}

class StageGrassPixels : public obgl::testing::MeshPixelTest {
 protected:
  void SetUp() override {
    MeshPixelTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    files_ = fixtures::StageTerrainMaterialEntries();
    ASSERT_EQ(files_.count(1210), 1u);
    ASSERT_EQ(files_.count(fixtures::kStageGrassAtlasFile), 1u);
    const std::vector<std::uint8_t>& library = files_.at(1210);
    obgl::CByteArrayInputStream stream;
    ASSERT_TRUE(stream.Open(library.data(), 0, std::uint32_t(library.size())));
    obgl::CShaderFile* file = obgl::CShaderFile::Load(stream, &heap_, &heap_);
    ASSERT_NE(file, nullptr);
    obgl::S_SHADER_CREATE_ARGS args;
    args.device = device_;
    args.allocator = &heap_;
    args.createPrograms = true;
    args.stateManager = manager_;
    shader_ = dynamic_cast<obgl::CGrassShader*>(
        obgl::CShaderDecorator<obgl::CGrassShader>::Create(file, args));
    ASSERT_NE(shader_, nullptr);
    // Upright quads: no wind pushes their tops.
    shader_->SetWindPower(0.0f);

    const std::vector<std::uint8_t>& atlas = files_.at(fixtures::kStageGrassAtlasFile);
    obgl::CByteArrayInputStream atlasStream;
    ASSERT_TRUE(atlasStream.Open(atlas.data(), 0, std::uint32_t(atlas.size())));
    atlas_ = device_->LoadTexture(atlasStream, 0, 0x7fffffff);
    ASSERT_NE(atlas_, nullptr);

    obgl::grass::S_GRASS_SCENE_PARAMETERS p;
    p.countX = p.countZ = 1.0f;
    p.unit = 0.01f;
    p.rows = p.columns = 1;
    p.maximumBlocks = 1;
    p.maximumDistance = 100.0f;
    p.vertexBudget = 1u << 20;
    scene_ = CScene::Create(device_, &heap_, p, 4);
    ASSERT_NE(scene_, nullptr);
  }
  void TearDown() override {
    if (block_ != nullptr) block_->Release();
    for (const obgl::grass::S_GRASS_POOL_RECORD& record : records_)
      if (record.stream != nullptr) record.stream->Release();
    if (scene_ != nullptr) scene_->Release();
    if (shader_ != nullptr) shader_->Release();
    if (atlas_ != nullptr) atlas_->Release();
    MeshPixelTest::TearDown();
  }

  // A block of one instance of an element of the given atlas row (of the battle's 2 x 1
  // atlas), its root on (0, kQuadBaseY) give or take the cell's hundredth.
  void BuildQuad(std::uint32_t atlasRow) {
    resourceId_ = std::uint8_t(CGrassResource::Create(*scene_, fixtures::kStageGrassAtlasRows,
                                                      fixtures::kStageGrassAtlasColumns));
    CGrassResource* resource = scene_->Resource(resourceId_);
    ASSERT_NE(resource, nullptr);
    // One instance on a 0.01 x 0.01 cell (1.5 by the density); fixed sizes.
    ASSERT_NE(resource->AddElement(
                  {std::int32_t(atlasRow), 0, kQuadSize, 0.0f, kQuadSize, 0.0f, 1.5e8f, 1, 1}),
              nullptr);
    obgl::grass::S_GRASS_BLOCK_DESC desc;
    desc.resource = resource;
    desc.origin = Vector4{0.0f, kQuadBaseY, kQuadDepth, 0.0f};
    desc.cellWidth = desc.cellDepth = 0.01f;
    desc.seed = 5;
    pool_.records = records_;
    pool_.count = kRecords;
    pool_.budget = 1u << 20;
    desc.pool = &pool_;
    block_ = CBlock::Create(&heap_, desc);
    ASSERT_NE(block_, nullptr);
    const obgl::grass::S_GRASS_LOD table[2] = {};
    ASSERT_TRUE(
        block_->BuildVertices(device_, nullptr, nullptr, table, 100.0f, 0.0f, 4, -1, &pool_));
    ASSERT_EQ(block_->InstanceCount(), 1u);
    const void* bits = block_->VertexStream()->Lock(0);
    ASSERT_NE(bits, nullptr);
    std::memcpy(&firstVertex_, bits, sizeof firstVertex_);
    block_->VertexStream()->Unlock();
  }

  std::vector<std::uint8_t> Draw(const char* name) {
    EXPECT_TRUE(device_->BeginFrame(obgl::kClearColour | obgl::kClearDepth, kBackground, 1.0f, 0));
    manager_->SetViewProjection(IdentityMatrix44());
    device_->SetCullMode(gfx9::D3DCULL_NONE);
    device_->SetAlphaFunc(kAlphaGreater, kAlphaReference);
    device_->SetZFunc(kLessEqual);
    device_->SetZEnable(true);
    device_->SetAlphaTestEnable(true);
    device_->SetAlphaBlendEnable(0, false);
    EXPECT_TRUE(shader_->Begin());
    EXPECT_TRUE(shader_->BeginPass(0));
    EXPECT_TRUE(shader_->SetMaterial(CMapGrassField::Material(), atlas_, 0));
    shader_->CommitChanges();
    device_->SetVertexDeclaration(scene_->VertexDeclaration());
    device_->SetIndices(scene_->IndexStream());
    device_->SetStreamSource(0, block_->VertexStream(), sizeof(S_GRASS_VERTEX), 0);
    EXPECT_EQ(device_->DrawIndexedPrimitive(3, 0, 4, 0, 6), gfx9::D3D_OK);
    shader_->EndPass();
    shader_->EndPasses();
    std::vector<std::uint8_t> pixels = ReadFrame(name);
    device_->EndFrame();
    return pixels;
  }

  // The frame's pixel at the point (u across, h up) of the quad's atlas cell.
  std::uint32_t CellPixel(const std::vector<std::uint8_t>& frame, float u, float h) const {
    const float x = firstVertex_.root[0] - kQuadSize * 0.5f + u * kQuadSize;
    const float y = firstVertex_.root[1] + h * kQuadSize;
    return PixelAt(frame, int((x + 1.0f) * 0.5f * kSide), int((1.0f - y) * 0.5f * kSide));
  }

  std::map<std::uint32_t, std::vector<std::uint8_t>> files_;
  obgl::CGrassShader* shader_ = nullptr;
  obgl::CDX9TexContext* atlas_ = nullptr;
  CScene* scene_ = nullptr;
  CBlock* block_ = nullptr;
  // A record for each row's block: a released block's stream stays in use two frames.
  static constexpr std::uint32_t kRecords = fixtures::kStageGrassAtlasRows;
  obgl::grass::S_GRASS_POOL_RECORD records_[kRecords];
  obgl::grass::S_GRASS_POOL pool_;
  std::uint8_t resourceId_ = 0;
  S_GRASS_VERTEX firstVertex_{};
};

TEST_F(StageGrassPixels, TheBladesShowTheAtlasColourAndTheCutOutLeavesTheFrame) {
  for (std::uint32_t row = 0; row < fixtures::kStageGrassAtlasRows; ++row) {
    SCOPED_TRACE(row);
    BuildQuad(row);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<std::uint8_t> frame =
        Draw(row == 0 ? "StageGrass_short_tuft" : "StageGrass_tall_tuft");
    const std::uint32_t colour = fixtures::StageGrassAtlasColour(row);
    // A third up every blade, on its middle line: the atlas texel.
    for (const fixtures::GrassAtlasBlade& blade : fixtures::StageGrassAtlasBlades(row)) {
      const float h = blade.height / 3.0f;
      const float u = blade.root + (blade.tip - blade.root) / 3.0f;
      EXPECT_PRED2(Near, CellPixel(frame, u, h), colour) << u << ", " << h;
    }
    // Above the tips in both top corners, and in the gap between the first two blades'
    // roots, the atlas is transparent: the alpha test keeps the cleared frame.
    const std::span<const fixtures::GrassAtlasBlade> blades = fixtures::StageGrassAtlasBlades(row);
    const float gap =
        0.5f * (blades[0].root + blades[0].halfWidth + blades[1].root - blades[1].halfWidth);
    struct Point {
      float u, h;
    };
    for (const Point point : {Point{0.06f, 0.93f}, Point{0.94f, 0.93f}, Point{gap, 0.08f}}) {
      ASSERT_FALSE(fixtures::StageGrassAtlasCovers(row, point.u, point.h));
      EXPECT_EQ(CellPixel(frame, point.u, point.h), kBackground) << point.u << ", " << point.h;
    }
    // Beside the quad nothing was drawn.
    EXPECT_EQ(PixelAt(frame, 1, kSide / 2), kBackground);
    EXPECT_EQ(PixelAt(frame, kSide - 2, kSide / 2), kBackground);
    block_->Release();
    block_ = nullptr;
    scene_->RemoveResource(resourceId_);
  }
}

}  // namespace stage_grass_pixel_test
