// The crop dialog in a real window: an X server of its own (Xvfb), the toolkit on it, input
// through the server's XTest extension (wxUIActionSimulator) and the view's pixels read back
// from the server. It never skips: without its server it fails.
#include "tools/portrait_editor/ui/bmp_cut_dlg.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "fixtures/gfx/png/frame_png.h"
#include "fixtures/tools/convert_files.h"
#include "fixtures/tools/tool_resources.h"
#include "platform/toolui/wx/app_shell.h"
#include "tests/support/virtual_display.h"

// The toolkit's libraries keep their one-time allocations until the process ends.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libgtk-3\nleak:libgdk-3\nleak:libglib-2.0\nleak:libgobject-2.0\nleak:libgio-2.0\n"
         "leak:libfontconfig\nleak:libpango\nleak:libcairo\nleak:libharfbuzz\nleak:libX11\n"
         "leak:libatk\nleak:libwx_\nleak:libgdk_pixbuf\nleak:libepoxy\n";
}

namespace facetool {
namespace {

namespace fs = std::filesystem;

class CropDialogWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    display_ = hz_test::StartVirtualDisplay();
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
    hz_test::StopVirtualDisplay(display_);
  }
  void SetUp() override {
    ASSERT_FALSE(display_.name.empty()) << "Xvfb did not start";
    ASSERT_TRUE(started_) << "the toolkit did not start on " << display_.name;
    ASSERT_NE(server_, nullptr) << "no connection to " << display_.name;
    folder_ = fs::temp_directory_path() / ("hz_crop_window_" + std::to_string(getpid()));
    fs::create_directories(folder_);
    ASSERT_TRUE(fixtures::WriteToolResources(folder_.string()));
    h07tool::SetToolResourceFolder((folder_ / "TOOLS_RES").string());
    RememberedCropOptions() = CropOptions{};
  }
  void TearDown() override {
    h07tool::SetToolResourceFolder("");
    fs::remove_all(folder_);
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

  // Where the server has the pointer now.
  static wxPoint Pointer() {
    Window root = 0, child = 0;
    int x = -1, y = -1, windowX = 0, windowY = 0;
    unsigned int buttons = 0;
    XQueryPointer(server_, DefaultRootWindow(server_), &root, &child, &x, &y, &windowX, &windowY,
                  &buttons);
    return wxPoint(x, y);
  }

  // Pixels of the grab that differ from the buffer's; -1 when the sizes differ.
  static int64_t Differences(const fixtures::FrameImage& grabbed, const Surface& buffer) {
    if (int(grabbed.width) != buffer.Width() || int(grabbed.height) != buffer.Height()) return -1;
    int64_t different = 0;
    for (int32_t y = 0; y < buffer.Height(); ++y)
      for (int32_t x = 0; x < buffer.Width(); ++x) {
        const uint8_t* want = buffer.PixelAt(x, y);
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

  static hz_test::VirtualDisplay display_;
  static Display* server_;  // the test's own connection, for grabs and the pointer
  static bool started_;
  fs::path folder_;
};

hz_test::VirtualDisplay CropDialogWindow::display_;
Display* CropDialogWindow::server_ = nullptr;
bool CropDialogWindow::started_ = false;

TEST_F(CropDialogWindow, DraggingTheHandleAndOkGiveTheModelsResultAndItsPixels) {
  // An 800 x 600 picture that ImageMagick writes.
  const fs::path file = folder_ / "picture.bmp";
  std::vector<std::string> arguments = fixtures::ConvertPictureArguments("gradient", 800, 600);
  arguments.insert(arguments.end(), {"-type", "TrueColor", "BMP3:" + file.string()});
  ASSERT_TRUE(fixtures::RunConvert(arguments));
  CDIB picture;
  ASSERT_TRUE(picture.LoadFile(file.string()));
  Surface shown;
  h07tool::ToDisplayBitmap(shown, picture);
  ASSERT_EQ(shown.Width(), 800);

  CDIB target;
  CBMPCutDlg dialog(240, 240, shown, 800, 600, &target, nullptr);
  fixtures::FrameImage grabbed;
  Surface expectedBuffer;
  bool driven = false;
  std::string stoppedAt;
  // Nothing may keep the modal loop from ending; each step below gives up on its own.
  wxTimer guard;
  guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (dialog.IsModal()) dialog.EndModal(plat::toolui::IDCANCEL);
  });
  guard.StartOnce(600000);
  dialog.CallAfter([&] {
    wxUIActionSimulator input;
    plat::toolui::SurfacePanel* view = dialog.View();
    auto showsBuffer = [&] {
      grabbed = Grab(wxRect(view->ClientToScreen(wxPoint(0, 0)), view->GetClientSize()));
      return Differences(grabbed, dialog.PaintBuffer()) == 0;
    };
    auto pointerTo = [&](const wxPoint& point) {
      input.MouseMove(point);
      return PumpUntil([&] { return Pointer() == point; });
    };
    auto stop = [&](const char* step) {
      stoppedAt = step;
      dialog.EndModal(plat::toolui::IDCANCEL);
    };
    // The window is up once the server shows the view's first paint.
    if (!PumpUntil([&] { return view->IsShownOnScreen() && showsBuffer(); }))
      return stop("the first paint");
    const wxPoint handle =
        view->ClientToScreen(wxPoint(dialog.Model().HandleX() + 4, dialog.Model().HandleY() + 4));
    if (!pointerTo(handle)) return stop("the pointer onto the handle");
    input.MouseDown();
    if (!PumpUntil([&] { return dialog.Model().Resizing(); })) return stop("the press");
    for (int step = 1; step <= 4; ++step)
      if (!pointerTo(handle + wxPoint(step * 40, step * 25))) return stop("the drag");
    input.MouseUp();
    // The release comes after every move of the drag, so the model has seen them all.
    if (!PumpUntil([&] { return !dialog.Model().Resizing(); })) return stop("the release");
    PumpUntil(showsBuffer);  // compared below, whatever the server shows by then
    expectedBuffer = dialog.PaintBuffer();
    driven = true;
    wxWindow* ok = dialog.Control(CropControl::Ok);
    if (!pointerTo(ok->ClientToScreen(wxPoint(ok->GetSize().x / 2, ok->GetSize().y / 2))))
      return stop("the pointer onto OK");
    guard.StartOnce(60000);
    input.MouseClick();
  });
  const int answer = dialog.DoModal();
  guard.Stop();
  ASSERT_TRUE(driven) << "stopped at " << stoppedAt;
  ASSERT_EQ(answer, plat::toolui::IDOK);

  // The drag resized the rectangle, and the target is the model's OK result for it.
  const CropDialogModel& model = dialog.Model();
  EXPECT_GT(model.CropRect().Width(), 240);
  EXPECT_EQ(model.CropRect().Width(), model.CropRect().Height());
  CropDialogModel expected(240, 240, shown, 800, 600);
  expected.Start(800, 600);
  expected.ResizeCropTo(model.HandleX(), model.HandleY());
  EXPECT_EQ(expected.CropRect().right, model.CropRect().right);
  CropMasks masks;
  ASSERT_TRUE(masks.Load());
  CDIB result;
  ASSERT_TRUE(expected.Ok(result, masks));
  ASSERT_EQ(target.GetWidth(), 240);
  ASSERT_EQ(target.GetBitsSize(), result.GetBitsSize());
  EXPECT_EQ(std::memcmp(target.Bits(), result.Bits(), size_t(result.GetBitsSize())), 0);

  // What the server shows in the view is the model's paint buffer, pixel for pixel.
  fixtures::WriteFramePng("crop_dialog_view", grabbed);
  ASSERT_EQ(int(grabbed.width), expectedBuffer.Width());
  ASSERT_EQ(int(grabbed.height), expectedBuffer.Height());
  Surface painted;
  model.Paint(painted);
  ASSERT_EQ(painted.Bytes(), expectedBuffer.Bytes());
  EXPECT_EQ(Differences(grabbed, painted), 0);
}

}  // namespace
}  // namespace facetool
