// A grass block drawn on the OpenGL backend through the grass shader with the fixture's grass
// program, which stands each corner on its root in clip space: the block's quads cover the
// rectangles their roots and corners give, the ground around them stays clear, and the wind
// cache pushes the quads' tops along the wind.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/gfx/streams.h"
#include "engine/scenery/grass/grass_scene.h"
#include "engine/scenery/grass/grass_shader.h"
#include "engine/shaders/shader_create.h"
#include "fixtures/shader/grass_shader_library.h"
#include "tests/engine/scene/mesh_pixel_test.h"

namespace obgl::grass {
namespace {

constexpr int kGrassSide = testing::kMeshFrameSide;
constexpr uint32_t kGrassBackground = 0xFF000000u;
constexpr uint32_t kGrassWhite = 0xFFFFFFFFu;
// Quads 0.1 wide and 0.4 high standing on y = -0.6, roots across x = -0.5 .. 0.5.
constexpr float kGrassBaseY = -0.6f, kGrassTopY = -0.2f, kGrassHalfWidth = 0.05f;

class GrassPixels : public testing::MeshPixelTest {
 protected:
  void TearDown() override {
    if (block_ != nullptr) block_->Release();
    for (uint32_t i = 0; i < pool_.count; ++i)
      if (records_[i].stream != nullptr) records_[i].stream->Release();
    if (scene_ != nullptr) scene_->Release();
    if (shader_ != nullptr) shader_->Release();
    MeshPixelTest::TearDown();
  }
  // The scene's declaration and indices, one resource of one element, and a block built
  // from it into a stream of a pool of its own.
  void BuildBlock() {
    S_GRASS_SCENE_PARAMETERS p;
    p.countX = p.countZ = 1.0f;
    p.unit = 0.01f;
    p.rows = p.columns = 1;
    p.maximumBlocks = 1;
    p.maximumDistance = 100.0f;
    p.vertexBudget = 1u << 20;
    scene_ = CScene::Create(device_, &heap_, p, 16);
    ASSERT_NE(scene_, nullptr);
    const auto id = static_cast<uint8_t>(CGrassResource::Create(*scene_, 1, 1));
    ASSERT_NE(scene_->Resource(id), nullptr);
    // Three instances on the one square unit; fixed sizes.
    ASSERT_NE(scene_->Resource(id)->AddElement({0, 0, 0.1f, 0.0f, 0.4f, 0.0f, 30000, 1, 1}),
              nullptr);
    S_GRASS_BLOCK_DESC desc;
    desc.resource = scene_->Resource(id);
    desc.origin = Vector4{-0.5f, kGrassBaseY, 0.0f, 0.0f};
    desc.cellWidth = desc.cellDepth = 1.0f;
    desc.seed = 77;
    pool_.records = records_;
    pool_.count = 1;
    pool_.budget = 1u << 20;
    desc.pool = &pool_;
    block_ = CBlock::Create(&heap_, desc);
    ASSERT_NE(block_, nullptr);
    const S_GRASS_LOD table[2] = {};
    ASSERT_TRUE(
        block_->BuildVertices(device_, nullptr, nullptr, table, 100.0f, 0.0f, 16, -1, &pool_));
    ASSERT_EQ(block_->InstanceCount(), 3u);
    std::vector<S_GRASS_VERTEX> vertices(12);
    const void* bits = block_->VertexStream()->Lock(0);
    ASSERT_NE(bits, nullptr);
    std::memcpy(vertices.data(), bits, sizeof(S_GRASS_VERTEX) * vertices.size());
    block_->VertexStream()->Unlock();
    for (uint32_t i = 0; i < 3; ++i) roots_.push_back(vertices[i * 4].root[0]);

    const std::vector<uint8_t> bytes = fixtures::WriteShaderLibrary(fixtures::GrassShaderLibrary());
    CByteArrayInputStream stream;
    ASSERT_TRUE(stream.Open(bytes.data(), 0, static_cast<uint32_t>(bytes.size())));
    S_SHADER_CREATE_ARGS args;
    args.device = device_;
    args.allocator = &heap_;
    args.createPrograms = true;
    args.stateManager = manager_;
    shader_ =
        static_cast<CGrassShader*>(CreateShaderFromStream<CGrassShader>(stream, args, nullptr));
    ASSERT_NE(shader_, nullptr);
  }
  std::vector<uint8_t> Draw(const char* name) {
    EXPECT_TRUE(device_->BeginFrame(kClearColour | kClearDepth, kGrassBackground, 1.0f, 0));
    device_->SetZEnable(false);
    device_->SetCullMode(gfx9::D3DCULL_NONE);
    EXPECT_TRUE(shader_->Begin());
    EXPECT_TRUE(shader_->BeginPass(0));
    shader_->CommitChanges();
    device_->SetVertexDeclaration(scene_->VertexDeclaration());
    device_->SetIndices(scene_->IndexStream());
    device_->SetStreamSource(0, block_->VertexStream(), sizeof(S_GRASS_VERTEX), 0);
    const int32_t quads = static_cast<int32_t>(block_->InstanceCount());
    EXPECT_EQ(device_->DrawIndexedPrimitive(3, 0, 4 * quads, 0, 6 * quads), gfx9::D3D_OK);
    shader_->EndPass();
    shader_->EndPasses();
    std::vector<uint8_t> pixels = ReadFrame(name);
    device_->EndFrame();
    return pixels;
  }
  static int Column(float x) { return static_cast<int>((x + 1.0f) * 0.5f * kGrassSide); }
  static int Row(float y) { return static_cast<int>((1.0f - y) * 0.5f * kGrassSide); }
  bool Covered(float x) const {
    for (float root : roots_)
      if (x > root - kGrassHalfWidth - 0.04f && x < root + kGrassHalfWidth + 0.04f) return true;
    return false;
  }

  CScene* scene_ = nullptr;
  CBlock* block_ = nullptr;
  CGrassShader* shader_ = nullptr;
  S_GRASS_POOL_RECORD records_[1];
  S_GRASS_POOL pool_;
  std::vector<float> roots_;
};

TEST_F(GrassPixels, TheBlocksQuadsStandOnTheirRootsAndTheWindPushesTheirTops) {
  BuildBlock();
  ASSERT_FALSE(HasFatalFailure());
  // No wind: upright quads.
  shader_->SetWindPower(0.0f);
  const std::vector<uint8_t> still = Draw("GrassBlock_still");
  const float middle = 0.5f * (kGrassBaseY + kGrassTopY);
  for (float root : roots_) {
    SCOPED_TRACE(root);
    EXPECT_EQ(PixelAt(still, Column(root), Row(middle)), kGrassWhite);
    EXPECT_EQ(PixelAt(still, Column(root), Row(kGrassTopY + 0.06f)), kGrassBackground);
    EXPECT_EQ(PixelAt(still, Column(root), Row(kGrassBaseY - 0.06f)), kGrassBackground);
    if (!Covered(root + kGrassHalfWidth + 0.12f))
      EXPECT_EQ(PixelAt(still, Column(root + kGrassHalfWidth + 0.12f), Row(middle)),
                kGrassBackground);
  }
  EXPECT_EQ(PixelAt(still, Column(-0.8f), Row(middle)), kGrassBackground);
  EXPECT_EQ(PixelAt(still, Column(0.8f), Row(middle)), kGrassBackground);

  // Wind along +x with "g_vAttCache0".x = 1 x 1 x 1 x 1: the top moves by its height, 0.4.
  shader_->SetAttribute(Vector4{1, 1, 0, 0.5f});
  shader_->SetWindDirection(Vector4{1, 0, 0, 0});
  shader_->SetWindPower(1.0f);
  ASSERT_FLOAT_EQ(shader_->Register(grass_slot::kAttCache0).x, 1.0f);
  const std::vector<uint8_t> windy = Draw("GrassBlock_windy");
  for (float root : roots_) {
    SCOPED_TRACE(root);
    // Near the top the quad has moved about 0.36 to the right.
    const float y = kGrassTopY - 0.04f;
    EXPECT_EQ(PixelAt(windy, Column(root + 0.36f), Row(y)), kGrassWhite);
    if (!Covered(root - 0.36f) && !Covered(root))
      EXPECT_EQ(PixelAt(windy, Column(root), Row(y)), kGrassBackground);
  }
}

}  // namespace
}  // namespace obgl::grass
