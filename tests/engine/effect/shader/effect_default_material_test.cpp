// The material an effect frame starts from, on the recording device: whatever material the
// shader drew with before, a frame's Begin sets the effect default (one texture entry, no
// texture set), and the batches still draw with their own textures on stage 0, also the
// second pass of the two-pass distorting number.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/effect/effect_batch.h"
#include "engine/effect/fixed_func_effect_renderer.h"
#include "engine/effect/shader/effect_shader.h"
#include "engine/model/model_tables.h"
#include "tests/engine/shaders/shader_fixture.h"

namespace obgl {
namespace {

class EffectDefaultMaterialTest : public testing::ShaderTest {
 protected:
  void SetUp() override {
    ShaderTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(renderer_.CreateResources(device_));
    stream_ = device_->CreateVertexStream(nullptr, 64 * kEffectVertexStride, 0);
    ASSERT_NE(stream_, nullptr);
    frame_.stream = stream_;
    frame_.camera.nearZ = 1;
    frame_.camera.farZ = 1001;
    fixtures::ShaderLibraryContent content = testing::MovLibrary();
    content.passes = 74;
    // Every pass samples register code 1 on stage 0, where the default material's texture
    // goes; the two passes of number 24 with lists of their own, so that switching between
    // them assigns the material's stages again.
    content.pass = [](uint64_t, uint32_t pass) {
      fixtures::ShaderLibraryPass p;
      p.vertexProgram = 0;
      p.pixelProgram = 0;
      p.resources = {{0, 1, 0, -1, pass == 24 ? "sSecond" : "sFirst"}};
      return p;
    };
    CShaderFile* library = Library(content);
    ASSERT_NE(library, nullptr);
    shader_ = CreateStageEffectShader(library, Args());
    ASSERT_NE(shader_, nullptr);
    ASSERT_TRUE(device_->BeginFrame(kClearColour, 0, 1.0f, 0));
  }
  void TearDown() override {
    device_->EndFrame();
    device_->SetStreamSource(0, nullptr, 0, 0);
    device_->SetStreamSource(1, nullptr, 0, 0);
    if (shader_) shader_->Release();
    if (stream_) stream_->Release();
    renderer_.ReleaseResources();
    ShaderTest::TearDown();
  }
  bool DrawBatches() {
    frame_.batches = batches_.data();
    frame_.batchCapacity = static_cast<uint32_t>(batches_.size());
    frame_.frontBatches = static_cast<uint32_t>(batches_.size());
    return renderer_.Draw(frame_, dynamic_cast<COBGLEffectShader*>(shader_), nullptr, nullptr,
                          kEffectBlendTables, nullptr, false, true, 0);
  }

  CDX9FixedFuncEffectRenderer renderer_;
  CDX9VertexStream* stream_ = nullptr;
  CShader* shader_ = nullptr;
  std::vector<S_EFFECT_BATCH> batches_;
  S_EFFECT_DL_FRAME frame_;
};

TEST_F(EffectDefaultMaterialTest, BeginReplacesTheMaterialDrawnBeforeByTheEffectDefault) {
  // A material of three entries with other modes, as a model would leave it.
  ModelMaterial previous;
  previous.textureCount = 3;
  previous.usedCount = 2;
  previous.sphereMapStage = 1;
  for (ModelTextureEntry& entry : previous.textures) entry = {{7, 2, 3, 3, 1, 2}};
  ASSERT_TRUE(shader_->SetMaterial(previous, nullptr, 0));
  S_EFFECT_BATCH batch;
  batch.word0 = PackEffectBatchWord0(4, 1, 0, 0, 4);
  batches_ = {batch};
  ASSERT_TRUE(DrawBatches());

  const ModelMaterial& m = shader_->GetStageList();
  uint32_t words[sizeof(ModelMaterial) / 4] = {};
  std::memcpy(words, &m, sizeof words);
  EXPECT_EQ(words[0], 0x10001u);
  EXPECT_EQ(words[1], 0xFFFFu);
  EXPECT_EQ(words[2], 0u);
  EXPECT_EQ(words[3], 0x10001u);
  EXPECT_EQ(words[4], 0x40004u);
  for (uint32_t w = 5; w < sizeof words / 4; ++w) EXPECT_EQ(words[w], 0u) << "word " << w;
  EXPECT_EQ(shader_->GetTextureContext(), nullptr);
}

TEST_F(EffectDefaultMaterialTest, EveryDrawOfAFrameKeepsTheBatchTextureOnStageZero) {
  // A plain number, then the two-pass distorting number, whose second pass commits again
  // between its draws; none of the batches names a texture list, so each draws with white.
  S_EFFECT_BATCH plain;
  plain.word0 = PackEffectBatchWord0(4, 1, 0, 0, 4);
  S_EFFECT_BATCH distorting = plain;
  distorting.stateNumber = 24;
  batches_ = {plain, distorting, distorting};
  const size_t mark = Log().Mark();
  ASSERT_TRUE(DrawBatches());
  uint64_t stageZero = 0;
  std::vector<uint64_t> atDraw;
  for (const gfx9::Call& c : Log().CallsSince(mark)) {
    if (c.op == gfx9::Op::kSetTexture && c.Arg(0) == 0) stageZero = c.Arg(1);
    if (c.op == gfx9::Op::kDrawPrimitive) atDraw.push_back(stageZero);
  }
  ASSERT_EQ(atDraw.size(), 5u) << Log().Dump(mark);
  EXPECT_NE(atDraw[0], 0u) << Log().Dump(mark);
  EXPECT_EQ(atDraw, std::vector<uint64_t>(5, atDraw[0])) << Log().Dump(mark);
}

}  // namespace
}  // namespace obgl
