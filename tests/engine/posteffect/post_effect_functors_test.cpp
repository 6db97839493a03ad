// The standard, glare and bokeh functors on the recording device: what each draws, the
// textures it swaps or makes, the constants it derives and the device state it puts back.
#include "engine/posteffect/post_effect_functors_glare.h"
#include "engine/posteffect/post_effect_functors_standard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/posteffect/post_effect_texture_list.h"
#include "tests/engine/posteffect/post_effect_system_support.h"

namespace obgl::testing {
namespace {

using fixtures::PostEffectFileContent;
using fixtures::PostEffectPass;

// Shared steps for the functor tests: a content is loaded as an effect, a container holds its
// values, and technique 0 is rendered with scene_ as input. Results are read from the recorded
// device calls, the functor's accessors or the container, so no pixels are needed.
class PostEffectFunctorTest : public PostEffectSystemTest {
 protected:
  // Renders technique 0 and answers the draw calls it made.
  size_t RenderDraws(CPostEffect* effect, CPostEffectParamContainer* container) {
    // The log keeps growing during a test, so the mark cuts off earlier frames. Render's own
    // result is dropped: a refused pass shows up as a count of 0. Indexed draws are a separate
    // operation and are not counted here.
    const size_t mark = Log().Mark();
    effect->Render(scene_, 0, container);
    return Log().CountSince(mark, gfx9::Op::kDrawPrimitive);
  }
  template <class T>
  T* FunctorOf(CPostEffect* effect, uint32_t pass = 0) {
    // The cast is unchecked: T has to be the class that the content's functor name creates,
    // otherwise using the result is undefined behaviour.
    return static_cast<T*>(effect->Technique(0)->Functor(pass));
  }
};

TEST_F(PostEffectFunctorTest, OnceRunsOnceUntilReset) {
  CPostEffect* effect = Load(OnePassContent("PostEffectFunctorOnce"));
  ASSERT_NE(effect, nullptr);
  CPostEffectParamContainer* container = Container(effect);
  EXPECT_EQ(RenderDraws(effect, container), 1u);
  // The same effect and container give no draw the second time, so the "already ran" state lives
  // on between frames.
  EXPECT_EQ(RenderDraws(effect, container), 0u);
  // Reset arms the functor for one more frame, not for good: the counts after it are again 1, then
  // 0.
  effect->Technique(0)->Functor(0)->Reset();
  EXPECT_EQ(RenderDraws(effect, container), 1u);
  EXPECT_EQ(RenderDraws(effect, container), 0u);
}

TEST_F(PostEffectFunctorTest, SwitchTexSwapsItsOwnedTexturesEveryFrame) {
  PostEffectFileContent c = OnePassContent("PostEffectFunctorSwitchTex");
  // The scene sits at list index 0, so OwnA and OwnB become 1 and 2, the two indices that
  // params[0] and params[1] name below.
  c.textures.push_back({"OwnA", "", 4, 0});
  c.textures.push_back({"OwnB", "", 4, 0});
  c.techniques[0].passes[0].record.params[0] = 1.0f;
  c.techniques[0].passes[0].record.params[1] = 2.0f;
  CPostEffect* effect = Load(c);
  ASSERT_NE(effect, nullptr);
  CPostEffectParamContainer* container = Container(effect);
  ASSERT_EQ(container->OwnedTextureCount(), 2u);
  CDX9Texture* a = container->OwnedTextureAt(0).texture;
  CDX9Texture* b = container->OwnedTextureAt(1).texture;
  ASSERT_NE(a, b);
  // Three frames cover a full swap and the start of the next. Frame 0 leaves A at list index 1,
  // A's stored index at 2 and the toggle at 1; frame 1 leaves B, 1 and 0; frame 2 repeats frame 0.
  for (int frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE(frame);
    EXPECT_EQ(RenderDraws(effect, container), 1u);
    // The frame drew with A at index 1; the next one has them traded.
    EXPECT_EQ(effect->TextureList()->Find(1), frame % 2 == 0 ? a : b);
    // The container's index is already the one for the next frame, while the texture list still
    // shows what this frame used.
    EXPECT_EQ(container->OwnedTextureAt(0).index, frame % 2 == 0 ? 2u : 1u);
    EXPECT_EQ(FunctorOf<CPostEffectFunctorSwitchTex>(effect)->Toggle(), frame % 2 == 0 ? 1 : 0);
  }
}

TEST_F(PostEffectFunctorTest, AnMrtCountAboveFourDrawsNothing) {
  PostEffectFileContent c = OnePassContent("PostEffectFunctorMRT");
  // The functor takes its target count from params[0]; 5 is the first value over the limit.
  // Loading still succeeds, and the refusal comes at render time.
  c.techniques[0].passes[0].record.params[0] = 5.0f;
  CPostEffect* effect = Load(c);
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(RenderDraws(effect, Container(effect)), 0u);
}

// The DOF merge content: the scene, the weight texture of 16 texels and the five camera values.
PostEffectFileContent DofContent(float focus) {
  PostEffectFileContent c = OnePassContent("PostEffectFunctorDOFMerge");
  c.descriptors.push_back(TargetDescriptor(0.0f, 16, 1));
  c.textures.push_back({"texWeight", "", 5, 1});
  const struct {
    const char* semantic;
    float value;
  } camera[] = {{"CAMERA_PARAM_EYE_TO_AT_LENGTH", focus},
                {"CAMERA_PARAM_FOV", 1.0f},
                {"CAMERA_PARAM_APERTURE", 0.1f},
                {"CAMERA_PARAM_NEAR", 10.0f},
                {"CAMERA_PARAM_FAR", 1000.0f}};
  // The values are found by semantic; the name is just "p" plus that semantic, which keeps the
  // names distinct. Each holds a single float.
  for (const auto& value : camera)
    c.parameters.push_back({std::string("p") + value.semantic, value.semantic, 21, 0, 1,
                            FloatBytes({value.value}), kPostEffectNoIndex16});
  return c;
}

TEST_F(PostEffectFunctorTest, TheDofMergeWrites127AtTheFocusDistance) {
  // Texel 0 lies at the near distance, the focus.
  CPostEffect* effect = Load(DofContent(10.0f));
  ASSERT_NE(effect, nullptr);
  CPostEffectParamContainer* container = Container(effect);
  auto* dof = FunctorOf<CPostEffectFunctorDOFMerge>(effect);
  // Both weight textures exist straight after loading, before any frame has been rendered.
  ASSERT_NE(dof->WeightTexture(0), nullptr);
  ASSERT_NE(dof->WeightTexture(1), nullptr);
  EXPECT_EQ(RenderDraws(effect, container), 1u);
  // The index has moved on to 1 although this frame wrote texture 0, so the checks below read
  // texture 0 and not the current one.
  EXPECT_EQ(dof->CurrentWeight(), 1u);
  int32_t pitch = 0;
  const auto* texels = static_cast<const uint8_t*>(dof->WeightTexture(0)->LockRect(0, 0, pitch));
  ASSERT_NE(texels, nullptr);
  // The focus of 10 equals CAMERA_PARAM_NEAR, so texel 0 has no blur and gets the middle value
  // 127. Values above it mean the far side of the focus.
  EXPECT_EQ(texels[0], 127);
  EXPECT_EQ(texels[1], 127);       // every channel of the texel
  // Texel 15 is the last of the 16, at four bytes a texel.
  EXPECT_GT(texels[15 * 4], 127);  // far behind the focus: blurred, the far side
  dof->WeightTexture(0)->UnlockRect(0);
  // The parameter must point at the texture written in this frame; following CurrentWeight()
  // instead would give texture 1.
  EXPECT_EQ(container->GetValueByName("texWeight")->Texture(), &dof->WeightTexture(0)->Record());
  EXPECT_TRUE(device_->GetColorWriteRGB(0));
  EXPECT_TRUE(device_->GetColorWriteAlpha(0));
}

TEST_F(PostEffectFunctorTest, AFailedDofMergePassLeavesTheColourWritesAsTheyWere) {
  CPostEffect* effect = Load(DofContent(10.0f));
  ASSERT_NE(effect, nullptr);
  CPostEffectParamContainer* container = Container(effect);
  // Without an open frame the device refuses the pass's target.
  device_->EndFrame();
  EXPECT_EQ(RenderDraws(effect, container), 0u);
  EXPECT_TRUE(device_->GetColorWriteRGB(0));
  EXPECT_TRUE(device_->GetColorWriteAlpha(0));
  // The index moves on only when the pass succeeds, so a failed frame leaves the same weight
  // texture for the next attempt.
  EXPECT_EQ(FunctorOf<CPostEffectFunctorDOFMerge>(effect)->CurrentWeight(), 0u);
  // Balances the EndFrame above, so that the test ends with a frame open, as it began.
  ASSERT_TRUE(device_->BeginFrame(kClearColour, 0, 1.0f, 0));
}

TEST(PostEffectColourCorrection, BrightnessAndContrastConstants) {
  // The offsets follow scale * b + a * (1 - scale). For b = 0.05, contrast 0.2 and average 0.5 the
  // scale is 1 / (1 - 0.2) = 1.25, and the offset is 0.0625 - 0.125 = -0.0625. The last row has
  // scale 1.5, so 0.4 * -0.5 = -0.2.
  const struct {
    float b, c, a;
    float scale, offset;
  } cases[] = {
      {0.1f, 0.0f, 0.5f, 1.0f, 0.1f},        // no contrast: scale 1, offset b
      {0.05f, 0.2f, 0.5f, 1.25f, -0.0625f},  // more contrast about the average
      {0.0f, -0.5f, 0.4f, 1.5f, -0.2f},      // less contrast
  };
  for (const auto& c : cases) {
    const float b[3] = {c.b, c.b, c.b}, k[3] = {c.c, c.c, c.c}, a[3] = {c.a, c.a, c.a};
    const S_BRIGHTNESS_CONTRAST out = BrightnessContrastConstants(b, k, a);
    // Scale is read from channel 1 and offset from channel 2; the inputs are equal in all three,
    // so this also shows that channels past the first are filled.
    EXPECT_FLOAT_EQ(out.scale[1], c.scale) << c.c;
    EXPECT_FLOAT_EQ(out.offset[2], c.offset) << c.c;
  }
  // Here the contrast differs by channel, so a value taken from the wrong channel would show.
  const float b[3] = {0.1f, 0.1f, 0.1f}, k[3] = {0.5f, 0.0f, -0.5f};
  // Without a given average the offset holds just scale * b, 2 * 0.1 = 0.2 in channel 0, and the
  // factor for the average is returned apart as 1 - scale: 1 - 2 = -1 there, 1 - 1.5 = -0.5 in
  // channel 2.
  const S_BRIGHTNESS_CONTRAST shaderAverage = BrightnessContrastShaderAverageConstants(b, k);
  EXPECT_FLOAT_EQ(shaderAverage.scale[0], 2.0f);
  EXPECT_FLOAT_EQ(shaderAverage.averageScale[0], -1.0f);
  EXPECT_FLOAT_EQ(shaderAverage.offset[0], 0.2f);
  EXPECT_FLOAT_EQ(shaderAverage.averageScale[2], -0.5f);
  EXPECT_FLOAT_EQ(shaderAverage.offset[1], 0.1f);
}

TEST_F(PostEffectFunctorTest, TheBlurPyramidOn1280x720MakesItsLevelsAndAddsThemUp) {
  const S_POST_EFFECT_SCREEN_SIZE screen{1280, 720};
  CPostEffect* effect = Load(fixtures::PyramidPostEffectContent(false), &screen);
  ASSERT_NE(effect, nullptr);
  auto* mgf = FunctorOf<CPostEffectFunctorMGF>(effect);
  // A missing texture answers 0 x 0, so the size check fails with a readable message instead of a
  // null access.
  const auto size = [&](uint32_t group, bool b) {
    const CDX9Texture* t = b ? mgf->GroupAt(group).textureB : mgf->GroupAt(group).textureA;
    return t != nullptr ? std::pair<int, int>{t->Record().width, t->Record().height}
                        : std::pair<int, int>{0, 0};
  };
  // Level 0 is half the screen in both directions, and its last group keeps that size; the smaller
  // levels do not.
  EXPECT_EQ(size(0, true), (std::pair<int, int>{640, 360}));
  EXPECT_EQ(size(3, true), (std::pair<int, int>{640, 360}));
  // Groups come four to a level: the first is the downsample, the other three are blurs. In the
  // table p is the size of the first two and r that of the last. Each p is the whole half of the
  // level before plus one: 640 / 2 + 1 = 321, and 46 / 2 + 1 = 24 for the height of level 4. Each
  // r is two texels smaller than its p.
  const struct {
    uint32_t level;
    int p[2], r[2];
  } levels[] = {{1, {321, 181}, {319, 179}},
                {2, {161, 91}, {159, 89}},
                {3, {81, 46}, {79, 44}},
                {4, {41, 24}, {39, 22}}};
  for (const auto& l : levels) {
    SCOPED_TRACE(l.level);
    EXPECT_EQ(size(4 * l.level, true), (std::pair<int, int>{l.p[0], l.p[1]}));
    EXPECT_EQ(size(4 * l.level + 1, true), (std::pair<int, int>{l.p[0], l.p[1]}));
    EXPECT_EQ(size(4 * l.level + 3, true), (std::pair<int, int>{l.r[0], l.r[1]}));
    // A level's downsample reads the previous level's downsample, not its blurred result, so blur
    // does not build up from level to level.
    EXPECT_EQ(mgf->GroupAt(4 * l.level).textureA, mgf->GroupAt(4 * (l.level - 1)).textureB);
  }
  EXPECT_EQ(mgf->CompositeTarget(), effect->TextureList()->Find(3));

  CPostEffectParamContainer* container = Container(effect);
  const size_t mark = Log().Mark();
  effect->Render(scene_, 0, container);
  // Five downsamples and fifteen blurs, then the composite: additive, one and one.
  EXPECT_EQ(Log().CountSince(mark, gfx9::Op::kDrawPrimitive), 20u);
  // Turned into an absolute log position just past the last plain draw. The composite is an
  // indexed draw and so is not among the 20; its blend states have to be looked for after this
  // point.
  size_t lastDraw = mark;
  const auto calls = Log().CallsSince(mark);
  for (size_t i = 0; i < calls.size(); ++i)
    if (calls[i].op == gfx9::Op::kDrawPrimitive) lastDraw = mark + i + 1;
  EXPECT_GE(Log().CountSince(lastDraw, gfx9::Op::kSetRenderState,
                             uint64_t(gfx9::D3DRENDERSTATETYPE::D3DRS_SRCBLEND)),
            1u)
      << Log().Dump(lastDraw);
  // The log is searched rather than the final device state, because a later write may have
  // replaced the composite's blend factor by then.
  bool oneAndOne = false;
  for (const gfx9::Call& call : Log().CallsSince(lastDraw))
    if (call.op == gfx9::Op::kSetRenderState &&
        call.Arg(0) == uint64_t(gfx9::D3DRENDERSTATETYPE::D3DRS_DESTBLEND) && call.Arg(1) == 2)
      oneAndOne = true;
  EXPECT_TRUE(oneAndOne);
  // The list holds its own textures again.
  EXPECT_EQ(effect->TextureList()->Find(1), mgf->GroupAt(0).textureB);
}

// Over 8-bit levels the composite adds the five levels up in one draw in the chain's own 2D
// pixel mode (texel x colour x 2), whatever mode 2D drawing left before it, and puts that mode
// back.
TEST_F(PostEffectFunctorTest, ThePyramidsCompositeAddsItsLevelsInOneDrawWhateverModeWasLeft) {
  const S_POST_EFFECT_SCREEN_SIZE screen{1280, 720};
  CPostEffect* effect = Load(fixtures::PyramidPostEffectContent(false), &screen);
  ASSERT_NE(effect, nullptr);
  CPostEffectParamContainer* container = Container(effect);
  // Each mode is set before the render and must be found again after it, while the draw counts
  // stay the same for all four.
  for (const int32_t mode : {4, 3, 1, 0}) {
    SCOPED_TRACE(mode);
    device_->Set2DPixelMode(mode, nullptr);
    const size_t mark = Log().Mark();
    effect->Render(scene_, 0, container);
    // One indexed draw carries all five levels; one draw per level would give 5 here.
    EXPECT_EQ(Log().CountSince(mark, gfx9::Op::kDrawIndexedPrimitive), 1u);
    EXPECT_EQ(Log().CountSince(mark, gfx9::Op::kDrawPrimitive), 20u);
    EXPECT_EQ(device_->Get2DPixelMode(), mode);
  }
}

TEST_F(PostEffectFunctorTest, ImageBasedColourCorrectionDerivesZ2wFromNearFar) {
  PostEffectFileContent c = OnePassContent("ImabeBasedColorCorrect");
  c.parameters.push_back({"NearFar", "", 23, 0, 1, FloatBytes({10, 1000}), kPostEffectNoIndex16});
  // Starts as zeros, so the values read back after the render can only have been written by the
  // functor.
  c.parameters.push_back({"z2w", "", 25, 0, 1, FloatBytes({0, 0, 0, 0}), kPostEffectNoIndex16});
  CPostEffect* effect = Load(c);
  ASSERT_NE(effect, nullptr);
  CPostEffectParamContainer* container = Container(effect);
  EXPECT_EQ(RenderDraws(effect, container), 1u);
  float z2w[4];
  std::memcpy(z2w, container->GetValueByName("z2w")->Data(), sizeof z2w);
  // With near 10 and far 1000 the four values are far = 1000, near * far / (far - near) = 10000 /
  // 990, about 10.101, near - far = -990, and -near / (far - near), about -0.0101.
  EXPECT_FLOAT_EQ(z2w[0], 1000.0f);
  EXPECT_FLOAT_EQ(z2w[1], 10.0f * 1000.0f / 990.0f);
  EXPECT_FLOAT_EQ(z2w[2], -990.0f);
  EXPECT_FLOAT_EQ(z2w[3], -10.0f / 990.0f);
}

// The hexagonal blur: the scene as colour and weight source, two pooled targets.
PostEffectFileContent HexContent() {
  PostEffectFileContent c = OnePassContent("PostEffectFunctorRenderHexDOF");
  // HexOut and HexSecond follow the scene in the list as 1 and 2; renderTarget and params[0] below
  // refer to them by those numbers.
  c.textures.push_back({"HexOut", "", 3, 0});
  c.textures.push_back({"HexSecond", "", 3, 0});
  c.parameters.push_back(
      {"pWeight", "HEX_DOF_PARAM_RENDER_WEIGHT", 21, 0, 1, FloatBytes({1}), kPostEffectNoIndex16});
  c.parameters.push_back(
      {"pScale", "HEX_DOF_PARAM_SCALE", 21, 0, 1, FloatBytes({1}), kPostEffectNoIndex16});
  PostEffectPass& pass = c.techniques[0].passes[0];
  pass.record.renderTarget = 1;
  pass.record.params[0] = 2.0f;  // second target
  pass.record.params[1] = 0.0f;  // colour source: the scene
  pass.record.params[2] = 0.0f;  // weight source: the scene
  pass.parameters = {1};
  return c;
}

TEST_F(PostEffectFunctorTest, TheHexagonalBlurRunsTwoPassesPerAxisAndPutsTarget1Back) {
  CPostEffect* effect = Load(HexContent());
  ASSERT_NE(effect, nullptr);
  CPostEffectParamContainer* container = Container(effect);
  // Colour off and alpha on is an uneven setting, so putting back the saved state can be told from
  // simply switching both writes on.
  device_->SetColorWriteEnable(1, false, true);
  // Three axes at two passes each.
  EXPECT_EQ(RenderDraws(effect, container), 6u);
  EXPECT_FALSE(device_->GetColorWriteRGB(1));
  EXPECT_TRUE(device_->GetColorWriteAlpha(1));
}

// The star: scene as the source, a pooled target, the weights of its pixel program.
PostEffectFileContent StarContent() {
  PostEffectFileContent c = OnePassContent("PostEffectFunctorRenderStar");
  c.textures.push_back({"StarOut", "", 3, 0});
  // Eight elements of four floats: 8 * 16 = 128 bytes, all zero until something fills them.
  c.parameters.push_back(
      {"g_vStarWeight", "", 25, 8, 1, std::vector<uint8_t>(128), kPostEffectNoIndex16});
  c.parameters.push_back(
      {"g_fStarMergeWeight", "", 21, 0, 1, FloatBytes({1}), kPostEffectNoIndex16});
  c.parameters.push_back(
      {"pLines", "STAR_PARAM_LINE_NUM", 42, 0, 1, std::vector<uint8_t>(4), kPostEffectNoIndex16});
  c.parameters.push_back({"pAttenuation", "STAR_PARAM_ATTENUATION", 21, 0, 1, FloatBytes({0.95f}),
                          kPostEffectNoIndex16});
  PostEffectPass& pass = c.techniques[0].passes[0];
  pass.record.renderTarget = 1;
  pass.record.params[0] = 4.0f;  // at most four lines
  pass.record.params[1] = 0.0f;  // the scene is the source
  pass.parameters = {1, 2};
  // Replaces the programs that came with the one-pass content, since the star's weights need
  // constants in the pixel program to go to.
  c.pixelPrograms = {fixtures::PostEffectStarPixelProgram()};
  c.vertexPrograms = {{4, 2, fixtures::PostEffectSamplingVertexProgram(2)}};
  return c;
}

TEST_F(PostEffectFunctorTest, TheStarDrawsThreePassesPerLineWithinItsLimits) {
  CPostEffect* effect = Load(StarContent());
  ASSERT_NE(effect, nullptr);
  CPostEffectParamContainer* container = Container(effect);
  // Three draws a line: 2 lines give 6 and 4 give 12. The line limit of 4 and the attenuation
  // limit of 1.0 are still accepted; 5 lines or 1.1 draw nothing, as do 0 lines.
  const struct {
    int32_t lines;
    float attenuation;
    size_t draws;
  } cases[] = {{0, 0.95f, 0}, {2, 0.95f, 6}, {4, 1.0f, 12}, {5, 0.95f, 0}, {2, 1.1f, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    // Both values are written in every round, so no case depends on the one before it.
    ASSERT_TRUE(container->SetValueBySemantic("STAR_PARAM_LINE_NUM", &c.lines, 4));
    ASSERT_TRUE(container->SetValueBySemantic("STAR_PARAM_ATTENUATION", &c.attenuation, 4));
    EXPECT_EQ(RenderDraws(effect, container), c.draws);
  }
}

TEST(PostEffectStarTaps, TapsFadeByAttenuationAndATapAtNinetyPercentIsCut) {
  const S_STAR_TAPS taps = CPostEffectFunctorRenderStarBase::Taps(0, 0.2f, 0.0f, 1.0f, 1.0f);
  // Pass 0 (r = 1): every channel 0.63 * 0.5 + 0.315 = 0.63, times 0.5 for the pass.
  EXPECT_FLOAT_EQ(taps.colours[0].x, 0.315f);
  EXPECT_FLOAT_EQ(taps.colours[0].w, 0.0f);
  // Two taps share one float4, tap t in offsets[t / 2], the even one in x and the odd one in z. At
  // a step of 0.2 tap 4 lies at 0.8, below the cut, and tap 5 at 1.0, above it.
  EXPECT_FLOAT_EQ(taps.offsets[2].x, 0.8f);  // tap 4
  // Tap 5 at 1.0 and beyond are cut: colour and offset zero.
  EXPECT_FLOAT_EQ(taps.offsets[2].z, 0.0f);
  EXPECT_FLOAT_EQ(taps.colours[5].x, 0.0f);
  // With a step of zero no tap leaves the centre and distance cuts none, so the last argument of
  // 0.5 shows alone in the fade from tap 1 to tap 7.
  const S_STAR_TAPS still = CPostEffectFunctorRenderStarBase::Taps(2, 0.0f, 0.0f, 1.0f, 0.5f);
  for (const S_POST_EFFECT_FLOAT4& offset : still.offsets) EXPECT_EQ(offset.x + offset.z, 0.0f);
  EXPECT_LT(still.colours[7].x, still.colours[1].x);
}

TEST_F(PostEffectFunctorTest, TheLensFlareDrawsThirteenMirroredGhosts) {
  PostEffectFileContent c = OnePassContent("PostEffectFunctorRenderLensFlare");
  c.textures.push_back({"FlareOut", "", 3, 0});
  c.techniques[0].passes[0].record.renderTarget = 1;
  CPostEffect* effect = Load(c);
  ASSERT_NE(effect, nullptr);
  const size_t mark = Log().Mark();
  effect->Render(scene_, 0, Container(effect));
  // Both filter fields of the source read code 3, which the device writes as linear.
  EXPECT_EQ(scene_->Record().sampler.filter & 0xFF, 0x33);
  // Every match overwrites the flag, so the last magnification filter written to stage 0 during
  // the render decides.
  bool linear = false;
  for (const gfx9::Call& call : Log().CallsSince(mark))
    if (call.op == gfx9::Op::kSetSamplerState && call.Arg(0) == 0 &&
        call.Arg(1) == uint64_t(gfx9::D3DSAMPLERSTATETYPE::D3DSAMP_MAGFILTER))
      linear = call.Arg(2) == 2;
  EXPECT_TRUE(linear);
  // The batch's quads: 28-byte vertices, four a quad, top-left first.
  const auto* vertices = static_cast<const uint8_t*>(device_->VertexBuffer2D()->Data());
  const float cx = 160.0f, cy = 120.0f;  // the 320 x 240 target's centre
  // A quad takes 4 * 28 = 112 bytes. The position is at the start of a vertex, the colour at byte
  // 16, and the fourth vertex is the bottom-right corner.
  for (size_t g = 0; g < std::size(kLensFlareGhosts); ++g) {
    SCOPED_TRACE(g);
    float topLeft[2], bottomRight[2];
    uint32_t colour = 0;
    std::memcpy(topLeft, vertices + g * 4 * 28, 8);
    std::memcpy(&colour, vertices + g * 4 * 28 + 16, 4);
    std::memcpy(bottomRight, vertices + (g * 4 + 3) * 28, 8);
    const float k = kLensFlareGhosts[g].scale;
    EXPECT_EQ(colour, kLensFlareGhosts[g].colour);
    // A ghost reaches k times the half size from the centre: k = 1 would span 0 to 320. A negative
    // k puts the left edge right of the centre, which mirrors the quad. The tolerance leaves room
    // for a half-pixel shift.
    EXPECT_NEAR(topLeft[0], cx - k * cx, 0.51f);
    EXPECT_NEAR(bottomRight[1], cy + k * cy, 0.51f);
  }
  // The last ghost: twelve times the target, mirrored (its left edge right of its right edge).
  float last[2];
  std::memcpy(last, vertices + 12 * 4 * 28, 8);
  // 7 * 160 = 1120, which by the formula above is a scale of -6.
  EXPECT_NEAR(last[0], 7.0f * cx, 0.51f);
}

}  // namespace
}  // namespace obgl::testing
