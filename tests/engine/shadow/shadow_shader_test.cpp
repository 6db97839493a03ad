// The mapper with real shaders on the recording device: the shadow-map shader made from the
// shadow-map library sends the mapper's "sbias" and the published view-projection, and a
// receiving shader that begins with the mapper in its light set gets the shadow constants in
// the shader state manager's blocks and its programs' registers.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/scene/scene_light_set.h"
#include "engine/shaders/map/shadow_map_shader.h"
#include "engine/shaders/shader.h"
#include "engine/shaders/shader_param_block.h"
#include "engine/shadow/cube_shadow_mapper.h"
#include "engine/shadow/shadow_mapper.h"
#include "fixtures/shader/shadow_shader_libraries.h"
#include "tests/engine/shaders/shader_fixture.h"

namespace obgl {
namespace {

class ShadowShaderTest : public testing::ShaderTest {
 protected:
  void TearDown() override {
    if (shader_) shader_->Release();
    if (mapper_) mapper_->Release();
    if (target_) target_->Release();
    ShaderTest::TearDown();
  }
  void MakeMapper() {
    mapper_ = CShadowMapper::Create(&heap_);
    ASSERT_NE(mapper_, nullptr);
    target_ = device_->CreateTexture(64, 64, 1, 1, 0, 0);
    ASSERT_NE(target_, nullptr);
    ASSERT_TRUE(mapper_->SetTarget(target_, nullptr, 0));
  }

  CShadowMapper* mapper_ = nullptr;
  CDX9Texture* target_ = nullptr;
  CShader* shader_ = nullptr;
};

TEST_F(ShadowShaderTest, TheShadowMapShaderSendsTheMappersBiasAndViewProjection) {
  MakeMapper();
  mapper_->SetBias(0.5f, 0.125f);
  Matrix44 shadow = IdentityMatrix44();
  shadow.m[3][2] = 0.25f;
  mapper_->SetShadowMatrix(shadow);
  mapper_->SetActiveMask(1);
  CShaderFile* library = Library(fixtures::ShadowMapperShaderLibrary(false));
  ASSERT_NE(library, nullptr);
  S_SHADER_CREATE_ARGS args = Args();
  CShaderParamBlock* blocks[1] = {mapper_->GetParamBlock()};
  args.sharedBlocks = blocks;
  args.sharedBlockCount = 1;
  shader_ = CreateShaderFromLibrary<CShadowMapShader>(library, args);
  ASSERT_NE(shader_, nullptr);
  static_cast<CShadowMapShader*>(shader_)->AttachShadowMapper(mapper_);

  ASSERT_TRUE(device_->BeginFrame(0, 0, 1.0f, 0));
  ASSERT_TRUE(mapper_->BeginRender(device_, 0));
  ASSERT_TRUE(shader_->Begin());
  shader_->CommitChanges();
  const auto& c = State().vs_constants.f;
  EXPECT_EQ(c[4][0], 0.25f);   // slope-scale bias / 2
  EXPECT_EQ(c[4][1], 0.125f);  // constant bias
  EXPECT_EQ(c[4][2], 1.0f);
  EXPECT_EQ(c[4][3], 0.8f);
  EXPECT_EQ(c[2][3], 0.25f);  // the shadow matrix's z translation through mW2P (by columns)
  shader_->EndPasses();
  mapper_->EndRender(device_);
  device_->EndFrame();
}

TEST_F(ShadowShaderTest, AReceivingShaderGetsTheShadowConstantsWhenItBegins) {
  MakeMapper();
  mapper_->SetShadowMatrix(IdentityMatrix44());
  S_SCENE_LIGHT_SET lights;
  lights.shadowMapper = mapper_;
  manager_->SetLightSet(&lights);
  shader_ = Make<CShader>(fixtures::ShadowReceivingShaderLibrary());
  ASSERT_NE(shader_, nullptr);
  ASSERT_TRUE(device_->BeginFrame(0, 0, 1.0f, 0));
  ASSERT_TRUE(shader_->Begin());
  const CShaderParamBlock* draw = manager_->Builtin(BuiltinBlock::PerDraw);
  const float* texel = draw->Slot(draw_slot::scSM).value.f;
  EXPECT_EQ(texel[0], 1.0f / 64.0f);
  EXPECT_EQ(texel[2], 64.0f);
  shader_->CommitChanges();
  const auto& p = State().ps_constants.f;
  EXPECT_EQ(p[1][0], 1.0f / 64.0f);   // scSM
  EXPECT_EQ(p[2][0], -1.5f / 64.0f);  // scSM2
  // mW2S row 3 holds the half-texel scale-bias: (0.5 + 0.5 / 64, 0.5 + 0.5 / 64, 0, 1).
  const auto& v = State().vs_constants.f;
  EXPECT_FLOAT_EQ(v[0][3], 0.5f + 0.5f / 64.0f);
  EXPECT_FLOAT_EQ(v[1][3], 0.5f + 0.5f / 64.0f);
  shader_->EndPasses();
  device_->EndFrame();
  manager_->SetLightSet(nullptr);
}

}  // namespace
}  // namespace obgl
