// The OpenGL backend on a desktop window: the desktop's X11 video on a virtual display where
// Xvfb is installed, its offscreen video (no display needed) elsewhere. Present blits the back
// buffer to the window flipped, top row last in OpenGL's order; on X a present of an area shows
// that rectangle alone, put on a true-colour window from the pixels read back (read back
// through the graphics layer's shown-window probe).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx9/driver_choice.h"
#include "platform/gfx9/gl_backend.h"
#include "platform/gfx9/gl_context.h"
#include "platform/gfx9/recording_backend.h"
#include "platform/gfx9/test_support/shown_window.h"
#include "platform/gfx9/test_support/test_desktop.h"
#include "tests/platform/gfx9/test_device.h"
#include "tests/support/virtual_display.h"

// The leak checker of sanitized builds; absent otherwise.
extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));

namespace gfx9 {
namespace {

using testing::DeviceHolder;

// The desktop's video, started once a process. The virtual display stays as long as the
// process (the windows' contexts are kept to its end) and ends with it. The desktop-bus
// connection the X11 start opens keeps its blocks for the life of the process.
bool StartVideo() {
  static const bool started = [] {
    if (__lsan_disable) __lsan_disable();
    bool on_x = false;
    if (access("/usr/bin/Xvfb", X_OK) == 0) {
      const hz_test::VirtualDisplay display = hz_test::StartVirtualDisplay();
      if (!display.name.empty()) {
        setenv("DISPLAY", display.name.c_str(), 1);
        on_x = test_desktop::StartVideo("x11");
      }
    }
    const bool up = on_x || test_desktop::StartVideo("offscreen");
    if (__lsan_enable) __lsan_enable();
    return up;
  }();
  return started;
}

class GlWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!StartVideo()) GTEST_SKIP() << "no desktop video: " << test_desktop::LastError();
    window_ = test_desktop::OpenWindow("gfx9", window_width_, window_height_, /*opengl=*/true);
    if (!window_) GTEST_SKIP() << "no OpenGL window: " << test_desktop::LastError();
    std::string why;
    context_ = CreateWindowContext(window_, &why);
    if (!context_) GTEST_SKIP() << why;
  }
  // The window, its context and the desktop's video stay until the process ends: tearing down the
  // last OpenGL context unloads the driver, whose own small allocations would then show as leaks.
  void TearDown() override { KeptContext() = std::move(context_); }
  static std::shared_ptr<GlContext>& KeptContext() {
    static std::shared_ptr<GlContext> kept;
    return kept;
  }

  // The window's size (a fixture of its own may set another before SetUp).
  int window_width_ = 64, window_height_ = 32;
  plat::NativeWindow window_;
  std::shared_ptr<GlContext> context_;
};

// A window's context and a surfaceless one take the thread from each other: each made current
// lets the other go, whichever was current (a process that drew in a window can still draw
// headless, and back).
TEST_F(GlWindowTest, AWindowsContextAndASurfacelessOneTakeTheThreadFromEachOther) {
  ASSERT_TRUE(context_->MakeCurrent());
  std::string why;
  std::unique_ptr<GlContext> surfaceless = CreateSurfacelessContext(&why);
  ASSERT_NE(surfaceless, nullptr) << "with the window's context current: " << why;
  EXPECT_TRUE(context_->MakeCurrent()) << "the window's again: " << test_desktop::LastError();
  EXPECT_TRUE(surfaceless->MakeCurrent()) << "the surfaceless one again";
  EXPECT_TRUE(context_->MakeCurrent());
}

TEST_F(GlWindowTest, PresentShowsTheBackBufferTopRowAtTheTop) {
  const MachineProfile profile = OpenGlMachineProfile(*context_);
  int desktopWidth = 0;
  ASSERT_TRUE(test_desktop::DesktopWidth(&desktopWidth));
  EXPECT_EQ(profile.adapters[0].desktop.Width, static_cast<UINT>(desktopWidth));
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

// On X a frame that changed an area alone shows that rectangle over what the window showed:
// the same pixels as a whole present, while the rest of the window is left as it is. A window
// the window system may have lost (uncovered) is presented whole.
TEST_F(GlWindowTest, APresentOfAnAreaShowsThatRectangleAloneOverWhatTheWindowShows) {
  const ShownWindow window(window_);
  if (!window.OnX()) GTEST_SKIP() << "no X display (the desktop's offscreen video)";
  DeviceHolder device(CreateGlDirect3D(context_, OpenGlMachineProfile(*context_)), 64, 32);
  ASSERT_EQ(device.result(), D3D_OK);
  // The window's first events (shown, uncovered) come in before the first present.
  test_desktop::PumpEvents();
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
  ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  ASSERT_TRUE(context_->PresentsAreas()) << "GLX copies no rectangle of a back buffer";
  const auto clear_in = [&](const RECT& area, D3DCOLOR colour) {
    device->SetDrawClip(&area);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0);
    device->SetDrawClip(nullptr);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  };
  struct Probe {
    int x, y;
    uint32_t rgb;
  };
  const auto expect = [&](std::initializer_list<Probe> probes, const char* what) {
    const std::vector<uint32_t> shown = window.Read(64, 32);
    ASSERT_EQ(shown.size(), 64u * 32u) << "the X server gives the window's pixels";
    for (const Probe& p : probes)
      EXPECT_EQ(shown[p.y * 64 + p.x], p.rgb) << what << " at " << p.x << "," << p.y;
  };
  constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00, kYellow = 0xFFFF00;
  clear_in(RECT{8, 4, 24, 12}, 0xFF0000FF);
  expect({{8, 4, kBlue},
          {23, 11, kBlue},
          {7, 4, kRed},
          {24, 11, kRed},
          {23, 12, kRed},
          {8, 3, kRed},
          {40, 25, kRed},
          {0, 31, kRed}},
         "what a whole present shows");
  window.Paint(kGreen);
  clear_in(RECT{40, 20, 48, 28}, 0xFFFFFF00);
  expect({{40, 20, kYellow},
          {47, 27, kYellow},
          {39, 20, kGreen},
          {48, 27, kGreen},
          {10, 6, kGreen},
          {0, 0, kGreen}},
         "the area alone");
  test_desktop::TellUncovered(window_);
  clear_in(RECT{0, 0, 4, 4}, 0xFFFFFFFF);
  expect({{1, 1, 0xFFFFFF}, {10, 6, kBlue}, {44, 24, kYellow}, {30, 20, kRed}, {63, 31, kRed}},
         "after the window was uncovered");
}

// On a true-colour X window an area is read back and put on the window itself: its rows and
// columns and its colours stay where and what they were drawn (an area of two colours, one in
// its lower left quarter), and the window's other pixels are left as they were.
TEST_F(GlWindowTest, AnAreaPutOnTheWindowKeepsItsRowsColumnsAndColours) {
  const ShownWindow window(window_);
  if (!window.OnX()) GTEST_SKIP() << "no X display (the desktop's offscreen video)";
  DeviceHolder device(CreateGlDirect3D(context_, OpenGlMachineProfile(*context_)), 64, 32);
  ASSERT_EQ(device.result(), D3D_OK);
  test_desktop::PumpEvents();
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
  ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  ASSERT_TRUE(context_->PutsAreas()) << "a 24-bit true-colour window takes the pixels read";
  constexpr uint32_t kBlue = 0x0000FF, kGreen = 0x00FF00, kYellow = 0xFFFF00;
  window.Paint(kGreen);
  const auto clear = [&](RECT area, D3DCOLOR colour) {
    device->SetDrawClip(&area);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0);
    device->SetDrawClip(nullptr);
  };
  clear(RECT{8, 4, 24, 12}, 0xFF0000FF);
  clear(RECT{8, 8, 16, 12}, 0xFFFFFF00);
  ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  const std::vector<uint32_t> shown = window.Read(64, 32);
  ASSERT_EQ(shown.size(), 64u * 32u) << "the X server gives the window's pixels";
  const struct {
    int x, y;
    uint32_t rgb;
  } probes[] = {{8, 4, kBlue},   {23, 4, kBlue},    {16, 8, kBlue},   {23, 11, kBlue},
                {8, 8, kYellow}, {15, 11, kYellow}, {8, 11, kYellow}, {7, 8, kGreen},
                {24, 4, kGreen}, {8, 3, kGreen},    {8, 12, kGreen},  {40, 20, kGreen},
                {0, 0, kGreen},  {63, 31, kGreen}};
  for (const auto& p : probes)
    EXPECT_EQ(shown[p.y * 64 + p.x], p.rgb) << "at " << p.x << "," << p.y;
}

// A window wide enough for changes far apart.
class GlWideWindowTest : public GlWindowTest {
 protected:
  GlWideWindowTest() {
    window_width_ = 192;
    window_height_ = 96;
  }
};

// A frame that changed two far-apart rectangles shows both over what the window showed, and
// nothing between or around them.
TEST_F(GlWideWindowTest, APresentOfTwoAreasShowsBothAloneOverWhatTheWindowShows) {
  const ShownWindow window(window_);
  if (!window.OnX()) GTEST_SKIP() << "no X display (the desktop's offscreen video)";
  DeviceHolder device(CreateGlDirect3D(context_, OpenGlMachineProfile(*context_)), 192, 96);
  ASSERT_EQ(device.result(), D3D_OK);
  test_desktop::PumpEvents();
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
  ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  ASSERT_TRUE(context_->PresentsAreas()) << "GLX copies no rectangle of a back buffer";
  constexpr uint32_t kBlue = 0x0000FF, kGreen = 0x00FF00;
  // Green stands for what the window showed: a whole present would show red there.
  window.Paint(kGreen);
  RectSet areas;
  areas.Add(RECT{8, 4, 40, 30});
  areas.Add(RECT{150, 60, 184, 90});
  ASSERT_EQ(areas.Rects().size(), 2u);
  device->SetDrawClips(&areas);
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
  device->SetDrawClips(nullptr);
  ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  const std::vector<uint32_t> shown = window.Read(192, 96);
  ASSERT_EQ(shown.size(), 192u * 96u) << "the X server gives the window's pixels";
  const struct {
    int x, y;
    uint32_t rgb;
  } probes[] = {{8, 4, kBlue},     {39, 29, kBlue},   {150, 60, kBlue}, {183, 89, kBlue},
                {7, 4, kGreen},    {40, 29, kGreen},  {39, 30, kGreen}, {149, 60, kGreen},
                {184, 89, kGreen}, {150, 59, kGreen}, {95, 45, kGreen}, {160, 20, kGreen},
                {20, 70, kGreen},  {0, 0, kGreen},    {191, 95, kGreen}};
  for (const auto& p : probes)
    EXPECT_EQ(shown[p.y * 192 + p.x], p.rgb) << "at " << p.x << "," << p.y;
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
  const bool cursors = test_desktop::MakesCursors();
  const void* before = test_desktop::CurrentCursor();
  ASSERT_EQ(device->SetCursorProperties(3, 4, image), D3D_OK);
  EXPECT_EQ(test_desktop::CurrentCursor(), before);  // made, not shown yet
  device->ShowCursor(1);
  if (cursors) {
    EXPECT_NE(test_desktop::CurrentCursor(), before);
  }
  EXPECT_EQ(test_desktop::CursorVisibilityNow(), test_desktop::CursorVisibility::kShown);
  device->ShowCursor(0);
  EXPECT_EQ(test_desktop::CursorVisibilityNow(), test_desktop::CursorVisibility::kHidden);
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
  EXPECT_EQ(InstallDriverForWindow(window_, plat::DriverKind::kNull, &error),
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
  const plat::NativeWindow plain = test_desktop::OpenWindow("plain", 16, 16, /*opengl=*/false);
  ASSERT_TRUE(plain) << test_desktop::LastError();
  std::string error;
  EXPECT_EQ(InstallDriverForWindow(plain, plat::DriverKind::kReal, &error),
            plat::DriverKind::kNull);
  EXPECT_EQ(error.rfind("OpenGL window context: ", 0), 0u) << error;
  EXPECT_FALSE(InstalledDriverDraws());
  test_desktop::CloseWindow(plain);
}

}  // namespace
}  // namespace gfx9
