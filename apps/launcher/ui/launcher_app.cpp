// The launcher's application.
#include "apps/launcher/ui/launcher_app.h"

#include <cstdio>

#include "apps/launcher/model/outer_config.h"
#include "apps/launcher/ui/config_h07_dlg.h"
#include "apps/launcher/ui/launcher_view.h"
#include "apps/launcher/ui/main_frame.h"
#include "platform/win/window.h"

namespace h07launcher {

// Runs the start-up sequence, then opens either the start window or the settings dialog alone.
// InitInstance parses the command line before anything reads it, and MakeMainWindow gives the view
// callbacks that lead back into this object. The toolkit owns the frame; frame_ only follows it
// and turns null through the destroy event or ForgetFrame, so code that runs later has to allow
// for null.
CH07LauncherApp::CH07LauncherApp(std::string folder) : folder_(std::move(folder)) {}

// main calls ExitInstance itself before this runs, so ExitInstance has to bear a second call.
CH07LauncherApp::~CH07LauncherApp() { ExitInstance(); }

CH07LauncherView* CH07LauncherApp::LauncherView() const {
  return frame_ != nullptr ? dynamic_cast<CH07LauncherView*>(frame_->View()) : nullptr;
}

bool CH07LauncherApp::InitInstance(const std::vector<std::string>& arguments) {
  commandLine_.Parse(arguments);
  StartUpScreen screen;
  screen.fullScreenSize = [](int32_t& width, int32_t& height) {
    plat::win::RECT monitor{};
    plat::win::GetMonitorRect(&monitor);
    width = monitor.right - monitor.left;
    height = monitor.bottom - monitor.top;
  };
  screen.fullScreenModes = [] {
    std::vector<DisplayMode> modes;
    uint32_t errors = 0;
    BuildDisplayModeList(WindowLayerDisplays(), 0, false, modes, errors);
    return modes;
  };
  switch (RunStartUpSequence(commandLine_, screen, instance_)) {
    case StartUpOutcome::Exit:
      return false;
    case StartUpOutcome::SettingsOnly:
      RunSettingsDialog();
      return false;
    case StartUpOutcome::MainWindow:
      break;
  }
  if (!MakeMainWindow()) {
    status_ = 1;
    return false;
  }
  return true;
}

bool CH07LauncherApp::MakeMainWindow() {
  frame_ = new CMainFrame;
  // The handler is bound to this object, so it has to be unbound before the object goes if the
  // frame outlives it; ForgetFrame does that.
  frame_->Bind(wxEVT_DESTROY, &CH07LauncherApp::OnFrameDestroyed, this);
  CH07LauncherView::Actions actions;
  actions.exit = [this] {
    if (frame_ != nullptr) frame_->Close(true);
  };
  actions.openSettings = [this] { RunSettingsDialog(); };
  auto* view = new CH07LauncherView(folder_, commandLine_.mediaCenter, std::move(actions));
  std::string failure;
  if (!frame_->SwitchView(view, &failure)) {
    std::fprintf(stderr, "Hazu07LauncherZV: %s\n", failure.c_str());
    // ForgetFrame unbinds the handler and clears frame_ first, so the destruction that follows no
    // longer reaches this object.
    ForgetFrame()->Destroy();
    return false;
  }
  frame_->FitToView(false);
  frame_->Centre(wxBOTH);
  frame_->Show();
  return true;
}

void CH07LauncherApp::RunSettingsDialog() {
  // Over the start window, so that the window manager keeps it above it and the start window
  // never comes over it when a box over the dialog closes.
  CConfigH07Dlg dialog(frame_, COuterConfig::GetInstance(), &WindowLayerDisplays);
  dialog.CentreOnScreen();
  dialog.ShowModal();
}

void CH07LauncherApp::Stop() {
  if (frame_ != nullptr) frame_->Close(true);
}

void CH07LauncherApp::OnFrameDestroyed(wxWindowDestroyEvent& event) {
  // Destroy events are command events and climb from child windows to the frame, so the sender is
  // compared; without the test, the end of a single button would clear frame_.
  if (event.GetEventObject() == frame_) frame_ = nullptr;
  event.Skip();
}

CMainFrame* CH07LauncherApp::ForgetFrame() {
  CMainFrame* frame = frame_;
  if (frame != nullptr) frame->Unbind(wxEVT_DESTROY, &CH07LauncherApp::OnFrameDestroyed, this);
  frame_ = nullptr;
  return frame;
}

int CH07LauncherApp::ExitInstance() {
  // A frame still there goes with the toolkit, after the application.
  ForgetFrame();
  instance_.Close();
  return status_;
}

}  // namespace h07launcher
