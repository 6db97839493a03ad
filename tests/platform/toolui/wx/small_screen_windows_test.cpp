// The tools' windows on the smallest screen the portrait editor takes, 1024 x 720, on an X
// server of the suite's own: the editor's main window, its file dialog (whose Open and Cancel
// lie on the screen, Cancel clicked), a message box (its OK clicked), the version information
// and the crop dialog, and the launcher's start window and settings dialog each lie inside the
// screen; a window made larger than the screen is cut to it.
#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "apps/launcher/model/outer_config.h"
#include "apps/launcher/ui/config_h07_dlg.h"
#include "apps/launcher/ui/launcher_app.h"
#include "apps/launcher/ui/main_frame.h"
#include "apps/portrait_editor/ui/about_dlg.h"
#include "apps/portrait_editor/ui/bmp_cut_dlg.h"
#include "apps/portrait_editor/ui/face_tool_app.h"
#include "apps/portrait_editor/ui/main_frame.h"
#include "apps/tool_common/error_log.h"
#include "fixtures/apps/tool_resources.h"
#include "fixtures/apps/tool_user_folder.h"
#include "platform/toolui/wx/file_dialog.h"
#include "tests/apps/launcher/model/launcher_test_env.h"
#include "tests/apps/portrait_editor/ui/tool_window_harness.h"

namespace plat::toolui {
namespace {

// The toolkit's services with the message boxes answered by the headless script: the boxes the
// tools show on their own (a small screen, low disk space) do not hold the test.
class ScriptedBoxes final : public Services {
 public:
  explicit ScriptedBoxes(Services& real) : real_(real) {}
  int MessageBox(const std::string& text, const std::string& caption, uint32_t type) override {
    return GetHeadlessServices().MessageBox(text, caption, type);
  }
  std::optional<std::string> ChooseFile(const FileDialogRequest& request) override {
    return real_.ChooseFile(request);
  }
  void PostToUiThread(std::function<void()> task) override {
    real_.PostToUiThread(std::move(task));
  }
  ScreenInfo Screen() override { return real_.Screen(); }

 private:
  Services& real_;
};

class SmallScreenWindows : public hz_test::ToolWindowTest {
 protected:
  static void SetUpTestSuite() { StartSuite("1024x720x24"); }

  static wxRect Screen() { return wxDisplay(0u).GetGeometry(); }
  static bool OnScreen(wxWindow* window) {
    return window != nullptr && Screen().Contains(window->GetScreenRect());
  }
  // The first shown top-level window of the type, or null.
  template <class Window>
  static Window* Shown() {
    for (wxWindow* window : wxTopLevelWindows)
      if (auto* found = dynamic_cast<Window*>(window); found && found->IsShown()) return found;
    return nullptr;
  }
  // Runs `open` (which shows a modal window and returns when it ends) in an event loop while
  // `look` is called on its shown window of the type; then a posted click on the window's
  // button `button` ends it. Whether the window showed and `open` returned.
  template <class Window>
  bool WhileShown(const std::function<void()>& open, int button,
                  const std::function<void(Window&)>& look) {
    bool looked = false, clicked = false, returned = false;
    wxUIActionSimulator input;
    wxTimer driver;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(50);
    driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      auto* window = Shown<Window>();
      if (window == nullptr) return;
      if (std::chrono::steady_clock::now() >= giveUp) return window->EndModal(wxID_CANCEL);
      if (!looked) {
        look(*window);
        looked = true;
        return;
      }
      wxWindow* target = window->FindWindow(button);
      if (target == nullptr) return;
      const wxPoint at = CentreOf(target);
      if (Pointer() != at) return input.MouseMove(at), void();
      if (!clicked) input.MouseClick();
      clicked = true;
    });
    driver.Start(150);
    wxTheApp->CallAfter([&] {
      open();
      returned = true;
    });
    const bool ended = RunLoopUntil([&] { return returned; });
    driver.Stop();
    return ended && looked && clicked;
  }

  fixtures::ToolUserFolder user_;
};

TEST_F(SmallScreenWindows, AWindowLargerThanTheScreenIsCutToIt) {
  ASSERT_EQ(Screen().GetSize(), wxSize(1024, 720));
  auto* frame = new wxFrame(nullptr, wxID_ANY, "large", wxPoint(100, 50), wxSize(1500, 900));
  frame->Show();
  EXPECT_TRUE(PumpUntil([&] { return OnScreen(frame); })) << frame->GetScreenRect().width;
  EXPECT_EQ(frame->GetSize(), wxSize(1024, 720));
  frame->Destroy();
}

TEST_F(SmallScreenWindows, TheFileDialogAndAMessageBoxLieOnTheScreenAndTheirButtonsAnswer) {
  std::optional<std::string> chosen = std::string("unset");
  FileDialogRequest request;
  request.initialPath = user_.Root().string() + "/";
  request.filters = ParseFilterText("Image Files (*.bmp;*.jpg)|*.bmp;*.jpg|All Files (*.*)|*.*||");
  EXPECT_TRUE(
      WhileShown<ToolFileDialog>([&] { chosen = GetServices().ChooseFile(request); }, wxID_CANCEL,
                                 [&](ToolFileDialog& dialog) {
                                   EXPECT_TRUE(OnScreen(&dialog)) << dialog.GetScreenRect().height;
                                   EXPECT_TRUE(OnScreen(dialog.FindWindow(wxID_OK)));
                                   EXPECT_TRUE(OnScreen(dialog.FindWindow(wxID_CANCEL)));
                                 }));
  EXPECT_EQ(chosen, std::nullopt);

  int answer = 0;
  EXPECT_TRUE(WhileShown<wxDialog>(
      [&] { answer = GetServices().MessageBox("Saved edited data.", "H07FaceTool", MB_OK); },
      wxID_OK, [&](wxDialog& box) { EXPECT_TRUE(OnScreen(&box)); }));
  EXPECT_EQ(answer, IDOK);
}

TEST_F(SmallScreenWindows, TheEditorsAndTheLaunchersWindowsLieOnTheScreen) {
  Services& real = GetServices();
  ScriptedBoxes scripted(real);
  SetServices(&scripted);
  ASSERT_TRUE(fixtures::WriteToolResources(user_.Root().string()));
  h07tool::SetToolResourceFolder((user_.Root() / "TOOLS_RES").string());
  h07tool::CH07Error2 log(h07tool::ErrorLogKind::PortraitEditor);
  {
    facetool::PortraitStore store;
    facetool::StartPortraitStore(store);
    facetool::CH07FaceCgToolApp editor(store);
    ASSERT_TRUE(editor.InitInstance());
    facetool::CMainFrame* frame = editor.MainFrame();
    ASSERT_TRUE(PumpUntil([&] { return !editor.Document().busy && editor.Progress() == nullptr; }));
    EXPECT_TRUE(OnScreen(frame)) << frame->GetScreenRect().width << "x"
                                 << frame->GetScreenRect().height;
    EXPECT_TRUE(WhileShown<facetool::CAboutDlg>(
        [&] { facetool::CAboutDlg(frame).ShowModal(); }, wxID_OK,
        [&](facetool::CAboutDlg& about) { EXPECT_TRUE(OnScreen(&about)); }));
    const Surface shown(400, 300);
    h07tool::CDIB target;
    EXPECT_TRUE(WhileShown<facetool::CBMPCutDlg>(
        [&] { facetool::CBMPCutDlg(422, 600, shown, 400, 300, &target, frame).ShowModal(); },
        int(facetool::CropControl::Cancel),
        [&](facetool::CBMPCutDlg& crop) { EXPECT_TRUE(OnScreen(&crop)); }));
    frame->Destroy();
    ASSERT_TRUE(PumpUntil([&] { return editor.MainFrame() == nullptr; }));
    editor.ExitInstance();
  }
  h07launcher::testing::LauncherTestEnv env("small_screen");
  h07launcher::CH07LauncherApp launcher((env.Root() / "programs").string());
  ASSERT_TRUE(launcher.InitInstance({}));
  EXPECT_TRUE(PumpUntil([&] { return OnScreen(launcher.MainFrame()); }));
  EXPECT_TRUE(WhileShown<h07launcher::CConfigH07Dlg>(
      [&] { launcher.RunSettingsDialog(); }, wxID_CANCEL,
      [&](h07launcher::CConfigH07Dlg& settings) { EXPECT_TRUE(OnScreen(&settings)); }));
  launcher.MainFrame()->Close(true);
  EXPECT_TRUE(PumpUntil([&] { return launcher.MainFrame() == nullptr; }));
  h07tool::SetToolResourceFolder("");
  SetServices(&real);
  GetHeadlessServices().Reset();
}

}  // namespace
}  // namespace plat::toolui
