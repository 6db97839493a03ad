// The harness of the tools' window tests: an X server of the suite's own (Xvfb), the toolkit
// started on it, a connection of the test's own for the pointer and for reading the screen's
// pixels, and a pump that lets the toolkit and the server trade events until a condition
// holds. Input goes through the server's XTest extension (wxUIActionSimulator). The tests
// never skip: without their server they fail. (The program's leak suppressions for the
// toolkit's libraries are in bmp_cut_dlg_test.cpp.)
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdlib>
#include <functional>

#include "fixtures/gfx/png/frame_png.h"
#include "platform/toolui/surface.h"
#include "platform/toolui/wx/app_shell.h"
#include "tests/support/virtual_display.h"

namespace hz_test {

class ToolWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { StartSuite("1920x1080x24"); }
  // The suite's X server with the screen "WxHxDepth" (a suite of another screen calls it from
  // its own SetUpTestSuite).
  static void StartSuite(const char* screen) {
    display_ = StartVirtualDisplay(screen);
    if (display_.name.empty()) return;
    setenv("DISPLAY", display_.name.c_str(), 1);
    setenv("GDK_BACKEND", "x11", 1);
    setenv("NO_AT_BRIDGE", "1", 1);
    unsetenv("WAYLAND_DISPLAY");
    static char name[] = "toolui_wx_tests";
    static char* argv[] = {name, nullptr};
    started_ = plat::toolui::StartToolUi(1, argv, "toolui_wx_tests");
    server_ = XOpenDisplay(display_.name.c_str());
  }
  static void TearDownTestSuite() {
    if (server_ != nullptr) XCloseDisplay(server_);
    server_ = nullptr;
    plat::toolui::StopToolUi();
    StopVirtualDisplay(display_);
  }
  void SetUp() override {
    ASSERT_FALSE(display_.name.empty()) << "Xvfb did not start";
    ASSERT_TRUE(started_) << "the toolkit did not start on " << display_.name;
    ASSERT_NE(server_, nullptr) << "no connection to " << display_.name;
  }

  // Lets the toolkit and the server trade events until the condition holds. A loaded machine
  // may take seconds for what an idle one does at once, so the wait is long and ends early.
  static bool PumpUntil(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
      if (std::chrono::steady_clock::now() >= until) return false;
      wxTheApp->Yield(true);
      wxMilliSleep(5);
    }
    return true;
  }

  // The same in an event loop of its own: what opens a modal dialog runs in it as it would in
  // the program's loop (a modal loop inside PumpUntil's yield would not paint).
  static bool RunLoopUntil(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    wxGUIEventLoop loop;
    bool held = false;
    wxTimer check;
    check.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      // Only the loop itself ends, never a dialog's loop running inside it.
      if (wxEventLoopBase::GetActive() != &loop) return;
      held = done();
      if (held || std::chrono::steady_clock::now() >= until) loop.Exit();
    });
    check.Start(10);
    loop.Run();
    return held;
  }

  // The window's centre on the screen.
  static wxPoint CentreOf(wxWindow* window) {
    return window->ClientToScreen(wxPoint(window->GetSize().x / 2, window->GetSize().y / 2));
  }

  // Where the server has the pointer now.
  static wxPoint Pointer() {
    Window root = 0, child = 0;
    int x = -1, y = -1, windowX = 0, windowY = 0;
    unsigned int buttons = 0;
    XQueryPointer(server_, DefaultRootWindow(server_), &root, &child, &x, &y, &windowX, &windowY,
                  &buttons);
    return wxPoint(x, y);
  }

  // Pixels of the grab that differ from the surface's; -1 when the sizes differ.
  static int64_t Differences(const fixtures::FrameImage& grabbed,
                             const plat::toolui::Surface& surface) {
    if (int(grabbed.width) != surface.Width() || int(grabbed.height) != surface.Height()) return -1;
    int64_t different = 0;
    for (int32_t y = 0; y < surface.Height(); ++y)
      for (int32_t x = 0; x < surface.Width(); ++x) {
        const uint8_t* want = surface.PixelAt(x, y);
        const uint8_t* got = grabbed.rgba.data() + (size_t(y) * grabbed.width + size_t(x)) * 4;
        if (got[0] != want[2] || got[1] != want[1] || got[2] != want[0]) ++different;
      }
    return different;
  }

  // The screen's pixels of a rectangle, read from the X server, as red, green, blue, alpha.
  static fixtures::FrameImage Grab(const wxRect& area) {
    fixtures::FrameImage image;
    Display* x = server_;
    XImage* pixels = XGetImage(x, DefaultRootWindow(x), area.x, area.y, unsigned(area.width),
                               unsigned(area.height), AllPlanes, ZPixmap);
    if (pixels != nullptr) {
      image.width = uint32_t(area.width);
      image.height = uint32_t(area.height);
      image.rgba.reserve(size_t(area.width) * size_t(area.height) * 4);
      for (int y = 0; y < area.height; ++y)
        for (int xx = 0; xx < area.width; ++xx) {
          const unsigned long p = XGetPixel(pixels, xx, y);
          image.rgba.push_back(uint8_t(p >> 16));
          image.rgba.push_back(uint8_t(p >> 8));
          image.rgba.push_back(uint8_t(p));
          image.rgba.push_back(255);
        }
      XDestroyImage(pixels);
    }
    return image;
  }
  // A window's client area as the server shows it.
  static fixtures::FrameImage GrabClient(wxWindow* window) {
    return Grab(wxRect(window->ClientToScreen(wxPoint(0, 0)), window->GetClientSize()));
  }

  static inline VirtualDisplay display_;
  static inline Display* server_ = nullptr;  // the test's own connection
  static inline bool started_ = false;
};

}  // namespace hz_test
