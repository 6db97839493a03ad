// Render-state cache: redundant setters make no call, changed fields only are written.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/gfx/graphics_device.h"
#include "tests/engine/gfx/device_fixture.h"

namespace obgl {
namespace {

using namespace gfx9;
using testing::DeviceTest;

// Checks which Direct3D calls the device's setters let through, using the fixture's call log and
// recorded device state. The tests share one pattern: bring the cache to a known state, take a log
// mark, call a setter and count the calls logged after the mark. The state read through RS or
// State shows that a skipped call left the right value behind. Further tests cover states that
// wait for a render target set or a draw, and the forced rewrite after InvalidateCachedStates.
class StateCacheTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(ResetDevice());
  }
  // The log keeps call arguments as 64-bit values, so the enum is widened for comparison.
  static uint64_t Rs(D3DRENDERSTATETYPE s) { return static_cast<uint64_t>(s); }
};

TEST_F(StateCacheTest, DefaultBlendWordAfterResetRenderStatesMakesNoCall) {
  device_->ResetRenderStates();
  const size_t mark = Log().Mark();
  // This word describes the blend state that the reset has just written, so no field differs and
  // nothing is sent.
  device_->SetBlendMode(0x554400);
  EXPECT_EQ(Log().CountSince(mark), 0u) << Log().Dump(mark);
}

TEST_F(StateCacheTest, OnlyTheChangedBlendFieldIsWritten) {
  device_->ResetRenderStates();
  const size_t mark = Log().Mark();
  device_->SetBlendMode(0x514400);  // destination colour factor 5 -> 1
  // The total is checked before the state's name: one call overall and one to DESTBLEND together
  // prove that the other blend fields were not written.
  ASSERT_EQ(Log().CountSince(mark), 1u) << Log().Dump(mark);
  EXPECT_EQ(Log().CountSince(mark, Op::kSetRenderState, Rs(D3DRENDERSTATETYPE::D3DRS_DESTBLEND)),
            1u);
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_DESTBLEND), D3DBLEND_ONE);
}

TEST_F(StateCacheTest, RedundantSettersMakeNoCall) {
  // The first round only fills the cache; its calls fall before the mark and are not counted.
  device_->SetCullMode(2);
  device_->SetAlphaFunc(4, 100);
  device_->SetStencilWriteMask(0xFF);
  device_->SetDepthBiasPreset(1);
  device_->SetClipPlaneEnable(2);
  const size_t mark = Log().Mark();
  device_->SetCullMode(2);
  device_->SetAlphaFunc(4, 100);
  device_->SetStencilWriteMask(0xFF);
  device_->SetDepthBiasPreset(1);
  device_->SetClipPlaneEnable(2);
  // Stage 3 has had no texture in this test, so clearing it is redundant as well.
  device_->SetTexture(3, nullptr);
  EXPECT_EQ(Log().CountSince(mark), 0u) << Log().Dump(mark);
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_CLIPPLANEENABLE), 1u);  // field 0 = 2 enables plane 0
  // The engine's compare index is one below Direct3D's value: 4 becomes D3DCMP_GREATER, which is
  // 5.
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_ALPHAFUNC), D3DCMP_GREATER);
}

TEST_F(StateCacheTest, LightingIsCachedAndReachesTheLightSlots) {
  // A reset writes the cache's lighting off.
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_LIGHTING), 0u);
  EXPECT_FALSE(device_->GetLightingEnable());
  const size_t mark = Log().Mark();
  device_->SetLightingEnable(false);
  EXPECT_EQ(Log().CountSince(mark), 0u) << Log().Dump(mark);
  device_->SetLightingEnable(true);
  // The second call finds the value already cached, so the count below is 1 and not 2.
  device_->SetLightingEnable(true);
  EXPECT_EQ(Log().CountSince(mark, Op::kSetRenderState, Rs(D3DRENDERSTATETYPE::D3DRS_LIGHTING)),
            1u);
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_LIGHTING), 1u);
  // The thin form goes through the same cache.
  EXPECT_TRUE(device_->SetRenderState(D3DRENDERSTATETYPE::D3DRS_LIGHTING, 0));
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_LIGHTING), 0u);
  // The getter has to follow the raw write; a stale cache would make the next
  // SetLightingEnable(false) or (true) decide wrongly.
  EXPECT_FALSE(device_->GetLightingEnable());

  D3DLIGHT9 light{};
  light.Type = D3DLIGHTTYPE::D3DLIGHT_POINT;
  light.Range = 40.0f;
  device_->SetLight(2, light);
  device_->EnableLight(2, true);
  EXPECT_EQ(State().lights[2].Range, 40.0f);
  EXPECT_EQ(State().light_enabled[2], 1);
}

TEST_F(StateCacheTest, TextureRecordDifferingOnlyInAddressWritesTwoSamplerStates) {
  S_DX9_GD_TEX_RECORD a;
  InitTextureRecord(a, nullptr, 4, 4, 1, 1);
  // Binding the base record first puts its sampler states in the cache, so later writes come only
  // from the difference.
  device_->SetTexture(0, &a);
  for (auto kind : {TextureRecordKind::Texture2D, TextureRecordKind::Volume}) {
    S_DX9_GD_TEX_RECORD b = a;
    b.SetFormatWord(1, kind, 1);
    // The exclusive or flips bit 4 for the 2D record and bits 1 and 4 for the volume record. The
    // volume record therefore expects three sampler writes, the 2D one two.
    b.sampler.address = static_cast<uint16_t>(a.sampler.address ^
                                              (kind == TextureRecordKind::Volume ? 0x012 : 0x010));
    const size_t mark = Log().Mark();
    device_->SetTexture(0, &b);
    EXPECT_EQ(Log().CountSince(mark, Op::kSetSamplerState),
              kind == TextureRecordKind::Volume ? 3u : 2u)
        << Log().Dump(mark);
    // Going back to the base record gives the next kind the same starting states; without it the
    // second pass would be compared with the first pass's record.
    device_->SetTexture(0, &a);
  }
  const size_t mark = Log().Mark();
  device_->SetTexture(0, &a);
  EXPECT_EQ(Log().CountSince(mark), 0u);
}

// The end of a frame unbinds the textures but leaves the stages' sampler states on the device,
// and the cache knows them: a record of other states (here all-zero words: wrap, point) sets
// them again in the next frame, and the record of the states the stage holds sets none.
TEST_F(StateCacheTest, SamplerStatesOutlastTheFrameInTheCache) {
  CDX9Texture* texture = device_->CreateTexture(4, 4, 1, 1, 0, 0);
  ASSERT_NE(texture, nullptr);
  const S_DX9_GD_TEX_RECORD linear = texture->Record();
  S_DX9_GD_TEX_RECORD zero = linear;
  // Only the sampler part is cleared. Both records still name the same texture, so differences in
  // the log come from sampler states.
  zero.sampler = S_DX9_GD_TEX_SAMPLER{};
  // Collects, in call order, the magnification filter values written to stage 0 since the mark.
  // Comparing the whole vector checks the value and also that it was written just once.
  const auto magnification = [&](size_t mark) {
    std::vector<uint64_t> values;
    for (const Call& call : Log().CallsSince(mark))
      if (call.op == Op::kSetSamplerState && call.Arg(0) == 0 &&
          call.Arg(1) == static_cast<uint64_t>(D3DSAMPLERSTATETYPE::D3DSAMP_MAGFILTER))
        values.push_back(call.Arg(2));
    return values;
  };
  ASSERT_TRUE(device_->BeginFrame(0, 0, 1.0f, 0));
  device_->SetTexture(0, &linear);
  device_->EndFrame();
  ASSERT_TRUE(device_->BeginFrame(0, 0, 1.0f, 0));
  size_t mark = Log().Mark();
  device_->SetTexture(0, &zero);
  // The previous frame left the linear record's filter on the stage. A cache that forgot this, or
  // took the unbound texture for default states, could skip the write and leave the old filter in
  // use.
  EXPECT_EQ(magnification(mark),
            std::vector<uint64_t>{static_cast<uint64_t>(D3DTEXTUREFILTERTYPE::D3DTEXF_POINT)})
      << Log().Dump(mark);
  device_->EndFrame();
  ASSERT_TRUE(device_->BeginFrame(0, 0, 1.0f, 0));
  mark = Log().Mark();
  device_->SetTexture(0, &zero);
  EXPECT_EQ(Log().CountSince(mark, Op::kSetSamplerState), 0u) << Log().Dump(mark);
  // The texture was unbound when the frame ended, so it is bound again even though the sampler
  // states need no write.
  EXPECT_EQ(Log().CountSince(mark, Op::kSetTexture), 1u);
  device_->EndFrame();
  texture->Release();
}

TEST_F(StateCacheTest, DepthTestWaitsForASetWithDepth) {
  ASSERT_TRUE(device_->BeginFrame(kClearColour, 0, 1.0f, 0));
  CDX9Surface* colour = device_->GetRenderTarget(0);
  // The pushed set holds a colour target and no depth surface.
  ASSERT_TRUE(device_->PushColorTargets(&colour, 1, true));
  // The set is applied before the mark, which keeps the calls of the target switch out of the
  // count.
  device_->ApplyRenderTargets();
  const size_t mark = Log().Mark();
  device_->SetZEnable(true);
  EXPECT_EQ(Log().CountSince(mark), 0u) << Log().Dump(mark);
  // The request is remembered but not sent, because the applied set has no depth to test against.
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_ZENABLE), 0u);
  device_->PopRenderTarget();
  device_->ApplyRenderTargets();
  // The mark is still the one taken before SetZEnable, so this single write covers the request,
  // the pop and the apply: it happens when a set with depth returns.
  EXPECT_EQ(Log().CountSince(mark, Op::kSetRenderState, Rs(D3DRENDERSTATETYPE::D3DRS_ZENABLE)), 1u);
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_ZENABLE), 1u);
  device_->EndFrame();
}

TEST_F(StateCacheTest, ColourWritesOfADepthOnlySetAreTurnedOff) {
  ASSERT_TRUE(device_->BeginFrame(kClearColour, 0, 1.0f, 0));
  device_->SetZEnable(true);
  device_->ApplyRenderTargets();
  // The pushed set has no colour target. ZENABLE stays 1 below, so the set still counts as having
  // depth despite the null argument.
  ASSERT_TRUE(device_->PushDepthTarget(nullptr, false));
  device_->ApplyRenderTargets();
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_COLORWRITEENABLE), 0u);
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_ZENABLE), 1u);
  device_->PopRenderTarget();
  device_->ApplyRenderTargets();
  // 15 is the sum of the red, green, blue and alpha write bits (1 + 2 + 4 + 8); the pop has to
  // bring them all back.
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_COLORWRITEENABLE), 15u);
  device_->EndFrame();
}

TEST_F(StateCacheTest, RawRenderStatesGoThroughTheirCachedSetters) {
  EXPECT_TRUE(device_->SetRenderState(D3DRENDERSTATETYPE::D3DRS_ZFUNC, D3DCMP_LESSEQUAL));
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_ZFUNC), D3DCMP_LESSEQUAL);
  const size_t mark = Log().Mark();
  // The same raw state again is stopped by the cache, just as a repeated call of the named setter
  // is.
  EXPECT_TRUE(device_->SetRenderState(D3DRENDERSTATETYPE::D3DRS_ZFUNC, D3DCMP_LESSEQUAL));
  EXPECT_EQ(Log().CountSince(mark), 0u);
  // A state that this entry point does not handle is reported with false.
  EXPECT_FALSE(device_->SetRenderState(D3DRENDERSTATETYPE::D3DRS_FOGENABLE, 1));
}

TEST_F(StateCacheTest, StreamSourceWithANewOffsetKeepsOneReference) {
  CDX9VertexStream* stream = device_->CreateVertexStream(nullptr, 256, 0);
  ASSERT_NE(stream, nullptr);
  device_->SetStreamSource(0, stream, 16, 0);
  // One reference belongs to the creator and one to the binding.
  EXPECT_EQ(stream->GetRefCount(), 2);
  const size_t mark = Log().Mark();
  device_->SetStreamSource(0, stream, 16, 32);
  // Rebinding the same stream replaces the binding's reference and does not add one. A count of 3
  // here would keep the stream alive after the unbind and the final Release.
  EXPECT_EQ(stream->GetRefCount(), 2);
  EXPECT_EQ(Log().CountSince(mark, Op::kSetStreamSource), 1u);
  device_->SetStreamSource(0, nullptr, 0, 0);
  EXPECT_EQ(stream->GetRefCount(), 1);
  stream->Release();
}

TEST_F(StateCacheTest, LineStripOfOneVertexStillCountsADrawCall) {
  const S_VERTEX_ELEMENT position{0, 0, 2, 0, 0, 0};
  CDX9VertexDeclaration* declaration = device_->GetVertexDeclaration(&position, 1);
  ASSERT_NE(declaration, nullptr);
  ASSERT_TRUE(device_->BeginFrame(kClearColour, 0, 1.0f, 0));
  device_->DrawPrimitive(2, 0, 1);  // no declaration bound: nothing
  EXPECT_EQ(device_->FrameDrawCalls3D(), 0);
  device_->SetVertexDeclaration(declaration);
  const size_t mark = Log().Mark();
  device_->DrawPrimitive(2, 0, 1);
  // A strip of n vertices has n - 1 lines, so one vertex gives none. The draw is still passed to
  // the device and counted.
  EXPECT_EQ(device_->FrameDrawCalls3D(), 1);
  ASSERT_EQ(Log().CountSince(mark, Op::kDrawPrimitive), 1u);
  device_->EndFrame();
  device_->SetVertexDeclaration(nullptr);
  declaration->Release();
}

TEST_F(StateCacheTest, DrawIndexedAllDrawsTheWholeBoundIndexStream) {
  const uint16_t indices[9] = {4, 5, 6, 6, 5, 7, 7, 9, 4};
  CDX9IndexStream* stream = device_->CreateIndexStream(indices, sizeof indices, 1, 0);
  ASSERT_NE(stream, nullptr);
  // The scan finds the lowest index and the range, which the draws below pass on as 4 and 6.
  ASSERT_TRUE(stream->ScanIndexRange(1));
  const S_VERTEX_ELEMENT position{0, 0, 2, 0, 0, 0};
  CDX9VertexDeclaration* declaration = device_->GetVertexDeclaration(&position, 1);
  ASSERT_NE(declaration, nullptr);
  ASSERT_TRUE(device_->BeginFrame(kClearColour, 0, 1.0f, 0));
  device_->SetVertexDeclaration(declaration);
  // Without a bound index stream there is nothing to draw.
  size_t mark = Log().Mark();
  EXPECT_EQ(device_->DrawIndexedAll(3, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(Log().CountSince(mark, Op::kDrawIndexedPrimitive), 0u);

  device_->SetIndices(stream);
  struct Case {
    int32_t type;
    uint64_t primitives;
  };
  // Nine indices give 9 / 3 = 3 triangles as a list, 9 - 2 = 7 as a strip, 9 / 2 = 4 lines with
  // the odd index left over, and 9 points.
  constexpr Case kCases[] = {{3, 3}, {4, 7}, {1, 4}, {0, 9}};
  for (const Case& c : kCases) {
    mark = Log().Mark();
    EXPECT_EQ(device_->DrawIndexedAll(c.type, 0), D3D_OK);
    const auto calls = Log().CallsSince(mark);
    ASSERT_EQ(Log().CountSince(mark, Op::kDrawIndexedPrimitive), 1u) << Log().Dump(mark);
    // The draw is the last call logged, after whatever state the device had to set for it.
    const Call& draw = calls.back();
    // The engine numbers primitive types from 0 and Direct3D from 1, so a triangle list is 3 here
    // and 4 there.
    EXPECT_EQ(draw.Arg(0), static_cast<uint64_t>(c.type + 1)) << c.type;
    EXPECT_EQ(draw.Arg(1), 0u);  // base vertex
    EXPECT_EQ(draw.Arg(2), 4u);  // minimum index
    EXPECT_EQ(draw.Arg(3), 6u);  // index range 4..9
    EXPECT_EQ(draw.Arg(4), 0u);  // start index
    EXPECT_EQ(draw.Arg(5), c.primitives) << c.type;
  }
  // Only the four successful draws count; the one refused for lack of an index stream does not.
  EXPECT_EQ(device_->FrameDrawCalls3D(), 4);
  device_->EndFrame();
  device_->SetIndices(nullptr);
  device_->SetVertexDeclaration(nullptr);
  declaration->Release();
  stream->Release();
}

TEST_F(StateCacheTest, InvalidatedStatesAreSetAgainByTheNextDraw) {
  // The fixture's device was made without the settings needed here, so it and the Direct3D object
  // are released before SetUpWith builds new ones from the changed profile and behaviour flags.
  device_->Release();
  direct3d_->Release();
  // Mixed processing lets the device switch between hardware and software vertex processing at run
  // time, which is the switch this test watches.
  desc_.behaviourFlags = D3DCREATE_MIXED_VERTEXPROCESSING | D3DCREATE_MULTITHREADED;
  MachineProfile profile = DefaultMachineProfile();
  profile.adapters[0].caps.MaxVertexBlendMatrices = 2;
  SetUpWith(profile);
  ASSERT_TRUE(ResetDevice());
  CDX9VertexStream* stream = device_->CreateVertexStream(nullptr, 64, 4u << 8);
  ASSERT_NE(stream, nullptr);
  ASSERT_TRUE(stream->IsSoftware());
  // Position and blend weights: a declaration the device processes in software.
  const S_VERTEX_ELEMENT blended[2] = {{0, 0, 2, 0, 0, 0}, {0, 12, 3, 0, 2, 0}};
  CDX9VertexDeclaration* declaration = device_->GetVertexDeclaration(blended, 2);
  ASSERT_NE(declaration, nullptr);
  ASSERT_TRUE(device_->BeginFrame(kClearColour, 0, 1.0f, 0));
  device_->SetVertexDeclaration(declaration);
  // The stride of 28 bytes is 12 up to the blend weights and 16 from there on, matching the
  // declaration above.
  device_->SetStreamSource(0, stream, 28, 0);
  device_->DrawPrimitive(3, 0, 3);
  // The first draw has turned software processing on, so the draws that follow start from a known
  // cached value.
  ASSERT_TRUE(State().software_vertex_processing);

  // 3D: the software-processing switch is written only when it changes...
  size_t mark = Log().Mark();
  device_->DrawPrimitive(3, 0, 3);
  EXPECT_EQ(Log().CountSince(mark, Op::kSetSoftwareVertexProcessing), 0u);
  // ...and again after an invalidation, with the value the draw needs.
  device_->InvalidateCachedStates();
  mark = Log().Mark();
  device_->DrawPrimitive(3, 0, 3);
  EXPECT_EQ(Log().CountSince(mark, Op::kSetSoftwareVertexProcessing), 1u) << Log().Dump(mark);
  EXPECT_TRUE(State().software_vertex_processing);
  mark = Log().Mark();
  device_->DrawPrimitive(3, 0, 3);
  EXPECT_EQ(Log().CountSince(mark, Op::kSetSoftwareVertexProcessing), 0u);

  // 2D: the batch binds its streams once per 2D mode, and again after an invalidation.
  ASSERT_TRUE(device_->Begin2D());
  device_->DrawRect2D(0, 0, 4, 4, 0.f, 0.f, 1.f, 1.f, 0xFFFFFFFFu, 0.f);
  // This first flush makes the batch's bindings and falls before the mark; only the second flush
  // is measured.
  device_->Flush2DBatch();
  mark = Log().Mark();
  device_->DrawRect2D(4, 0, 8, 4, 0.f, 0.f, 1.f, 1.f, 0xFFFFFFFFu, 0.f);
  device_->Flush2DBatch();
  EXPECT_EQ(Log().CountSince(mark, Op::kSetIndices), 0u);
  EXPECT_EQ(Log().CountSince(mark, Op::kSetStreamSource), 0u);
  device_->InvalidateCachedStates();
  mark = Log().Mark();
  device_->DrawRect2D(8, 0, 12, 4, 0.f, 0.f, 1.f, 1.f, 0xFFFFFFFFu, 0.f);
  device_->Flush2DBatch();
  // After the invalidation the batch can no longer rely on its earlier bindings, so one flush sets
  // the indices and the stream once each.
  EXPECT_EQ(Log().CountSince(mark, Op::kSetIndices), 1u) << Log().Dump(mark);
  EXPECT_EQ(Log().CountSince(mark, Op::kSetStreamSource), 1u);
  device_->End2D();
  device_->EndFrame();
  device_->SetStreamSource(0, nullptr, 0, 0);
  device_->SetVertexDeclaration(nullptr);
  declaration->Release();
  stream->Release();
}

TEST_F(StateCacheTest, TheDepthBiasReachesTheDeviceOnlyInModeOneAndOnlyWhenItChanged) {
  using enum D3DRENDERSTATETYPE;
  // Adds up the writes of both bias states, so 2 stands for one write of the pair.
  const auto bias = [&](size_t mark) {
    return Log().CountSince(mark, Op::kSetRenderState, Rs(D3DRS_SLOPESCALEDEPTHBIAS)) +
           Log().CountSince(mark, Op::kSetRenderState, Rs(D3DRS_DEPTHBIAS));
  };
  device_->SetDepthBiasMode(0);
  size_t mark = Log().Mark();
  device_->SetDepthBias(0.5f, 0.0001f);
  EXPECT_EQ(Log().CountSince(mark), 0u) << "mode 0 only stores";
  device_->SetDepthBiasMode(1);
  // Switching to mode 1 sends the two values that were stored while mode 0 was active.
  EXPECT_EQ(bias(mark), 2u);
  // Direct3D takes these float states as 32-bit words, so the comparison is made on the float's
  // bits.
  EXPECT_EQ(RS(D3DRS_SLOPESCALEDEPTHBIAS), FloatBits(0.5f));
  EXPECT_EQ(RS(D3DRS_DEPTHBIAS), FloatBits(0.0001f));
  mark = Log().Mark();
  device_->SetDepthBias(0.5f, 0.0001f);
  device_->SetDepthBiasMode(1);
  EXPECT_EQ(Log().CountSince(mark), 0u) << Log().Dump(mark);
  device_->SetDepthBias(0.0f, 0.0001f);
  // Only the slope value changed, yet both states are written: the pair is cached and sent as a
  // unit.
  EXPECT_EQ(bias(mark), 2u);
  EXPECT_EQ(RS(D3DRS_SLOPESCALEDEPTHBIAS), FloatBits(0.0f));
  mark = Log().Mark();
  device_->SetDepthBiasMode(0);
  // Leaving mode 1 writes the pair again, and the constant bias reads zero on the device
  // afterwards.
  EXPECT_EQ(bias(mark), 2u);
  EXPECT_EQ(RS(D3DRS_DEPTHBIAS), FloatBits(0.0f));
}

TEST_F(StateCacheTest, DepthFunctionAndClipPlaneMaskAreCachedByTheirIndexAndMask) {
  using enum D3DRENDERSTATETYPE;
  struct Case {
    int32_t index;
    uint32_t zfunc;
  };
  // The index is one below the Direct3D compare value, so 0, 3 and 7 become 1, 4 and 8; the cases
  // include both ends of that range.
  for (const Case c : {Case{0, D3DCMP_NEVER}, Case{3, D3DCMP_LESSEQUAL}, Case{7, D3DCMP_ALWAYS}}) {
    device_->SetDepthFunc(c.index);
    EXPECT_EQ(RS(D3DRS_ZFUNC), c.zfunc);
    const size_t mark = Log().Mark();
    device_->SetDepthFunc(c.index);
    EXPECT_EQ(Log().CountSince(mark), 0u);
  }
  device_->SetClipPlaneMask(2);
  EXPECT_EQ(RS(D3DRS_CLIPPLANEENABLE), 1u);
  size_t mark = Log().Mark();
  device_->SetClipPlaneMask(2);
  EXPECT_EQ(Log().CountSince(mark), 0u);
  device_->SetClipPlaneMask(0);
  EXPECT_EQ(RS(D3DRS_CLIPPLANEENABLE), 0u);
  // The mark precedes the repeated mask 2 as well, so the single call is the change to 0.
  EXPECT_EQ(Log().CountSince(mark), 1u);
}

TEST_F(StateCacheTest, APendingTwoDimensionalBatchIsDrawnBeforeTheClipPlanesChange) {
  using enum D3DRENDERSTATETYPE;
  ASSERT_TRUE(device_->BeginFrame(0, 0, 1.0f, 0));
  ASSERT_TRUE(device_->Begin2D());
  // The rectangle stays in the batch, and no flush is requested, so a draw found after the mark
  // was caused by the mask change.
  device_->DrawRect2D(10, 20, 30, 40, 0.f, 0.f, 1.f, 1.f, 0xFF0000FFu, 0.f);
  const size_t mark = Log().Mark();
  device_->SetClipPlaneMask(2);
  const auto calls = Log().CallsSince(mark);
  // Accepts each of three draw calls, since the test is about the order and not about how the
  // batch is submitted.
  const auto draw = std::find_if(calls.begin(), calls.end(), [](const Call& call) {
    return call.op == Op::kDrawPrimitive || call.op == Op::kDrawIndexedPrimitive ||
           call.op == Op::kDrawPrimitiveUP;
  });
  const auto clip = std::find_if(calls.begin(), calls.end(), [&](const Call& call) {
    return call.op == Op::kSetRenderState && call.args[0] == Rs(D3DRS_CLIPPLANEENABLE);
  });
  // Both calls must exist before their positions are compared; a missing one would be the end
  // iterator and make the comparison meaningless.
  ASSERT_NE(draw, calls.end()) << Log().Dump(mark);
  ASSERT_NE(clip, calls.end());
  // The rectangle was queued under the old planes. Drawn after the change, it would be clipped by
  // planes that were not in force when it was issued.
  EXPECT_LT(draw - calls.begin(), clip - calls.begin());
  device_->End2D();
  device_->EndFrame();
}

}  // namespace
}  // namespace obgl
