// The stage's light states on a shader: the light word by detail path with the light set's
// colours, the flat light, the light colours as parameters 0, 2, 3 and 4, and the forms that
// read the stage root and the published render options.
#include "game/map/stage/models/stage_shader_lights.h"

#include <gtest/gtest.h>

#include "engine/shaders/shader.h"
#include "engine/shaders/standard_shaders.h"
#include "game/map/stage/render_options.h"
#include "game/map/stage/stage_graphics_settings.h"
#include "game/map/stage/stage_root.h"
#include "tests/engine/shaders/shader_fixture.h"

namespace {

using obgl::material_slot::cAmb;
using obgl::material_slot::cDiff;
using obgl::material_slot::cSpec;

// The order of entries fixes the parameter index. "other" takes index 1, so lc0 stays at 0 while
// lc1, lc2 and lc3 land at 2, 3 and 4. Moving it would break the slots the tests read.
constexpr obgl::S_SHADER_PARAM_ENTRY kLightColourEntries[] = {
    {"lc0", obgl::kParamVertex, obgl::ShaderParamType::Float3, 0},
    {"other", obgl::kParamVertex, obgl::ShaderParamType::Float3, 0},
    {"lc1", obgl::kParamVertex, obgl::ShaderParamType::Float3, 0},
    {"lc2", obgl::kParamVertex, obgl::ShaderParamType::Float3, 0},
    {"lc3", obgl::kParamVertex, obgl::ShaderParamType::Float3, 0}};
constexpr obgl::S_SHADER_PARAM_DESC kLightColourDesc{nullptr, 0, 5, kLightColourEntries};

// A shader whose own block has room for the four light colours.
class LightColourShader : public obgl::CShader {
 public:
  using obgl::CShader::CShader;
  // The description has static storage, so the returned pointer stays valid for as long as any
  // shader uses it.
  static const obgl::S_SHADER_PARAM_DESC* OwnParamDescription() { return &kLightColourDesc; }

 protected:
  // Protected, so tests cannot delete the shader directly and must give it up through Release().
  ~LightColourShader() override = default;
};

// Every element of a set is distinct, so a mixed-up row or column shows: with base 0.2, row 1
// column 2 is 0.2 + 0.1 + 0.02 = 0.32.
S_STAGE_LIGHT_MATRIX TestLightSet(float base) {
  S_STAGE_LIGHT_MATRIX m{};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m.rows[r][c] = base + 0.1f * float(r) + 0.01f * float(c);
  return m;
}

// The light calls are made on a shader, but their effect is read back from the manager's colour
// source word and its built-in material block.
class StageShaderLightsTest : public obgl::testing::ShaderTest {
 protected:
  void SetUp() override {
    ShaderTest::SetUp();
    shader_ = Make<obgl::CStandardShader>(obgl::testing::MovLibrary());
    ASSERT_NE(shader_, nullptr);
  }
  void TearDown() override {
    // GoogleTest runs TearDown even after a fatal failure in SetUp, so the shader may still be
    // null here. The render options and stage root live outside the fixture and would otherwise
    // carry over into the next test.
    if (shader_) shader_->Release();
    ResetRenderOptionsForTest();
    DestroyStageRoot();
    ShaderTest::TearDown();
  }
  obgl::CShader& Shader() { return *shader_; }
  Vector4 Material(uint32_t slot) const {
    const float* f = manager_->Builtin(obgl::BuiltinBlock::Material)->Slot(slot).value.f;
    return Vector4{f[0], f[1], f[2], f[3]};
  }
  // Callers pair row 0 with the diffuse slot, row 1 with ambient and row 2 with specular.
  static void ExpectRow(const Vector4& v, const S_STAGE_LIGHT_MATRIX& m, int row) {
    EXPECT_FLOAT_EQ(v.x, m.rows[row][0]);
    EXPECT_FLOAT_EQ(v.y, m.rows[row][1]);
    EXPECT_FLOAT_EQ(v.z, m.rows[row][2]);
    EXPECT_FLOAT_EQ(v.w, m.rows[row][3]);
  }

  obgl::CShader* shader_ = nullptr;
};

TEST_F(StageShaderLightsTest, TheLightWordFollowsTheDetailPathAndTakesTheSetsColours) {
  const S_STAGE_LIGHT_MATRIX set = TestLightSet(0.2f);
  ApplyStageLightSet(Shader(), set, true);
  EXPECT_EQ(manager_->ColorSourceWord(), 273u);
  ExpectRow(Material(cDiff), set, 0);
  ExpectRow(Material(cAmb), set, 1);
  ExpectRow(Material(cSpec), set, 2);

  // The new base makes stale values visible: diffuse x must move from 0.2 to 0.5.
  const S_STAGE_LIGHT_MATRIX other = TestLightSet(0.5f);
  ApplyStageLightSet(Shader(), other, false);
  EXPECT_EQ(manager_->ColorSourceWord(), 17u);
  ExpectRow(Material(cDiff), other, 0);
  ExpectRow(Material(cAmb), other, 1);
  // The first call left 0.4 in this component, so reading zero shows that the old specular colour
  // does not survive the switch.
  EXPECT_EQ(Material(cSpec).x, 0.0f) << "the standard word takes no specular colour";

  ApplyStageFlatLight(Shader(), true);
  EXPECT_EQ(manager_->ColorSourceWord(), 2u);
  ApplyStageFlatLight(Shader(), false);
  EXPECT_EQ(manager_->ColorSourceWord(), 32u);
}

TEST_F(StageShaderLightsTest, TheLightColoursGoToParametersZeroTwoThreeAndFour) {
  obgl::CShader* shader = Make<LightColourShader>(obgl::testing::MovLibrary());
  ASSERT_NE(shader, nullptr);
  S_STAGE_SHADING_COLOURS colours{};
  // Steps of 0.25 are exact in a float, which allows EXPECT_EQ below; the third colour, for
  // instance, is 3, 3.25, 3.5.
  for (int i = 0; i < 4; ++i)
    for (int c = 0; c < 3; ++c) colours.rgb[i][c] = float(i + 1) + 0.25f * float(c);
  ApplyStageLightColours(*shader, colours);
  const obgl::CShaderParamBlock& own = *shader->GetOwnBlock();
  constexpr uint32_t kSlots[] = {0, 2, 3, 4};
  for (int i = 0; i < 4; ++i)
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(own.Slot(kSlots[i]).value.f[c], colours.rgb[i][c]) << "colour " << i;
  // The parameter between the first and second colours must stay untouched, which a plain run of
  // four consecutive writes would fail.
  EXPECT_EQ(own.Slot(1).value.f[0], 0.0f);
  shader->Release();
}

TEST_F(StageShaderLightsTest, TheRootFormsReadTheRootsSetsAndThePublishedOptions) {
  // This must come before SetUpStageRoot, while the word still has its initial zero.
  ApplyStageLightSetA(Shader());  // no root: nothing happens
  EXPECT_EQ(manager_->ColorSourceWord(), 0u);
  CStageRoot* root = SetUpStageRoot();
  ASSERT_NE(root, nullptr);
  // Different bases tell the two sets apart: ambient x is 0.4 in set A and 0.7 in set B.
  root->LightMatrixA() = TestLightSet(0.3f);
  root->LightMatrixB() = TestLightSet(0.6f);
  ApplyStageLightSetA(Shader());  // the defaults before any options are published
  EXPECT_EQ(manager_->ColorSourceWord(), 17u);
  ExpectRow(Material(cDiff), root->LightMatrixA(), 0);
  // Publishing the options switches the same root forms from word 17 to 273, so the order of these
  // steps matters.
  CreateRenderOptions();  // publishes the shader path
  ASSERT_EQ(CurrentStageGraphicsSettings().highDetail, 1);
  ApplyStageLightSetB(Shader());
  EXPECT_EQ(manager_->ColorSourceWord(), 273u);
  ExpectRow(Material(cAmb), root->LightMatrixB(), 1);
  // With the options published, the form without a flag gives the same word as passing true.
  ApplyStageFlatLight(Shader());
  EXPECT_EQ(manager_->ColorSourceWord(), 2u);

  obgl::CShader* coloured = Make<LightColourShader>(obgl::testing::MovLibrary());
  ASSERT_NE(coloured, nullptr);
  // Colour index 3 goes to parameter 4, so the value written at component 1 is read back from slot
  // 4, component 1.
  root->ShadingColours().rgb[3][1] = 0.75f;
  ApplyStageLightColours(*coloured);
  EXPECT_EQ(coloured->GetOwnBlock()->Slot(4).value.f[1], 0.75f);
  coloured->Release();
}

// Works on a local options object, so nothing is published and no fixture is needed. Several
// fields change name on the way: useShaders becomes highDetail, limitedDevice altFlag,
// postEffectType passFlag and otherGraphicsLevel optionValue.
TEST(StageGraphicsSettings, TheSwitchesComeFromTheRenderOptions) {
  CRenderOptions options;
  options.useShaders = 1;
  options.limitedDevice = 1;
  options.shadow = 0;
  options.postEffectType = 1;
  options.otherGraphicsLevel = 2;
  options.instancing = 0;
  const StageGraphicsSettings s = MakeStageGraphicsSettings(options);
  EXPECT_EQ(s.highDetail, 1);
  EXPECT_EQ(s.altFlag, 1);
  EXPECT_EQ(s.shadowFlag, 0);
  EXPECT_EQ(s.passFlag, 1);
  EXPECT_EQ(s.optionValue, 2);
  EXPECT_EQ(s.useInstancing, 0);
}

}  // namespace
