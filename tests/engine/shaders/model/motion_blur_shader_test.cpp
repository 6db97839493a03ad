// The motion-blur shader on the recording device: the sample count as its technique key, the
// blended pass that leaves the device's blending as it found it, the source texture at stage
// 0, and the previous matrices in their vertex registers.
#include "engine/shaders/model/motion_blur_shader.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/gfx/texture.h"
#include "engine/scene/camera.h"
#include "fixtures/shader/model_shader_libraries_motion_blur.h"
#include "tests/engine/shaders/shader_fixture.h"

namespace obgl {
namespace {

using gfx9::D3DRENDERSTATETYPE;
using namespace motion_blur_slot;

class MotionBlurShaderTest : public testing::ShaderTest {
 protected:
  void SetUp() override {
    ShaderTest::SetUp();
    shader_ = static_cast<CMotionBlurShader*>(
        Make<CMotionBlurShader>(fixtures::MotionBlurShaderLibrary()));
    ASSERT_NE(shader_, nullptr);
  }
  void TearDown() override {
    if (shader_) shader_->Release();
    device_->UnbindAll();
    ShaderTest::TearDown();
  }
  // The draw loop around one draw call.
  void Draw() {
    ASSERT_TRUE(shader_->Begin());
    ASSERT_EQ(shader_->GetPassCount(), 1u);
    ASSERT_TRUE(shader_->BeginPass(0));
    shader_->CommitChanges();
    duringPass_ = {device_->GetAlphaBlendEnable(0), device_->GetBlendMode()};
    shader_->EndPass();
    shader_->EndPasses();
  }
  const float* VertexRegister(uint32_t index) { return State().vs_constants.f[index].data(); }
  const S_SHADER_PARAM_SLOT& PrevL2W() { return shader_->GetOwnBlock()->Slot(kPrevL2W); }

  CMotionBlurShader* shader_ = nullptr;
  std::pair<bool, uint32_t> duringPass_;
};

TEST_F(MotionBlurShaderTest, SampleCountsAreClampedToOneToEight) {
  struct Case {
    int32_t asked, requested;
  };
  for (const Case& c :
       {Case{0, 1}, Case{1, 1}, Case{-5, 1}, Case{4, 4}, Case{8, 8}, Case{9, 8}, Case{1000, 8}}) {
    shader_->SetSampleCount(c.asked);
    EXPECT_EQ(shader_->RequestedKeyWord(motion_blur_key::kSampleCount), c.requested) << c.asked;
  }
}

TEST_F(MotionBlurShaderTest, TheSampleCountChoosesTheTechniqueAtTheCommit) {
  EXPECT_EQ(shader_->GetSampleCount(), 1);
  shader_->SetSampleCount(9);
  EXPECT_TRUE(shader_->GetFlags() & shader_flag::kChooseTechnique);
  EXPECT_EQ(shader_->GetSampleCount(), 1);  // the current key until the commit
  Draw();
  EXPECT_EQ(shader_->GetTechnique(), 2);
  EXPECT_EQ(shader_->GetSampleCount(), 8);
  // An unchanged count raises nothing.
  shader_->SetSampleCount(8);
  EXPECT_FALSE(shader_->GetFlags() & shader_flag::kChooseTechnique);
}

TEST_F(MotionBlurShaderTest, TheDrawBlendsAndLeavesBlendingAsItWas) {
  struct Case {
    bool blending;
    uint32_t word;
  };
  for (const Case& c : {Case{false, 0x554400}, Case{true, 0x554400}, Case{true, 0x661100}}) {
    device_->SetAlphaBlendEnable(0, c.blending);
    device_->SetBlendMode(c.word);
    Draw();
    EXPECT_TRUE(duringPass_.first);
    EXPECT_EQ(duringPass_.second, kMotionBlurBlendWord);
    EXPECT_EQ(device_->GetAlphaBlendEnable(0), c.blending) << c.word;
    EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_ALPHABLENDENABLE), c.blending ? 1u : 0u);
    EXPECT_EQ(device_->GetBlendMode(), c.word);
  }
}

TEST_F(MotionBlurShaderTest, TheSourceTextureIsBoundAtStageZeroWithItsSamplerForced) {
  CDX9Texture* source = device_->CreateTexture(4, 4, 1, 1, 0, 0);
  CDX9Texture* other = device_->CreateTexture(4, 4, 1, 1, 0, 0);
  ASSERT_NE(source, nullptr);
  ASSERT_NE(other, nullptr);
  source->Record().sampler.address = 0x0312;
  source->Record().sampler.filter = 0xFFFF;
  shader_->SetSourceTexture(source);
  EXPECT_EQ(source->GetRefCount(), 2);
  EXPECT_EQ(source->Record().sampler.address, 0x0300);
  EXPECT_EQ(source->Record().sampler.filter, 0xF011);
  // The pass count clears every stage; the commit binds the source alone.
  device_->SetTexture(5, &other->Record());
  Draw();
  EXPECT_EQ(State().textures[0], source->Record().texture);
  EXPECT_EQ(State().textures[5], nullptr);
  // A null source unbinds stage 0 and gives the reference back.
  shader_->SetSourceTexture(nullptr);
  EXPECT_EQ(source->GetRefCount(), 1);
  Draw();
  EXPECT_EQ(State().textures[0], nullptr);
  shader_->SetSourceTexture(source);  // held until the shader goes
  shader_->Release();
  shader_ = nullptr;
  EXPECT_EQ(source->GetRefCount(), 1);
  device_->UnbindAll();
  source->Release();
  other->Release();
}

TEST_F(MotionBlurShaderTest, ASmallerPaletteKeepsTheWiderPendingRangeUntilTheUpload) {
  std::vector<Vector4> ten(30);
  for (size_t i = 0; i < ten.size(); ++i) ten[i] = {float(i), 1, 2, 3};
  shader_->SetPrevLocalToWorld(ten.data(), 10);
  EXPECT_EQ(PrevL2W().firstChanged, 0);
  EXPECT_EQ(PrevL2W().changedCount, 30);
  // Exactly five matrices: the upload must not read past them.
  std::vector<Vector4> five(15);
  for (size_t i = 0; i < five.size(); ++i) five[i] = {100.0f + float(i), 4, 5, 6};
  shader_->SetPrevLocalToWorld(five.data(), 5);
  EXPECT_EQ(PrevL2W().value.array.data, five.data());
  EXPECT_EQ(PrevL2W().changedCount, 30);
  EXPECT_TRUE(shader_->GetOwnBlock()->ChangeMask() & 1);
  Draw();
  EXPECT_EQ(PrevL2W().changedCount, 0);
  EXPECT_EQ(VertexRegister(fixtures::kMotionBlurPrevL2WRegister)[0], 100.0f);
  EXPECT_EQ(VertexRegister(fixtures::kMotionBlurPrevL2WRegister + 14)[0], 114.0f);
  // After the upload the range is the new count's alone.
  shader_->SetPrevLocalToWorld(five.data(), 2);
  EXPECT_EQ(PrevL2W().changedCount, 6);
}

TEST_F(MotionBlurShaderTest, ViewMatricesReachTheirRegisters) {
  S_CAMERA current, previous;
  for (int i = 0; i < 16; ++i) {
    current.viewMatrix.m[i / 4][i % 4] = 10.0f + float(i);
    previous.viewMatrix.m[i / 4][i % 4] = 30.0f + float(i);
    previous.viewProjectionMatrix.m[i / 4][i % 4] = 50.0f + float(i);
  }
  shader_->SetViewMatrices(current, previous);
  const uint64_t changed = shader_->GetOwnBlock()->ChangeMask();
  EXPECT_EQ(changed & 0xE, 0xEu);
  Draw();
  struct Case {
    uint16_t reg;
    const Matrix44* m;
  };
  for (const Case& c : {Case{fixtures::kMotionBlurPrevW2PRegister, &previous.viewProjectionMatrix},
                        Case{fixtures::kMotionBlurCurW2VRegister, &current.viewMatrix},
                        Case{fixtures::kMotionBlurPrevW2VRegister, &previous.viewMatrix}}) {
    // Matrices go to the registers transposed: register r holds column r.
    for (int r = 0; r < 4; ++r)
      for (int k = 0; k < 4; ++k)
        EXPECT_EQ(VertexRegister(c.reg + r)[k], c.m->m[k][r]) << c.reg << ' ' << r << ' ' << k;
  }
}

}  // namespace
}  // namespace obgl
