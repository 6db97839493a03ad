// The crop dialog in a real window (tool_window_harness.h): input through the server's XTest
// extension and the view's pixels read back from the server.
#include "apps/portrait_editor/ui/bmp_cut_dlg.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "fixtures/apps/convert_files.h"
#include "fixtures/apps/tool_resources.h"
#include "fixtures/gfx/png/frame_png.h"
#include "tests/apps/portrait_editor/ui/tool_window_harness.h"

namespace facetool {
namespace {

namespace fs = std::filesystem;

class CropDialogWindow : public hz_test::ToolWindowTest {
 protected:
  void SetUp() override {
    ToolWindowTest::SetUp();
    if (HasFatalFailure()) return;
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

  fs::path folder_;
};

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
