// The sampling vertex shaders: creation by bank and slot, their constants and the clamp of
// their offsets.
#include "engine/posteffect/post_effect_vertex_shader.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "fixtures/gfx/post_effect_file_builder.h"
#include "tests/engine/posteffect/post_effect_test_support.h"

namespace obgl::testing {
namespace {

// Creates sampling vertex shaders directly from a built program, then reads the constants they
// upload from the recorded device state. The banks are shared by the calls of a test: a built-in
// slot returns the shader already there with one more reference, and the entry empties with its
// last release. Shaders therefore go first, then the banks in TearDown, and only then is the pool
// expected to be empty.
class PostEffectVertexShaderTest : public PostEffectDeviceTest {
 protected:
  void SetUp() override {
    PostEffectDeviceTest::SetUp();
    ASSERT_TRUE(banks_.CreateQuad(device_));
  }
  void TearDown() override {
    banks_.Release();
    EXPECT_EQ(pool_.GetUsedSize(), 0u);
    PostEffectDeviceTest::TearDown();
  }
  CPostEffectVertexShader* Make(uint32_t kind, uint32_t slot, const std::vector<uint32_t>& code) {
    // The size goes in as bytes, four for each word of the program.
    return CreatePostEffectVertexShader(banks_, kind, slot, code.data(), code.size() * 4, device_,
                                        &pool_);
  }
  S_POST_EFFECT_VS_BANKS banks_;
};

TEST_F(PostEffectVertexShaderTest, SlotsSelectBankEntriesByKindAndOtherSlotsYieldNone) {
  const std::vector<uint32_t> code = fixtures::PostEffectSamplingVertexProgram(1);
  CPostEffectVertexShader* a = Make(4, 1, code);
  CPostEffectVertexShader* b = Make(4, 1, code);
  CPostEffectVertexShader* c = Make(0, 1, code);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->GetRefCount(), 2);
  // Kind 4 is kept in bank A and kind 0 in bank B, so the same slot and code still give two
  // shaders.
  EXPECT_NE(c, a);
  EXPECT_EQ(banks_.bankB[1], c);
  EXPECT_EQ(a->SamplerId(), 1u);
  EXPECT_EQ(a->OffsetRegisters(), 2u);
  // The user slot is not shared: each call makes a new shader, even for identical code.
  CPostEffectVertexShader* user1 = Make(4, kPostEffectUserSlot, code);
  CPostEffectVertexShader* user2 = Make(4, kPostEffectUserSlot, code);
  ASSERT_NE(user1, nullptr);
  EXPECT_NE(user1, user2);
  EXPECT_EQ(user1->SamplerId(), kPostEffectUserSlot);
  EXPECT_EQ(Make(4, 9, code), nullptr);
  EXPECT_EQ(Make(4, 255, code), nullptr);
  EXPECT_EQ(Make(5, 0, code), nullptr);
  // a and b are one shader with two references, so both releases are needed before its bank entry
  // becomes null.
  for (CPostEffectVertexShader* s : {a, b, c, user1, user2}) s->Release();
  EXPECT_EQ(banks_.bankA[1], nullptr);
}

TEST_F(PostEffectVertexShaderTest, ConstantsCarryTheHalfPixelTheWindowAndClampedOffsets) {
  const std::vector<uint32_t> code = fixtures::PostEffectSamplingVertexProgram(1);
  CPostEffectVertexShader* shader = Make(4, 1, code);
  ASSERT_NE(shader, nullptr);
  shader->Apply(device_);
  // Without offsets the two registers go up as zeros.
  shader->SetConstants(device_);
  // Clip space is 2 units wide, so on a 640 x 480 target a pixel measures 1/320 by 1/240, and half
  // of that is the shift expected here.
  EXPECT_EQ(State().vs_constants.f[0],
            (std::array<float, 4>{-0.5f / 320, -0.5f / 240, 0.0f, 0.0f}));
  // With no rectangle set, the window is the whole texture: scale 1, 1 and origin 0, 0.
  EXPECT_EQ(State().vs_constants.f[1], (std::array<float, 4>{1, 1, 0, 0}));
  EXPECT_EQ(State().vs_constants.f[2], (std::array<float, 4>{}));
  EXPECT_EQ(State().vs_constants.f[3], (std::array<float, 4>{}));
  // Five entries for two registers: the first two are kept and nothing past them written.
  const S_POST_EFFECT_FLOAT4 offsets[5] = {
      {1, 2, 3, 4}, {5, 6, 7, 8}, {9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}};
  shader->SetOffsets(offsets, 5);
  const float rect[4] = {0.25f, 0.5f, 0.75f, 1.0f};
  shader->SetTexParam(rect);
  shader->SetConstants(device_);
  // The rectangle is left, top, right, bottom and goes up as size, then origin: 0.75 - 0.25 = 0.5
  // and 1.0 - 0.5 = 0.5, followed by 0.25 and 0.5.
  EXPECT_EQ(State().vs_constants.f[1], (std::array<float, 4>{0.5f, 0.5f, 0.25f, 0.5f}));
  EXPECT_EQ(State().vs_constants.f[3], (std::array<float, 4>{5, 6, 7, 8}));
  // Offsets start at register 2, so two of them fill 2 and 3. Register 4 is where a third would
  // land, and it must stay zero.
  EXPECT_EQ(State().vs_constants.f[4], (std::array<float, 4>{}));
  // The quad goes in as stream 0 with its 24-byte stride.
  EXPECT_EQ(State().streams[0].stride, 24u);
  // The shader is unbound before its release, so the device is not left with it as the current
  // one.
  device_->SetVertexShader(nullptr);
  shader->Release();
}

}  // namespace
}  // namespace obgl::testing
