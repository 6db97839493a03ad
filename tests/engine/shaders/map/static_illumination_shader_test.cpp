// The static-illumination shader: its defaults, and the reciprocal range "cstRan" that
// follows "cstAm", "cstEm", "cstSc" and "cstMax" up to the pixel program's registers.
#include "engine/shaders/map/static_illumination_shader.h"

#include <gtest/gtest.h>

#include <array>

#include "tests/engine/shaders/map/scenery_shader_fixture.h"

namespace obgl {
namespace {

using namespace static_illum_slot;

// Checks the range at two places: in the shader's parameter block, where a commit computes it, and
// in the pixel register it is uploaded to. A value that is right in the first can still be missing
// from the second.
class StaticIlluminationShaderTest : public testing::SceneryShaderTest {
 protected:
  void SetUp() override {
    SceneryShaderTest::SetUp();
    shader_ = Make<CStaticIlluminationShader>(fixtures::StaticIlluminationShaderLibrary());
    ASSERT_NE(shader_, nullptr);
  }
  void TearDown() override {
    if (shader_) shader_->Release();
    SceneryShaderTest::TearDown();
  }
  // Reads the parameter block directly, so it shows what the last write or commit left there,
  // whether or not it was uploaded.
  std::array<float, 3> Value(uint32_t slot) const {
    const float* v = shader_->GetOwnBlock()->Slot(slot).value.f;
    return {v[0], v[1], v[2]};
  }
  // A failed ASSERT leaves only this helper. The calling test is marked as failed but goes on
  // running.
  void Set(const char* name, std::array<float, 3> v) {
    ASSERT_TRUE(shader_->SetParamByName(name, ShaderParamType::Float3, 1, v.data()));
  }
  // The pixel register the program reads "cstRan" from (c1).
  std::array<float, 4> RangeRegister() { return State().ps_constants.f[1]; }

  CShader* shader_ = nullptr;
};

TEST_F(StaticIlluminationShaderTest, InitWritesTheDefaultsAndTheFirstCommitTheirRange) {
  EXPECT_EQ(Value(cstAm), (std::array<float, 3>{0.15f, 0.15f, 0.15f}));
  EXPECT_EQ(Value(cstEm), (std::array<float, 3>{0, 0, 0}));
  EXPECT_EQ(Value(cstSc), (std::array<float, 3>{1, 1, 1}));
  EXPECT_EQ(Value(cstMax), (std::array<float, 3>{1, 1, 1}));
  Draw(*shader_);
  // The range is 1 / (cstSc * cstMax + cstEm - cstAm), here 1 / 0.85 or about 1.176. Spelled out
  // with the default inputs in float, because the comparison below is exact.
  const float range = 1.0f / (1.0f * 1.0f + 0.0f - 0.15f);
  EXPECT_EQ(Value(cstRan), (std::array<float, 3>{range, range, range}));
  const std::array<float, 4> uploaded = RangeRegister();
  EXPECT_FLOAT_EQ(uploaded[0], range);
  EXPECT_FLOAT_EQ(uploaded[2], range);
}

TEST_F(StaticIlluminationShaderTest,
       EachChannelTakesTheReciprocalOfItsRangeAndAZeroRangeGivesZero) {
  struct Case {
    const char* name;
    std::array<float, 3> value;
    std::array<float, 3> range;
  };
  // Inputs left at their defaults: cstAm 0.15, cstEm 0, cstSc 1, cstMax 1.
  const Case cases[] = {
      {"cstAm", {1.0f, 0.15f, 2.0f}, {0.0f, 1 / 0.85f, -1.0f}},
      {"cstEm", {0.15f, -0.85f, 0.0f}, {1.0f, 0.0f, 1 / 0.85f}},
      {"cstSc", {2.0f, 0.15f, 0.0f}, {1 / 1.85f, 0.0f, 1 / -0.15f}},
      {"cstMax", {0.5f, 0.15f, 4.0f}, {1 / 0.35f, 0.0f, 1 / 3.85f}},
  };
  for (const Case& c : cases) {
    // A new shader for each case brings the other three inputs back to their defaults; otherwise
    // values from the previous case would mix into this one.
    shader_->Release();
    shader_ = Make<CStaticIlluminationShader>(fixtures::StaticIlluminationShaderLibrary());
    ASSERT_NE(shader_, nullptr);
    // For cstSc (2, 0.15, 0) the denominators are 1.85, 0 and -0.15. The middle channel must give
    // 0 instead of dividing by zero, and the last keeps its negative sign.
    Set(c.name, c.value);
    Draw(*shader_);
    // A vanishing range keeps its own tiny value (1 - 0.85 - 0.15 is not quite 0 in floats).
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(Value(cstRan)[k], c.range[k], 1e-5f) << c.name << k;
  }
}

TEST_F(StaticIlluminationShaderTest, AWrittenRangeLastsOnlyUntilAnInputChanges) {
  Draw(*shader_);
  // No input changed since the last draw, so the next commit has no reason to recompute and
  // uploads this 5 as it is.
  Set("cstRan", {5, 5, 5});
  Draw(*shader_);
  EXPECT_EQ(Value(cstRan), (std::array<float, 3>{5, 5, 5}));
  EXPECT_FLOAT_EQ(RangeRegister()[0], 5.0f);
  // Now an input changes and the written 5 is replaced: 1 + 0.35 - 0.15 = 1.2, giving 1 / 1.2.
  Set("cstEm", {0.35f, 0.35f, 0.35f});
  Draw(*shader_);
  EXPECT_FLOAT_EQ(Value(cstRan)[0], 1 / 1.2f);
  EXPECT_FLOAT_EQ(RangeRegister()[0], 1 / 1.2f);
}

TEST_F(StaticIlluminationShaderTest, AnUnchangedCommitSendsNoConstants) {
  Draw(*shader_);
  const size_t mark = Log().Mark();
  // Commits again directly after the draw with nothing written in between, so not even the
  // computed range may be sent a second time.
  shader_->CommitChanges();
  EXPECT_EQ(Log().CountSince(mark, gfx9::Op::kSetPixelShaderConstantF), 0u) << Log().Dump(mark);
}

TEST_F(StaticIlluminationShaderTest, TheVariantRecordAndMaterialFollowTheLibraryAndTheBinding) {
  const auto* illum = static_cast<const CStaticIlluminationShader*>(shader_);
  // The default library has no stage entries, so there is no record to return.
  EXPECT_EQ(illum->GetVariantRecord(), nullptr);
  EXPECT_FALSE(illum->IsMaterialSet());
  ASSERT_TRUE(shader_->SetMaterial(testing::SceneryMaterial({{0, 0, 1, 1}}), textures_, 0));
  EXPECT_TRUE(illum->IsMaterialSet());
  fixtures::ShaderLibraryContent staged = fixtures::StaticIlluminationShaderLibrary();
  // One stage entry with flags 0x8 is added, and the record found through the shader has to carry
  // those same flags.
  staged.stages = {fixtures::ShaderLibraryStageEntry{0x8, 1, {}}};
  CShader* withStages = Make<CStaticIlluminationShader>(staged);
  ASSERT_NE(withStages, nullptr);
  const S_STAGE_ENTRY* record =
      static_cast<const CStaticIlluminationShader*>(withStages)->GetVariantRecord();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->flags, 0x8u);
  withStages->Release();
}

}  // namespace
}  // namespace obgl
