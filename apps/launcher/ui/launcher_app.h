// The launcher's application: the command line, the start-up sequence (the locks, the
// first-start defaults, the screen check), then the start window or the settings dialog alone.
// One object a run; the program's main runs the toolkit's loop around it.
#pragma once

#include <wx/event.h>

#include <string>
#include <vector>

#include "apps/launcher/model/launcher_start.h"
#include "apps/tool_common/mutex_object.h"
#include "apps/tool_common/settings_notices.h"

namespace h07launcher {

class CMainFrame;
class CH07LauncherView;

class CH07LauncherApp {
 public:
  // The programs and documents lie in folder (the launcher's own, unless a test names one).
  explicit CH07LauncherApp(std::string folder = LauncherFolder());
  ~CH07LauncherApp();
  CH07LauncherApp(const CH07LauncherApp&) = delete;
  CH07LauncherApp& operator=(const CH07LauncherApp&) = delete;

  // True when the start window is open and the loop should run; otherwise the run ends with
  // ExitStatus() (0 after a refusal by the locks or the settings alone, 1 for a window that
  // could not be made, after one line on stderr naming what is missing).
  bool InitInstance(const std::vector<std::string>& arguments);
  int ExitInstance();
  int ExitStatus() const { return status_; }

  // Runs the settings dialog modally over the start window (without a parent in the
  // settings-only mode).
  void RunSettingsDialog();
  // A stop signal: the start window closes (the shell has ended the modal dialogs); the run
  // ends with status 0.
  void Stop();

  CMainFrame* MainFrame() const { return frame_; }
  CH07LauncherView* LauncherView() const;
  const CH07LauncherCommandLineInfo& CommandLine() const { return commandLine_; }

 private:
  bool MakeMainWindow();
  void OnFrameDestroyed(wxWindowDestroyEvent& event);
  // Stops following the frame's end; the frame.
  CMainFrame* ForgetFrame();

  std::string folder_;
  // Told from the first registry access on.
  h07tool::SettingsNotices notices_{"Hazu07LauncherZV", kLauncherTitle};
  CH07LauncherCommandLineInfo commandLine_;
  h07tool::CMutexObject instance_;
  CMainFrame* frame_ = nullptr;
  int status_ = 0;
};

}  // namespace h07launcher
