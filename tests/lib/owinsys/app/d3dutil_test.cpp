#include "lib/owinsys/app/d3dutil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "lib/owinsys/app/palette.h"
#include "platform/gfx9/device.h"
#include "tests/lib/owinsys/app/app_fixture.h"

namespace {

using namespace app_test;
namespace win = plat::win;
using F = gfx9::D3DFORMAT;

// Clears every frame to a fixed colour value (red in the low byte).
class ClearingApp : public od3d_app {
 public:
  uint32_t colour = 0xFF336699u;
  HRESULT OnRender() override {
    obgl::CDX9GraphicsDevice::GetDevice()->Clear(obgl::kClearColour, colour, 1.0f, 0);
    return 0;
  }
};

class UtilTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(app_.Create(nullptr, 0), 0); }
  void TearDown() override { app_.Destroy(); }
  gfx9::IDirect3DDevice9* Device() { return obgl::CDX9GraphicsDevice::GetDevice()->D3DDevice(); }
  std::filesystem::path Shots() {
    return env_.Root() / "home" / "Documents" / "BelduOrva" / "Hazumira??" / "SCREENSHOT";
  }
  HeadlessEnvironment env_;
  ClearingApp app_;
};

std::vector<uint8_t> ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST_F(UtilTest, F9WritesTheNextFreeNumberedBmpOfTheFrame) {
  std::filesystem::create_directories(Shots());
  std::ofstream(Shots() / "Hazumira??_0000.BMP") << "x";
  std::ofstream(Shots() / "Hazumira??_0001.BMP") << "x";
  app_.m_f9_enabled = true;
  app_.m_active = true;
  win::SetKeyDown(win::VK_F9, true);
  ASSERT_EQ(app_.Render(), 0);
  win::SetKeyDown(win::VK_F9, false);
  EXPECT_EQ(app_.Pacing().screenshotCounter, 3);
  std::vector<uint8_t> bmp = ReadFile(Shots() / "Hazumira??_0002.BMP");
  ASSERT_GT(bmp.size(), 60u);
  EXPECT_EQ(bmp[0], 'B');
  uint32_t offset = bmp[10] | (bmp[11] << 8);
  // 24-bit rows of blue, green, red.
  EXPECT_EQ(bmp[offset + 0], 0x33);
  EXPECT_EQ(bmp[offset + 1], 0x66);
  EXPECT_EQ(bmp[offset + 2], 0x99);
  EXPECT_EQ(bmp[bmp.size() - 1], 0x99);
}

TEST_F(UtilTest, F9DoesNothingWhenDisabled) {
  app_.m_active = true;
  win::SetKeyDown(win::VK_F9, true);
  ASSERT_EQ(app_.Render(), 0);
  win::SetKeyDown(win::VK_F9, false);
  EXPECT_FALSE(std::filesystem::exists(Shots() / "Hazumira??_0000.BMP"));
}

TEST_F(UtilTest, PrintScreenWritesATimeStampedJpegAndNeverOverwrites) {
  app_.m_active = true;
  win::SetKeyDown(win::VK_SNAPSHOT, true);
  ASSERT_EQ(app_.Render(), 0);
  win::SetKeyDown(win::VK_SNAPSHOT, false);
  std::string name = app_.m_jpeg_name;
  ASSERT_EQ(name.size(), 27u);  // YYYY_MM_DD-hh-mm-ss-mmm.jpg
  EXPECT_EQ(name.substr(23), ".jpg");
  std::vector<uint8_t> jpeg = ReadFile(Shots() / name);
  ASSERT_GT(jpeg.size(), 2u);
  EXPECT_EQ(jpeg[0], 0xFF);
  EXPECT_EQ(jpeg[1], 0xD8);
  EXPECT_EQ(OD3D_SaveNamedScreenshot(name.c_str()), gfx9::E_FAIL);
  EXPECT_EQ(ReadFile(Shots() / name), jpeg);
  EXPECT_EQ(OD3D_SaveNamedScreenshot(""), gfx9::E_FAIL);
}

TEST_F(UtilTest, ANamedRequestIsSavedByTheNextFrameAlsoWithPrintScreenHeld) {
  app_.m_active = true;
  app_.RequestNamedScreenshot("S_photo.jpg");
  EXPECT_TRUE(app_.IsNamedScreenshotPending());
  win::SetKeyDown(win::VK_SNAPSHOT, true);
  ASSERT_EQ(app_.Render(), 0);
  win::SetKeyDown(win::VK_SNAPSHOT, false);
  EXPECT_FALSE(app_.IsNamedScreenshotPending());
  std::vector<uint8_t> jpeg = ReadFile(Shots() / "S_photo.jpg");
  ASSERT_GT(jpeg.size(), 10u);
  EXPECT_EQ(std::string(jpeg.begin() + 6, jpeg.begin() + 10), "JFIF");
  // Only the requested picture: the key's time-stamped one is not written beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Shots()), {}), 1);
}

TEST_F(UtilTest, GetPixelExOutsideTheSurfaceGivesPaletteColour37) {
  IDirect3DSurface9* surface = nullptr;
  ASSERT_EQ(OD3D_CreateSurface(4, 2, &surface, F::D3DFMT_A8R8G8B8), 0);
  ASSERT_EQ(OD3D_SetColorBox(surface, 0xFF0000FFu, 0, 0, 4, 2), 0);
  uint32_t colour = 0;
  EXPECT_EQ(OD3D_GetPixelEx(surface, 4, 0, &colour), gfx9::E_FAIL);
  EXPECT_EQ(colour, GetPaletteColor(37));
  EXPECT_EQ(OD3D_GetPixelEx(surface, 1, 1, &colour), 0);
  EXPECT_EQ(colour, 0xFF0000FFu);
  EXPECT_EQ(OD3D_GetPixelEx(static_cast<IDirect3DSurface9*>(nullptr), 0, 0, &colour), gfx9::E_FAIL);
  surface->Release();
}

TEST_F(UtilTest, TexturesRoundUpAndBackupOfAnUnsupportedFormatFails) {
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(OD3D_CreateTexture(300, 100, &texture, F::D3DFMT_UNKNOWN), 0);
  gfx9::D3DSURFACE_DESC desc{};
  texture->GetLevelDesc(0, &desc);
  EXPECT_EQ(desc.Width, 512u);
  EXPECT_EQ(desc.Height, 128u);
  EXPECT_EQ(desc.Format, F::D3DFMT_A8R8G8B8);
  std::vector<uint32_t> backup;
  EXPECT_EQ(OD3D_Backup(texture, &backup), 0);
  EXPECT_EQ(backup.size(), 512u * 128u);
  texture->Release();
  IDirect3DTexture9* l8 = nullptr;
  ASSERT_EQ(OD3D_CreateTexture(4, 4, &l8, F::D3DFMT_A8), 0);
  backup.clear();
  EXPECT_EQ(OD3D_Backup(l8, &backup), gfx9::E_FAIL);
  EXPECT_TRUE(backup.empty());
  l8->Release();
  EXPECT_EQ(RoundUpToPowerOfTwo(0), 1u);
  EXPECT_EQ(RoundUpToPowerOfTwo(512), 512u);
}

}  // namespace

namespace {

int g_calls = 0;
void CountCall(uint32_t*) { ++g_calls; }

TEST_F(UtilTest, PixelFunctionRunsOnThirtyTwoBitSurfacesOnlyOthersTurnOpaque) {
  IDirect3DSurface9* argb = nullptr;
  IDirect3DSurface9* a1 = nullptr;
  ASSERT_EQ(OD3D_CreateSurface(2, 2, &argb, F::D3DFMT_A8R8G8B8), 0);
  ASSERT_EQ(OD3D_CreateSurface(2, 2, &a1, F::D3DFMT_A1R5G5B5), 0);
  g_calls = 0;
  EXPECT_EQ(OD3D_PixelFunc(argb, CountCall), 0);
  EXPECT_GE(g_calls, 4);
  g_calls = 0;
  ASSERT_EQ(OD3D_SetColorBox(a1, 0x00FFFFFFu, 0, 0, 2, 2), 0);
  EXPECT_EQ(OD3D_PixelFunc(a1, CountCall), 0);
  EXPECT_EQ(g_calls, 0);
  uint32_t colour = 0;
  ASSERT_EQ(OD3D_GetPixelEx(a1, 1, 1, &colour), 0);
  EXPECT_EQ(colour >> 24, 255u);
  argb->Release();
  a1->Release();
}

TEST_F(UtilTest, ColorBoxFillsItsRectangleAndCopyConvertsFormats) {
  IDirect3DSurface9* source = nullptr;
  IDirect3DSurface9* dest = nullptr;
  ASSERT_EQ(OD3D_CreateSurface(16, 16, &source, F::D3DFMT_A8R8G8B8), 0);
  ASSERT_EQ(OD3D_CreateSurface(16, 16, &dest, F::D3DFMT_R5G6B5), 0);
  ASSERT_EQ(OD3D_Zeromemory(source), 0);
  ASSERT_EQ(OD3D_SetColorBox(source, 0xFFFFFFFFu, 10, 10, 5, 5), 0);
  uint32_t inside = 0, outside = 0;
  OD3D_GetPixelEx(source, 14, 14, &inside);
  OD3D_GetPixelEx(source, 15, 15, &outside);
  EXPECT_EQ(inside, 0xFFFFFFFFu);
  EXPECT_EQ(outside, 0u);
  ASSERT_EQ(OD3D_CopyRect(dest, source), 0);
  OD3D_GetPixelEx(dest, 12, 12, &inside);
  OD3D_GetPixelEx(dest, 0, 0, &outside);
  EXPECT_EQ(inside, 0xFFF8FCF8u);
  EXPECT_EQ(outside, 0xFF000000u);
  IDirect3DSurface9* a8 = nullptr;
  ASSERT_EQ(OD3D_CreateSurface(16, 16, &a8, F::D3DFMT_A8), 0);
  EXPECT_EQ(OD3D_CopyRect(a8, source), gfx9::E_FAIL);
  a8->Release();
  source->Release();
  dest->Release();
}

class DrawCounting : public ClearingApp {
 public:
  int renders = 0;
  HRESULT OnRender() override {
    ++renders;
    return ClearingApp::OnRender();
  }
};

TEST(WaitCursor, DrawsTwoFramesAndPutsTheCursorBack) {
  HeadlessEnvironment env;
  DrawCounting app;
  ASSERT_EQ(app.Create(nullptr, 0), 0);
  app.SetCursorId(3, 0, 0);
  {
    CWaitCursor wait(7);
    EXPECT_EQ(app.GetCursorId(), 7);
    EXPECT_EQ(app.renders, 2);
  }
  EXPECT_EQ(app.GetCursorId(), 3);
  app.Destroy();
}

TEST(RenderBody, AFailedBodyEndsTheFrameSoLaterFramesDraw) {
  struct FailingOnce : od3d_app {
    int calls = 0;
    HRESULT OnRender() override { return ++calls == 1 ? gfx9::E_FAIL : 0; }
  };
  HeadlessEnvironment env;
  FailingOnce app;
  ASSERT_EQ(app.Create(nullptr, 0), 0);
  EXPECT_EQ(app.Render(), gfx9::E_FAIL);
  EXPECT_FALSE(obgl::CDX9GraphicsDevice::GetDevice()->IsFrameOpen());
  EXPECT_EQ(app.Render(), 0);
  EXPECT_EQ(app.calls, 2);
  EXPECT_NE(env.Log().find("DX_ERROR ..\\lib\\owinsys\\d3dapp:(617) Render"), std::string::npos);
  app.Destroy();
}

}  // namespace
