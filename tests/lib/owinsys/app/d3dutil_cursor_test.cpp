#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "lib/owinsys/app/d3dutil.h"
#include "platform/gfx9/device.h"
#include "tests/lib/owinsys/app/app_fixture.h"

namespace {

using namespace app_test;

class VertexCursorTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(app_.Create(nullptr, 0), 0); }
  void TearDown() override { app_.Destroy(); }
  gfx9::IDirect3DDevice9* Device() { return obgl::CDX9GraphicsDevice::GetDevice()->D3DDevice(); }
  HeadlessEnvironment env_;
  od3d_app app_;
};

TEST_F(VertexCursorTest, CreateVertexMakesAManagedBufferThatLocksWhole) {
  IDirect3DVertexBuffer9* buffer = nullptr;
  constexpr uint32_t kFvf = 0x142;
  ASSERT_EQ(OD3D_CreateVertex(48, 7, kFvf, &buffer), 0);
  ASSERT_NE(buffer, nullptr);
  gfx9::D3DVERTEXBUFFER_DESC desc{};
  ASSERT_EQ(buffer->GetDesc(&desc), 0);
  EXPECT_EQ(desc.Size, 48u);
  EXPECT_EQ(desc.FVF, kFvf);
  EXPECT_EQ(desc.Usage, 0u);
  EXPECT_EQ(desc.Pool, gfx9::D3DPOOL::D3DPOOL_MANAGED);
  void* data = nullptr;
  ASSERT_EQ(OD3D_VertexLock(buffer, &data), 0);
  ASSERT_NE(data, nullptr);
  std::memset(data, 0xAB, 48);  // the whole buffer is writable
  // A buffer already locked refuses a second lock.
  void* again = nullptr;
  EXPECT_LT(OD3D_VertexLock(buffer, &again), 0);
  ASSERT_EQ(buffer->Unlock(), 0);
  EXPECT_EQ(buffer->Data()[47], 0xAB);
  buffer->Release();
}

TEST_F(VertexCursorTest, CreateVertexAndLockReportFailures) {
  IDirect3DVertexBuffer9* buffer = nullptr;
  EXPECT_LT(OD3D_CreateVertex(0, 0, 0, &buffer), 0);
  EXPECT_EQ(buffer, nullptr);
  EXPECT_EQ(OD3D_CreateVertex(16, 0, 0, nullptr), gfx9::E_FAIL);
  void* data = nullptr;
  EXPECT_EQ(OD3D_VertexLock(nullptr, &data), gfx9::E_FAIL);
  EXPECT_NE(env_.Log().find("OD3D_CreateVertex"), std::string::npos);
}

// A monochrome cursor: AND mask on top (one transparent pixel at (3, 2)), image below.
CursorImage Monochrome(int32_t width, int32_t maskHeight) {
  CursorImage c;
  c.hotX = 4;
  c.hotY = 9;
  c.mask.width = width;
  c.mask.height = maskHeight;
  c.mask.pixels.assign(size_t(width) * size_t(maskHeight), 0x123456u);
  for (int32_t i = 0; i < width * (maskHeight / 2); ++i) c.mask.pixels[size_t(i)] = 0;
  c.mask.pixels[size_t(2 * width + 3)] = 0xFFFFFFu;
  return c;
}

TEST_F(VertexCursorTest, MonochromeCursorUsesTheMaskHalvesAndMaskBitsMakeTransparentPixels) {
  const CursorImage c = Monochrome(32, 64);
  int32_t w = 0, h = 0;
  ASSERT_TRUE(CursorPictureSize(c, &w, &h));
  EXPECT_EQ(w, 32);
  EXPECT_EQ(h, 32);
  constexpr int32_t kPitch = 32 * 4 + 16;
  std::vector<uint8_t> bits(size_t(kPitch) * 32, 0xEE);
  CopyCursorPixels(c, bits.data(), kPitch);
  auto at = [&](int x, int y) {
    uint32_t v;
    std::memcpy(&v, &bits[size_t(y) * kPitch + size_t(x) * 4], 4);
    return v;
  };
  EXPECT_EQ(at(0, 0), 0xFF123456u);
  EXPECT_EQ(at(3, 2), 0u);
  EXPECT_EQ(at(31, 31), 0xFF123456u);
  EXPECT_EQ(bits[32 * 4], 0xEE);  // the pitch padding stays untouched
}

TEST_F(VertexCursorTest, ColourCursorTakesItsImageFromTheColourBitmap) {
  CursorImage c;
  c.mask = {2, 2, {0, 1, 0, 0}};
  c.colour = {2, 2, {0x00112233u, 0x00445566u, 0x80778899u, 0x00AABBCCu}};
  int32_t w = 0, h = 0;
  ASSERT_TRUE(CursorPictureSize(c, &w, &h));
  EXPECT_EQ(h, 2);
  uint32_t out[4] = {};
  CopyCursorPixels(c, reinterpret_cast<uint8_t*>(out), 8);
  EXPECT_EQ(out[0], 0xFF112233u);
  EXPECT_EQ(out[1], 0u);
  EXPECT_EQ(out[2], 0xFF778899u);
  EXPECT_EQ(out[3], 0xFFAABBCCu);
}

TEST_F(VertexCursorTest, SetDeviceCursorPassesTheHotSpotAndAnArgbSurface) {
  gfx9::CallLog& log = Device()->Log();
  log.SetEnabled(true);
  const size_t mark = log.Mark();
  const CursorImage c = Monochrome(32, 64);
  ASSERT_EQ(D3DUtil_SetDeviceCursor(Device(), &c), 0);
  ASSERT_EQ(log.CountSince(mark, gfx9::Op::kSetCursorProperties), 1u) << log.Dump(mark);
  ASSERT_EQ(log.CountSince(mark, gfx9::Op::kCreateOffscreenPlainSurface), 1u) << log.Dump(mark);
  for (const gfx9::Call& call : log.CallsSince(mark)) {
    if (call.op == gfx9::Op::kCreateOffscreenPlainSurface) {
      EXPECT_EQ(call.Arg(0), 32u);
      EXPECT_EQ(call.Arg(1), 32u);
    }
    if (call.op != gfx9::Op::kSetCursorProperties) continue;
    EXPECT_EQ(call.Arg(0), 4u);
    EXPECT_EQ(call.Arg(1), 9u);
    EXPECT_NE(call.Arg(2), 0u);
  }
  log.SetEnabled(false);
}

TEST_F(VertexCursorTest, SetDeviceCursorRefusesMissingOrInconsistentCursors) {
  gfx9::CallLog& log = Device()->Log();
  log.SetEnabled(true);
  const size_t mark = log.Mark();
  EXPECT_EQ(D3DUtil_SetDeviceCursor(Device(), nullptr), gfx9::E_FAIL);
  CursorImage shortMask = Monochrome(32, 64);
  shortMask.mask.pixels.pop_back();
  EXPECT_EQ(D3DUtil_SetDeviceCursor(Device(), &shortMask), gfx9::E_FAIL);
  CursorImage colourMismatch;
  colourMismatch.mask = {2, 2, {0, 0, 0, 0}};
  colourMismatch.colour = {2, 1, {1, 2}};
  EXPECT_EQ(D3DUtil_SetDeviceCursor(Device(), &colourMismatch), gfx9::E_FAIL);
  EXPECT_EQ(log.CountSince(mark, gfx9::Op::kSetCursorProperties), 0u);
  EXPECT_EQ(log.CountSince(mark, gfx9::Op::kCreateOffscreenPlainSurface), 0u);
  log.SetEnabled(false);
  EXPECT_NE(env_.Log().find("GetIconInfo(FAIL)"), std::string::npos);
  EXPECT_NE(env_.Log().find("GetObject"), std::string::npos);
}

}  // namespace
