// The shadow mapper base on the recording device: target binding, the clear-once rule, the
// device states of colour and depth-texture rendering and their restoration, the receiver
// constants, the jitter volume, and the render-thread fit of the three light kinds.
#include "engine/shadow/shadow_mapper.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/texture.h"
#include "engine/shaders/shader_param_block.h"
#include "engine/shaders/shader_state_manager.h"
#include "fixtures/shadow/shadow_scene.h"
#include "tests/engine/shadow/fake_receiving_shader.h"
#include "tests/engine/shadow/shadow_mapper_fixture.h"

namespace obgl {
namespace {

using namespace gfx9;
using testing::FakeReceivingShader;
using testing::SameVector;

using testing::kColourFormat;
using testing::kDepthFormat;
using testing::kMapSide;
using testing::SameMatrix;
using testing::SampleShadowMatrix;
using ShadowMapperTest = testing::ShadowMapperDeviceTest;

// Tests the base mapper from binding a target, through rendering casters, to handing constants to
// receivers, with the fit that yields its matrix at the end. The render tests set states on the
// device, bracket BeginRender and EndRender with marks in the call log, and check the logged
// calls, the device states and the pop flags. BeginRender returns true only when the caller should
// draw and then call EndRender; for a slice without casters it clears at most once and returns
// false with the targets already popped. Receivers are stood in for by a fake shader that records
// what ApplyToShader writes.
TEST_F(ShadowMapperTest, TheTextureFormatClassesFollowTheTables) {
  struct Case {
    int32_t format, plain, cube;
  };
  // INT_MAX means that the format has no class and cannot serve as a shadow map. The cube table is
  // the narrower one: format 25, for example, is class 1 for a plain map and has none for a cube.
  // The fixture's formats 1 and 5 fall in classes 0 and 5.
  const Case cases[] = {
      {0, 0, 0},
      {1, 0, 0},
      {9, 0, 0},
      {10, 0, 0},
      {33, 0, INT_MAX},
      {25, 1, INT_MAX},
      {59, 1, INT_MAX},
      {26, 2, INT_MAX},
      {60, 2, INT_MAX},
      {2, 3, 3},
      {13, 3, 3},
      {14, 3, INT_MAX},
      {22, 3, INT_MAX},
      {77, 3, INT_MAX},
      {5, 5, 5},
      {21, 5, 5},
      {32, 5, 5},
      {78, 5, INT_MAX},
      {110, 5, INT_MAX},
      {6, INT_MAX, INT_MAX},
      {111, INT_MAX, INT_MAX},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetShadowTextureFormatClass(c.format), c.plain) << c.format;
    EXPECT_EQ(GetCubeShadowTextureFormatClass(c.format), c.cube) << c.format;
  }
}

TEST_F(ShadowMapperTest, ANewMapperHoldsTheDefaultsAndItsBiasParameter) {
  mapper_ = CShadowMapper::Create(&heap_);
  ASSERT_NE(mapper_, nullptr);
  // The creator hands over a single reference, the one that TearDown releases.
  EXPECT_EQ(mapper_->GetRefCount(), 1);
  EXPECT_EQ(heap_.GetBlockTag(mapper_)->word0, 6u);
  // Until a fit or a caller sets it, the shadow matrix is the null matrix.
  EXPECT_TRUE(SameMatrix(mapper_->GetShadowMatrix(), NullShadowMatrix()));
  EXPECT_EQ(mapper_->GetSliceCount(), 1u);
  EXPECT_EQ(mapper_->GetKind(), kShadowFormatClassNone);
  EXPECT_EQ(mapper_->GetSampleCountValue(), 12);
  // The x of 0.5 is half a slope bias of 1, y is the constant bias, and w is the alpha threshold,
  // which becomes the alpha reference when a depth texture is rendered.
  const Vector4 bias = Bias();
  EXPECT_EQ(bias.x, 0.5f);
  EXPECT_EQ(bias.y, 0.0f);
  EXPECT_EQ(bias.z, 1.0f);
  EXPECT_EQ(bias.w, 0.8f);
  // The parameter is already marked as changed, so the defaults count as new values too.
  EXPECT_TRUE(mapper_->GetParamBlock()->ChangeMask() & 1u);
  EXPECT_STREQ(mapper_->GetParamBlock()->Entry(0)->name, "sbias");
  // Without a target nothing renders.
  EXPECT_FALSE(mapper_->BeginRender(device_, 0));
}

TEST_F(ShadowMapperTest, ASliceWithoutCastersIsClearedOnceAndThenSkipped) {
  BindColourTarget();
  EXPECT_EQ(mapper_->GetKind(), 0);
  EXPECT_FALSE(mapper_->IsDepthTexture());
  const size_t first = Log().Mark();
  // Nothing is active, but binding the target left a clear pending. The call therefore pushes,
  // clears and pops by itself and returns false.
  EXPECT_FALSE(mapper_->BeginRender(device_, 0));
  const auto calls = Log().CallsSince(first);
  std::vector<Call> clears;
  for (const Call& c : calls) {
    if (c.op == Op::kClear) clears.push_back(c);
  }
  ASSERT_EQ(clears.size(), 1u) << Log().Dump(first);
  // Entry by entry: the shadow targets go to the device, the whole map is cleared.
  const std::vector<Op> expected = {Op::kSetDepthStencilSurface, Op::kSetRenderTarget,
                                    Op::kSetViewport, Op::kSetScissorRect, Op::kClear};
  std::vector<Op> ops;
  for (const Call& c : calls) ops.push_back(c.op);
  // The whole list is compared, so any further device call in this path, such as a needless state
  // change, fails the test.
  EXPECT_EQ(ops, expected) << Log().Dump(first);
  EXPECT_EQ(clears[0].Arg(3), kShadowClearColour);
  EXPECT_EQ(clears[0].FloatArg(4), 1.0f);
  EXPECT_EQ(device_->GetLastPopFlags(), kShadowPopColour);
  EXPECT_EQ(device_->RenderTargetStackDepth(), baseDepth_);

  // Without this the flags of the first call's pop would still be there, and the check for 0 below
  // could not tell whether the second call popped again.
  ClearLastPopFlags();
  const size_t second = Log().Mark();
  EXPECT_FALSE(mapper_->BeginRender(device_, 0));
  EXPECT_EQ(Log().CountSince(second), 0u) << Log().Dump(second);
  EXPECT_EQ(device_->GetLastPopFlags(), 0u);
  // A slice past the count is refused.
  EXPECT_FALSE(mapper_->BeginRender(device_, 1));
}

TEST_F(ShadowMapperTest, CastersDrawInsideTheBorderWithTheShadowMatrixAndEndRenderRestores) {
  BindColourTarget();
  S_SHADOW_VIEW& view = mapper_->View();
  view.camera = fixtures::shadow::MakeCamera({});
  const Matrix44 shadow = SampleShadowMatrix();
  mapper_->SetShadowMatrix(shadow);
  mapper_->SetActiveMask(1);
  // RGB off and alpha on is neither what the shadow pass uses nor a plain default, so the checks
  // after EndRender can tell a real restoration from a reset.
  device_->SetColorWriteEnable(0, false, true);

  const size_t applied = Log().Mark();
  ASSERT_TRUE(mapper_->BeginRender(device_, 0));
  EXPECT_TRUE(device_->GetScissorTestEnable());
  const S_DX9_GD_RECT scissor = device_->GetScissorRect();
  EXPECT_EQ(scissor.x, 1);
  EXPECT_EQ(scissor.y, 1);
  // One texel is left out on every side, so 1024 becomes 1022 and casters never touch the map's
  // edge.
  EXPECT_EQ(scissor.width, kMapSide - 2);
  EXPECT_EQ(scissor.height, kMapSide - 2);
  // The device holds target and viewport changes back until they are applied; without these two
  // calls the log would not yet show the scissor that the casters draw with.
  device_->ApplyRenderTargets();
  device_->ApplyViewport();
  bool sawScissor = false;
  Call last{};
  for (const Call& c : Log().CallsSince(applied)) {
    if (c.op != Op::kSetScissorRect) continue;
    sawScissor = true;
    // Only the last scissor counts: the clear on entry covers the whole map and sets a full
    // rectangle first.
    last = c;
  }
  EXPECT_EQ(last.Arg(0), 1u);
  EXPECT_EQ(last.Arg(1), 1u);
  // The logged call takes edges rather than sizes: 1 + 1022 = 1023 = 1024 - 1.
  EXPECT_EQ(last.Arg(2), static_cast<uint64_t>(kMapSide - 1));
  EXPECT_EQ(last.Arg(3), static_cast<uint64_t>(kMapSide - 1));
  EXPECT_TRUE(sawScissor) << Log().Dump(applied);
  EXPECT_TRUE(device_->GetColorWriteRGB(0));
  EXPECT_TRUE(device_->GetColorWriteAlpha(0));
  EXPECT_TRUE(SameMatrix(manager_->ViewProjection(), shadow));

  mapper_->EndRender(device_);
  // The scissor test, the colour write mask and the view projection all return to what they were
  // before BeginRender.
  EXPECT_FALSE(device_->GetScissorTestEnable());
  EXPECT_FALSE(device_->GetColorWriteRGB(0));
  EXPECT_TRUE(device_->GetColorWriteAlpha(0));
  EXPECT_TRUE(SameMatrix(manager_->ViewProjection(), view.camera.viewProjectionMatrix));
  EXPECT_EQ(device_->GetLastPopFlags(), kShadowPopColour);
  EXPECT_EQ(device_->RenderTargetStackDepth(), baseDepth_);
  // A slice with casters is cleared before every draw; once they are gone it is cleared one
  // last time and then left alone.
  const size_t again = Log().Mark();
  ASSERT_TRUE(mapper_->BeginRender(device_, 0));
  mapper_->EndRender(device_);
  EXPECT_EQ(Log().CountSince(again, Op::kClear), 1u);
  // The map still holds the last casters' shadows at this point, so one more clear must follow
  // before the slice can be skipped.
  mapper_->SetActiveMask(0);
  const size_t gone = Log().Mark();
  EXPECT_FALSE(mapper_->BeginRender(device_, 0));
  EXPECT_EQ(Log().CountSince(gone, Op::kClear), 1u);
  const size_t after = Log().Mark();
  EXPECT_FALSE(mapper_->BeginRender(device_, 0));
  EXPECT_EQ(Log().CountSince(after), 0u);
}

TEST_F(ShadowMapperTest, DepthTextureCastersDrawWithoutColourWithBiasAndAlphaTest) {
  mapper_ = CShadowMapper::Create(&heap_);
  ASSERT_NE(mapper_, nullptr);
  CDX9Texture* depthTexture = Texture(kMapSide, kDepthFormat);
  CDX9Surface* companion = ColourSurface(kMapSide);
  ASSERT_NE(depthTexture, nullptr);
  ASSERT_NE(companion, nullptr);
  ASSERT_TRUE(mapper_->SetTarget(depthTexture, companion, 0));
  EXPECT_TRUE(mapper_->IsDepthTexture());
  EXPECT_EQ(depthTexture->Record().sampler.filter & 0xFFu, 0x11u);  // linear both ways
  mapper_->SetBias(3.0f, 0.002f);
  // The parameter stores half of the slope bias, 3 / 2 = 1.5, and the constant bias unchanged.
  EXPECT_EQ(Bias().x, 1.5f);
  EXPECT_EQ(Bias().y, 0.002f);
  mapper_->SetActiveMask(1);
  // Unusual values for every state that the pass overwrites, so that each one can be recognised
  // again after EndRender.
  device_->SetDepthBias(0.25f, 0.5f);
  device_->SetDepthBiasEnable(false);
  device_->SetAlphaFunc(6, 10);
  device_->SetColorWriteEnable(0, true, true);

  ASSERT_TRUE(mapper_->BeginRender(device_, 0));
  // Only depth matters here, so writes to the companion colour surface are switched off.
  EXPECT_FALSE(device_->GetColorWriteRGB(0));
  EXPECT_FALSE(device_->GetColorWriteAlpha(0));
  EXPECT_EQ(device_->GetAlphaFunc(), kShadowAlphaCompare);
  // The alpha threshold of 0.8 scaled to a byte: 0.8 * 255 = 204.
  EXPECT_EQ(device_->GetAlphaRef(), static_cast<int32_t>(0.8f * 255.0f));
  EXPECT_EQ(device_->GetDepthBiasPreset(), 1);
  // Doubling undoes the halving in the parameter, so the device gets the slope bias of 3 that
  // SetBias was given.
  EXPECT_EQ(device_->GetSlopeScaleDepthBias(), 2.0f * Bias().x);
  EXPECT_EQ(device_->GetDepthBias(), Bias().y);

  mapper_->EndRender(device_);
  EXPECT_TRUE(device_->GetColorWriteRGB(0));
  EXPECT_TRUE(device_->GetColorWriteAlpha(0));
  EXPECT_EQ(device_->GetAlphaFunc(), 6);
  EXPECT_EQ(device_->GetAlphaRef(), 10);
  // The bias was disabled before the pass, so the preset goes back to 0, and the slope and
  // constant values return as well.
  EXPECT_EQ(device_->GetDepthBiasPreset(), 0);
  EXPECT_EQ(device_->GetSlopeScaleDepthBias(), 0.25f);
  EXPECT_EQ(device_->GetDepthBias(), 0.5f);
  EXPECT_EQ(device_->GetLastPopFlags(), kShadowPopDepth);
  EXPECT_EQ(device_->RenderTargetStackDepth(), baseDepth_);

  // A slice without casters is cleared (colour 0 on the companion) and popped at once.
  ASSERT_TRUE(mapper_->SetTarget(depthTexture, companion, 0));
  const size_t mark = Log().Mark();
  EXPECT_FALSE(mapper_->BeginRender(device_, 0));
  EXPECT_EQ(Log().CountSince(mark, Op::kClear), 1u);
  // Clearing the companion adds bit 0 to the flags of the depth pop. The pass with casters, which
  // does not write the companion, popped with kShadowPopDepth alone.
  EXPECT_EQ(device_->GetLastPopFlags(), kShadowPopDepth | 1u);
}

TEST_F(ShadowMapperTest, TheMinimumBiasRaisesTheConstantBiasOverTheDepthRange) {
  BindColourTarget();
  mapper_->SetBias(1.0f, 0.001f);
  mapper_->SetMinimumBias(0.5f);
  // The z of -100 is near minus far, so the depth range is 100 and a minimum of 0.5 becomes 0.5 /
  // 100 = 0.005. That is above the constant bias of 0.001 and replaces it.
  const Vector4 record[2] = {{0.0f, 0.0f, -100.0f, -1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};
  mapper_->SetLightRecord(record);
  mapper_->SetActiveMask(1);
  ASSERT_TRUE(mapper_->BeginRender(device_, 0));
  mapper_->EndRender(device_);
  EXPECT_FLOAT_EQ(Bias().y, 0.005f);  // 0.5 / 100
  // The negated form flips both bias terms, and binding a target clears it.
  mapper_->SetBiasNegated(true);
  // Recomputes the parameter from the values given to SetBias, so y is -0.001 and not the raised
  // 0.005, which only BeginRender worked out.
  mapper_->UpdateBiasParameter();
  EXPECT_EQ(Bias().x, -0.5f);
  EXPECT_EQ(Bias().y, -0.001f);
  CDX9Texture* colour = Texture(64, kColourFormat);
  ASSERT_TRUE(mapper_->SetTarget(colour, nullptr, 0));
  EXPECT_EQ(Bias().x, 0.5f);
  EXPECT_EQ(Bias().y, 0.001f);
}

TEST_F(ShadowMapperTest, TargetsKeepTheirMasksOnlyInTheKeepingForm) {
  BindColourTarget();
  mapper_->SetActiveMask(1);
  ASSERT_TRUE(mapper_->BeginRender(device_, 0));
  mapper_->EndRender(device_);
  // A slice that had casters stays marked for clearing, since its contents are out of date by the
  // next render.
  EXPECT_EQ(mapper_->GetClearPendingMask(), 1u);
  mapper_->SetActiveMask(0);
  CDX9Texture* other = Texture(256, kColourFormat);
  ASSERT_TRUE(mapper_->SetTargetKeepMasks(other, nullptr, 0));
  // The pending bit survives the change of texture, although the new size of 256 has been taken
  // over.
  EXPECT_EQ(mapper_->GetClearPendingMask(), 1u);
  EXPECT_EQ(mapper_->GetTargetWidth(), 256);
  // Set so that the plain SetTarget has something to drop: it zeroes the active mask and marks the
  // slice for clearing.
  mapper_->SetActiveMask(1);
  ASSERT_TRUE(mapper_->SetTarget(other, nullptr, 0));
  EXPECT_EQ(mapper_->GetActiveMask(), 0u);
  EXPECT_EQ(mapper_->GetClearPendingMask(), 1u);
  EXPECT_FALSE(mapper_->SetTargetReserved(other, nullptr, 0, 0));
  EXPECT_FALSE(mapper_->SetTargetReservedAlt(other, nullptr, 0, 0));
  // One reference is the fixture's and two are the mapper's. Binding the same texture twice and
  // the two refused calls have not added more.
  EXPECT_EQ(other->GetRefCount(), 3);
  // Binding no texture gives back every reference of slice 0 (the stage's teardown).
  CDX9Surface* depth = DepthSurface(256);
  ASSERT_TRUE(mapper_->SetTarget(other, depth, 0));
  EXPECT_EQ(depth->GetRefCount(), 2);
  // Releases the old texture and depth surface, so both drop back to the fixture's single
  // reference. The call succeeds, but BeginRender has nothing to render into afterwards.
  EXPECT_TRUE(mapper_->SetTarget(nullptr, nullptr, 0));
  EXPECT_EQ(other->GetRefCount(), 1);
  EXPECT_EQ(depth->GetRefCount(), 1);
  EXPECT_EQ(mapper_->GetShadowTexture(0), nullptr);
  EXPECT_FALSE(mapper_->BeginRender(device_, 0));
}

TEST_F(ShadowMapperTest, ExtraTargetsAndTargetArraysRefuseWhatTheyCannotHold) {
  mapper_ = CShadowMapper::Create(&heap_);
  ASSERT_NE(mapper_, nullptr);
  CDX9Texture* t[4] = {Texture(64, kColourFormat), Texture(64, kColourFormat),
                       Texture(64, kColourFormat), Texture(64, kColourFormat)};
  // Three extra targets is the limit; a longer list is refused as a whole.
  EXPECT_FALSE(mapper_->SetExtraTargets(t, 4));
  EXPECT_TRUE(mapper_->SetExtraTargets(t, 3));
  EXPECT_EQ(t[2]->GetRefCount(), 2);
  EXPECT_TRUE(mapper_->SetExtraTargets(t, 3));  // the same list again changes nothing
  EXPECT_EQ(t[2]->GetRefCount(), 2);
  // A shorter list releases the textures that fell off its end, so t[2] is back to the fixture's
  // reference.
  EXPECT_TRUE(mapper_->SetExtraTargets(t, 1));
  EXPECT_EQ(t[2]->GetRefCount(), 1);
  CDX9Texture* mixed[2] = {Texture(64, kColourFormat), Texture(64, kDepthFormat)};
  // The two formats belong to different classes, 0 and 5, and a mapper has one kind for all its
  // slices. The refusal must leave the first texture's count alone, although that one on its own
  // would be acceptable.
  EXPECT_FALSE(mapper_->SetTargetArray(mixed, nullptr, 2));
  EXPECT_EQ(mixed[0]->GetRefCount(), 1);
  CDX9Texture* same[2] = {t[0], t[1]};
  EXPECT_TRUE(mapper_->SetTargetArray(same, nullptr, 2));
  // Element 1 of the array becomes the texture of slice 1.
  EXPECT_EQ(mapper_->GetShadowTexture(1), &t[1]->Record());
}

TEST_F(ShadowMapperTest, TwoColourTargetsAreClearedOneByOneBeforeTheShadowPush) {
  BindColourTarget();
  CDX9Texture* extra = Texture(kMapSide, kColourFormat);
  ASSERT_TRUE(mapper_->SetExtraTargets(&extra, 1));
  mapper_->SetActiveMask(1);
  const size_t mark = Log().Mark();
  ASSERT_TRUE(mapper_->BeginRender(device_, 0));
  std::vector<uint64_t> colours;
  for (const Call& c : Log().CallsSince(mark)) {
    if (c.op == Op::kClear) colours.push_back(c.Arg(3));
  }
  // At least two, as a further clear for the shadow push itself is allowed. Only the first two,
  // the single clears, are checked by colour.
  ASSERT_GE(colours.size(), 2u) << Log().Dump(mark);
  // The shadow map gets the clear colour for shadows and the extra target gets 0; since the
  // colours differ, one clear over both targets could not do this.
  EXPECT_EQ(colours[0], kShadowClearColour);
  EXPECT_EQ(colours[1], 0u);
  EXPECT_TRUE(device_->GetColorWriteRGB(1));
  mapper_->EndRender(device_);
  // Bits 0 and 1, one for each of the two colour targets that were pushed.
  EXPECT_EQ(device_->GetLastPopFlags(), 3u);
  EXPECT_EQ(device_->RenderTargetStackDepth(), baseDepth_);
}

TEST_F(ShadowMapperTest, ReceiversGetTheTexelConstantsAndTheHalfTexelShadowMatrix) {
  BindColourTarget();
  const Matrix44 shadow = SampleShadowMatrix();
  mapper_->SetShadowMatrix(shadow);
  FakeReceivingShader shader;
  EXPECT_TRUE(mapper_->ApplyToShader(shader));
  const float s = 1.0f / kMapSide;
  EXPECT_TRUE(SameVector(shader.vectors_.at(draw_slot::scSM), Vector4{s, s, 1024.0f, 1024.0f}));
  // Texel distances for a filter around the sample point: an offset of -1.5 texels and a step of
  // 2.
  EXPECT_TRUE(SameVector(shader.vectors_.at(draw_slot::scSM2),
                         Vector4{-1.5f * s, -1.5f * s, 2.0f * s, 2.0f * s}));
  ASSERT_EQ(shader.matrices_.size(), 1u);
  // The half-texel shift moves the lookup to texel centres. It is part of the matrix, so the
  // receiving shader does not have to add it.
  const Matrix44 expected = BuildShadowTextureMatrix(shadow, 0.5f * s, 0.5f * s);
  EXPECT_TRUE(SameMatrix(shader.matrices_[0], expected));
  // Texture x = 0.5 x + (0.5 + half texel), y = -0.5 y + (0.5 + half texel).
  EXPECT_FLOAT_EQ(expected.m[3][0], shadow.m[3][0] * 0.5f + 0.5f + 0.5f * s);
  EXPECT_FLOAT_EQ(expected.m[3][1], shadow.m[3][1] * -0.5f + 0.5f + 0.5f * s);
  EXPECT_EQ(shader.bound_.count(draw_slot::vLPlane), 0u);  // no filter mode above 3
}

TEST_F(ShadowMapperTest, WithoutATextureTheReceiversGetNoTexelConstantsAndNoHalfTexel) {
  mapper_ = CShadowMapper::Create(&heap_);
  ASSERT_NE(mapper_, nullptr);
  mapper_->SetShadowMatrix(SampleShadowMatrix());
  FakeReceivingShader shader;
  mapper_->ApplyToShader(shader);
  // The constants come from the texture's size, so without one they are left out rather than
  // written as zeros. The matrix is still sent, with no half-texel shift.
  EXPECT_EQ(shader.vectors_.count(draw_slot::scSM), 0u);
  ASSERT_EQ(shader.matrices_.size(), 1u);
  EXPECT_TRUE(
      SameMatrix(shader.matrices_[0], BuildShadowTextureMatrix(SampleShadowMatrix(), 0, 0)));
}

TEST_F(ShadowMapperTest, FilterModesWriteTheirPlanesAndSampleCount) {
  BindColourTarget();
  // The filter's planes are built from the light's direction, so it must be set before the mapper
  // is applied.
  mapper_->View().SetDirectionalLight({0.0f, -1.0f, 0.0f, 0.0f});
  mapper_->SetFilterRadius(2.0f);
  mapper_->SetShadowMatrix(SampleShadowMatrix());
  FakeReceivingShader eight;
  eight.receives_ = true;
  eight.mode_ = 8;
  mapper_->ApplyToShader(eight);
  EXPECT_EQ(eight.bound_.at(draw_slot::vLPlane), 3u);
  // The three rows are marked in two steps, first the two basis rows from row 0 and then one row
  // from row 2.
  EXPECT_EQ(eight.marked_[draw_slot::vLPlane],
            (std::vector<std::pair<uint32_t, uint32_t>>{{0, 2}, {2, 1}}));
  ASSERT_EQ(eight.sampleCounts_.size(), 1u);
  // The mapper's default sample count, as a new mapper reports it.
  EXPECT_EQ(eight.sampleCounts_[0], 12);
  // The basis rows are radius-long and perpendicular to the light.
  const Vector4 u = eight.rows_.at(draw_slot::vLPlane)[0];
  EXPECT_TRUE(eight.vectors_.count(draw_slot::jitter));
  EXPECT_NE(u.x + u.y + u.z + u.w, 0.0f);

  FakeReceivingShader five;
  five.receives_ = true;
  five.mode_ = 5;  // the jitter scale form
  // Filled with other values first: mode 5 replaces x, y and w but must keep the z it finds, here
  // 7.
  five.vectors_[draw_slot::jitter] = {9.0f, 9.0f, 7.0f, 9.0f};
  mapper_->SetFilterScale(64.0f);
  mapper_->ApplyToShader(five);
  EXPECT_TRUE(SameVector(five.vectors_.at(draw_slot::jitter), Vector4{2.0f, 2.0f, 7.0f, 1.0f}));
  // Unlike mode 8, this mode sends no sample count.
  EXPECT_TRUE(five.sampleCounts_.empty());

  // A shader that does not receive shadows gets only the texel constants and the matrix.
  FakeReceivingShader plain;
  // The mode is 8, as in the first case, but receives_ is left unset, and that alone keeps the
  // planes away.
  plain.mode_ = 8;
  mapper_->ApplyToShader(plain);
  EXPECT_EQ(plain.bound_.count(draw_slot::vLPlane), 0u);
  EXPECT_EQ(plain.matrices_.size(), 1u);
}

TEST_F(ShadowMapperTest, ModeNineRebuildsTheProjectedLightViewOncePerFit) {
  BindColourTarget();
  mapper_->View().camera = fixtures::shadow::MakeCamera({});
  mapper_->View().SetDirectionalLight({0.0f, -1.0f, 0.0f, 0.0f});
  mapper_->SetShadowMatrix(SampleShadowMatrix());
  mapper_->SetFilterRadius(3.0f);
  // Stands for a fresh fit. Applying the mapper in mode 9 uses the flag up, so the light view is
  // rebuilt once and not for each receiver drawn.
  mapper_->SetFitted(true);
  FakeReceivingShader nine;
  nine.receives_ = true;
  nine.mode_ = 9;
  mapper_->ApplyToShader(nine);
  EXPECT_FALSE(mapper_->IsFitted());
  EXPECT_EQ(nine.bound_.at(draw_slot::vS2LZ), 2u);
  // The light size is the filter radius times 0.003: 3 * 0.003 = 0.009.
  EXPECT_FLOAT_EQ(nine.vectors_.at(draw_slot::fLSize).x, 3.0f * 0.003f);
  // No light record was set in this test, so a vector that is not zero must have been written by
  // the rebuild.
  const Vector4 z = mapper_->GetLightRecord()[0];
  EXPECT_NE(z.x * z.x + z.y * z.y + z.z * z.z + z.w * z.w, 0.0f);
  // Deferred receivers revalidate and answer with its result.
  nine.deferred_ = true;
  nine.revalidateResult_ = false;
  EXPECT_FALSE(mapper_->ApplyToShader(nine));
  EXPECT_EQ(nine.revalidated_, 1);
}

TEST_F(ShadowMapperTest, ThePerpendicularBasisIsUnitAndOrthogonal) {
  // The three axes matter because a basis built from a fixed helper axis breaks down when the
  // direction lies along that axis. The last one is a general unit vector: 0.1296 + 0.2304 + 0.64
  // = 1.
  const Vector4 directions[] = {{0.0f, -1.0f, 0.0f, 0.0f},
                                {1.0f, 0.0f, 0.0f, 0.0f},
                                {0.0f, 0.0f, 1.0f, 0.0f},
                                {0.36f, -0.48f, 0.8f, 0.0f}};
  for (const Vector4& d : directions) {
    Vector4 u{}, v{};
    BuildPerpendicularBasis(d, &u, &v);
    auto dot = [](const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
    EXPECT_NEAR(dot(u, u), 1.0f, 1e-5f);
    EXPECT_NEAR(dot(v, v), 1.0f, 1e-5f);
    EXPECT_NEAR(dot(u, d), 0.0f, 1e-5f);
    EXPECT_NEAR(dot(v, d), 0.0f, 1e-5f);
    EXPECT_NEAR(dot(u, v), 0.0f, 1e-5f);
    // The basis is made of directions, so w stays 0 and a translation cannot affect it.
    EXPECT_EQ(u.w, 0.0f);
  }
}

TEST_F(ShadowMapperTest, TheJitterVolumeIsTheSameInEveryRunAndHoldsDiskSamples) {
  BindColourTarget();
  ASSERT_TRUE(mapper_->CreateJitterTexture(device_));
  CDX9VolumeTexture* first = mapper_->GetJitterVolume();
  ASSERT_NE(first, nullptr);
  // A second call succeeds without making a new volume, so the pointer taken above stays valid.
  EXPECT_TRUE(mapper_->CreateJitterTexture(device_));  // once
  EXPECT_EQ(mapper_->GetJitterVolume(), first);
  EXPECT_EQ(mapper_->GetJitterTexture(), &first->Record());
  EXPECT_EQ(first->Record().sampler.address & 0xFFFu, 0u);
  EXPECT_EQ(first->Record().sampler.filter & 0xFFFu, 0u);

  // A second mapper builds its own volume, so equal bytes mean that the samples depend on no state
  // shared between the two. It is not stored in mapper_, so the test releases it itself.
  CShadowMapper* other = CShadowMapper::Create(&heap_);
  ASSERT_NE(other, nullptr);
  ASSERT_TRUE(other->CreateJitterTexture(device_));
  int32_t rowA = 0, sliceA = 0, rowB = 0, sliceB = 0;
  auto* a = static_cast<const uint8_t*>(first->LockBox(0, nullptr, 0, rowA, sliceA));
  auto* b =
      static_cast<const uint8_t*>(other->GetJitterVolume()->LockBox(0, nullptr, 0, rowB, sliceB));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // The pitches must agree before the bytes are compared, or equal offsets would mean different
  // texels. The volume is 32 slices deep, hence the slice pitch times 32.
  ASSERT_EQ(rowA, rowB);
  ASSERT_EQ(sliceA, sliceB);
  EXPECT_EQ(std::memcmp(a, b, static_cast<size_t>(sliceA) * 32), 0);
  // Every sample lies in the unit disk (a byte of 127.5 is 0).
  int distinct = 0;
  for (int z = 0; z < 32; ++z) {
    const uint8_t* t = a + z * sliceA;
    // Maps a byte from 0 to 255 onto -1 to 1. The limit of 1.03 instead of 1 leaves room for the
    // rounding to 8 bits.
    const float x = t[0] / 127.5f - 1.0f, y = t[1] / 127.5f - 1.0f;
    EXPECT_LE(x * x + y * y, 1.03f) << z;
    // Counts the neighbouring slices whose first texel differs. There are 31 such pairs, and more
    // than 20 must differ, so a volume filled with one repeated sample fails.
    if (z > 0 && std::memcmp(t, a + (z - 1) * sliceA, 4) != 0) ++distinct;
  }
  EXPECT_GT(distinct, 20);
  // Both boxes are unlocked before the second mapper, which owns one of the volumes, is released.
  first->UnlockBox(0);
  other->GetJitterVolume()->UnlockBox(0);
  other->Release();
}

TEST_F(ShadowMapperTest, TheRenderQueueNestingBeginsAndEndsOnceAndFillsTheCell) {
  BindColourTarget();
  mapper_->SetActiveMask(1);
  CShadowMapper* cell = nullptr;
  // The mapper writes itself into this pointer while its map is in use, so the variable must
  // outlive the last EndShadowMapUse.
  mapper_->SetCurrentMapperCell(&cell);
  ASSERT_TRUE(mapper_->BeginShadowMapUse(device_, 0));
  EXPECT_EQ(cell, mapper_);
  const int32_t depth = device_->RenderTargetStackDepth();
  // The nested call only raises the use count: the stack depth does not change, so the targets are
  // not pushed or cleared a second time.
  ASSERT_TRUE(mapper_->BeginShadowMapUse(device_, 0));
  EXPECT_EQ(device_->RenderTargetStackDepth(), depth);
  mapper_->EndShadowMapUse(device_);
  // One use is still open, so the cell keeps its mapper; only the outermost end clears it and pops
  // the targets.
  EXPECT_EQ(cell, mapper_);
  mapper_->EndShadowMapUse(device_);
  EXPECT_EQ(cell, nullptr);
  EXPECT_EQ(mapper_->GetUseCount(), 0);
  EXPECT_EQ(device_->RenderTargetStackDepth(), baseDepth_);
}

// ---- The render-thread fit ---------------------------------------------------------------------

TEST_F(ShadowMapperTest, ADirectionalFitCollectsCastersOverTheReceivers) {
  mapper_ = CShadowMapper::Create(&heap_);
  ASSERT_NE(mapper_, nullptr);
  using namespace fixtures::shadow;
  S_SHADOW_VIEW& view = mapper_->View();
  view = DirectionalView({}, {0.3f, -1.0f, 0.2f, 0.0f});
  const Matrix44 ground = GroundReceiver(30.0f, 0.0f);
  // Must follow the assignment above, which replaces the whole view and would overwrite the count.
  view.receiverCount = 1;
  // Before ResetBounds and Focus the receivers' extent is unknown, so there is nothing to collect
  // casters against.
  EXPECT_EQ(mapper_->GetCasterCollector(EShadowLightKind::kDirectional, nullptr, 1), nullptr);
  ASSERT_TRUE(mapper_->ResetBounds());
  mapper_->SetPendingReceivers(&ground);
  mapper_->Focus();
  ASSERT_TRUE(mapper_->HasDirectionalFocus());
  ShadowCasterFunction collect =
      mapper_->GetCasterCollector(EShadowLightKind::kDirectional, nullptr, 2);
  ASSERT_NE(collect, nullptr);
  // The kind asked for must match the light that was focused; a point collector is refused here.
  EXPECT_EQ(mapper_->GetCasterCollector(EShadowLightKind::kPoint, nullptr, 2), nullptr);
  const Matrix44 near = AxisBox({0.0f, 2.0f, 0.0f, 1.0f}, {1.0f, 2.0f, 1.0f, 0.0f});
  const Matrix44 away = AxisBox({500.0f, 2.0f, 500.0f, 1.0f}, {1.0f, 2.0f, 1.0f, 0.0f});
  ShadowCasterFunction test = mapper_->GetCasterTest(EShadowLightKind::kDirectional);
  ASSERT_NE(test, nullptr);
  // The test function gives the same answer as the collector but records nothing, so it can be
  // asked before any caster is collected.
  EXPECT_EQ(test(*mapper_, near), 1u);
  EXPECT_EQ(test(*mapper_, away), 0u);
  EXPECT_FALSE(mapper_->DirectionalFocus().hasCasters);  // the test changes nothing
  // A rejected caster returns 0 and the accepted one returns bit 0, which BuildProjection then
  // turns into the active mask.
  EXPECT_EQ(collect(*mapper_, away), 0u);
  EXPECT_EQ(collect(*mapper_, near), 1u);
  mapper_->BuildProjection();
  EXPECT_EQ(mapper_->GetActiveMask(), 1u);
  EXPECT_FALSE(SameMatrix(mapper_->GetShadowMatrix(), NullShadowMatrix()));
  const Vector4 record = mapper_->GetLightRecord()[0];
  EXPECT_LT(record.z, 0.0f);  // near - far of the fitted range
}

TEST_F(ShadowMapperTest, PointAndSpotFitsCollectCastersNearTheLight) {
  using namespace fixtures::shadow;
  mapper_ = CShadowMapper::Create(&heap_);
  ASSERT_NE(mapper_, nullptr);
  const Matrix44 ground = GroundReceiver(20.0f, 0.0f);
  const Matrix44 caster = AxisBox({0.0f, 3.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.0f});
  // At y = 60 this box is some 50 units from the light at y = 10, beyond its range of 40, and on
  // the far side from the ground. The caster at y = 3 lies between the light and the ground.
  const Matrix44 behind = AxisBox({0.0f, 60.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.0f});
  struct Case {
    const char* name;
    S_SHADOW_VIEW view;
  };
  const Case cases[] = {
      {"point", PointView({}, {0.0f, 10.0f, 0.0f, 1.0f}, 40.0f)},
      {"spot", SpotView({}, {0.0f, 10.0f, 0.0f, 1.0f}, {0.0f, -1.0f, 0.0f, 0.0f}, 40.0f, 0.8f)},
  };
  for (const Case& c : cases) {
    // Both kinds run on one mapper, so ResetBounds must also wipe what the previous case left
    // behind.
    mapper_->View() = c.view;
    mapper_->View().receiverCount = 1;
    ASSERT_TRUE(mapper_->ResetBounds()) << c.name;
    mapper_->SetPendingReceivers(&ground);
    mapper_->Focus();
    const EShadowLightKind kind = c.view.lightKind;
    ShadowCasterFunction collect = mapper_->GetCasterCollector(kind, nullptr, 1);
    ASSERT_NE(collect, nullptr) << c.name;
    // The rejected box goes first, so the distance checked below comes from the accepted caster.
    EXPECT_EQ(collect(*mapper_, behind), 0u) << c.name;
    EXPECT_EQ(collect(*mapper_, caster), 1u) << c.name;
    EXPECT_GT(mapper_->GetScratchDistance(0), 0.0f) << c.name;
    mapper_->BuildProjection();
    EXPECT_EQ(mapper_->GetActiveMask(), 1u) << c.name;
  }
  // With no light there is nothing to fit: ResetBounds reports false and no caster test is given.
  mapper_->View().lightKind = EShadowLightKind::kNone;
  EXPECT_FALSE(mapper_->ResetBounds());
  EXPECT_EQ(mapper_->GetCasterTest(EShadowLightKind::kNone), nullptr);
}

}  // namespace
}  // namespace obgl
