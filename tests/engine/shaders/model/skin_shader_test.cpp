// The skin shader on the recording device: the blur targets, the tap offsets and per-channel
// weights, the calls of one draw with its two blurs and the states it restores, the
// blurred-light word of its key and the key comparison.
#include "engine/shaders/model/skin_shader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "fixtures/shader/model_shader_libraries_skin.h"
#include "tests/engine/shaders/map/scenery_shader_fixture.h"
#include "tests/engine/shaders/model/model_shader_test_support.h"

namespace obgl {
namespace {

using gfx9::Op;
using testing::OwnParam;

// Techniques of the fixture library: (3, 0, 0), (3, 0, 1), (7, 0, 0), (1, 0, 0).
constexpr int32_t kThreeTaps = 0, kThreeTapsLit = 1, kSevenTaps = 2;
// This is the strip's type number as Direct3D calls carry it in the log. The tests compare it with
// a draw's first logged argument to tell the blurs' quads from the model's triangle list.
constexpr uint64_t kD3DTriangleStrip = 5;

// Normalised Gaussian weights at the tap distances: centre 1, tap j exp(-d_j^2 / 2v).
std::vector<float> Gaussian(const std::vector<float>& distances, float variance) {
  // The centre counts once and each tap twice, because a tap is read on both sides. For distances
  // 1, 2, 3 and variance 25 the raw weights are 1, 0.980, 0.923, 0.835, their sum is 6.477, and
  // the centre ends at 0.154.
  std::vector<float> w = {1.0f};
  float sum = 1.0f;
  for (float d : distances) {
    // A zero variance divides to minus infinity, whose exponential is 0, so the tap drops out.
    // This holds only for a non-zero distance, since 0 / 0 would give NaN.
    w.push_back(std::exp(-0.5f * d * d / variance));
    sum += 2.0f * w.back();
  }
  for (float& x : w) x /= sum;
  return w;
}

// Adds to the scenery fixture what one skin draw needs: three blur targets, a model triangle and
// its vertex declaration. The shader itself is made and released by each test.
class SkinShaderTest : public testing::SceneryShaderTest {
 protected:
  void SetUp() override {
    SceneryShaderTest::SetUp();
    // A vertex is three position floats and two texture coordinates, 20 bytes in all. The
    // declaration's offsets 0 and 12 and the stride in DrawModel must change together with this
    // layout.
    const float triangle[3][5] = {{-1, -1, 0.5f, 0, 1}, {1, -1, 0.5f, 1, 1}, {0, 1, 0.5f, 0.5f, 0}};
    model_ = device_->CreateVertexStream(triangle, sizeof triangle, 0);
    ASSERT_NE(model_, nullptr);
    const S_VERTEX_ELEMENT elements[] = {{0, 0, ElementTypeFromD3D(D3DDeclType::Float3), 0,
                                          static_cast<uint8_t>(D3DDeclUsage::Position), 0},
                                         {0, 12, ElementTypeFromD3D(D3DDeclType::Float2), 0,
                                          static_cast<uint8_t>(D3DDeclUsage::TexCoord), 1}};
    declaration_ = device_->GetVertexDeclaration(elements, 2);
    ASSERT_NE(declaration_, nullptr);
  }
  void TearDown() override {
    // Unbinding comes first, so the device no longer has the targets, stream and declaration bound
    // when they are released. The base teardown runs last because these objects were made by the
    // device it provides.
    device_->UnbindAll();
    for (CDX9Texture*& target : targets_) {
      if (target) target->Release();
      target = nullptr;
    }
    if (model_) model_->Release();
    if (declaration_) declaration_->Release();
    SceneryShaderTest::TearDown();
  }
  CSkinShader* MakeSkin() {
    // The cast is unchecked, so the library passed here must be one that yields a CSkinShader. The
    // caller checks for null and releases the shader.
    return static_cast<CSkinShader*>(Make<CSkinShader>(fixtures::SkinShaderLibrary()));
  }
  void MakeTargets(int32_t width, int32_t height) {
    // The old pointers are overwritten without a release, so a test that calls this in a loop has
    // to release its targets first. A failed assertion leaves only this helper, not the test that
    // called it.
    for (CDX9Texture*& target : targets_) {
      target = device_->CreateTexture(width, height, 1, 1, 0, 0);
      ASSERT_NE(target, nullptr);
    }
  }
  // The model's own triangle, as the caller draws it in each pass.
  void DrawModel() {
    device_->SetVertexDeclaration(declaration_);
    device_->SetStreamSource(0, model_, 20, 0);
    // The first argument is the device's own code and the last a vertex count. The log holds the
    // Direct3D type and a primitive count instead, so this draw is seen there as a list of 1.
    device_->DrawPrimitive(3, 0, 3);
  }
  // One whole draw: both passes, with the blurs inside the first pass's end.
  void DrawSkin(CSkinShader& shader, bool ownFrame = true) {
    // A test that sets device states before the draw opens the frame itself and passes false, so
    // that no second frame is begun inside it.
    if (ownFrame) {
      ASSERT_TRUE(device_->BeginFrame(0, 0, 1.0f, 0));
    }
    ASSERT_TRUE(shader.Begin());
    ASSERT_EQ(shader.GetPassCount(), 2u);
    // The order matters: ending pass 0 runs both blurs, and pass 1 then reads their result.
    // CommitChanges comes after BeginPass and before the draw.
    for (int32_t pass = 0; pass < 2; ++pass) {
      ASSERT_TRUE(shader.BeginPass(pass)) << pass;
      shader.CommitChanges();
      DrawModel();
      shader.EndPass();
    }
    shader.EndPasses();
    if (ownFrame) device_->EndFrame();
  }

  // Target 0 receives the light pass, target 1 the horizontal blur and target 2 the vertical blur,
  // which the final pass samples. Null entries are skipped at teardown.
  CDX9Texture* targets_[3] = {};
  CDX9VertexStream* model_ = nullptr;
  CDX9VertexDeclaration* declaration_ = nullptr;
};

TEST_F(SkinShaderTest, TheWeightsAreNormalisedGaussiansPerChannel) {
  struct Case {
    const char* what;
    int32_t width;
    Vector4 variance;
    bool bilinear;
    std::vector<float> distances;  // of taps 1..n in texels of a 256-wide texture
  };
  // Distances are in units of 1/256 of the width, so one texel of a 512-wide target is 0.5. A
  // bilinear tap lies midway between two texels and covers both, which puts three taps at 1.5, 3.5
  // and 5.5.
  const Case cases[] = {
      {"the default variance on 256 texels", 256, {25, 5, 0, 0}, false, {1, 2, 3}},
      {"twice the width halves the spacing", 512, {25, 5, 0, 0}, false, {0.5f, 1, 1.5f}},
      {"bilinear taps sit between texels", 256, {25, 5, 0, 0}, true, {1.5f, 3.5f, 5.5f}},
      {"a variance of 0.001 counts as none", 256, {0.001f, 9, 0, 0}, false, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    CSkinShader* shader = MakeSkin();
    ASSERT_NE(shader, nullptr);
    MakeTargets(c.width, 4);
    ASSERT_TRUE(shader->SetBlurTargets(targets_[0], targets_[1], targets_[2]));
    // The variance and the tap mode are set before the draw, because the weights read below are
    // those the draw's blurs worked out.
    shader->SetParamByName("gbDis", ShaderParamType::Vector, 1, &c.variance);
    shader->SetBilinearTaps(c.bilinear);
    DrawSkin(*shader);
    const Vector4* w = shader->Weights();
    const float variances[3] = {c.variance.x, c.variance.y, c.variance.z};
    for (int channel = 0; channel < 3; ++channel) {
      const float v = variances[channel];
      std::vector<float> expected = Gaussian(c.distances, v);
      // At or below this bound a channel is not blurred: the centre weighs 1 and the taps 0. Blue
      // takes this branch in every case, its variance being 0, and red takes it in the last one
      // with 0.001.
      if (v <= 0.0011920929f) expected = {1, 0, 0, 0};
      // Row j holds tap j's weight for each channel. The indexing from x relies on the vector's
      // components lying next to each other in memory.
      for (size_t j = 0; j < expected.size(); ++j)
        EXPECT_NEAR((&w[j].x)[channel], expected[j], 1e-6f) << c.what << " channel " << channel;
    }
    // The fourth channel takes the largest variance.
    const float largest = std::max({c.variance.x, c.variance.y, c.variance.z});
    // In the last case the largest variance is green's 9, so the fourth channel still spreads
    // although red does not.
    const std::vector<float> fourth = Gaussian(c.distances, largest);
    for (size_t j = 0; j < fourth.size(); ++j) EXPECT_NEAR(w[j].w, fourth[j], 1e-6f) << c.what;
    // The first tap's offset: one texel, or one and a half between two texels.
    EXPECT_FLOAT_EQ(shader->HorizontalOffsets()[0], (c.bilinear ? 1.5f : 1.0f) / c.width) << c.what;
    shader->Release();
    // Clearing each pointer after its release lets the next case fill the array afresh and keeps
    // TearDown from releasing a target twice.
    for (CDX9Texture*& target : targets_) target->Release(), target = nullptr;
  }
}

TEST_F(SkinShaderTest, TheOffsetsStepOneTexelAcrossAndDownTheSource) {
  CSkinShader* shader = MakeSkin();
  ASSERT_NE(shader, nullptr);
  ASSERT_TRUE(shader->SetTechnique(kSevenTaps));
  // The sides differ so that a mix-up of width and height would show: a step is 1/64 across but
  // 1/16 down.
  MakeTargets(64, 16);
  ASSERT_TRUE(shader->SetBlurTargets(targets_[0], targets_[1], targets_[2]));
  DrawSkin(*shader);
  EXPECT_EQ(shader->SourceWidth(), 64);
  EXPECT_EQ(shader->SourceHeight(), 16);
  // Offsets are stored as u, v pairs, so tap i + 1 starts at index 2 * i. The third tap, i = 2, is
  // (3/64, 0) in the horizontal blur and (0, 3/16) in the vertical one.
  for (int i = 0; i < 7; ++i) {
    EXPECT_FLOAT_EQ(shader->HorizontalOffsets()[2 * i], (i + 1) / 64.0f) << i;
    EXPECT_FLOAT_EQ(shader->HorizontalOffsets()[2 * i + 1], 0.0f) << i;
    EXPECT_FLOAT_EQ(shader->VerticalOffsets()[2 * i], 0.0f) << i;
    EXPECT_FLOAT_EQ(shader->VerticalOffsets()[2 * i + 1], (i + 1) / 16.0f) << i;
  }
  // Both parameters hold half a texel, here 0.0078125 by 0.03125. All three targets are the same
  // size in this test, so it does not show which target each value comes from.
  const Vector4 pixel = OwnParam(*shader, skin_param::gbPix);
  EXPECT_FLOAT_EQ(pixel.x, 0.5f / 64);
  EXPECT_FLOAT_EQ(pixel.y, 0.5f / 16);
  const Vector4 final = OwnParam(*shader, skin_param::vLMOf);
  EXPECT_FLOAT_EQ(final.x, 0.5f / 64);
  EXPECT_FLOAT_EQ(final.y, 0.5f / 16);
  shader->Release();
}

TEST_F(SkinShaderTest, OneDrawBlursTwiceInsideTheFirstPassAndRestoresTheStates) {
  CSkinShader* shader = MakeSkin();
  ASSERT_NE(shader, nullptr);
  // Targets of three sizes, told apart in the log by the viewport each render target gets.
  const int32_t sides[3] = {32, 24, 16};
  for (int i = 0; i < 3; ++i) {
    targets_[i] = device_->CreateTexture(sides[i], sides[i], 1, 1, 0, 0);
    ASSERT_NE(targets_[i], nullptr);
  }
  ASSERT_TRUE(shader->SetBlurTargets(targets_[0], targets_[1], targets_[2]));
  ASSERT_TRUE(device_->BeginFrame(0, 0, 1.0f, 0));
  // The log identifies a texture by its serial number, so the device resource behind target 2 is
  // kept for matching the bind calls below.
  const auto* lightTexture = static_cast<const gfx9::Resource*>(targets_[2]->Record().texture);
  // The states are set before the first pass begins, so the checks after the draw show what the
  // shader put back. Setting them before the mark also keeps these calls out of the examined log.
  device_->SetCullMode(gfx9::D3DCULL_CW);
  device_->SetAlphaBlendEnable(0, true);
  device_->SetAlphaTestEnable(true);
  device_->SetZEnable(true);
  device_->SetZWriteEnable(1);
  device_->SetColorWriteEnable(0, false, true);

  Log().SetEnabled(true);
  const size_t mark = Log().Mark();
  DrawSkin(*shader, false);
  device_->EndFrame();
  std::vector<std::string> seen;
  for (const gfx9::Call& call : Log().CallsSince(mark)) {
    if (call.op == Op::kSetViewport) {
      // Argument 2 is the viewport's width. A width other than the three sides and the back
      // buffer's 320 is recorded as "?", which makes the comparison fail.
      const uint64_t w = call.Arg(2);
      seen.push_back(w == 32 ? "t0" : w == 24 ? "t1" : w == 16 ? "t2" : w == 320 ? "back" : "?");
    } else if (call.op == Op::kClear) {
      seen.push_back("clear");
    } else if (call.op == Op::kDrawPrimitive) {
      // The count is in primitives: a blur's four-vertex strip makes 2 triangles, the model's
      // three vertices make 1.
      seen.push_back((call.Arg(0) == kD3DTriangleStrip ? "strip " : "list ") +
                     std::to_string(call.Arg(2)));
    } else if (call.op == Op::kDrawIndexedPrimitive) {
      seen.push_back("indexed");
    } else if (call.op == Op::kSetTexture && call.Arg(0) == fixtures::kSkinBlurredLightStage &&
               call.Arg(1) == lightTexture->Serial()) {
      // Both the stage and the serial must match, so other textures on this stage, or the light
      // bound to another stage, leave no entry.
      seen.push_back("light");
    }
  }
  // The model is drawn into target 0 after a clear, then one strip goes into target 1 and one into
  // target 2 with no clear. Only then is the light bound and the back buffer restored for the
  // final model draw.
  const std::vector<std::string> expected = {"t0", "clear",   "list 1", "t1",   "strip 2",
                                             "t2", "strip 2", "light",  "back", "list 1"};
  EXPECT_EQ(seen, expected) << Log().Dump(mark);
  // The states the first pass saved are back, and so are the caller's stream and declaration.
  EXPECT_EQ(device_->GetCullMode(), gfx9::D3DCULL_CW);
  EXPECT_TRUE(device_->GetAlphaBlendEnable(0));
  EXPECT_TRUE(device_->GetAlphaTestEnable());
  EXPECT_TRUE(device_->GetZEnable());
  EXPECT_EQ(device_->GetZWriteEnable(), 1);
  // Colour and alpha writes were given opposite values, so restoring one from the other would be
  // noticed.
  EXPECT_FALSE(device_->GetColorWriteRGB(0));
  EXPECT_TRUE(device_->GetColorWriteAlpha(0));
  EXPECT_EQ(device_->GetCurrentVertexDeclaration(), declaration_);
  EXPECT_EQ(device_->GetStreamSource(0, nullptr, nullptr), model_);
  shader->Release();
}

TEST_F(SkinShaderTest, TheNextHorizontalBlurSendsItsOffsetsOverTheVerticalOnes) {
  CSkinShader* shader = MakeSkin();
  ASSERT_NE(shader, nullptr);
  MakeTargets(32, 32);
  ASSERT_TRUE(shader->SetBlurTargets(targets_[0], targets_[1], targets_[2]));
  // This first draw is not examined. It leaves the vertical blur's offsets in the registers, which
  // is the state the second draw has to overwrite.
  DrawSkin(*shader);
  // "gbOff" sits at c1: the vertical blur writes its two rows there, and the next draw's
  // horizontal blur sends its own rows again (the passes between bind other programs).
  Log().SetEnabled(true);
  const size_t mark = Log().Mark();
  DrawSkin(*shader);
  std::vector<uint64_t> rows;
  for (const gfx9::Call& call : Log().CallsSince(mark))
    if (call.op == Op::kSetVertexShaderConstantF && call.Arg(0) == 1) rows.push_back(call.Arg(1));
  // There must be one upload starting at c1 for each blur. Three taps are 6 floats, which fill two
  // four-float rows; the first upload may run on into further registers, the second may not.
  ASSERT_EQ(rows.size(), 2u) << Log().Dump(mark);
  EXPECT_GE(rows[0], 2u);  // at least the taps' rows
  EXPECT_EQ(rows[1], 2u);
  shader->Release();
}

TEST_F(SkinShaderTest, WithoutTargetsThePassesAndTheBlursDrawNothing) {
  CSkinShader* shader = MakeSkin();
  ASSERT_NE(shader, nullptr);
  ASSERT_TRUE(device_->BeginFrame(0, 0, 1.0f, 0));
  ASSERT_TRUE(shader->Begin());
  // Pass 0 needs target 0 to draw into, so it is refused. Pass 2 is refused too, as the shader has
  // passes 0 and 1 only.
  EXPECT_FALSE(shader->BeginPass(0));
  EXPECT_FALSE(shader->BeginPass(2));
  // Target 0 alone: the first pass runs, both blurs are skipped.
  MakeTargets(16, 16);
  ASSERT_TRUE(shader->SetBlurTargets(targets_[0], nullptr, nullptr));
  Log().SetEnabled(true);
  const size_t mark = Log().Mark();
  ASSERT_TRUE(shader->BeginPass(0));
  shader->CommitChanges();
  shader->EndPass();
  // The test draws nothing itself between the mark and this line, so a logged draw could only come
  // from a blur. The source width stays 0 because no blur has worked out offsets.
  EXPECT_EQ(Log().CountSince(mark, Op::kDrawPrimitive), 0u);
  EXPECT_EQ(shader->SourceWidth(), 0);
  device_->EndFrame();
  shader->Release();
}

TEST_F(SkinShaderTest, BlurTargetsAreCheckedReferencedAndSetToFilterLinearly) {
  CSkinShader* shader = MakeSkin();
  ASSERT_NE(shader, nullptr);
  MakeTargets(32, 8);
  CDX9Texture* a = targets_[0];
  CDX9Texture* b = targets_[1];
  CDX9Texture* c = targets_[2];
  // The values start with bits set in both bytes, to show that only the low byte is rewritten:
  // 0x0123 becomes 0x0100 and 0xF2F2 becomes 0xF011.
  a->Record().sampler.address = 0x0123;
  a->Record().sampler.filter = 0xF2F2;
  ASSERT_TRUE(shader->SetBlurTargets(a, b, c));
  EXPECT_EQ(a->Record().sampler.address, 0x0100);
  EXPECT_EQ(a->Record().sampler.filter, 0xF011);
  // One reference is the test's own and one the shader's.
  EXPECT_EQ(a->GetRefCount(), 2);
  // Target 1 may be neither target 0 nor target 2: the old targets stay.
  EXPECT_FALSE(shader->SetBlurTargets(a, b, b));
  EXPECT_FALSE(shader->SetBlurTargets(c, c, a));
  EXPECT_EQ(shader->GetBlurTarget(2), c);
  EXPECT_EQ(b->GetRefCount(), 2);
  // Two targets: the second blur writes target 0 again.
  ASSERT_TRUE(shader->SetBlurTargets(b, c));
  EXPECT_EQ(shader->GetBlurTarget(0), b);
  EXPECT_EQ(shader->GetBlurTarget(2), b);
  EXPECT_EQ(a->GetRefCount(), 1);
  // The shader holds one reference per role: b serves as both target 0 and target 2, which with
  // the test's own makes 3. The earlier target a is let go, back to 1.
  EXPECT_EQ(b->GetRefCount(), 3);
  // The half texel follows target 2 as soon as the targets are set, with no draw needed: b is 32
  // by 8, giving 0.015625 and 0.0625.
  const Vector4 half = OwnParam(*shader, skin_param::vLMOf);
  EXPECT_FLOAT_EQ(half.x, 0.5f / 32);
  EXPECT_FLOAT_EQ(half.y, 0.5f / 8);
  shader->Release();
  EXPECT_EQ(b->GetRefCount(), 1);
  EXPECT_EQ(c->GetRefCount(), 1);
}

// The blurs read their sources by point where that reads what the linear filter would (taps a
// whole number of texels from a texel centre: a destination of the source's size, no
// bilinear taps), and the targets filter linearly again after the draw.
TEST_F(SkinShaderTest, BlursOfWholeTexelsSampleByPointAndLeaveTheTargetsLinear) {
  struct Case {
    int32_t sides[3];
    bool bilinear;
    std::vector<uint64_t> blurFilters;  // the magnification filter each blur's draw reads
  };
  constexpr uint64_t kPoint = 1, kLinear = 2;
  // Each blur is judged by its own source and destination. In the last case the step from 32 to 24
  // needs the linear filter, while the step from 24 to 24 can read by point.
  const Case cases[] = {
      {{32, 32, 32}, false, {kPoint, kPoint}},
      {{32, 32, 32}, true, {kLinear, kLinear}},
      {{32, 24, 24}, false, {kLinear, kPoint}},
  };
  // Stage 0's magnification filter as the device has it; a new device's is point. The device
  // writes it only when a texture asks for another.
  uint64_t filter = kPoint;
  for (const Case& c : cases) {
    CSkinShader* shader = MakeSkin();
    ASSERT_NE(shader, nullptr);
    for (int i = 0; i < 3; ++i) {
      targets_[i] = device_->CreateTexture(c.sides[i], c.sides[i], 1, 1, 0, 0);
      ASSERT_NE(targets_[i], nullptr);
    }
    ASSERT_TRUE(shader->SetBlurTargets(targets_[0], targets_[1], targets_[2]));
    shader->SetBilinearTaps(c.bilinear);
    Log().SetEnabled(true);
    const size_t mark = Log().Mark();
    DrawSkin(*shader);
    // The filter as each strip (a blur) is drawn.
    std::vector<uint64_t> seen;
    // The tracked filter carries over from case to case, since a case that needs the value already
    // set logs no write. Only strips are sampled, which leaves out the model's own draws.
    for (const gfx9::Call& call : Log().CallsSince(mark)) {
      if (call.op == Op::kSetSamplerState && call.Arg(0) == 0 &&
          call.Arg(1) == static_cast<uint64_t>(gfx9::D3DSAMPLERSTATETYPE::D3DSAMP_MAGFILTER))
        filter = call.Arg(2);
      if (call.op == Op::kDrawPrimitive && call.Arg(0) == kD3DTriangleStrip) seen.push_back(filter);
    }
    EXPECT_EQ(seen, c.blurFilters) << c.sides[1] << " " << c.bilinear << "\n" << Log().Dump(mark);
    for (CDX9Texture*& target : targets_) {
      EXPECT_EQ(target->Record().sampler.filter, 0x0011);
      target->Release();
      target = nullptr;
    }
    shader->Release();
  }
}

TEST_F(SkinShaderTest, TheBlurredLightFactorAsksForTheLitTechnique) {
  struct Case {
    const char* what;
    int32_t start;
    uint16_t factor;
    int32_t technique;
  };
  // The change goes one way: a factor of 1 moves technique 0 to technique 1, but a factor of 0
  // does not move technique 1 back.
  const Case cases[] = {
      {"a factor asks for the blurred light", kThreeTaps, 1, kThreeTapsLit},
      {"no factor keeps a lit technique, which serves it", kThreeTapsLit, 0, kThreeTapsLit},
      {"no factor leaves the plain technique", kThreeTaps, 0, kThreeTaps},
  };
  for (const Case& c : cases) {
    CSkinShader* shader = MakeSkin();
    ASSERT_NE(shader, nullptr);
    ASSERT_TRUE(shader->SetTechnique(c.start));
    const uint16_t usage = fixtures::kSkinBlurredLightUsage;
    ASSERT_TRUE(
        shader->SetMaterial(testing::SceneryMaterial({{0, 0, fixtures::kSkinDiffuseUsage, 1},
                                                      {1, c.factor, usage, usage}}),
                            textures_, 0));
    ASSERT_TRUE(shader->Begin());
    // The final pass can begin with no blur targets set, unlike pass 0, so this test needs none.
    ASSERT_TRUE(shader->BeginPass(1));
    shader->CommitChanges();
    shader->EndPass();
    EXPECT_EQ(shader->GetTechnique(), c.technique) << c.what;
    shader->Release();
  }
}

TEST_F(SkinShaderTest, KeysMatchOnTapsOptionAndABlurredLightThatServesTheRequest) {
  struct Case {
    std::initializer_list<int32_t> candidate, request;
    bool usable;
  };
  // The tap counts must be equal. The second word matters only as zero or not, so 4 serves a
  // request for 1 but 0 does not. In the third word a candidate of 1 also serves a request for 0,
  // while 2 does not.
  const Case cases[] = {
      {{3, 0, 0}, {3, 0, 0}, true},  {{7, 0, 0}, {3, 0, 0}, false}, {{3, 4, 0}, {3, 1, 0}, true},
      {{3, 0, 0}, {3, 1, 0}, false}, {{3, 0, 1}, {3, 0, 0}, true},  {{3, 0, 0}, {3, 0, 1}, false},
      {{3, 0, 2}, {3, 0, 0}, false},
  };
  CSkinShader* shader = MakeSkin();
  ASSERT_NE(shader, nullptr);
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::vector<uint8_t> candidate = fixtures::TechniqueKey(cases[i].candidate);
    std::vector<uint8_t> request = fixtures::TechniqueKey(cases[i].request);
    EXPECT_EQ(shader->IsTechniqueUsable(candidate.data(), request.data()), cases[i].usable)
        << "case " << i;
  }
  // Tap requests are brought into 1..7.
  const int32_t taps[][2] = {{0, 1}, {1, 1}, {5, 5}, {9, 7}};
  for (const auto& [asked, kept] : taps) {
    shader->SetTapCount(asked);
    // The request is kept apart from the techniques on offer: 5 stays 5 although the fixture
    // library has only 1, 3 and 7 taps.
    EXPECT_EQ(shader->RequestedKeyWord(skin_key::kTaps), kept) << asked;
  }
  shader->Release();
}

TEST_F(SkinShaderTest, BilinearTapsAskForNewOffsetsAndWeights) {
  CSkinShader* shader = MakeSkin();
  ASSERT_NE(shader, nullptr);
  MakeTargets(32, 32);
  ASSERT_TRUE(shader->SetBlurTargets(targets_[0], targets_[1], targets_[2]));
  DrawSkin(*shader);
  ASSERT_EQ(shader->SourceWidth(), 32);
  shader->SetBilinearTaps(true);
  // A source width of 0 marks the offsets as out of date, so the next blur works them out again.
  // The change bit on the variance does the same for the weights, which depend on the tap
  // distances.
  EXPECT_EQ(shader->SourceWidth(), 0);
  EXPECT_NE(shader->GetOwnBlock()->ChangeMask() & (uint64_t{1} << skin_param::gbDis), 0u);
  DrawSkin(*shader);
  // Index 2 is the second tap's u. Bilinear taps put it at 3.5 texels, or 0.109375 of the 32-texel
  // width, instead of 2.
  EXPECT_FLOAT_EQ(shader->HorizontalOffsets()[2], 3.5f / 32);
  shader->Release();
}

TEST_F(SkinShaderTest, TheCreateFunctionsBuildBothClasses) {
  using Create = CShader* (*)(IInputStream&, const S_SHADER_CREATE_ARGS&, IMemoryAllocator*);
  const std::pair<Create, fixtures::ShaderLibraryContent> cases[] = {
      {CreateSkinShader, fixtures::SkinShaderLibrary()},
      {CreateSkinNormalMapShader, fixtures::SkinNormalMapShaderLibrary()},
  };
  for (const auto& [create, content] : cases) {
    const std::vector<uint8_t> bytes = fixtures::WriteShaderLibrary(content);
    CByteArrayInputStream stream;
    ASSERT_TRUE(stream.Open(bytes.data(), 0, static_cast<uint32_t>(bytes.size())));
    CShader* shader = create(stream, Args(), nullptr);
    ASSERT_NE(shader, nullptr) << content.name;
    // The cast succeeds for both create functions, so the normal-map variant is a CSkinShader as
    // well and shares its parameter slots.
    EXPECT_NE(dynamic_cast<CSkinShader*>(shader), nullptr);
    EXPECT_NE(shader->GetFlags() & shader_flag::kMultiPass, 0u);
    EXPECT_EQ(shader->GetOwnBlock()->SlotCount(), skin_param::kCount);
    // No parameter has been set here, so 25 and 5 are the variances a shader has straight after
    // creation.
    const Vector4 variance = OwnParam(*shader, skin_param::gbDis);
    EXPECT_FLOAT_EQ(variance.x, 25.0f);
    EXPECT_FLOAT_EQ(variance.y, 5.0f);
    shader->Release();
  }
}

}  // namespace
}  // namespace obgl
