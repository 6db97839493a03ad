// The OpenGL backend on an SDL window (SDL's offscreen video driver: no display needed):
// Present blits the back buffer to the window flipped, top row last in OpenGL's order.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/gfx9/driver_choice.h"
#include "platform/gfx9/gl_backend.h"
#include "platform/gfx9/gl_context.h"
#include "platform/gfx9/recording_backend.h"
#include "tests/platform/gfx9/test_device.h"

namespace gfx9 {
namespace {

using testing::DeviceHolder;

class GlWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no SDL video: " << SDL_GetError();
    window_ = SDL_CreateWindow("gfx9", 0, 0, 64, 32, SDL_WINDOW_OPENGL);
    if (!window_) GTEST_SKIP() << "no OpenGL window: " << SDL_GetError();
    std::string why;
    context_ = CreateWindowContext(plat::NativeWindow{window_}, &why);
    if (!context_) GTEST_SKIP() << why;
  }
  // The window, its context and SDL stay until the process ends: tearing down the last
  // OpenGL context unloads the driver, whose own small allocations would then show as leaks.
  void TearDown() override { KeptContext() = std::move(context_); }
  static std::shared_ptr<GlContext>& KeptContext() {
    static std::shared_ptr<GlContext> kept;
    return kept;
  }

  SDL_Window* window_ = nullptr;
  std::shared_ptr<GlContext> context_;
};

TEST_F(GlWindowTest, PresentShowsTheBackBufferTopRowAtTheTop) {
  const MachineProfile profile = OpenGlMachineProfile(*context_);
  SDL_DisplayMode desktop;
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
  EXPECT_EQ(profile.adapters[0].desktop.Width, static_cast<UINT>(desktop.w));
  DeviceHolder device(CreateGlDirect3D(context_, profile), 64, 32);
  ASSERT_EQ(device.result(), D3D_OK);
  const D3DRECT top{0, 0, 64, 16};
  const D3DRECT bottom{0, 16, 64, 32};
  device->Clear(1, &top, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
  device->Clear(1, &bottom, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
  ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  // OpenGL counts window rows from the bottom: row 0 is the image's last row.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  uint8_t low[4] = {}, high[4] = {};
  glReadPixels(8, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, low);
  glReadPixels(8, 31, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, high);
  EXPECT_EQ(low[0], 0);
  EXPECT_EQ(low[2], 255) << "bottom of the window is blue";
  EXPECT_EQ(high[0], 255) << "top of the window is red";
  EXPECT_EQ(high[2], 0);
}

TEST_F(GlWindowTest, DeviceCursorIsTheWindowSystemsCursor) {
  DeviceHolder device(CreateGlDirect3D(context_, OpenGlMachineProfile(*context_)), 64, 32);
  ASSERT_EQ(device.result(), D3D_OK);
  IDirect3DSurface9* image = nullptr;
  ASSERT_EQ(device->CreateOffscreenPlainSurface(16, 16, D3DFORMAT::D3DFMT_A8R8G8B8,
                                                D3DPOOL::D3DPOOL_SCRATCH, &image, nullptr),
            D3D_OK);
  // The offscreen video driver makes no cursors; the image then changes nothing, while
  // the visibility still follows the device.
  SDL_Surface* probe = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Cursor* probeCursor = SDL_CreateColorCursor(probe, 0, 0);
  const bool cursors = probeCursor != nullptr;
  if (probeCursor) SDL_FreeCursor(probeCursor);
  SDL_FreeSurface(probe);
  SDL_Cursor* before = SDL_GetCursor();
  ASSERT_EQ(device->SetCursorProperties(3, 4, image), D3D_OK);
  EXPECT_EQ(SDL_GetCursor(), before);  // made, not shown yet
  device->ShowCursor(1);
  if (cursors) {
    EXPECT_NE(SDL_GetCursor(), before);
  }
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  device->ShowCursor(0);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  image->Release();
}

// The program's driver on a window: OpenGL on it, or the recorder with the reason when no
// context can be made there.
bool InstalledDriverDraws() {
  DeviceHolder device(Direct3DCreate9(D3D_SDK_VERSION), 64, 32);
  EXPECT_EQ(device.result(), D3D_OK);
  return device.get() && device->GetBackend().Rasterizes();
}

TEST_F(GlWindowTest, TheProgramsDriverOnAWindowIsOpenGlWhateverTheHeadlessChoice) {
  std::string error = "left over";
  EXPECT_EQ(InstallDriverForWindow(plat::NativeWindow{window_}, plat::DriverKind::kNull, &error),
            plat::DriverKind::kReal);
  EXPECT_TRUE(error.empty());
  EXPECT_TRUE(InstalledDriverDraws());
  // The installed driver lets its context go here, while the fixture's is kept.
  InstallDriver(DefaultMachineProfile(),
                [](const D3DPRESENT_PARAMETERS&) -> std::unique_ptr<Backend> {
                  return std::make_unique<RecordingBackend>();
                });
}

TEST_F(GlWindowTest, AWindowWithoutOpenGlGivesTheRecorderAndTheReason) {
  SDL_Window* plain = SDL_CreateWindow("plain", 0, 0, 16, 16, 0);
  ASSERT_NE(plain, nullptr) << SDL_GetError();
  std::string error;
  EXPECT_EQ(InstallDriverForWindow(plat::NativeWindow{plain}, plat::DriverKind::kReal, &error),
            plat::DriverKind::kNull);
  EXPECT_EQ(error.rfind("OpenGL window context: ", 0), 0u) << error;
  EXPECT_FALSE(InstalledDriverDraws());
  SDL_DestroyWindow(plain);
}

}  // namespace
}  // namespace gfx9
