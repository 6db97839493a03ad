// Pass execution on the recording device: targets and their clears, the scissor of the
// margins, the half-pixel offset, the uploads by parameter type, the samplers and the state
// a technique leaves behind.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "engine/posteffect/post_effect.h"
#include "engine/posteffect/post_effect_functor.h"
#include "engine/posteffect/post_effect_param_container.h"
#include "engine/posteffect/post_effect_shader.h"
#include "engine/posteffect/post_effect_system.h"
#include "engine/posteffect/post_effect_texture_creator.h"
#include "engine/posteffect/post_effect_texture_list.h"
#include "fixtures/gfx/post_effect_file_builder.h"
#include "tests/engine/posteffect/post_effect_test_support.h"

namespace obgl::testing {
namespace {

using gfx9::D3DRENDERSTATETYPE;
using gfx9::Op;

constexpr int32_t kSceneWidth = 320;
constexpr int32_t kSceneHeight = 240;

std::array<float, 4> VsConstant(const gfx9::DeviceState& state, uint32_t reg) {
  return state.vs_constants.f[reg];
}

// The standard effect through the post-effect system, on a 320 x 240 scene.
class PostEffectPassTest : public PostEffectDeviceTest {
 protected:
  void SetUp() override {
    PostEffectDeviceTest::SetUp();
    system_ = CPostEffectSystem::GetOrCreate(&pool_, device_);
    ASSERT_NE(system_, nullptr);
    creator_ = CPostEffectTextureCreator::Create(&pool_, device_, 128);
    ASSERT_NE(creator_, nullptr);
    scene_ = device_->CreateTexture(kSceneWidth, kSceneHeight, 1, 1, 0, 0);
    ASSERT_NE(scene_, nullptr);
    creator_->SetTexture(scene_, 0);
    system_->SetTextureCreator(creator_);
  }
  void TearDown() override {
    if (container_) container_->Release();
    if (effect_) effect_->Release();
    if (creator_) creator_->Release();
    if (scene_) scene_->Release();
    if (system_) system_->Release();
    EXPECT_EQ(pool_.GetUsedSize(), 0u);
    PostEffectDeviceTest::TearDown();
  }
  void LoadStandard() {
    file_ = fixtures::BuildPostEffectFile(fixtures::StandardPostEffectContent());
    effect_ = system_->LoadPostEffect(StreamOver(file_), nullptr);
    ASSERT_NE(effect_, nullptr);
    container_ = effect_->CreateParamContainer(0);
    ASSERT_NE(container_, nullptr);
  }

  CPostEffectSystem* system_ = nullptr;
  CPostEffectTextureCreator* creator_ = nullptr;
  CDX9Texture* scene_ = nullptr;
  CPostEffect* effect_ = nullptr;
  CPostEffectParamContainer* container_ = nullptr;
  std::vector<uint8_t> file_;
};

TEST_F(PostEffectPassTest, TheFirstFrameClearsTheTargetOnceAndMarginsSwitchTheScissorOn) {
  LoadStandard();
  size_t mark = Log().Mark();
  ASSERT_TRUE(effect_->Render(scene_, 0, container_));
  ASSERT_EQ(Log().CountSince(mark, Op::kClear), 1u) << Log().Dump(mark);
  for (const gfx9::Call& call : Log().CallsSince(mark)) {
    if (call.op == Op::kClear) {
      EXPECT_EQ(call.Arg(3), 0xFF102030u);
    }
  }
  // Destination margins of 1 on the 160 x 120 half-size target.
  bool scissorRect = false;
  for (const gfx9::Call& call : Log().CallsSince(mark)) {
    if (call.op != Op::kSetScissorRect || call.argc != 4) continue;
    if (static_cast<int32_t>(call.Arg(0)) == -1 && static_cast<int32_t>(call.Arg(1)) == -1 &&
        call.Arg(2) == 161 && call.Arg(3) == 121) {
      scissorRect = true;
    }
  }
  EXPECT_TRUE(scissorRect) << Log().Dump(mark);
  EXPECT_EQ(Log().CountSince(mark, Op::kSetRenderState,
                             static_cast<uint64_t>(D3DRENDERSTATETYPE::D3DRS_SCISSORTESTENABLE)),
            2u);
  EXPECT_EQ(Log().CountSince(mark, Op::kDrawPrimitive), 2u);

  mark = Log().Mark();
  ASSERT_TRUE(effect_->Render(scene_, 0, container_));
  EXPECT_EQ(Log().CountSince(mark, Op::kClear), 0u);
  EXPECT_EQ(Log().CountSince(mark, Op::kDrawPrimitive), 2u);
}

TEST_F(PostEffectPassTest, EachBoundParameterIsUploadedOnceWithTheSetterOfItsType) {
  LoadStandard();
  const size_t mark = Log().Mark();
  ASSERT_TRUE(effect_->Render(scene_, 0, container_));
  // Pass 1 binds types 21, 25, 41, 42 and 63 in its pixel program, 85 and the offsets in none.
  EXPECT_EQ(Log().CountSince(mark, Op::kSetPixelShaderConstantF), 3u) << Log().Dump(mark);
  EXPECT_EQ(Log().CountSince(mark, Op::kSetPixelShaderConstantI), 1u);
  EXPECT_EQ(Log().CountSince(mark, Op::kSetPixelShaderConstantB), 1u);
  const gfx9::ShaderConstants& ps = State().ps_constants;
  EXPECT_EQ(ps.f[4][0], 0.5f);
  EXPECT_EQ(ps.f[5], (std::array<float, 4>{1.0f, 0.5f, 0.25f, 1.0f}));
  for (uint32_t r = 0; r < 4; ++r) {
    for (uint32_t c = 0; c < 4; ++c) EXPECT_EQ(ps.f[6 + r][c], r == c ? 1.0f : 0.0f);
  }
  EXPECT_EQ(ps.i[0][0], 3);
  EXPECT_EQ(ps.b[0], 1);
  // Vertex side: position offset and texture window of both passes, the taps of pass 1.
  EXPECT_EQ(Log().CountSince(mark, Op::kSetVertexShaderConstantF), 5u);
  // The last pass drew into the 320 x 240 back buffer with its taps scaled to texels.
  EXPECT_EQ(VsConstant(State(), 0),
            (std::array<float, 4>{-0.5f / kSceneWidth, -0.5f / kSceneHeight, 0.0f, 0.0f}));
  EXPECT_EQ(VsConstant(State(), 2),
            (std::array<float, 4>{-1.0f / kSceneWidth, 0.0f, 1.0f / kSceneWidth, 0.0f}));
  EXPECT_EQ(VsConstant(State(), 3),
            (std::array<float, 4>{0.0f, -1.0f / kSceneHeight, 0.0f, 1.0f / kSceneHeight}));

  // A container value reaches the shader at the next pass that uses it; unchanged, once.
  const float scale = 0.75f;
  ASSERT_TRUE(container_->SetValueByName("g_fScale", &scale, 4));
  ASSERT_TRUE(effect_->Render(scene_, 0, container_));
  EXPECT_EQ(State().ps_constants.f[4][0], 0.75f);
}

TEST_F(PostEffectPassTest, SamplersBindAtTheirTableStageWithTheirStatesAndAreUnboundAfter) {
  LoadStandard();
  const size_t mark = Log().Mark();
  ASSERT_TRUE(effect_->Render(scene_, 0, container_));
  // Each pass binds "texSrc" (stage 0) and unbinds it when it ends.
  size_t binds = 0;
  size_t unbinds = 0;
  for (const gfx9::Call& call : Log().CallsSince(mark)) {
    if (call.op != Op::kSetTexture || call.Arg(0) != 0) continue;
    (call.Arg(1) ? binds : unbinds) += 1;
  }
  EXPECT_EQ(binds, 2u);
  EXPECT_EQ(unbinds, 2u);
  EXPECT_EQ(State().textures[0], nullptr);
  // The state record (a = b = 1: clamp; c = d = 1: linear) went into the scene's sampler.
  EXPECT_EQ(scene_->Record().sampler.address & 0xFFu, 0x11u);
  EXPECT_EQ(scene_->Record().sampler.filter & 0xFFu, 0x11u);
  EXPECT_EQ(State().Sampler(0, gfx9::D3DSAMPLERSTATETYPE::D3DSAMP_ADDRESSU),
            gfx9::D3DTADDRESS_CLAMP);
}

TEST_F(PostEffectPassTest, AnExternalTextureIsTakenWhenSetAndKeptWhileNotSetAgain) {
  LoadStandard();
  CDX9Texture* external = device_->CreateTexture(16, 16, 1, 1, 0, 0);
  ASSERT_NE(external, nullptr);
  ASSERT_TRUE(container_->SetTextureByName("ExtTex", &external->Record()));
  ASSERT_TRUE(effect_->Render(scene_, 0, container_));
  CPostEffectShader* shader = effect_->Shader();
  EXPECT_EQ(shader->TexturePointer(3), &external->Record());
  // A value that is not dirty leaves whatever pointer the shader holds.
  shader->SetTexturePointer(3, &scene_->Record());
  ASSERT_TRUE(effect_->Render(scene_, 0, container_));
  EXPECT_EQ(shader->TexturePointer(3), &scene_->Record());
  external->Release();
}

TEST_F(PostEffectPassTest, TheRegisterWordOfAConstantIsItsSetAndIndex) {
  LoadStandard();
  const CDX9HLPixelShader* taps = effect_->Shader()->RuntimePass(1)->pixelShader;
  ASSERT_NE(taps, nullptr);
  gfx9::ID3DXConstantTable* table = taps->ConstantTable();
  EXPECT_EQ(GetShaderConstantRegister(taps, table->GetConstantByName(nullptr, "g_fScale")), 0x2004);
  EXPECT_EQ(GetShaderConstantRegister(taps, table->GetConstantByName(nullptr, "g_iCount")), 0x1000);
  EXPECT_EQ(GetShaderConstantRegister(taps, table->GetConstantByName(nullptr, "texSrc")), 0x3000);
  EXPECT_EQ(GetShaderConstantRegister(taps, nullptr), 0xFFFF);
}

TEST_F(PostEffectPassTest, RenderLeavesDepthScissorAndViewportAsItFoundThem) {
  LoadStandard();
  device_->SetZEnable(true);
  device_->SetZWriteEnable(1);
  const gfx9::D3DVIEWPORT9 viewport = State().viewport;
  const int32_t stack = device_->RenderTargetStackDepth();
  ASSERT_TRUE(effect_->Render(scene_, 0, container_));
  EXPECT_TRUE(device_->GetZEnable());
  EXPECT_EQ(device_->GetZWriteEnable(), 1);
  EXPECT_FALSE(device_->GetScissorTestEnable());
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_SCISSORTESTENABLE), 0u);
  EXPECT_EQ(State().viewport.Width, viewport.Width);
  EXPECT_EQ(State().viewport.Height, viewport.Height);
  EXPECT_EQ(State().viewport.X, viewport.X);
  EXPECT_EQ(device_->RenderTargetStackDepth(), stack);
}

// The shader driven pass by pass: the texture window of the margins and the half pixel of
// the pass's own target.
TEST_F(PostEffectPassTest, APassTargetGivesTheHalfPixelAndTheTextureWindowOfItsMargins) {
  LoadStandard();
  ASSERT_TRUE(effect_->Render(scene_, 0, container_));  // puts the owned texture in the list
  CPostEffectShader* shader = effect_->Shader();
  CPostEffectTextureList* list = effect_->TextureList();
  alignas(CPostEffectFunctorDefault) uint8_t memory[sizeof(CPostEffectFunctorDefault)];
  auto* functor = new (memory) CPostEffectFunctorDefault();
  functor->SetRefCount(1);
  functor->SetTextureList(list);
  functor->SetPassIndex(0, 0);
  ASSERT_TRUE(list->SetInputScene(scene_));
  CDX9Texture* half = list->Find(1);
  ASSERT_NE(half, nullptr);
  ASSERT_EQ(half->Record().width, 160);

  ASSERT_TRUE(shader->BeginPass(functor, 0, 0));
  ASSERT_NE(shader->CurrentVertexShader(), nullptr);
  EXPECT_FALSE(shader->BeginPass(functor, 0, 1));  // one pass at a time
  EXPECT_EQ(shader->TargetCount(), 1u);
  EXPECT_EQ(shader->Target(0), half);
  shader->SetParameters(container_);
  EXPECT_TRUE(shader->SetTextures(list));
  shader->SetRects(nullptr, nullptr);
  const S_POST_EFFECT_FLOAT4 window = shader->CurrentVertexShader()->TexParam();
  EXPECT_FLOAT_EQ(window.x, 1.0f - 2.0f / 160);
  EXPECT_FLOAT_EQ(window.y, 1.0f - 2.0f / 120);
  EXPECT_FLOAT_EQ(window.z, 1.0f / 160);
  EXPECT_FLOAT_EQ(window.w, 1.0f / 120);
  shader->CommitPass();
  EXPECT_EQ(VsConstant(State(), 0), (std::array<float, 4>{-0.5f / 160, -0.5f / 120, 0, 0}));
  EXPECT_TRUE(device_->GetScissorTestEnable());
  shader->DrawPass();
  EXPECT_TRUE(shader->EndPass());
  EXPECT_FALSE(device_->GetScissorTestEnable());
  EXPECT_EQ(shader->TargetCount(), 0u);
  EXPECT_EQ(functor->GetRefCount(), 1);

  // Given rectangles replace the margins; the whole target switches no scissor.
  const float source[4] = {0, 0, 160, 120};
  const float whole[4] = {0, 0, 160, 120};
  ASSERT_TRUE(shader->BeginPass(functor, 0, 0, &half, 1, false));
  const size_t mark = Log().Mark();
  shader->SetRects(source, whole);
  EXPECT_EQ(Log().CountSince(mark, Op::kSetScissorRect), 0u);
  const S_POST_EFFECT_FLOAT4 given = shader->CurrentVertexShader()->TexParam();
  EXPECT_FLOAT_EQ(given.x, 0.5f);  // half of the 320-texel scene
  EXPECT_FLOAT_EQ(given.z, 0.0f);
  EXPECT_TRUE(shader->EndPass());
  functor->Release();
}

}  // namespace
}  // namespace obgl::testing
