// The second fur shader: pass 0 and the shells, the layer fraction with and without equal
// intervals, the material colours each shell writes and EndPasses restores, the pore
// matrix and a technique that never changes in a library of several.
#include "engine/shaders/model/fur_layer_shader.h"

#include <gtest/gtest.h>

#include <cmath>

#include "fixtures/shader/model_shader_libraries_fur.h"
#include "tests/engine/shaders/shader_fixture.h"

namespace obgl {
namespace {

// Reads the manager's built-in material block, which the shells write into, and returns the four
// floats as a copy. A value taken here therefore stays as it was when later passes or EndPasses
// change the slot.
Vector4 FurMaterialValue(const CShaderStateManager& manager, uint32_t slot) {
  const float* f = manager.Builtin(BuiltinBlock::Material)->Slot(slot).value.f;
  return Vector4{f[0], f[1], f[2], f[3]};
}

// Each test builds its own shader, sets parameters and material on it, draws and then releases it.
// The material lives in the manager and not in the shader, so a test that has drawn shells calls
// EndPasses before Release.
class FurLayerShaderTest : public testing::ShaderTest {
 protected:
  // Makes one technique per entry of poreKeys, the entry being that technique's pore switch. The
  // result is nullptr if the stream does not open, and otherwise the caller holds the one
  // reference and must Release it. The cast is unchecked, so it relies on CreateFurLayerShader
  // making this class.
  CFurLayerShader* MakeLayered(std::initializer_list<int32_t> poreKeys = {0}) {
    bytes_ = fixtures::WriteShaderLibrary(fixtures::FurLayerShaderLibrary(poreKeys));
    CByteArrayInputStream stream;
    if (!stream.Open(bytes_.data(), 0, static_cast<uint32_t>(bytes_.size()))) return nullptr;
    return static_cast<CFurLayerShader*>(CreateFurLayerShader(stream, Args(), &heap_));
  }
  // A fatal assertion in a void helper leaves just the helper. The test body goes on after a
  // refused name, with the failure already recorded.
  void SetInt(CShader& shader, const char* name, int32_t value) {
    ASSERT_TRUE(shader.SetParamByName(name, ShaderParamType::Int, 1, &value));
  }
  void SetFloats(CShader& shader, const char* name, ShaderParamType type, const float* v) {
    ASSERT_TRUE(shader.SetParamByName(name, type, 1, v));
  }
  void SetMaterial(uint32_t slot, const Vector4& v) {
    manager_->Builtin(BuiltinBlock::Material)->SetVector(slot, v);
  }
  // Begin and pass 0, then the given shells, each committed; EndPasses is left to the test.
  void DrawShells(CFurLayerShader& shader, std::initializer_list<int32_t> shells) {
    ASSERT_TRUE(shader.Begin());
    // The count is a ceiling and not the real number of passes. A draw ends when BeginPass returns
    // false.
    EXPECT_EQ(shader.GetPassCount(), 0xFFFFu);
    ASSERT_TRUE(shader.BeginPass(0));
    shader.CommitChanges();
    shader.EndPass();
    for (int32_t i : shells) {
      ASSERT_TRUE(shader.BeginPass(i)) << i;
      shader.CommitChanges();
      shader.EndPass();
    }
  }
};

TEST_F(FurLayerShaderTest, PassZeroDrawsTheBaseAndEveryShellTheSecondProgramPass) {
  CFurLayerShader* shader = MakeLayered();
  ASSERT_NE(shader, nullptr);
  EXPECT_TRUE(shader->IsLayered());
  EXPECT_TRUE(shader->GetFlags() & shader_flag::kMultiPass);
  ASSERT_TRUE(shader->Begin());
  shader->GetPassCount();
  // The default is twelve shells, so indices 0 to 12 succeed, 13 passes with the base, and index
  // 13 is the first one refused.
  for (int32_t i = 0; i <= 12; ++i) {
    ASSERT_TRUE(shader->BeginPass(i)) << i;
    EXPECT_EQ(manager_->PixelProgram(), shader->GetPixelProgram(i == 0 ? 0 : 1)) << i;
    EXPECT_EQ(shader->GetLayer(), i);
    shader->EndPass();
  }
  EXPECT_FALSE(shader->BeginPass(13));
  shader->EndPasses();
  shader->Release();
}

TEST_F(FurLayerShaderTest, TheLayerFractionSetsTheColoursAndTheShellExtent) {
  struct Case {
    const char* what;
    int32_t equalIntervals;
    float roc[2];
    // Pass 6 of 12 lies at 6 / 12 = 0.5. Equal intervals keep that value, while the spaced layout
    // raises it to the power 0.6 and gets about 0.65975.
    float c;  // the layer fraction of pass 6 of 12
    // The exponent is exp(5.5 * x * x) with x from "RoC". For 0.44 it is about 2.900, which turns
    // 0.65975 into 0.2993 and 0.5 into 0.1339. For 0 it is 1, so h equals c.
    float h;  // the colour curve at c
  };
  // The long exponent is the float 0.6f widened to double. Writing 0.6 here would use a slightly
  // different power than single precision holds.
  const float spaced = static_cast<float>(std::pow(0.5, 0.6000000238418579));
  const Case cases[] = {
      {"spaced", 0, {0.44f, 0}, spaced, std::pow(spaced, std::exp(5.5f * 0.44f * 0.44f))},
      {"equal intervals", 1, {0.44f, 0}, 0.5f, std::pow(0.5f, std::exp(5.5f * 0.44f * 0.44f))},
      {"flat curves", 0, {0, 0}, spaced, spaced},
  };
  EXPECT_NEAR(spaced, 0.65975f, 1e-5f);
  for (const Case& c : cases) {
    CFurLayerShader* shader = MakeLayered();
    ASSERT_NE(shader, nullptr);
    SetInt(*shader, "bEqInt", c.equalIntervals);
    SetFloats(*shader, "RoC", ShaderParamType::Float2, c.roc);
    SetMaterial(material_slot::cSpec, Vector4{1, 0.5f, 0.25f, 0.75f});
    // Shells 1 to 5 are skipped on purpose. Each shell multiplies the specular colour again, so
    // drawing them would leave more than the one factor 1 - c checked below.
    DrawShells(*shader, {6});
    EXPECT_FLOAT_EQ(shader->GetLayerFraction(), c.c) << c.what;
    const Vector4 diffuse = FurMaterialValue(*manager_, material_slot::cDiff);
    // furRt (0, 0, 0, 48 / 255) to furEnd (1, 1, 1, 1).
    EXPECT_FLOAT_EQ(diffuse.x, c.c) << c.what;
    // Red follows c itself, but alpha is blended with h. In the spaced case that gives 0.7007 *
    // 0.18824 + 0.2993, about 0.4312.
    EXPECT_NEAR(diffuse.w, (1 - c.h) * (48.0f / 255) + c.h, 1e-6f) << c.what;
    const Vector4 ambient = FurMaterialValue(*manager_, material_slot::cAmb);
    EXPECT_EQ(std::memcmp(&ambient, &diffuse, sizeof ambient), 0) << c.what;
    // "RoC" y = 0: the specular factor 1 - c.
    const Vector4 specular = FurMaterialValue(*manager_, material_slot::cSpec);
    // For the spaced case x becomes about 0.3402 and y half of that. The w component keeps its
    // 0.75, so the factor reaches the colour but not the fourth value.
    EXPECT_NEAR(specular.x, 1 - c.c, 1e-6f) << c.what;
    EXPECT_NEAR(specular.y, 0.5f * (1 - c.c), 1e-6f) << c.what;
    EXPECT_FLOAT_EQ(specular.w, 0.75f) << c.what;
    const float* fur = shader->GetOwnBlock()->Slot(fur_layer_slot::vFur).value.f;
    EXPECT_FLOAT_EQ(fur[0], c.c) << c.what;
    EXPECT_FLOAT_EQ(fur[1], 1.0f) << c.what;
    shader->EndPasses();
    shader->Release();
  }
}

TEST_F(FurLayerShaderTest, TheSpecularFactorsOfTheShellsMultiplyUntilEndPassesRestores) {
  CFurLayerShader* shader = MakeLayered();
  ASSERT_NE(shader, nullptr);
  SetInt(*shader, "nLayer", 4);
  SetInt(*shader, "bEqInt", 1);
  // With both values 0 the colour curve is straight and the specular factor of a shell is plainly
  // 1 minus its fraction.
  const float flat[2] = {0, 0};
  SetFloats(*shader, "RoC", ShaderParamType::Float2, flat);
  const Vector4 diffuse{0.1f, 0.2f, 0.3f, 0.4f}, ambient{0.5f, 0.6f, 0.7f, 0.8f},
      specular{1, 1, 1, 0.5f};
  SetMaterial(material_slot::cDiff, diffuse);
  SetMaterial(material_slot::cAmb, ambient);
  SetMaterial(material_slot::cSpec, specular);
  DrawShells(*shader, {1, 2, 3, 4});
  EXPECT_FALSE(shader->BeginPass(5));
  // (1 - 1/4)(1 - 2/4)(1 - 3/4)(1 - 1)
  EXPECT_FLOAT_EQ(FurMaterialValue(*manager_, material_slot::cSpec).x, 0.0f);
  // The specular product has reached 0 by now, so the old colour cannot be computed back from it.
  // It has to come from a saved copy, which is why the comparisons below are bit for bit.
  shader->EndPasses();
  const Vector4 restored[] = {FurMaterialValue(*manager_, material_slot::cDiff),
                              FurMaterialValue(*manager_, material_slot::cAmb),
                              FurMaterialValue(*manager_, material_slot::cSpec)};
  EXPECT_EQ(std::memcmp(&restored[0], &diffuse, 16), 0);
  EXPECT_EQ(std::memcmp(&restored[1], &ambient, 16), 0);
  EXPECT_EQ(std::memcmp(&restored[2], &specular, 16), 0);
  shader->Release();
}

TEST_F(FurLayerShaderTest, WithoutLayersOnlyPassZeroRunsAndNothingIsRestored) {
  CFurLayerShader* shader = MakeLayered();
  ASSERT_NE(shader, nullptr);
  SetInt(*shader, "nLayer", 0);
  DrawShells(*shader, {});
  EXPECT_FALSE(shader->BeginPass(1));
  // Written between the draw and EndPasses. If EndPasses restored anything without shells, it
  // would overwrite this value with the earlier material.
  const Vector4 other{0.25f, 0.25f, 0.25f, 1};
  SetMaterial(material_slot::cDiff, other);
  shader->EndPasses();
  const Vector4 after = FurMaterialValue(*manager_, material_slot::cDiff);
  EXPECT_EQ(std::memcmp(&after, &other, 16), 0);
  shader->Release();
}

TEST_F(FurLayerShaderTest, APassZeroThatFailsLeavesTheMaterialAlone) {
  CFurLayerShader* shader = MakeLayered();
  ASSERT_NE(shader, nullptr);
  const Vector4 before{0.25f, 0.5f, 0.75f, 1};
  SetMaterial(material_slot::cDiff, before);
  ASSERT_TRUE(shader->Begin());
  shader->GetPassCount();
  // The index -1 provokes the failure, so no pass has begun when EndPasses runs and the material
  // must keep its exact bits.
  EXPECT_FALSE(shader->BeginPass(-1));
  shader->EndPasses();
  const Vector4 after = FurMaterialValue(*manager_, material_slot::cDiff);
  EXPECT_EQ(std::memcmp(&after, &before, 16), 0);
  shader->Release();
}

// The expected rows combine scale (2, 3), a rotation of 90 degrees and the translation: (2 cos, -2
// sin, 0.5) is (0, -2, 0.5) and (3 sin, 3 cos, 0.25) is (3, 0, 0.25). The tolerance absorbs a
// cosine that is not exactly 0 in floating point.
TEST_F(FurLayerShaderTest, ThePoreMatrixFollowsItsInputsOnlyUnderThePoreSwitch) {
  struct Case {
    const char* what;
    int32_t technique;  // pore switch of the library's one technique
    bool request;       // the requested pore switch
    float rows[2][3];
  };
  const Case cases[] = {
      {"pore on", 1, true, {{0, -2, 0.5f}, {3, 0, 0.25f}}},
      {"pore requested off", 1, false, {{0, 0, 0}, {0, 0, 0}}},
      {"pore off keeps the identity", 0, false, {{1, 0, 0}, {0, 1, 0}}},
  };
  for (const Case& c : cases) {
    CFurLayerShader* shader = MakeLayered({c.technique});
    ASSERT_NE(shader, nullptr);
    shader->RequestPoreSwitch(c.request);
    const float scaleRotation[3] = {2, 3, 90};
    const float translation[2] = {0.5f, 0.25f};
    SetFloats(*shader, "PoreIndSR", ShaderParamType::Float3, scaleRotation);
    SetFloats(*shader, "PoreIndT", ShaderParamType::Float2, translation);
    DrawShells(*shader, {});
    // The switch reports what the technique in use has and not what was requested, so it stays on
    // in the case that requests it off and gets zero rows.
    EXPECT_EQ(shader->GetPoreSwitch(), c.technique != 0) << c.what;
    const auto& m = shader->GetPoreMatrix();
    for (int r = 0; r < 2; ++r)
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(m[r][k], c.rows[r][k], 1e-6f) << c.what << r << k;
    shader->EndPasses();
    shader->Release();
  }
}

TEST_F(FurLayerShaderTest, ALibraryOfTwoTechniquesNeverChangesTechnique) {
  CFurLayerShader* shader = MakeLayered({0, 1});
  ASSERT_NE(shader, nullptr);
  EXPECT_EQ(shader->GetTechnique(), 0);
  // The second technique would satisfy this request, yet the draw stays on technique 0.
  shader->RequestPoreSwitch(true);
  DrawShells(*shader, {1});
  EXPECT_EQ(shader->GetTechnique(), 0);
  EXPECT_FALSE(shader->GetPoreSwitch());
  shader->EndPasses();
  // An explicit SetTechnique does change it, and the opposite request then fails to move the
  // shader back to technique 0.
  ASSERT_TRUE(shader->SetTechnique(1));
  shader->RequestPoreSwitch(false);
  DrawShells(*shader, {1});
  EXPECT_EQ(shader->GetTechnique(), 1);
  shader->EndPasses();
  shader->Release();
}

TEST_F(FurLayerShaderTest, AOneTechniqueLibraryRefusesAPoreRequestItCannotMeet) {
  CFurLayerShader* shader = MakeLayered({0});
  ASSERT_NE(shader, nullptr);
  shader->RequestPoreSwitch(true);
  DrawShells(*shader, {});
  EXPECT_EQ(shader->GetTechnique(), 0);
  // The request goes back to what the technique in use has.
  EXPECT_EQ(shader->RequestedKeyWord(fur_layer_key::kPore), 0);
  shader->EndPasses();
  shader->Release();
}

}  // namespace
}  // namespace obgl
