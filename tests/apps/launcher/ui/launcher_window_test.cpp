// The launcher's windows in-process on the window harness's X server: the start window opens
// centred, 733 x 337 and without decorations, with its icon, over a private registry store;
// hovering the game button shows its focused blend on the screen; the settings button opens the
// dialog, whose tabs switch and whose Cancel closes it; a drag on the picture moves the window;
// the close button ends the launcher. A missing picture ends the start.
#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/notebook.h>
#include <wx/uiaction.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "apps/launcher/ui/config_h07_dlg.h"
#include "apps/launcher/ui/launcher_app.h"
#include "apps/launcher/ui/launcher_button.h"
#include "apps/launcher/ui/launcher_view.h"
#include "apps/launcher/ui/main_frame.h"
#include "apps/tool_common/dib.h"
#include "apps/tool_common/error_log.h"
#include "fixtures/apps/tool_resources.h"
#include "fixtures/apps/tool_user_folder.h"
#include "fixtures/gfx/png/frame_png.h"
#include "fixtures/gfx/png/word_pixels.h"
#include "tests/apps/launcher/model/launcher_test_env.h"
#include "tests/apps/portrait_editor/ui/tool_window_harness.h"

namespace h07launcher {
namespace {

namespace ui = plat::toolui;

// Message boxes answered and recorded by the headless services; the rest from the toolkit.
class ScriptedLauncherServices final : public ui::Services {
 public:
  explicit ScriptedLauncherServices(ui::Services& real) : real_(real) {}
  int MessageBox(const std::string& text, const std::string& caption, uint32_t type) override {
    return ui::GetHeadlessServices().MessageBox(text, caption, type);
  }
  std::optional<std::string> ChooseFile(const ui::FileDialogRequest& request) override {
    return ui::GetHeadlessServices().ChooseFile(request);
  }
  void PostToUiThread(std::function<void()> task) override {
    real_.PostToUiThread(std::move(task));
  }
  ui::ScreenInfo Screen() override { return real_.Screen(); }

 private:
  ui::Services& real_;
};

CConfigH07Dlg* ShownSettingsDialog() {
  for (wxWindow* window : wxTopLevelWindows)
    if (auto* dialog = dynamic_cast<CConfigH07Dlg*>(window); dialog && dialog->IsShown())
      return dialog;
  return nullptr;
}

// Pixels of the grab that differ from the picture (blue, green, red, alpha); -1 for another size.
int64_t DifferencesFrom(const fixtures::FrameImage& grabbed, const BgraImage& picture) {
  if (int(grabbed.width) != picture.width || int(grabbed.height) != picture.height) return -1;
  int64_t different = 0;
  for (size_t i = 0, n = size_t(picture.width) * size_t(picture.height); i < n; ++i) {
    const uint8_t* want = &picture.pixels[i * 4];
    const uint8_t* got = &grabbed.rgba[i * 4];
    if (got[0] != want[2] || got[1] != want[1] || got[2] != want[0]) ++different;
  }
  return different;
}

// The picture's left part, left of the buttons' column.
BgraImage LeftPart(const BgraImage& picture, int32_t width) {
  BgraImage part{width, picture.height, {}};
  for (int32_t y = 0; y < picture.height; ++y) {
    const auto row = picture.pixels.begin() + std::ptrdiff_t(y) * picture.width * 4;
    part.pixels.insert(part.pixels.end(), row, row + std::ptrdiff_t(width) * 4);
  }
  return part;
}

class LauncherWindow : public hz_test::ToolWindowTest {
 protected:
  void SetUp() override {
    ToolWindowTest::SetUp();
    if (HasFatalFailure()) return;
    real_ = &ui::GetServices();
    scripted_.emplace(*real_);
    ui::SetServices(&*scripted_);
    ASSERT_TRUE(fixtures::WriteToolResources(env_.Root().string()));
    h07tool::SetToolResourceFolder((env_.Root() / "TOOLS_RES").string());
  }
  void TearDown() override {
    if (real_ != nullptr) ui::SetServices(real_);
    h07tool::SetToolResourceFolder("");
  }

  testing::LauncherTestEnv env_{"window"};
  ui::Services* real_ = nullptr;
  std::optional<ScriptedLauncherServices> scripted_;
};

TEST_F(LauncherWindow, OpensCentredHoverFocusesTheGameButtonAndSettingsOpenTheDialog) {
  CH07LauncherApp app((env_.Root() / "programs").string());
  ASSERT_TRUE(app.InitInstance({}));
  CMainFrame* frame = app.MainFrame();
  CH07LauncherView* view = app.LauncherView();
  ASSERT_NE(view, nullptr);

  // 733 x 337 without caption or border, centred on the screen, with the 32 x 32 icon.
  EXPECT_EQ(frame->GetClientSize(), wxSize(kLauncherWidth, kLauncherHeight));
  ASSERT_TRUE(frame->GetIcon().IsOk());
  EXPECT_EQ(frame->GetIcon().GetWidth(), 32);
  EXPECT_EQ(frame->GetSize(), frame->GetClientSize());
  const wxRect screen = wxDisplay(0u).GetGeometry();
  ASSERT_TRUE(PumpUntil([&] {
    const wxPoint at = frame->GetScreenPosition();
    return at ==
           wxPoint((screen.width - kLauncherWidth) / 2, (screen.height - kLauncherHeight) / 2);
  })) << frame->GetScreenPosition().x
      << "," << frame->GetScreenPosition().y;
  // The picture shows 1:1 (its part left of the buttons).
  constexpr int32_t kLeftOfButtons = 480;
  const BgraImage left = LeftPart(view->Background(), kLeftOfButtons);
  ASSERT_TRUE(PumpUntil([&] {
    return DifferencesFrom(Grab(wxRect(view->ClientToScreen(wxPoint(0, 0)),
                                       wxSize(kLeftOfButtons, kLauncherHeight))),
                           left) == 0;
  }));

  // The pointer over the game button: it takes the capture and the focus and shows its
  // focused bitmap blended over the background.
  CLauncherButton* game = view->Button(201);
  ASSERT_NE(game, nullptr);
  wxUIActionSimulator input;
  input.MouseMove(frame->ClientToScreen(wxPoint(20, 20)));
  ASSERT_TRUE(PumpUntil([&] { return Pointer() == frame->ClientToScreen(wxPoint(20, 20)); }));
  input.MouseMove(CentreOf(game));
  ASSERT_TRUE(PumpUntil([&] { return game->CurrentState() == ButtonState::Focused; }));
  BgraImage focused;
  ASSERT_TRUE(game->ComposedPixels(focused));
  ASSERT_TRUE(PumpUntil([&] { return DifferencesFrom(GrabClient(game), focused) == 0; }));
  const fixtures::FrameImage window = GrabClient(frame);
  fixtures::WriteFramePng("launcher_window_hover", window);
  // Every button the window shows carries its word (the close button its cross).
  for (const LauncherButtonRow& row : LauncherButtons())
    if (row.shown)
      EXPECT_TRUE(fixtures::ShowsWord(
          window, {row.x + 2, row.y + 2, row.x + row.width - 2, row.y + row.height - 2},
          0xFFFFFFFFu))
          << row.resourceName << " shows no word";

  // The settings button opens the dialog modally; its tabs switch, Cancel closes it.
  CLauncherButton* settings = view->Button(204);
  ASSERT_NE(settings, nullptr);
  bool switched = false, cancelled = false;
  wxTimer driver;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(50);
  driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    CConfigH07Dlg* dialog = ShownSettingsDialog();
    if (dialog == nullptr || cancelled) return;
    if (std::chrono::steady_clock::now() >= giveUp) return dialog->EndModal(wxID_CANCEL);
    if (!switched) {
      fixtures::WriteFramePng("launcher_settings_basic", GrabClient(dialog));
      dialog->Tabs()->SetSelection(1);
      switched = dialog->Model().CurrentTab() == 1;
      return;
    }
    fixtures::WriteFramePng("launcher_settings_account", GrabClient(dialog));
    cancelled = true;
    wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
    dialog->ControlWindow(kIdCancel)->GetEventHandler()->ProcessEvent(cancel);
  });
  driver.Start(150);
  input.MouseMove(CentreOf(settings));
  ASSERT_TRUE(PumpUntil([&] { return Pointer() == CentreOf(settings); }));
  input.MouseClick();
  ASSERT_TRUE(RunLoopUntil([&] { return cancelled && ShownSettingsDialog() == nullptr; }));
  driver.Stop();
  EXPECT_TRUE(switched);

  // A drag from the picture moves the window by the pointer's travel.
  const wxPoint before = frame->GetScreenPosition();
  const wxPoint grip = frame->ClientToScreen(wxPoint(40, 300));
  input.MouseMove(grip);
  ASSERT_TRUE(PumpUntil([&] { return Pointer() == grip; }));
  input.MouseDown();
  ASSERT_TRUE(PumpUntil([&] { return view->Model().Dragging(); }));
  input.MouseMove(grip + wxPoint(30, 20));
  ASSERT_TRUE(PumpUntil([&] { return frame->GetScreenPosition() == before + wxPoint(30, 20); }))
      << frame->GetScreenPosition().x << "," << frame->GetScreenPosition().y;
  input.MouseUp();
  ASSERT_TRUE(PumpUntil([&] { return !view->Model().Dragging(); }));

  // The close button ends the launcher.
  CLauncherButton* close = view->Button(212);
  ASSERT_NE(close, nullptr);
  input.MouseMove(CentreOf(close));
  ASSERT_TRUE(PumpUntil([&] { return Pointer() == CentreOf(close); }));
  input.MouseClick();
  ASSERT_TRUE(PumpUntil([&] { return app.MainFrame() == nullptr; }));
}

}  // namespace
}  // namespace h07launcher

namespace h07launcher {
namespace {

// The stacking order of the shown top-level windows with these titles, bottom first, as the
// server holds it.
std::vector<std::string> StackedTitles(Display* server, const std::vector<std::string>& titles) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  std::vector<std::string> stacked;
  if (!XQueryTree(server, DefaultRootWindow(server), &root, &parent, &children, &count))
    return stacked;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes attributes{};
    char* name = nullptr;
    if (!XGetWindowAttributes(server, children[i], &attributes) ||
        attributes.map_state != IsViewable || !XFetchName(server, children[i], &name))
      continue;
    if (std::find(titles.begin(), titles.end(), name) != titles.end()) stacked.emplace_back(name);
    XFree(name);
  }
  XFree(children);
  return stacked;
}

TEST_F(LauncherWindow, ABoxOverTheSettingsDialogLeavesTheDialogOverTheStartWindow) {
  CH07LauncherApp app((env_.Root() / "programs").string());
  ASSERT_TRUE(app.InitInstance({}));
  CH07LauncherView* view = app.LauncherView();
  ASSERT_NE(view, nullptr);
  const std::string dialogTitle = "\"TESSARU\" Settings";
  const std::vector<std::string> titles = {kLauncherTitle, dialogTitle};
  // The settings dialog opens from its button; a box shows over it (as its account results
  // do) and is answered by a click on OK; then the dialog is cancelled by a click.
  int phase = 0;
  std::vector<std::string> afterBox;
  wxUIActionSimulator input;
  wxTimer driver;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(50);
  const auto clickOn = [&](wxWindow* target) {
    if (target == nullptr) return false;
    if (Pointer() != CentreOf(target)) {
      input.MouseMove(CentreOf(target));
      return false;
    }
    input.MouseClick();
    return true;
  };
  driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    CConfigH07Dlg* dialog = ShownSettingsDialog();
    if (dialog == nullptr) return;
    if (std::chrono::steady_clock::now() >= giveUp) return dialog->EndModal(wxID_CANCEL);
    wxDialog* box = nullptr;
    for (wxWindow* window : wxTopLevelWindows)
      if (auto* shown = dynamic_cast<wxDialog*>(window);
          shown != nullptr && shown != dialog && shown->IsShown())
        box = shown;
    if (phase == 0) {
      phase = 1;
      wxTheApp->CallAfter([&] {
        real_->MessageBox("Authentication successful.", kLauncherTitle,
                          ui::MB_OK | ui::MB_ICONINFORMATION);
      });
    } else if (phase == 1 && box != nullptr) {
      if (clickOn(box->FindWindow(wxID_OK))) phase = 2;
    } else if (phase == 2 && box == nullptr) {
      afterBox = StackedTitles(server_, titles);
      if (afterBox.size() == 2) phase = 3;
    } else if (phase == 3) {
      if (clickOn(dialog->FindWindow(wxID_CANCEL))) phase = 4;
    }
  });
  driver.Start(150);
  CLauncherButton* settings = view->Button(204);
  ASSERT_NE(settings, nullptr);
  input.MouseMove(CentreOf(settings));
  ASSERT_TRUE(PumpUntil([&] { return Pointer() == CentreOf(settings); }));
  input.MouseClick();
  ASSERT_TRUE(RunLoopUntil([&] { return phase == 4 && ShownSettingsDialog() == nullptr; }))
      << "phase " << phase;
  driver.Stop();
  EXPECT_EQ(afterBox, titles) << "the dialog lies over the start window";
  app.MainFrame()->Close(true);
  ASSERT_TRUE(PumpUntil([&] { return app.MainFrame() == nullptr; }));
}

TEST_F(LauncherWindow, ADamagedSettingsFileIsToldOnStderrInTheLogAndInABox) {
  // A settings file without its header; the log file asked for by its being there.
  { std::ofstream(env_.StorePath(), std::ios::binary) << "\x13\x7f random bytes \x01\x02\n"; }
  const fixtures::ToolUserFolder user;
  const std::filesystem::path logFile = user.GameUserFolder(true) / "H07ERROR_L.txt";
  { std::ofstream created(logFile); }
  h07tool::CH07Error2 log(h07tool::ErrorLogKind::Launcher);
  CH07LauncherApp app((env_.Root() / "programs").string());
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(app.InitInstance({}));
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("Hazu07LauncherZV: settings file " + env_.StorePath() + " was damaged"),
            std::string::npos)
      << said;
  ASSERT_TRUE(PumpUntil([] { return !ui::GetHeadlessServices().ShownMessageBoxes().empty(); }));
  const ui::MessageBoxRecord& box = ui::GetHeadlessServices().ShownMessageBoxes().front();
  EXPECT_EQ(box.caption, kLauncherTitle);
  EXPECT_NE(box.text.find("the old file is kept as"), std::string::npos) << box.text;
  app.MainFrame()->Close(true);
  ASSERT_TRUE(PumpUntil([&] { return app.MainFrame() == nullptr; }));
  std::ifstream in(logFile);
  const std::string logged((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(logged.find("Error:settings file " + env_.StorePath() + " was damaged"),
            std::string::npos)
      << logged;
}

TEST_F(LauncherWindow, AMissingPictureEndsTheStartWithStatusOneNamingTheFile) {
  const std::filesystem::path empty = env_.Root() / "no_pictures";
  std::filesystem::create_directories(empty);
  h07tool::SetToolResourceFolder(empty.string());
  CH07LauncherApp app((env_.Root() / "programs").string());
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(app.InitInstance({}));
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(app.ExitStatus(), 1);
  EXPECT_EQ(app.MainFrame(), nullptr);
  EXPECT_NE(said.find((empty / "141.bmp").string()), std::string::npos) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

}  // namespace
}  // namespace h07launcher
