// The waving shaders: the trunk, leaf, texture and wind terms from their inputs and the
// state manager's clock, the shared block's phase, which mode writes what, and the
// shadow-map form that reads the shared block without advancing it.
#include "engine/shaders/map/waving_animation_shader.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "engine/core/input_stream.h"
#include "tests/engine/scene/recording_shadow_mapper.h"
#include "tests/engine/shaders/map/scenery_shader_fixture.h"

namespace obgl {
namespace {

using namespace waving_slot;
using fixtures::TechniqueKey;

// Techniques of the colour library by (mode, option).
constexpr int32_t kBoth = 0, kTrunkOnly = 1, kLeavesOnly = 2;

// Returns a copy, so a row read before a later draw keeps its old numbers. The arrays compare with
// EXPECT_EQ exactly, without a tolerance, which suits zeros and stored values.
std::array<float, 4> Row(const CShaderParamBlock& block, uint32_t slot) {
  const float* v = block.Slot(slot).value.f;
  return {v[0], v[1], v[2], v[3]};
}

// Every shader here is made from the same colour library. A test sets the clock and the inputs,
// draws once, and then reads the derived terms out of the shader's own block or the shared one,
// because the terms are computed during the draw.
class WavingShaderTest : public testing::SceneryShaderTest {
 protected:
  // With null the count is 0 and the shader makes its own waving block. With a block, the shader
  // joins it. The one-entry array is a local, so args must not be used after this returns. The
  // caller owns the result and releases it.
  CWavingAnimationShader* MakeWaving(CShaderParamBlock* shared = nullptr) {
    CShaderFile* library = Library(fixtures::WavingAnimationShaderLibrary());
    S_SHADER_CREATE_ARGS args = Args();
    CShaderParamBlock* blocks[1] = {shared};
    args.sharedBlocks = blocks;
    args.sharedBlockCount = shared ? 1 : 0;
    return static_cast<CWavingAnimationShader*>(
        CreateShaderFromLibrary<CWavingAnimationShader>(library, args));
  }
  // The time meant is h * p + t seconds: h whole periods of p seconds plus t into the current one.
  // The value stays in the manager's per-draw block, so it holds for all later draws until it is
  // set again.
  void SetClock(float t, float h, float p) {
    manager_->Builtin(BuiltinBlock::PerDraw)->SetVector(draw_slot::vTimer, Vector4{t, h, p, 0});
  }
  // Returns void because ASSERT_TRUE needs that. A failure leaves this helper but not the calling
  // test, which carries on with the input unset.
  static void SetInput(CShader& shader, const char* name, std::array<float, 4> v) {
    ASSERT_TRUE(shader.SetParamByName(name, ShaderParamType::Vector, 1, v.data()));
  }
};

// With h = 0 the phase is just t over the cycle, so 2.5 shows a default trunk cycle of 1 s. The
// fourth term is a third of the third: 0.005 / 3 = 0.0016666667.
TEST_F(WavingShaderTest, TheTrunkTermsAtTheDefaultsAndAClockOf2Point5Seconds) {
  CWavingAnimationShader* shader = MakeWaving();
  ASSERT_NE(shader, nullptr);
  SetClock(2.5f, 0, 3600);
  Draw(*shader);
  EXPECT_EQ(shader->GetTechnique(), kBoth);
  const std::array<float, 4> tatt = Row(*shader->GetOwnBlock(), waTatt);
  EXPECT_FLOAT_EQ(tatt[0], 2.5f);
  EXPECT_FLOAT_EQ(tatt[1], 0.3f);
  EXPECT_FLOAT_EQ(tatt[2], 0.005f);
  EXPECT_FLOAT_EQ(tatt[3], 0.0016666667f);
  // Both modes: the leaf and texture terms too, and the wind of a new block is none.
  const std::array<float, 4> latt = Row(*shader->GetOwnBlock(), waLatt);
  EXPECT_FLOAT_EQ(latt[0], 2.5f);
  EXPECT_FLOAT_EQ(latt[2], 0.01f / 4);
  EXPECT_EQ(Row(*shader->GetOwnBlock(), waUV),
            (std::array<float, 4>{0, 0, 0.70710677f, 0.70710677f}));
  EXPECT_EQ(Row(*shader->GetOwnBlock(), waWNum), (std::array<float, 4>{0, 0, 0, 0}));
  shader->Release();
}

TEST_F(WavingShaderTest, TermsFollowTheirInputs) {
  struct Case {
    const char* what;
    const char* input;
    std::array<float, 4> value;
    uint32_t slot;
    std::array<float, 4> expected;
  };
  // Clock t = 1, h = 2 periods of 3600 s.
  const float phase7 = 1.0f / 7 + (3600.0f / 7 - std::trunc(3600.0f / 7)) * 2;
  // A cycle of 4 s divides 3600 evenly, so the periods add nothing and the phase is 1 / 4. For 7
  // s, 3600 / 7 leaves 0.2857, twice that plus 1 / 7 is 0.714, which is 7201 s being 5 s into a
  // cycle. The expected value repeats the float arithmetic on purpose: rounding 514.2857 to float
  // already costs more than the 1e-6 tolerance. The texture case goes from (1, 1) to (4, 5), a
  // step of (3, 4) and length 5, hence (0.6, 0.8).
  const Case cases[] = {
      {"trunk w = 0 zeroes z and w", "waTrnk", {4, 0.5f, 2, 0}, waTatt, {0.25f, 0.5f, 0, 0}},
      {"trunk of cycle 7 s", "waTrnk", {7, 1, 2, 2}, waTatt, {phase7, 1, 0.25f, 0.25f / 6}},
      {"a vanishing trunk cycle is kept", "waTrnk", {0, 1, 2, 1}, waTatt, {0, 1, 1, 1.0f / 3}},
      {"a texture with equal points has no direction",
       "waTex",
       {0.5f, 0.25f, 0.5f, 0.25f},
       waUV,
       {0.5f, 0.25f, 0, 0}},
      {"a texture direction is normalised", "waTex", {1, 1, 4, 5}, waUV, {1, 1, 0.6f, 0.8f}},
      {"the leaf phase and a quarter of z",
       "waLeaf",
       {4, 0.5f, 2, 0},
       waLatt,
       {0.25f, 0.5f, 0.5f, 0}},
  };
  SetClock(1, 2, 3600);
  for (const Case& c : cases) {
    // A new shader for each case, so that the other inputs are at their defaults and nothing is
    // left over from the case before.
    CWavingAnimationShader* shader = MakeWaving();
    ASSERT_NE(shader, nullptr);
    SetInput(*shader, c.input, c.value);
    Draw(*shader);
    const std::array<float, 4> got = Row(*shader->GetOwnBlock(), c.slot);
    // waLatt holds three floats; its fourth is never written.
    for (int k = 0; k < (c.slot == waLatt ? 3 : 4); ++k)
      EXPECT_NEAR(got[k], c.expected[k], 1e-6f) << c.what << " " << k;
    shader->Release();
  }
}

// The inputs of the idle half are set so that a stray write would show. A leaf cycle of 2 s at t =
// 1 would give a phase of 0.5 and the texture points a direction of (0, 1), yet the rows stay at
// the zeros of a new block. The active half keeps its default cycle of 1 s, so its phase is 1.
TEST_F(WavingShaderTest, TrunkOnlyNeverWritesTheLeafTermsAndLeavesOnlyNeverTheTrunk) {
  SetClock(1, 0, 3600);
  CWavingAnimationShader* trunk = MakeWaving();
  ASSERT_NE(trunk, nullptr);
  ASSERT_TRUE(trunk->SetTechnique(kTrunkOnly));
  EXPECT_EQ(trunk->GetWavingMode(), kWavingTrunkOnly);
  SetInput(*trunk, "waTex", {0, 0, 0, 2});
  SetInput(*trunk, "waLeaf", {2, 1, 1, 0});
  Draw(*trunk);
  EXPECT_EQ(Row(*trunk->GetOwnBlock(), waUV), (std::array<float, 4>{0, 0, 0, 0}));
  EXPECT_EQ(Row(*trunk->GetOwnBlock(), waLatt)[0], 0.0f);
  EXPECT_FLOAT_EQ(Row(*trunk->GetOwnBlock(), waTatt)[0], 1.0f);
  trunk->Release();

  CWavingAnimationShader* leaves = MakeWaving();
  ASSERT_NE(leaves, nullptr);
  ASSERT_TRUE(leaves->SetTechnique(kLeavesOnly));
  SetInput(*leaves, "waTrnk", {2, 1, 1, 1});
  Draw(*leaves);
  EXPECT_EQ(Row(*leaves->GetOwnBlock(), waTatt), (std::array<float, 4>{0, 0, 0, 0}));
  EXPECT_FLOAT_EQ(Row(*leaves->GetOwnBlock(), waLatt)[0], 1.0f);
  EXPECT_FLOAT_EQ(Row(*leaves->GetOwnBlock(), waUV)[3], 0.70710677f);
  leaves->Release();
}

TEST_F(WavingShaderTest, TheSharedPhaseFollowsTheClockAndACycleOf0FreezesIt) {
  CWavingAnimationShader* shader = MakeWaving();
  ASSERT_NE(shader, nullptr);
  CShaderParamBlock& shared = *shader->GetWavingBlock();
  // The squared length takes x, y and z alone: 9 + 0 + 16 = 25, times the cycle of 2 gives 50. The
  // fourth component is divided by the same 50 but does not count towards the length.
  const float wind[4] = {3, 0, 4, 1};
  ASSERT_TRUE(shader->SetParamByName("waWind", ShaderParamType::Vector, 1, wind));
  const float cycle = 2.0f;
  ASSERT_TRUE(shader->SetParamByName("waCycle", ShaderParamType::Float, 1, &cycle));
  SetClock(1, 3, 5);
  Draw(*shader);
  // frac(5 / 2) 3 + 1 / 2, unwrapped; the wind over its squared length and the cycle.
  EXPECT_FLOAT_EQ(Row(shared, waving_block_slot::waPhs)[0], 0.5f * 3 + 0.5f);
  // The shared block keeps the clock's parts as given, beside the phase made from them. The
  // shadow-map form works from this stored clock.
  EXPECT_EQ(WavingClock(shared).y, 3.0f);
  const std::array<float, 4> number = Row(*shader->GetOwnBlock(), waWNum);
  EXPECT_FLOAT_EQ(number[0], 3.0f / 50);
  EXPECT_FLOAT_EQ(number[2], 4.0f / 50);
  EXPECT_FLOAT_EQ(number[3], 1.0f / 50);

  const float none = 0.0f;
  ASSERT_TRUE(shader->SetParamByName("waCycle", ShaderParamType::Float, 1, &none));
  // The clock moves so that a recomputed phase would differ: at the old cycle it would be 1.5 + 4
  // / 2 = 3.5. The phase stays at 2, and the wind terms become 0 instead of being divided by a
  // zero cycle.
  SetClock(4, 3, 5);
  Draw(*shader);
  EXPECT_FLOAT_EQ(Row(shared, waving_block_slot::waPhs)[0], 2.0f);
  EXPECT_EQ(WavingClock(shared).x, 4.0f);  // the clock is kept even so
  EXPECT_EQ(Row(*shader->GetOwnBlock(), waWNum), (std::array<float, 4>{0, 0, 0, 0}));
  shader->Release();
}

TEST_F(WavingShaderTest, ShadersGivenTheBlockShareItAndTheLastReferenceFreesIt) {
  CWavingAnimationShader* first = MakeWaving();
  ASSERT_NE(first, nullptr);
  CShaderParamBlock* shared = first->GetWavingBlock();
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared->GetRefCount(), 2);  // the slot's and the field's
  EXPECT_EQ(first->GetSharedBlock(0), shared);
  // Joining takes two more references, one for the slot and one for the field, so each shader
  // accounts for exactly two. Neither shader owns the block alone, and the first can go while the
  // second still uses it.
  CWavingAnimationShader* second = MakeWaving(shared);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetWavingBlock(), shared);
  EXPECT_EQ(shared->GetRefCount(), 4);
  EXPECT_EQ(Row(*shared, waving_block_slot::waCycle)[0], 1.0f);
  // The mask is an array parameter whose floats lie behind a pointer, so Row cannot read it.
  // Elements 0 and 5 being 1 and element 1 being 0 fit an identity with rows of four.
  const float* mask =
      static_cast<const float*>(shared->Slot(waving_block_slot::waMask).value.array.data);
  EXPECT_EQ(mask[0], 1.0f);
  EXPECT_EQ(mask[5], 1.0f);
  EXPECT_EQ(mask[1], 0.0f);
  first->Release();
  EXPECT_EQ(shared->GetRefCount(), 2);
  second->Release();  // the heap count at the end shows the block freed
}

TEST_F(WavingShaderTest, AShaderWithFourForeignBlocksCannotAttachItsOwn) {
  // Static because the constexpr description below holds this array's address, and a constant
  // expression may only point at objects with static storage.
  static constexpr S_SHADER_PARAM_ENTRY kOther[] = {
      {"xOther", kParamVertex, ShaderParamType::Vector, 0}};
  static constexpr S_SHADER_PARAM_DESC kOtherDescription{nullptr, 0, 1, kOther};
  CShaderParamBlock* blocks[4];
  for (CShaderParamBlock*& b : blocks) b = CShaderParamBlock::Create(&heap_, &kOtherDescription, 0);
  CShaderFile* library = Library(fixtures::WavingAnimationShaderLibrary());
  S_SHADER_CREATE_ARGS args = Args();
  args.sharedBlocks = blocks;
  // Four blocks fill all the shared slots, leaving none for the waving block the shader would add.
  // The failed creation must give back each reference it took, so every count is back to the
  // test's own 1 afterwards.
  args.sharedBlockCount = 4;
  EXPECT_EQ(CreateShaderFromLibrary<CWavingAnimationShader>(library, args), nullptr);
  for (CShaderParamBlock* b : blocks) {
    EXPECT_EQ(b->GetRefCount(), 1);
    b->Release();
  }
}

TEST_F(WavingShaderTest, KeysMatchOnEqualModesAndOptionsAsBooleans) {
  CWavingAnimationShader* shader = MakeWaving();
  ASSERT_NE(shader, nullptr);
  struct Case {
    // An initializer_list only points at its elements. They live as long as the cases array
    // because that is brace-initialised in place; a Case copied out of it would not keep them
    // alive.
    std::initializer_list<int32_t> candidate, request;
    bool usable;
  };
  // The first word, the mode, must be equal. The second counts as zero or non-zero, so 3 serves a
  // request for 1 but 1 does not serve a request for 0.
  const Case cases[] = {{{2, 0}, {2, 0}, true},
                        {{2, 3}, {2, 1}, true},
                        {{2, 0}, {3, 0}, false},
                        {{0, 1}, {0, 0}, false}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::vector<uint8_t> candidate = TechniqueKey(cases[i].candidate);
    std::vector<uint8_t> request = TechniqueKey(cases[i].request);
    EXPECT_EQ(shader->IsTechniqueUsable(candidate.data(), request.data()), cases[i].usable)
        << "case " << i;
  }
  shader->SetOptionKey(true);
  // Setting the option leaves the mode at 2 and picks the technique at once, without a draw. The
  // mode is a key word and not a technique index: mode 2 without the option is technique 0.
  EXPECT_EQ(shader->GetWavingMode(), 2);
  EXPECT_EQ(shader->GetTechnique(), 3);  // (2, 1)
  shader->Release();
}

// Here k = 3 * 4 / 60 = 0.2, so the bump of 2 at index 7 adds 0.4 there and 0.32 at index 6. Each
// value depends on the next one around the ring, and index 59 on index 0, so a pass begun from an
// arbitrary value would fail at the wrap. The array y keeps the input because x is overwritten. A
// constant array must come back unchanged, since the weights k and 1 - k add up to 1.
TEST(WavingSmoothing, SmoothPeriodicSolvesTheBackwardRecurrenceAroundTheCycle) {
  float y[60], x[60];
  for (int i = 0; i < 60; ++i)
    y[i] = x[i] = std::sin(static_cast<float>(i) * 0.3f) + (i == 7 ? 2.0f : 0.0f);
  constexpr float a = 3.0f, b = 4.0f, k = a * b / 60;
  SmoothPeriodic(x, a, b);
  for (int i = 0; i < 60; ++i) EXPECT_NEAR(x[i], k * y[i] + (1 - k) * x[(i + 1) % 60], 1e-5f) << i;
  float flat[60];
  for (float& v : flat) v = 0.75f;
  SmoothPeriodic(flat, a, b);
  for (float v : flat) EXPECT_NEAR(v, 0.75f, 1e-5f);
}

class WavingShadowMapShaderTest : public WavingShaderTest {
 protected:
  // Uses EXPECT_TRUE because ASSERT macros cannot be used in a function that returns a value. A
  // null block passes a count of 0, which this shader refuses.
  CShader* MakeShadow(CShaderParamBlock* shared) {
    bytes_ = fixtures::WriteShaderLibrary(fixtures::WavingAnimationShadowMapShaderLibrary());
    CByteArrayInputStream stream;
    EXPECT_TRUE(stream.Open(bytes_.data(), 0, static_cast<uint32_t>(bytes_.size())));
    S_SHADER_CREATE_ARGS args = Args();
    CShaderParamBlock* blocks[1] = {shared};
    args.sharedBlocks = blocks;
    args.sharedBlockCount = shared ? 1 : 0;
    return CreateWavingAnimationShadowMapShader(stream, &mapper_, args, &heap_);
  }
  // The mapper needs its parameter block before a shadow shader is created, since creation
  // attaches that block behind the caller's.
  void SetUp() override {
    WavingShaderTest::SetUp();
    mapperBlock_ = CShaderParamBlock::Create(&heap_, &kShadowDescription, 0);
    mapper_.SetParamBlock(mapperBlock_);
    mapper_.SetActiveMapper(&mapper_);
    mapper_.SetTargetFormat(0);  // a colour target
  }
  // A count of 1 shows that every shadow shader, including those whose creation failed, gave its
  // mapper reference back. The block is released before the base class tears down, so that it is
  // gone when the heap is counted.
  void TearDown() override {
    EXPECT_EQ(mapper_.GetRefCount(), 1);
    mapperBlock_->Release();
    WavingShaderTest::TearDown();
  }
  static constexpr S_SHADER_PARAM_ENTRY kShadowParams[1] = {
      {"mShadow", kParamVertex, ShaderParamType::Vector, 0}};
  static constexpr S_SHADER_PARAM_DESC kShadowDescription{nullptr, 0, 1, kShadowParams};
  testing::RecordingShadowMapper mapper_;
  CShaderParamBlock* mapperBlock_ = nullptr;
};

TEST_F(WavingShadowMapShaderTest, WithoutASharedBlockInitFails) {
  EXPECT_EQ(MakeShadow(nullptr), nullptr);
  EXPECT_EQ(mapper_.GetRefCount(), 1);
}

TEST_F(WavingShadowMapShaderTest, TheMappersBlockNeedsAFreeSlotBehindTheCallersBlocks) {
  CWavingAnimationShader* colour = MakeWaving();
  ASSERT_NE(colour, nullptr);
  // The same block four times is enough, as only the number of occupied slots matters here.
  CShaderParamBlock* blocks[4] = {colour->GetWavingBlock(), colour->GetWavingBlock(),
                                  colour->GetWavingBlock(), colour->GetWavingBlock()};
  bytes_ = fixtures::WriteShaderLibrary(fixtures::WavingAnimationShadowMapShaderLibrary());
  CByteArrayInputStream stream;
  ASSERT_TRUE(stream.Open(bytes_.data(), 0, static_cast<uint32_t>(bytes_.size())));
  S_SHADER_CREATE_ARGS args = Args();
  args.sharedBlocks = blocks;
  args.sharedBlockCount = 4;
  EXPECT_EQ(CreateWavingAnimationShadowMapShader(stream, &mapper_, args, &heap_), nullptr);
  args.sharedBlockCount = 3;
  // Opened again so that the second attempt starts at the beginning of the library, whatever the
  // first one read.
  ASSERT_TRUE(stream.Open(bytes_.data(), 0, static_cast<uint32_t>(bytes_.size())));
  CShader* shadow = CreateWavingAnimationShadowMapShader(stream, &mapper_, args, &heap_);
  ASSERT_NE(shadow, nullptr);
  EXPECT_EQ(shadow->GetSharedBlock(3), mapperBlock_);
  shadow->Release();
  colour->Release();
}

TEST_F(WavingShadowMapShaderTest, ItReadsTheColourShadersBlockAndNeverAdvancesThePhase) {
  CWavingAnimationShader* colour = MakeWaving();
  ASSERT_NE(colour, nullptr);
  CShaderParamBlock* shared = colour->GetWavingBlock();
  CShader* shadow = MakeShadow(shared);
  ASSERT_NE(shadow, nullptr);
  auto* form = static_cast<CWavingAnimationShadowMapShader*>(shadow);
  EXPECT_EQ(form->GetWavingBlock(), shared);
  EXPECT_EQ(form->GetShadowMapper(), &mapper_);
  EXPECT_EQ(mapper_.GetRefCount(), 2);
  EXPECT_EQ(shadow->GetSharedBlock(1), mapperBlock_);  // behind the caller's blocks
  SetClock(2.5f, 0, 3600);
  // The colour shader has to draw first: its draw stores the clock and phase that the shadow form
  // then reads. The manager's clock moves on to 3.5 before the shadow draw, so a 3.5 in either
  // place would mean that the wrong clock was used.
  Draw(*colour);
  SetClock(3.5f, 0, 3600);
  Draw(*shadow);
  EXPECT_FLOAT_EQ(Row(*shared, waving_block_slot::waPhs)[0], 2.5f);
  // Its trunk terms come from the clock the colour shader stored.
  EXPECT_FLOAT_EQ(Row(*shadow->GetOwnBlock(), waTatt)[0], 2.5f);
  EXPECT_EQ(form->GetWavingMode(), 2);
  // The blending caster's alpha technique (1, 0, 2, 0), then a trunk-only request.
  device_->SetAlphaBlendEnable(0, true);
  // The technique follows the device's blend state at each draw, so switching blending off takes
  // another draw to return to technique 0. The mode request further down takes effect without one.
  Draw(*shadow);
  EXPECT_EQ(shadow->GetTechnique(), 1);
  device_->SetAlphaBlendEnable(0, false);
  Draw(*shadow);
  EXPECT_EQ(shadow->GetTechnique(), 0);
  ASSERT_TRUE(shadow->RequestKeyWord(waving_key::kShadowMode, 0));
  EXPECT_EQ(form->GetWavingMode(), 0);
  EXPECT_EQ(shadow->GetTechnique(), 2);
  shadow->Release();
  colour->Release();
}

TEST_F(WavingShadowMapShaderTest, KeysMatchTheShadowWordsThenModeAndOption) {
  CWavingAnimationShader* colour = MakeWaving();
  ASSERT_NE(colour, nullptr);
  CShader* shadow = MakeShadow(colour->GetWavingBlock());
  ASSERT_NE(shadow, nullptr);
  struct Case {
    std::initializer_list<int32_t> candidate, request;
    bool usable;
  };
  // Each refused pair differs from its request in one word, so a failure points at the rule behind
  // it: the second word, the mode, then the option. The first word need not be equal, as 1 serves
  // a request for 3.
  const Case cases[] = {{{1, 0, 2, 0}, {3, 0, 2, 0}, true},
                        {{0, 1, 2, 0}, {0, 0, 2, 0}, false},
                        {{0, 0, 1, 0}, {0, 0, 2, 0}, false},
                        {{0, 0, 2, 2}, {0, 0, 2, 1}, true},
                        {{0, 0, 2, 0}, {0, 0, 2, 1}, false}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::vector<uint8_t> candidate = TechniqueKey(cases[i].candidate);
    std::vector<uint8_t> request = TechniqueKey(cases[i].request);
    EXPECT_EQ(shadow->IsTechniqueUsable(candidate.data(), request.data()), cases[i].usable)
        << "case " << i;
  }
  shadow->Release();
  colour->Release();
}

}  // namespace
}  // namespace obgl
