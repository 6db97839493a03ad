// Clears, readback and StretchRect on every backend that can run here.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/gfx9/direct3d.h"
#include "tests/platform/gfx9/backends.h"
#include "tests/platform/gfx9/test_device.h"

namespace gfx9 {
namespace {

using testing::DeviceHolder;
using testing::Ref;
using enum D3DFORMAT;

// Checks surface operations by their pixels: each test draws with clears, fills or stretches,
// copies the target to system memory with ReadBack and compares the locked bytes with the colours
// it expects. The fixture makes a Direct3D object for the backend under test and skips the test,
// giving the reason, when there is none. A DeviceHolder in the test body then takes that object
// over and creates the device. Further tests cover the switch that skips pixel work, a reset after
// device loss and calls that must be refused.
class SurfaceTest : public ::testing::TestWithParam<plat::DriverKind> {
 protected:
  void SetUp() override {
    std::string why;
    direct3d_ = testing::MakeDirect3D(GetParam(), &why);
    if (!direct3d_) GTEST_SKIP() << why;
  }
  // Not released by the fixture: the DeviceHolder of the test body does that, so a test may build
  // only one from this pointer.
  IDirect3D9* direct3d_ = nullptr;
};

// Reads a render target back into a system-memory surface.
Ref<IDirect3DSurface9> ReadBack(IDirect3DDevice9* device, IDirect3DSurface9* target) {
  // GetRenderTargetData needs a system-memory destination of the target's size and format, so the
  // copy is created from the target's own description. The checks are EXPECT and not ASSERT
  // because ASSERT cannot be used in a function that returns a value.
  Ref<IDirect3DSurface9> copy;
  const D3DSURFACE_DESC& desc = target->Desc();
  EXPECT_EQ(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format,
                                                D3DPOOL::D3DPOOL_SYSTEMMEM, copy.out(), nullptr),
            D3D_OK);
  EXPECT_EQ(device->GetRenderTargetData(target, copy.get()), D3D_OK);
  return copy;
}

TEST_P(SurfaceTest, ClearThenReadBackGivesTheColourBytes) {
  DeviceHolder device(direct3d_, 64, 32);
  ASSERT_EQ(device.result(), D3D_OK);
  ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF336699, 1.0f, 0), D3D_OK);
  Ref<IDirect3DSurface9> back;
  ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE::D3DBACKBUFFER_TYPE_MONO, back.out()),
            D3D_OK);
  Ref<IDirect3DSurface9> copy = ReadBack(device.get(), back.get());
  D3DLOCKED_RECT locked;
  ASSERT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  // Bad pixels are counted so that a broken clear reports one failure and not 2048.
  int wrong = 0;
  for (int y = 0; y < 32; ++y) {
    // Rows are stepped by Pitch, which may be larger than the 256 bytes of 64 pixels.
    const auto* row = static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch;
    for (int x = 0; x < 64; ++x) {
      const uint8_t* p = row + 4 * x;
      // The colour is a 32-bit ARGB value stored low byte first, so 0xFF336699 lies in memory as
      // 99 66 33 FF: blue, green, red, alpha.
      wrong += !(p[0] == 0x99 && p[1] == 0x66 && p[2] == 0x33 && p[3] == 0xFF);
    }
  }
  EXPECT_EQ(wrong, 0);
  copy->UnlockRect();
  EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

TEST_P(SurfaceTest, ClearHonoursRectanglesAndViewport) {
  DeviceHolder device(direct3d_, 16, 16);
  ASSERT_EQ(device.result(), D3D_OK);
  // The black background has to be cleared before SetViewport, since a clear without rectangles
  // reaches only the viewport.
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  // Left, top, right, bottom, with the last two exclusive: columns 2 to 5 and rows 2 to 4.
  const D3DRECT rect{2, 2, 6, 5};
  device->Clear(1, &rect, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
  // Unlike the rectangle, this gives an origin and a size, so it covers 10 to 13 on both axes.
  const D3DVIEWPORT9 viewport{10, 10, 4, 4, 0.0f, 1.0f};
  ASSERT_EQ(device->SetViewport(&viewport), D3D_OK);
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
  Ref<IDirect3DSurface9> back;
  device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE::D3DBACKBUFFER_TYPE_MONO, back.out());
  Ref<IDirect3DSurface9> copy = ReadBack(device.get(), back.get());
  D3DLOCKED_RECT locked;
  ASSERT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  auto pixel = [&](int x, int y) {
    uint32_t v;
    std::memcpy(&v, static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch + 4 * x, 4);
    return v;
  };
  // The probes sit on the edges: (5, 4) is the last red pixel, while (6, 4) and (5, 5) are the
  // first ones beyond it. In the same way (9, 13) lies just left of the viewport.
  EXPECT_EQ(pixel(2, 2), 0xFFFF0000u);
  EXPECT_EQ(pixel(5, 4), 0xFFFF0000u);
  EXPECT_EQ(pixel(6, 4), 0xFF000000u);
  EXPECT_EQ(pixel(5, 5), 0xFF000000u);
  EXPECT_EQ(pixel(10, 10), 0xFF00FF00u);
  EXPECT_EQ(pixel(13, 13), 0xFF00FF00u);
  EXPECT_EQ(pixel(9, 13), 0xFF000000u);
  copy->UnlockRect();
}

TEST_P(SurfaceTest, PointStretchOfASubRectangleCopiesThosePixels) {
  DeviceHolder device(direct3d_, 16, 16);
  ASSERT_EQ(device.result(), D3D_OK);
  // Paint a distinct colour per pixel into a render target through clears of single pixels.
  Ref<IDirect3DSurface9> source, dest;
  ASSERT_EQ(
      device->CreateRenderTarget(16, 16, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_TYPE::D3DMULTISAMPLE_NONE,
                                 0, 0, source.out(), nullptr),
      D3D_OK);
  ASSERT_EQ(
      device->CreateRenderTarget(8, 8, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_TYPE::D3DMULTISAMPLE_NONE, 0,
                                 0, dest.out(), nullptr),
      D3D_OK);
  // Red carries x and green carries y, so a wrong pixel tells where it came from: (5, 3) gives
  // 0xFF503007. The largest step, 15 * 16 = 240, still fits in a byte.
  auto colour = [](int x, int y) { return 0xFF000000u | (x * 16u) << 16 | (y * 16u) << 8 | 7u; };
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const RECT r{x, y, x + 1, y + 1};
      ASSERT_EQ(device->ColorFill(source.get(), &r, colour(x, y)), D3D_OK);
    }
  }
  // Its blue is 3 where every source colour has 7, so an untouched pixel cannot pass for a copied
  // one.
  device->ColorFill(dest.get(), nullptr, 0xFF010203);
  // Both rectangles are 4 by 3, so nothing is scaled and every destination pixel has exactly one
  // source pixel.
  const RECT from{5, 3, 9, 6};
  const RECT to{1, 2, 5, 5};
  ASSERT_EQ(device->StretchRect(source.get(), &from, dest.get(), &to,
                                D3DTEXTUREFILTERTYPE::D3DTEXF_POINT),
            D3D_OK);
  Ref<IDirect3DSurface9> copy = ReadBack(device.get(), dest.get());
  D3DLOCKED_RECT locked;
  ASSERT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      uint32_t v;
      std::memcpy(&v, static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch + 4 * x, 4);
      const bool inside = x >= 1 && x < 5 && y >= 2 && y < 5;
      // Undoes the offset between the rectangles: destination (1, 2) takes source (5, 3), and (4,
      // 4) takes (8, 5).
      const uint32_t want = inside ? colour(x - 1 + 5, y - 2 + 3) : 0xFF010203u;
      EXPECT_EQ(v, want) << x << "," << y;
    }
  }
  copy->UnlockRect();
}

// While the pixel work is skipped (frames a test plays through and nobody reads), clears,
// fills and copies between surfaces leave the targets as they were and still succeed;
// readbacks go on, and the work is done again once the switch is off.
TEST_P(SurfaceTest, WhileThePixelWorkIsSkippedClearsFillsAndCopiesLeaveTheTargets) {
  DeviceHolder device(direct3d_, 8, 8);
  ASSERT_EQ(device.result(), D3D_OK);
  Ref<IDirect3DSurface9> back, other;
  device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE::D3DBACKBUFFER_TYPE_MONO, back.out());
  ASSERT_EQ(
      device->CreateRenderTarget(8, 8, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_TYPE::D3DMULTISAMPLE_NONE, 0,
                                 0, other.out(), nullptr),
      D3D_OK);
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 1.0f, 0);
  device->ColorFill(other.get(), nullptr, 0xFF405060);
  // Gives the top left pixel of a target, or 0 if the lock fails, which equals none of the colours
  // expected below. It is also called while the switch is on, so it shows that readback still
  // works then.
  auto first = [&](IDirect3DSurface9* target) {
    Ref<IDirect3DSurface9> copy = ReadBack(device.get(), target);
    D3DLOCKED_RECT locked;
    uint32_t v = 0;
    if (copy->LockRect(&locked, nullptr, D3DLOCK_READONLY) == D3D_OK) {
      std::memcpy(&v, locked.pBits, 4);
      copy->UnlockRect();
    }
    return v;
  };
  Backend& backend = device->GetBackend();
  backend.SetPixelWorkSkipped(true);
  EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
  EXPECT_EQ(device->ColorFill(other.get(), nullptr, 0xFF00FF00), D3D_OK);
  EXPECT_EQ(device->StretchRect(other.get(), nullptr, back.get(), nullptr,
                                D3DTEXTUREFILTERTYPE::D3DTEXF_POINT),
            D3D_OK);
  // The old colour proves that both the clear to red and the stretch from the other surface were
  // left out.
  EXPECT_EQ(first(back.get()), 0xFF102030u);
  EXPECT_EQ(first(other.get()), 0xFF405060u);
  backend.SetPixelWorkSkipped(false);
  // The other surface still holds its first colour because its fill was skipped, so this copy must
  // bring 0xFF405060 and not green.
  ASSERT_EQ(device->StretchRect(other.get(), nullptr, back.get(), nullptr,
                                D3DTEXTUREFILTERTYPE::D3DTEXF_POINT),
            D3D_OK);
  EXPECT_EQ(first(back.get()), 0xFF405060u);
}

TEST_P(SurfaceTest, ResetAfterLossGivesANewBackBufferThatClears) {
  DeviceHolder device(direct3d_, 16, 16);
  ASSERT_EQ(device.result(), D3D_OK);
  Ref<IDirect3DTexture9> managed;
  ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL::D3DPOOL_MANAGED,
                                  managed.out(), nullptr),
            D3D_OK);
  device->SimulateDeviceLoss(0);
  EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  // Edits the holder's own parameters, which are then passed to Reset; the new size differs from
  // the old in both directions.
  device.params().BackBufferWidth = 24;
  device.params().BackBufferHeight = 8;
  ASSERT_EQ(device->Reset(&device.params()), D3D_OK);
  ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0A0B0C, 1.0f, 0), D3D_OK);
  // The back buffer is fetched only after Reset, because a reference held across it would make
  // Reset fail.
  Ref<IDirect3DSurface9> back;
  device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE::D3DBACKBUFFER_TYPE_MONO, back.out());
  ASSERT_EQ(back->Desc().Width, 24u);
  Ref<IDirect3DSurface9> copy = ReadBack(device.get(), back.get());
  D3DLOCKED_RECT locked;
  ASSERT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  uint32_t last;
  // Row 7, column 23 is the last pixel of the 24 by 8 buffer, so the clear must have covered the
  // new size.
  std::memcpy(&last, static_cast<const uint8_t*>(locked.pBits) + 7 * locked.Pitch + 23 * 4, 4);
  EXPECT_EQ(last, 0xFF0A0B0Cu);
  copy->UnlockRect();
  // A managed texture survives a reset, so unlike one in the default pool it need not be released
  // first.
  EXPECT_FALSE(managed->IsLost());
}

TEST_P(SurfaceTest, ReadbackRefusesMismatchedSurfaces) {
  DeviceHolder device(direct3d_, 16, 16);
  ASSERT_EQ(device.result(), D3D_OK);
  Ref<IDirect3DSurface9> back, small, managed_pool;
  device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE::D3DBACKBUFFER_TYPE_MONO, back.out());
  ASSERT_EQ(device->CreateOffscreenPlainSurface(8, 8, D3DFMT_A8R8G8B8, D3DPOOL::D3DPOOL_SYSTEMMEM,
                                                small.out(), nullptr),
            D3D_OK);
  EXPECT_EQ(device->GetRenderTargetData(back.get(), small.get()), D3DERR_INVALIDCALL);
  // The right edge, 17, is one pixel past the 16-pixel width.
  const RECT outside{0, 0, 17, 4};
  EXPECT_EQ(device->StretchRect(back.get(), &outside, back.get(), nullptr,
                                D3DTEXTUREFILTERTYPE::D3DTEXF_POINT),
            D3DERR_INVALIDCALL);
}

// Runs every test once per backend and uses the backend's name as the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Backends, SurfaceTest, ::testing::ValuesIn(testing::AllBackends()),
                         [](const auto& info) { return testing::BackendName(info.param); });

}  // namespace
}  // namespace gfx9
