// The normal-map switch: which technique the bound material's normal-map entry (usage code 3)
// leaves in use, over the standard shader and the static-illumination shader.
#include "engine/shaders/normal_map_shader.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "engine/shaders/static_illumination_normal_map_shader.h"
#include "tests/engine/shaders/map/scenery_shader_fixture.h"

namespace obgl {
namespace {

using fixtures::kDiffuseUsage;
using fixtures::kNormalMapUsage;
using fixtures::TechniqueKey;
using testing::SceneryEntry;
using testing::SceneryMaterial;

// Techniques of the fixture library: plain, normal-mapped, kind-flag plain, kind-flag mapped.
constexpr int32_t kPlain = 0, kMapped = 1, kKindPlain = 2, kKindMapped = 3;

// Its factor is 0, so this entry alone does not ask for normal mapping.
constexpr SceneryEntry kDiffuse{0, 0, kDiffuseUsage, kDiffuseUsage};
// The factor and the second usage steer two separate choices: a non-zero factor asks for normal
// mapping, and a second usage of 2 asks for the kind-flag techniques. The default second usage
// leaves the kind flag clear.
constexpr SceneryEntry NormalMap(uint16_t factor, uint16_t second = kNormalMapUsage) {
  return SceneryEntry{1, factor, kNormalMapUsage, second};
}

// Drives a shader through material and draw, and judges it by the technique it ends up with.
// Shaders made here belong to the test, which must release them.
class NormalMapShaderTest : public testing::SceneryShaderTest {
 protected:
  CShader* MakeNormalMap(const fixtures::ShaderLibraryContent& content) {
    return Make<CNormalMapShader>(content);
  }
  // Draws `material` and answers the technique left in use.
  int32_t DrawWith(CShader& shader, const ModelMaterial& material) {
    // The material has to be set before the draw, and the technique is read only afterwards, so
    // the answer includes whatever the draw itself switches.
    EXPECT_TRUE(shader.SetMaterial(material, textures_, 0));
    Draw(shader);
    return shader.GetTechnique();
  }
};

TEST_F(NormalMapShaderTest, TheMaterialsNormalMapEntryChoosesTheTechnique) {
  // The starting technique is part of each case because the outcome depends on it: a request that
  // the technique in use already serves causes no switch.
  struct Case {
    const char* what;
    int32_t start;
    ModelMaterial material;
    int32_t technique;
  };
  // A mapped technique also serves a request without mapping, which is why factor 0 leaves kMapped
  // in place. Once the kind flag differs, the library is searched in order: for factor 0 both 2
  // and 3 would serve, and kKindPlain wins as the earlier one. In the last case entry 0 has factor
  // 1 and second usage 2, which together lead to kKindMapped.
  const Case cases[] = {
      {"a normal map with a factor asks for normal mapping", kPlain,
       SceneryMaterial({kDiffuse, NormalMap(1)}), kMapped},
      {"factor 0 keeps a normal-mapped technique in use", kMapped,
       SceneryMaterial({kDiffuse, NormalMap(0)}), kMapped},
      {"factor 0 leaves a plain technique alone", kPlain, SceneryMaterial({kDiffuse, NormalMap(0)}),
       kPlain},
      {"second usage 2 selects the kind-flag techniques", kPlain,
       SceneryMaterial({kDiffuse, NormalMap(1, 2)}), kKindMapped},
      {"any other second usage the others", kKindMapped,
       SceneryMaterial({kDiffuse, NormalMap(1, 4)}), kMapped},
      // The kind flag forces a choice: the first plain-or-mapped match in library order.
      {"a forced choice for factor 0 takes the first match", kMapped,
       SceneryMaterial({kDiffuse, NormalMap(0, 2)}), kKindPlain},
      {"without code 3 entry 0 is judged", kPlain, SceneryMaterial({{0, 1, kDiffuseUsage, 2}}),
       kKindMapped},
  };
  for (const Case& c : cases) {
    // A new shader for each case keeps the technique and requests of the previous one from
    // carrying over.
    CShader* shader = MakeNormalMap(fixtures::NormalMapShaderLibrary());
    ASSERT_NE(shader, nullptr);
    ASSERT_TRUE(shader->SetTechnique(c.start));
    EXPECT_EQ(DrawWith(*shader, c.material), c.technique) << c.what;
    // The choice holds: a second draw keeps it.
    EXPECT_EQ(DrawWith(*shader, c.material), c.technique) << c.what;
    shader->Release();
  }
}

TEST_F(NormalMapShaderTest, TheNormalMappedTechniqueSamplesTheNormalMapAtItsStage) {
  CShader* shader = MakeNormalMap(fixtures::NormalMapShaderLibrary());
  ASSERT_NE(shader, nullptr);
  ASSERT_EQ(DrawWith(*shader, SceneryMaterial({kDiffuse, NormalMap(1)})), kMapped);
  // Starts as true so that the false seen below must have been written by the call.
  bool unchanged = true;
  EXPECT_EQ(shader->GetSamplerTexture(1, &unchanged), Texture(1));
  EXPECT_FALSE(unchanged);
  EXPECT_EQ(shader->GetSamplerTexture(0, &unchanged), Texture(0));
  shader->Release();
}

TEST_F(NormalMapShaderTest, NormalMappedTechniquesServeAPlainMaterialButNeverTheReverse) {
  // The material asks for no mapping, yet technique 0 of this library is a mapped one. Key word 1,
  // the mode, reads 1 and confirms it.
  CShader* mappedOnly = MakeNormalMap(fixtures::NormalMappedOnlyShaderLibrary());
  ASSERT_NE(mappedOnly, nullptr);
  EXPECT_EQ(DrawWith(*mappedOnly, SceneryMaterial({kDiffuse})), 0);
  EXPECT_EQ(mappedOnly->CurrentKeyWord(1), 1);
  mappedOnly->Release();

  fixtures::ShaderLibraryContent plainOnly = fixtures::NormalMapShaderLibrary();
  // Both remaining techniques have mode 0 and differ only in the kind word, so a request for mode
  // 1 finds no candidate.
  plainOnly.techniques = {TechniqueKey({0, 0, 0}), TechniqueKey({0, 0, 1})};
  CShader* plain = MakeNormalMap(plainOnly);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(DrawWith(*plain, SceneryMaterial({kDiffuse, NormalMap(1)})), 0);
  // Nothing fits: the request goes back to the technique in use and is asked again next time.
  EXPECT_EQ(plain->RequestedKeyWord(1), 0);
  EXPECT_EQ(plain->CurrentKeyWord(1), 0);
  plain->Release();
}

TEST_F(NormalMapShaderTest, AStageVariationWithBit3KeepsNormalMappingWithoutAFactor) {
  fixtures::ShaderLibraryContent content = fixtures::NormalMapShaderLibrary();
  fixtures::ShaderLibraryStageEntry keeps;
  // Bit 3 is the only flag set. The same start and material without this stage entry end at
  // kKindPlain in the technique table test above; here the mode word stays 1, which rules the
  // plain technique out.
  keeps.flags = 0x8;
  keeps.count = 2;
  content.stages = {keeps};
  CShader* shader = MakeNormalMap(content);
  ASSERT_NE(shader, nullptr);
  ASSERT_TRUE(shader->SetTechnique(kMapped));
  // The kind flag forces a choice; the mode stays asked for, so the mapped kind technique wins.
  EXPECT_EQ(DrawWith(*shader, SceneryMaterial({kDiffuse, NormalMap(0, 2)})), kKindMapped);
  shader->Release();
}

TEST_F(NormalMapShaderTest, KeysMatchOnVariantKindAndAModeThatServesTheRequest) {
  // Each key is variant, mode, kind. The lists refer to arrays that live as long as `cases`, since
  // they are made in its initializer; a Case copied elsewhere would not keep them alive.
  struct Case {
    std::initializer_list<int32_t> candidate, request;
    bool usable;
  };
  // The variant must be equal. Mode 1 serves a request for 0, but 0 does not serve 1 and 2 does
  // not serve 0. The kind counts only as zero or non-zero, so 7 matches 1.
  const Case cases[] = {
      {{0, 1, 0}, {0, 1, 0}, true},  {{0, 1, 0}, {0, 0, 0}, true},  {{0, 0, 0}, {0, 1, 0}, false},
      {{0, 2, 0}, {0, 0, 0}, false}, {{1, 1, 0}, {0, 1, 0}, false}, {{0, 0, 7}, {0, 0, 1}, true},
      {{0, 0, 1}, {0, 0, 0}, false},
  };
  CShader* shader = MakeNormalMap(fixtures::NormalMapShaderLibrary());
  ASSERT_NE(shader, nullptr);
  for (size_t i = 0; i < std::size(cases); ++i) {
    // The keys are held in locals because the call takes bare pointers into them.
    std::vector<uint8_t> candidate = TechniqueKey(cases[i].candidate);
    std::vector<uint8_t> request = TechniqueKey(cases[i].request);
    EXPECT_EQ(shader->IsTechniqueUsable(candidate.data(), request.data()), cases[i].usable)
        << "case " << i;
  }
  shader->Release();
}

TEST_F(NormalMapShaderTest, TheKeyAccessorsReadTheCurrentAndAskForTheRequestedWords) {
  CShader* shader = MakeNormalMap(fixtures::NormalMapShaderLibrary());
  ASSERT_NE(shader, nullptr);
  auto* mapped = static_cast<CNormalMapShader*>(shader);
  // Starting from the technique with both words set lets the two setters be tried once with an
  // equal value and once with a changed one.
  ASSERT_TRUE(shader->SetTechnique(kKindMapped));
  EXPECT_TRUE(mapped->IsNormalMapped());
  EXPECT_TRUE(mapped->GetKindFlag());
  mapped->SetNormalMapKey(true);  // as it is: no new choice
  EXPECT_EQ(shader->GetFlags() & shader_flag::kChooseTechnique, 0u);
  // The flag was set, so this is a real change and marks the shader for a new choice. The mode
  // word is left as it was, which is why the choice lands on kMapped and not on kPlain.
  mapped->SetKindFlagKey(false);
  EXPECT_NE(shader->GetFlags() & shader_flag::kChooseTechnique, 0u);
  shader->ChooseTechnique();
  EXPECT_EQ(shader->GetTechnique(), kMapped);
  shader->Release();
}

TEST_F(NormalMapShaderTest, TheStaticIlluminationFormSwitchesAndKeepsItsRange) {
  CShader* shader = Make<CStaticIlluminationNormalMapShader>(
      fixtures::StaticIlluminationNormalMapShaderLibrary());
  ASSERT_NE(shader, nullptr);
  // Factor 1 and second usage 2 lead to the same technique index as in the standard form.
  ASSERT_TRUE(shader->SetMaterial(SceneryMaterial({kDiffuse, NormalMap(1, 2)}), textures_, 0));
  Draw(*shader);
  EXPECT_EQ(shader->GetTechnique(), kKindMapped);
  // Read after the draw, so the value, about 1.176, must have outlasted the technique switch.
  EXPECT_FLOAT_EQ(shader->GetOwnBlock()->Slot(static_illum_slot::cstRan).value.f[0], 1 / 0.85f);
  shader->Release();
}

}  // namespace
}  // namespace obgl
