// The eleven environment steps: their order, the table option 58 selects, and that running
// them again without a blend changes nothing.
#include "game/map/view/env_apply_steps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fixtures/map/env_table_builder.h"
#include "game/map/stage/stage_env_table.h"
#include "game/map/stage/stage_root.h"
#include "game/save/system_config.h"

namespace {

// Compares raw memory, padding included, so it suits plain records only. A and B may be different
// types with the same layout; the size check keeps memcmp from reading past the smaller one.
template <class A, class B>
bool SameBytes(const A& a, const B& b) {
  static_assert(sizeof(A) == sizeof(B));
  return std::memcmp(&a, &b, sizeof(A)) == 0;
}

class EnvApplyStepsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A copy, not a reference: the tests change option 58 in the shared configuration, and
    // TearDown puts the old options back from here.
    saved_ = CSystemConfig::GetInstance().GetOptions();
    // The stage root is also shared by the process. Destroying a leftover one first gives each
    // test a fresh root with no values from earlier steps.
    DestroyStageRoot();
    root_ = SetUpStageRoot();
    ResetStageEnvState();
    // Two tables that differ in every word.
    const fixtures::Bytes demo = fixtures::EnvTableBuilder::Demo().Image();
    const fixtures::Bytes encoded = fixtures::EnvTableBuilder::Encoded().Image();
    ASSERT_TRUE(root_->EnvironmentTable(0).LoadImage(demo.data(), demo.size()));
    ASSERT_TRUE(root_->EnvironmentTable(1).LoadImage(encoded.data(), encoded.size()));
    // The same pair, 2 and 5, goes into StageEnvIndex below. The zero leaves no blend running,
    // which the byte comparisons need: a blended value would match neither table.
    SelectStageEnv(2, 5, 0.0f);
  }
  void TearDown() override {
    DestroyStageRoot();
    CSystemConfig::GetInstance().SetOptions(saved_);
  }
  static void SetHdr(bool on) { CSystemConfig::GetInstance().GetOptions().Set(58, on ? 1 : 0); }

  CStageRoot* root_ = nullptr;
  CSystemOptions saved_;
};

TEST_F(EnvApplyStepsTest, TheStepsRunInTheStartUpOrder) {
  std::vector<std::string> names;
  for (const EnvApplyStep& step : kEnvApplySteps) names.emplace_back(step.name);
  // The order is part of the contract, so adding, renaming or moving a step in kEnvApplySteps
  // means changing this list too.
  EXPECT_EQ(names, (std::vector<std::string>{"ApplyEnvFog", "ApplyEnvPair", "ApplyEnvBlendBlock",
                                             "ApplyEnvColorSetA", "ApplyEnvPostEffectCall",
                                             "ApplyEnvColorSetB", "ApplyEnvColorSetC",
                                             "ApplyEnvStageBlockA", "ApplyEnvStageBlockB",
                                             "ApplyEnvPostEffectA", "ApplyEnvPostEffectB"}));
}

// Every step reads the table option 58 selects, the fog step among them.
TEST_F(EnvApplyStepsTest, EveryStepReadsTheTableOption58Selects) {
  // Both passes use one root, so the second must overwrite everything the first wrote. As the
  // tables differ in every word, a step that kept reading table 0 would fail in the second pass.
  for (const bool hdr : {false, true}) {
    SCOPED_TRACE(hdr);
    SetHdr(hdr);
    EXPECT_EQ(SelectedEnvTableIndex(), hdr ? 1 : 0);
    ApplyEnvironmentSteps();
    const S_STAGE_ENV_DATA& table = root_->EnvironmentTable(hdr ? 1 : 0).Data();
    // The index depends only on the selected pair, so one entry number serves both tables.
    const int32_t entry = StageEnvIndex(2, 5);
    EXPECT_TRUE(SameBytes(root_->ModePair(), table.modePair[entry]));
    EXPECT_TRUE(SameBytes(root_->StreamWater(), table.water[kStageWaterVariant][entry].stream));
    EXPECT_TRUE(SameBytes(root_->CalmWater(), table.water[kStageWaterVariant][entry].calm));
    EXPECT_TRUE(SameBytes(root_->LightMatrixA(), table.lightMatrixA[entry]));
    EXPECT_TRUE(SameBytes(root_->LightMatrixB(), table.lightMatrixB[entry]));
    EXPECT_TRUE(SameBytes(root_->CloudParams(), table.cloud[entry]));
    EXPECT_TRUE(SameBytes(root_->LayerParams(), table.layer[entry]));
    EXPECT_TRUE(SameBytes(root_->PostEffect().ToneMapping(), table.toneMapping[entry]));
    EXPECT_TRUE(SameBytes(root_->PostEffect().ColourGrading(), table.colourGrading[entry]));
    // The fog entry's colour comes from the table; its range follows the camera.
    EXPECT_EQ(std::memcmp(root_->FogEntry().colour, table.fog[entry].colour,
                          sizeof table.fog[entry].colour),
              0);
  }
}

TEST_F(EnvApplyStepsTest, RunningTheStepsTwiceWithoutABlendGivesTheStateOfOnce) {
  SetHdr(true);
  ApplyEnvironmentSteps();
  // These are copies by value. References into the root would change with the second run and the
  // comparisons would always pass.
  const S_STAGE_FOG_RECORD fog = root_->FogEntry();
  const obgl::S_FOG fogBlock = root_->FogBlock();
  const S_STAGE_SHADING_COLOURS shading = root_->ShadingColours();
  const S_STAGE_LIGHT_MATRIX matrixA = root_->LightMatrixA();
  const S_STAGE_WATER_RECORD stream = root_->StreamWater();
  const S_STAGE_TONE_MAPPING tone = root_->PostEffect().ToneMapping();
  // A step that built on its own earlier output, for example by scaling a stored colour in place,
  // would drift here.
  ApplyEnvironmentSteps();
  EXPECT_TRUE(SameBytes(root_->FogEntry(), fog));
  EXPECT_TRUE(SameBytes(root_->FogBlock(), fogBlock));
  EXPECT_TRUE(SameBytes(root_->ShadingColours(), shading));
  EXPECT_TRUE(SameBytes(root_->LightMatrixA(), matrixA));
  EXPECT_TRUE(SameBytes(root_->StreamWater(), stream));
  EXPECT_TRUE(SameBytes(root_->PostEffect().ToneMapping(), tone));
}

// A plain test without the fixture, whose SetUp would create a root. The steps must return without
// one and must not create it themselves.
TEST(EnvApplySteps, WithoutAStageRootTheStepsDoNothing) {
  DestroyStageRoot();
  ApplyEnvironmentSteps();
  EXPECT_EQ(GetStageRoot(), nullptr);
}

}  // namespace
