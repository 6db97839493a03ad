// Render-state cache: redundant setters make no call, changed fields only are written.
#include <gtest/gtest.h>

#include "engine/gfx/graphics_device.h"
#include "tests/engine/gfx/device_fixture.h"

namespace obgl {
namespace {

using namespace gfx9;
using testing::DeviceTest;

class StateCacheTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(ResetDevice());
  }
  static uint64_t Rs(D3DRENDERSTATETYPE s) { return static_cast<uint64_t>(s); }
};

TEST_F(StateCacheTest, DefaultBlendWordAfterResetRenderStatesMakesNoCall) {
  device_->ResetRenderStates();
  const size_t mark = Log().Mark();
  device_->SetBlendMode(0x554400);
  EXPECT_EQ(Log().CountSince(mark), 0u) << Log().Dump(mark);
}

TEST_F(StateCacheTest, OnlyTheChangedBlendFieldIsWritten) {
  device_->ResetRenderStates();
  const size_t mark = Log().Mark();
  device_->SetBlendMode(0x514400);  // destination colour factor 5 -> 1
  ASSERT_EQ(Log().CountSince(mark), 1u) << Log().Dump(mark);
  EXPECT_EQ(Log().CountSince(mark, Op::kSetRenderState, Rs(D3DRENDERSTATETYPE::D3DRS_DESTBLEND)),
            1u);
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_DESTBLEND), D3DBLEND_ONE);
}

TEST_F(StateCacheTest, RedundantSettersMakeNoCall) {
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
  device_->SetTexture(3, nullptr);
  EXPECT_EQ(Log().CountSince(mark), 0u) << Log().Dump(mark);
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_CLIPPLANEENABLE), 1u);  // field 0 = 2 enables plane 0
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_ALPHAFUNC), D3DCMP_GREATER);
}

TEST_F(StateCacheTest, TextureRecordDifferingOnlyInAddressWritesTwoSamplerStates) {
  S_DX9_GD_TEX_RECORD a;
  InitTextureRecord(a, nullptr, 4, 4, 1, 1);
  device_->SetTexture(0, &a);
  for (auto kind : {TextureRecordKind::Texture2D, TextureRecordKind::Volume}) {
    S_DX9_GD_TEX_RECORD b = a;
    b.SetFormatWord(1, kind, 1);
    b.sampler.address = static_cast<uint16_t>(a.sampler.address ^
                                              (kind == TextureRecordKind::Volume ? 0x012 : 0x010));
    const size_t mark = Log().Mark();
    device_->SetTexture(0, &b);
    EXPECT_EQ(Log().CountSince(mark, Op::kSetSamplerState),
              kind == TextureRecordKind::Volume ? 3u : 2u)
        << Log().Dump(mark);
    device_->SetTexture(0, &a);
  }
  const size_t mark = Log().Mark();
  device_->SetTexture(0, &a);
  EXPECT_EQ(Log().CountSince(mark), 0u);
}

TEST_F(StateCacheTest, DepthTestWaitsForASetWithDepth) {
  ASSERT_TRUE(device_->BeginFrame(kClearColour, 0, 1.0f, 0));
  CDX9Surface* colour = device_->GetRenderTarget(0);
  ASSERT_TRUE(device_->PushColorTargets(&colour, 1, true));
  device_->ApplyRenderTargets();
  const size_t mark = Log().Mark();
  device_->SetZEnable(true);
  EXPECT_EQ(Log().CountSince(mark), 0u) << Log().Dump(mark);
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_ZENABLE), 0u);
  device_->PopRenderTarget();
  device_->ApplyRenderTargets();
  EXPECT_EQ(Log().CountSince(mark, Op::kSetRenderState, Rs(D3DRENDERSTATETYPE::D3DRS_ZENABLE)), 1u);
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_ZENABLE), 1u);
  device_->EndFrame();
}

TEST_F(StateCacheTest, ColourWritesOfADepthOnlySetAreTurnedOff) {
  ASSERT_TRUE(device_->BeginFrame(kClearColour, 0, 1.0f, 0));
  device_->SetZEnable(true);
  device_->ApplyRenderTargets();
  ASSERT_TRUE(device_->PushDepthTarget(nullptr, false));
  device_->ApplyRenderTargets();
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_COLORWRITEENABLE), 0u);
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_ZENABLE), 1u);
  device_->PopRenderTarget();
  device_->ApplyRenderTargets();
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_COLORWRITEENABLE), 15u);
  device_->EndFrame();
}

TEST_F(StateCacheTest, RawRenderStatesGoThroughTheirCachedSetters) {
  EXPECT_TRUE(device_->SetRenderState(D3DRENDERSTATETYPE::D3DRS_ZFUNC, D3DCMP_LESSEQUAL));
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_ZFUNC), D3DCMP_LESSEQUAL);
  const size_t mark = Log().Mark();
  EXPECT_TRUE(device_->SetRenderState(D3DRENDERSTATETYPE::D3DRS_ZFUNC, D3DCMP_LESSEQUAL));
  EXPECT_EQ(Log().CountSince(mark), 0u);
  EXPECT_FALSE(device_->SetRenderState(D3DRENDERSTATETYPE::D3DRS_FOGENABLE, 1));
}

TEST_F(StateCacheTest, StreamSourceWithANewOffsetKeepsOneReference) {
  CDX9VertexStream* stream = device_->CreateVertexStream(nullptr, 256, 0);
  ASSERT_NE(stream, nullptr);
  device_->SetStreamSource(0, stream, 16, 0);
  EXPECT_EQ(stream->GetRefCount(), 2);
  const size_t mark = Log().Mark();
  device_->SetStreamSource(0, stream, 16, 32);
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
  EXPECT_EQ(device_->FrameDrawCalls3D(), 1);
  ASSERT_EQ(Log().CountSince(mark, Op::kDrawPrimitive), 1u);
  device_->EndFrame();
  device_->SetVertexDeclaration(nullptr);
  declaration->Release();
}

}  // namespace
}  // namespace obgl
