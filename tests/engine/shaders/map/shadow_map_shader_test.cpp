// The shadow-map shader: the technique for the mapper's kind and for alpha-tested or blended
// casters, blending switched off for the pass, the sub-mapper's block while the shader becomes
// current, and the mapper and outside-source setters.
#include "engine/shaders/map/shadow_map_shader.h"

#include <gtest/gtest.h>

#include "tests/engine/scene/recording_shadow_mapper.h"
#include "tests/engine/shaders/map/scenery_shader_fixture.h"

namespace obgl {
namespace {

using fixtures::kDiffuseUsage;
using testing::RecordingShadowMapper;

// Techniques of the fixture library by (alpha, mapper kind).
constexpr int32_t kOpaque0 = 0, kAlpha0 = 1, kOpaque1 = 2, kAlpha1 = 3;

// One vertex vector is enough, since the tests follow which block is attached and how often it is
// referenced, not what it contains.
constexpr S_SHADER_PARAM_ENTRY kShadowBlockParams[] = {
    {"mShadow", kParamVertex, ShaderParamType::Vector, 0}};
// The count of 1 has to match the number of entries in the array above.
constexpr S_SHADER_PARAM_DESC kShadowBlockDescription{nullptr, 0, 1, kShadowBlockParams};

// A mapper whose block the shader attaches; `active` names the sub-mapper being rendered.
struct TestMapper {
  // The mapper and the block it hands to shaders, kept together. The block's first reference
  // belongs to this struct; the mapper adds none, which is why a test can expect a count of 1
  // while the mapper still points to it.
  RecordingShadowMapper mapper;
  CShaderParamBlock* block = nullptr;
  TestMapper(IMemoryAllocator* allocator, int32_t kind) {
    block = CShaderParamBlock::Create(allocator, &kShadowBlockDescription, 0);
    mapper.SetParamBlock(block);
    mapper.SetTargetFormat(kind);
    // The mapper starts as its own active sub-mapper. Without an active one the shader's Begin
    // fails.
    mapper.SetActiveMapper(&mapper);
  }
  ~TestMapper() {
    if (block) block->Release();
  }
};

// Each test starts with a shader attached to a mapper of kind 0 and a material whose diffuse
// texture is entry 1. Device state such as blending and alpha testing is set by the tests
// themselves and picked up by the next Draw.
class ShadowMapShaderTest : public testing::SceneryShaderTest {
 protected:
  void SetUp() override {
    SceneryShaderTest::SetUp();
    mapper_ = std::make_unique<TestMapper>(&heap_, 0);
    shader_ = MakeShadow(*mapper_);
    ASSERT_NE(shader_, nullptr);
    ASSERT_TRUE(shader_->SetMaterial(
        testing::SceneryMaterial({{1, 0, kDiffuseUsage, kDiffuseUsage}}), textures_, 0));
  }
  // The shader goes first, so that a mapper count above 1 reveals a reference it failed to drop.
  // The block comes from the fixture's heap and therefore has to go before the base class tears
  // down.
  void TearDown() override {
    if (shader_) shader_->Release();
    EXPECT_EQ(mapper_->mapper.GetRefCount(), 1);
    mapper_.reset();
    SceneryShaderTest::TearDown();
  }
  // Puts the mapper's block in shared slot 0 at creation and attaches the mapper afterwards.
  // Returns null if the creation fails; otherwise the caller owns the shader.
  CShadowMapShader* MakeShadow(TestMapper& mapper) {
    CShaderFile* library = Library(fixtures::ShadowMapShaderLibrary());
    S_SHADER_CREATE_ARGS args = Args();
    // The arguments only point to this local array, so it has to stay alive until the creation
    // call has returned.
    CShaderParamBlock* blocks[1] = {mapper.block};
    args.sharedBlocks = blocks;
    args.sharedBlockCount = 1;
    auto* shader =
        static_cast<CShadowMapShader*>(CreateShaderFromLibrary<CShadowMapShader>(library, args));
    if (shader) shader->AttachShadowMapper(&mapper.mapper);
    return shader;
  }
  // Counts the calls since the mark that switch alpha blending off. Calls that switch it on, or
  // that set another render state, do not count.
  size_t BlendOffCalls(size_t mark) {
    size_t n = 0;
    for (const gfx9::Call& call : Log().CallsSince(mark))
      if (call.op == gfx9::Op::kSetRenderState &&
          call.Arg(0) == static_cast<uint64_t>(gfx9::D3DRENDERSTATETYPE::D3DRS_ALPHABLENDENABLE) &&
          call.Arg(1) == 0)
        ++n;
    return n;
  }

  std::unique_ptr<TestMapper> mapper_;
  CShadowMapShader* shader_ = nullptr;
};

TEST_F(ShadowMapShaderTest, BlendingCastersTakeTheAlphaTechniqueWithBlendingTurnedOff) {
  device_->SetAlphaBlendEnable(0, true);
  const size_t mark = Log().Mark();
  Draw(*shader_);
  EXPECT_EQ(shader_->GetTechnique(), kAlpha0);
  EXPECT_TRUE(shader_->GetAlphaKey());
  EXPECT_EQ(BlendOffCalls(mark), 1u) << Log().Dump(mark);
  // The shader does not switch blending back on after the pass. The second Draw below therefore
  // meets a device without blending and goes back to the opaque technique.
  EXPECT_FALSE(device_->GetAlphaBlendEnable(0));
  bool unchanged = true;
  EXPECT_EQ(shader_->GetSamplerTexture(0, &unchanged), Texture(1));  // alpha casters sample
  // The next caster neither blends nor tests: the opaque technique again.
  Draw(*shader_);
  EXPECT_EQ(shader_->GetTechnique(), kOpaque0);
  EXPECT_FALSE(shader_->GetAlphaKey());
}

TEST_F(ShadowMapShaderTest, OpaqueCastersBindNoTextureAndAlphaTestingKeepsBlendingAlone) {
  const size_t mark = Log().Mark();
  Draw(*shader_);
  EXPECT_EQ(shader_->GetTechnique(), kOpaque0);
  EXPECT_EQ(Log().CountSince(mark, gfx9::Op::kSetTexture), 0u);
  // Alpha testing on its own selects the alpha technique as well. Blending was never on here, so
  // there is nothing to switch off and the count stays 0.
  device_->SetAlphaTestEnable(true);
  const size_t tested = Log().Mark();
  Draw(*shader_);
  EXPECT_EQ(shader_->GetTechnique(), kAlpha0);
  EXPECT_EQ(BlendOffCalls(tested), 0u);
  EXPECT_GT(Log().CountSince(tested, gfx9::Op::kSetTexture), 0u);
}

// The keep value leaves the requested kind as it was. Kind 1 is requested first, so the opaque
// technique stays 2, and turning on alpha testing moves to 3 and not to 1.
TEST_F(ShadowMapShaderTest, TheMapperKindChoosesTheTechniqueAndKind5KeepsIt) {
  mapper_->mapper.SetTargetFormat(1);
  Draw(*shader_);
  EXPECT_EQ(shader_->GetTechnique(), kOpaque1);
  mapper_->mapper.SetTargetFormat(shadow_map_key::kKeepKind);
  Draw(*shader_);
  EXPECT_EQ(shader_->GetTechnique(), kOpaque1);
  EXPECT_EQ(shader_->RequestedKeyWord(shadow_map_key::kMapperKind), 1);
  device_->SetAlphaTestEnable(true);  // the alpha technique of the kind kept
  Draw(*shader_);
  EXPECT_EQ(shader_->GetTechnique(), kAlpha1);
  shader_->SetMapperKindKey(shadow_map_key::kKeepKind);
  EXPECT_EQ(shader_->RequestedKeyWord(shadow_map_key::kMapperKind), 1);
  shader_->SetMapperKindKey(0);
  EXPECT_EQ(shader_->RequestedKeyWord(shadow_map_key::kMapperKind), 0);
}

TEST_F(ShadowMapShaderTest, BeginNeedsAnActiveMapperAndCurrentHoldsTheSubMappersBlock) {
  // With no active sub-mapper there is no block or kind to render with, so Begin reports failure.
  mapper_->mapper.SetActiveMapper(nullptr);
  EXPECT_FALSE(shader_->Begin());
  TestMapper split(&heap_, 1);
  mapper_->mapper.SetActiveMapper(&split.mapper);
  ASSERT_TRUE(shader_->Begin());
  EXPECT_EQ(manager_->CurrentShader(), shader_);
  EXPECT_EQ(manager_->Block(5 + 1), split.block);  // the shared slot the mapper's block holds
  // Only the manager sees the sub-mapper's block. The shader's own slot keeps the block of the
  // mapper it is attached to, and the split's block gains no reference.
  EXPECT_EQ(shader_->GetSharedBlock(0), mapper_->block);
  // The kind comes from the active sub-mapper, which has 1, and not from the attached mapper,
  // which has 0.
  EXPECT_EQ(shader_->RequestedKeyWord(shadow_map_key::kMapperKind), 1);
  EXPECT_EQ(split.block->GetRefCount(), 1);
  EXPECT_EQ(mapper_->block->GetRefCount(), 2);  // the test's and the shader's slot
  // The mapper itself next: its own block replaces the split's in the manager.
  mapper_->mapper.SetActiveMapper(&mapper_->mapper);
  ASSERT_TRUE(shader_->Begin());
  EXPECT_EQ(manager_->Block(5 + 1), mapper_->block);
  // No draw ended this use of the shader, so the test takes it out of the manager itself before
  // TearDown releases it.
  manager_->SetCurrentShader(nullptr);
}

TEST_F(ShadowMapShaderTest, AnotherMapperTakesTheOldMappersSlotAndTheSameOneChangesNothing) {
  // Makes the shader current first; otherwise the check that the setter makes it not current would
  // prove nothing.
  ASSERT_TRUE(shader_->Begin());
  TestMapper other(&heap_, 1);
  shader_->SetShadowMapper(&other.mapper);
  EXPECT_EQ(manager_->CurrentShader(), nullptr);  // made not current
  EXPECT_EQ(shader_->GetSharedBlock(0), other.block);
  EXPECT_EQ(shader_->GetShadowMapper(), &other.mapper);
  // One reference is the mapper's own and one is the shader's. Setting the same mapper again below
  // must leave the count at 2.
  EXPECT_EQ(other.mapper.GetRefCount(), 2);
  EXPECT_EQ(mapper_->mapper.GetRefCount(), 1);
  shader_->SetShadowMapper(&other.mapper);
  EXPECT_EQ(other.mapper.GetRefCount(), 2);
  EXPECT_FALSE(shader_->HasExternalSource());
  // Goes back to the fixture's mapper before the local one is destroyed at the end of the test,
  // and shows that the shader drops its reference on the way.
  shader_->SetShadowMapper(&mapper_->mapper);
  EXPECT_EQ(other.mapper.GetRefCount(), 1);
  EXPECT_EQ(shader_->GetSharedBlock(0), mapper_->block);
}

// Blending and alpha testing both stay off here, so the outside source alone keeps the alpha key
// set. Three draws show that the key is not cleared after the first, as it is for an ordinary
// mapper.
TEST_F(ShadowMapShaderTest, AnOutsideSourceKeepsTheAlphaTechniqueForEveryLaterPass) {
  TestMapper source(&heap_, 0);
  shader_->SetShadowSource(&source.mapper);
  EXPECT_TRUE(shader_->HasExternalSource());
  EXPECT_EQ(source.mapper.GetRefCount(), 1);  // not referenced
  EXPECT_EQ(mapper_->mapper.GetRefCount(), 1);
  EXPECT_EQ(shader_->GetSharedBlock(0), source.block);
  for (int pass = 0; pass < 3; ++pass) {
    Draw(*shader_);
    EXPECT_EQ(shader_->GetTechnique(), kAlpha0) << pass;
    EXPECT_TRUE(shader_->GetAlphaKey()) << pass;
  }
  // Clearing the source empties the shared slot and leaves no mapper, so Begin fails. It also
  // removes the unreferenced pointer before the local source goes away.
  shader_->SetShadowSource(nullptr);
  EXPECT_EQ(shader_->GetSharedBlock(0), nullptr);
  EXPECT_EQ(shader_->GetShadowMapper(), nullptr);
  EXPECT_FALSE(shader_->Begin());
}

TEST_F(ShadowMapShaderTest, KeysMatchOnAlphaAsBooleansAndEqualKinds) {
  EXPECT_NE(shader_->GetFlags() & shader_flag::kDepthPass, 0u);
  // Each key is (alpha, kind). Alpha 1 and 4 match because both are nonzero, while kinds 1 and 2
  // do not, because kinds are compared as numbers.
  struct Case {
    std::initializer_list<int32_t> candidate, request;
    bool usable;
  };
  const Case cases[] = {{{1, 0}, {4, 0}, true},
                        {{0, 0}, {1, 0}, false},
                        {{0, 1}, {0, 2}, false},
                        {{0, 3}, {0, 3}, true}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::vector<uint8_t> candidate = fixtures::TechniqueKey(cases[i].candidate);
    std::vector<uint8_t> request = fixtures::TechniqueKey(cases[i].request);
    EXPECT_EQ(shader_->IsTechniqueUsable(candidate.data(), request.data()), cases[i].usable)
        << "case " << i;
  }
  // Chooses a technique straight from the key, without Begin or any device state: alpha set with
  // kind 0 gives technique 1.
  shader_->SetAlphaKey(true);
  shader_->ChooseTechnique();
  EXPECT_EQ(shader_->GetTechnique(), kAlpha0);
}

}  // namespace
}  // namespace obgl
