// The screenshot flash on OpenGL (Mesa's software renderer on EGL surfaceless): the frame
// after a saved screenshot is white at its centre, and the scene's colour is back within half
// a second and a frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/surface.h"
#include "fixtures/gfx/png/frame_png.h"
#include "lib/owinsys/app/config.h"
#include "lib/owinsys/app/d3dapp.h"
#include "platform/gfx9/direct3d.h"
#include "platform/gfx9/driver_choice.h"
#include "platform/os/clock.h"
#include "tests/lib/owinsys/app/app_fixture.h"
#include "tests/platform/gfx9/backends.h"

namespace {

constexpr int32_t kWidth = 64;
constexpr int32_t kHeight = 36;
// The scene's background colour of the game's screens.
constexpr uint32_t kSceneColour = 0xFF544936u;

// Clears to the scene's colour, draws the fader and keeps the frame as it is then.
class FlashEglApp : public od3d_app {
 public:
  void PrepareGraphics(HWND) override {
    std::string error;
    gfx9::InstallDriverForWindow(plat::NativeWindow{}, plat::DriverKind::kReal, &error);
  }
  // As the game's: the driver goes with the device, so its context stays current on the
  // thread no longer.
  void Destroy() override {
    od3d_app::Destroy();
    gfx9::UninstallDriver();
  }
  HRESULT OnRender() override {
    obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
    device->Clear(obgl::kClearColour, kSceneColour, 1.0f, 0);
    DrawFader();
    device->Flush2DBatch();
    fixtures::ReadFrame(device->CurrentRenderSurface()->D3DSurface(), &frame);
    return 0;
  }
  // Red, green and blue at the centre of the last frame.
  uint32_t Centre() const {
    const uint8_t* p = &frame.rgba[(size_t(kHeight / 2) * kWidth + kWidth / 2) * 4];
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
  }

  fixtures::FrameImage frame;
};

bool Near(uint32_t rgb, uint32_t expected, int tolerance) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int a = int(rgb >> shift & 0xFF), b = int(expected >> shift & 0xFF);
    if (std::abs(a - b) > tolerance) return false;
  }
  return true;
}

TEST(ScreenFaderPixels, TheFrameAfterAScreenshotIsWhiteAndTheSceneIsBackWithinHalfASecond) {
  plat::os::ScopedTestClock clock{plat::os::TestClockMode::Manual, 1'000'000'000};
  app_test::HeadlessEnvironment env;
  od3d_config::Instance().width = kWidth;
  od3d_config::Instance().height = kHeight;
  FlashEglApp app;
  ASSERT_EQ(app.Create(nullptr, 0), 0);
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  ASSERT_NE(device, nullptr);
  if (!device->D3DDevice()->GetBackend().Rasterizes()) {
    app.Destroy();
    gfx9::testing::FailIfEglRequired("the application fell back to the recorder");
    GTEST_SKIP() << "no EGL surfaceless context";
  }
  ASSERT_EQ(app.InitFader(), 0);
  app.m_active = true;
  auto frame = [&] {
    plat::os::AdvanceTestClockMs(16);
    ASSERT_EQ(app.Render(), 0);
  };
  frame();
  const uint32_t scene = app.Centre();
  plat::win::SetKeyDown(plat::win::VK_SNAPSHOT, true);
  frame();
  plat::win::SetKeyDown(plat::win::VK_SNAPSHOT, false);
  EXPECT_TRUE(Near(app.Centre(), scene, 3)) << "the saved frame itself shows the scene";
  ASSERT_TRUE(app.m_fader.IsFading()) << "the screenshot was saved";
  frame();
  const std::string png = fixtures::WriteFramePng("screenshot_flash_64x36", app.frame);
  EXPECT_FALSE(png.empty());
  EXPECT_TRUE(Near(app.Centre(), 0xFFFFFF, 12)) << std::hex << app.Centre() << " " << png;
  // Half a second of 16 ms frames is 31.25 of them; the last clear one is the 32nd.
  for (int i = 2; i <= 31; ++i) frame();
  EXPECT_FALSE(Near(app.Centre(), scene, 3))
      << "still fading at frame 31 " << std::hex << app.Centre();
  frame();
  frame();
  EXPECT_TRUE(Near(app.Centre(), scene, 3)) << std::hex << app.Centre();
  app.Destroy();
}

}  // namespace
