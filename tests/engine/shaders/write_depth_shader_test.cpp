// The depth form of the waving shader: its alpha word follows the device's alpha states at
// the pass count, textures are bound only for the alpha technique, and its commit keeps the
// waving work.
#include "engine/shaders/write_depth_shader_template.h"

#include <gtest/gtest.h>

#include "engine/shaders/waving_animation_depth_shader.h"
#include "tests/engine/shaders/map/scenery_shader_fixture.h"

namespace obgl {
namespace {

using fixtures::kDiffuseUsage;
using testing::SceneryMaterial;

// Draws a waving depth shader with one textured material and reads back the technique, the
// sampler, the parameter blocks and the device log. The technique is picked during the draw from
// the device's alpha blend and alpha test states, so a test sets both before drawing. A second,
// wider shader class serves only to show how the init step reacts to a longer parameter table.
// Each shader made here is owned by the test, which releases it at the end.
constexpr int32_t kOpaqueDepth = 0, kAlphaDepth = 1;

// A waving class whose table reaches parameter 8, the one the depth form sets.
constexpr S_SHADER_PARAM_ENTRY kDepthScaleParam[] = {
    {"wdScale", kParamVertex, ShaderParamType::Vector, 0}};
// The one extra entry follows the waving table's own waving_slot::kCount parameters, so it takes
// the slot with exactly that index.
const S_SHADER_PARAM_DESC kWideWavingDescription{WavingParamDescription(), waving_slot::kCount, 1,
                                                 kDepthScaleParam};
class WideWavingShader : public CWavingAnimationShader {
 public:
  using CWavingAnimationShader::CWavingAnimationShader;
  // This static hides the one in the base class. It is no virtual override, so only code that
  // names this class, as a template does through its argument, gets the wide table.
  static const S_SHADER_PARAM_DESC* OwnParamDescription() { return &kWideWavingDescription; }
};
class WideWavingDepthShader : public CWriteDepthShaderTemplate<WideWavingShader, 2> {
 public:
  using CWriteDepthShaderTemplate::CWriteDepthShaderTemplate;
};

class WriteDepthShaderTest : public testing::SceneryShaderTest {
 protected:
  // Returns null when Make fails, so callers assert on the result. A failed SetMaterial is
  // recorded but still returns the shader.
  CShader* MakeDepth() {
    CShader* shader =
        Make<CWavingAnimationDepthShader>(fixtures::WavingAnimationDepthShaderLibrary());
    // Texture 2 is the one the alpha test later expects on sampler 0.
    const ModelMaterial material = SceneryMaterial({{2, 0, kDiffuseUsage, kDiffuseUsage}});
    if (shader) {
      EXPECT_TRUE(shader->SetMaterial(material, textures_, 0));
    }
    return shader;
  }
};

TEST_F(WriteDepthShaderTest, NoTextureIsBoundWhileNeitherAlphaBlendingNorTestingIsOn) {
  CShader* shader = MakeDepth();
  ASSERT_NE(shader, nullptr);
  EXPECT_NE(shader->GetFlags() & shader_flag::kDepthPass, 0u);
  device_->SetAlphaBlendEnable(0, false);
  device_->SetAlphaTestEnable(false);
  // The mark is taken after the material and states are set, so the count covers the draw alone.
  const size_t mark = Log().Mark();
  Draw(*shader);
  EXPECT_EQ(shader->GetTechnique(), kOpaqueDepth);
  EXPECT_EQ(Log().CountSince(mark, gfx9::Op::kSetTexture), 0u) << Log().Dump(mark);
  shader->Release();
}

TEST_F(WriteDepthShaderTest, AlphaTestingOrBlendingAtThePassCountTakesTheTexturedAlphaTechnique) {
  // Exactly one of the two states is on in each round: testing when blend is false, blending when
  // it is true. Either alone must be enough.
  for (const bool blend : {false, true}) {
    CShader* shader = MakeDepth();
    ASSERT_NE(shader, nullptr);
    device_->SetAlphaBlendEnable(0, blend);
    device_->SetAlphaTestEnable(!blend);
    Draw(*shader);
    EXPECT_EQ(shader->GetTechnique(), kAlphaDepth) << blend;
    // Starts as true so that the false expected below can only come from the call.
    bool unchanged = true;
    EXPECT_EQ(shader->GetSamplerTexture(0, &unchanged), Texture(2)) << blend;
    EXPECT_FALSE(unchanged);
    // Both off again: the next pass count asks for the opaque technique.
    device_->SetAlphaBlendEnable(0, false);
    device_->SetAlphaTestEnable(false);
    Draw(*shader);
    EXPECT_EQ(shader->GetTechnique(), kOpaqueDepth) << blend;
    shader->Release();
  }
}

TEST_F(WriteDepthShaderTest, TheCommitKeepsTheWavingPhaseAndParameters) {
  CShader* shader = MakeDepth();
  ASSERT_NE(shader, nullptr);
  // Set before the draw, because the commit reads the timer there. Its x of 2.5 has to arrive both
  // in the shader's own block and in the separate waving block.
  manager_->Builtin(BuiltinBlock::PerDraw)->SetVector(draw_slot::vTimer, Vector4{2.5f, 0, 3600, 0});
  Draw(*shader);
  const float* tatt = shader->GetOwnBlock()->Slot(waving_slot::waTatt).value.f;
  EXPECT_FLOAT_EQ(tatt[0], 2.5f);
  EXPECT_FLOAT_EQ(tatt[2], 0.005f);
  const auto* waving = static_cast<CWavingAnimationShader*>(shader);
  EXPECT_FLOAT_EQ(waving->GetWavingBlock()->Slot(waving_block_slot::waPhs).value.f[0], 2.5f);
  shader->Release();
}

TEST_F(WriteDepthShaderTest, InitSetsParameter8OnlyWhenTheClassTableHasIt) {
  CShader* narrow = MakeDepth();
  ASSERT_NE(narrow, nullptr);
  // With no slot past the waving ones, init has nowhere to put the scale and must still succeed.
  EXPECT_EQ(narrow->GetOwnBlock()->SlotCount(), waving_slot::kCount);
  narrow->Release();
  CShader* wide = Make<WideWavingDepthShader>(fixtures::WavingAnimationDepthShaderLibrary());
  ASSERT_NE(wide, nullptr);
  EXPECT_FLOAT_EQ(wide->GetOwnBlock()->Slot(kDepthScaleSlot).value.f[0], kDepthScale);
  wide->Release();
}

TEST_F(WriteDepthShaderTest, KeysMatchTheWavingWordsAndTheAlphaWordAsBooleans) {
  CShader* shader = MakeDepth();
  ASSERT_NE(shader, nullptr);
  struct Case {
    std::initializer_list<int32_t> candidate, request;
    bool usable;
  };
  // In the third word 3 serves a request for 1, as both are nonzero, but 0 does not. In the second
  // word 5 serves 1. In the first word 1 is refused for 2.
  const Case cases[] = {{{2, 0, 3}, {2, 0, 1}, true},
                        {{2, 0, 0}, {2, 0, 1}, false},
                        {{2, 5, 0}, {2, 1, 0}, true},
                        {{1, 0, 0}, {2, 0, 0}, false}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::vector<uint8_t> candidate = fixtures::TechniqueKey(cases[i].candidate);
    std::vector<uint8_t> request = fixtures::TechniqueKey(cases[i].request);
    EXPECT_EQ(shader->IsTechniqueUsable(candidate.data(), request.data()), cases[i].usable)
        << "case " << i;
  }
  shader->Release();
}

}  // namespace
}  // namespace obgl
