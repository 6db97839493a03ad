// The launcher Hazu07LauncherZV: its error log and the web-service library's hooks, then the
// application's start-up and the toolkit's loop until the start window closes.
#include <wx/app.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "apps/launcher/ui/launcher_app.h"
#include "apps/tool_common/error_log.h"
#include "net/memory.h"
#include "platform/toolui/wx/app_shell.h"
#include "platform/win/window.h"

namespace {

void LogServiceLine(const char* text) {
  h07tool::OpenErrorLog();
  h07tool::LogError("%s", text);
}

void LogServiceSystemError(uint32_t code) {
  h07tool::OpenErrorLog();
  h07tool::LogSystemError(int(code));
}

}  // namespace

int main(int argc, char** argv) {
  h07tool::CH07Error2 log(h07tool::ErrorLogKind::Launcher);
  bogsd::SetHostHooks({&std::malloc, &std::free, &LogServiceLine, &LogServiceSystemError});
  if (!plat::toolui::StartToolUi(argc, argv, "Hazu07LauncherZV"))
    return plat::toolui::kExitNoDisplay;
  // The displays and their modes come from the window layer, as the game sees them. Its
  // video library would turn SIGTERM into a quit event that nothing here reads.
  setenv("SDL_NO_SIGNAL_HANDLERS", "1", 0);
  plat::win::InitializeAuto();
  int status = 0;
  {
    h07launcher::CH07LauncherApp app;
    plat::toolui::InstallToolStopSignals([&app](int) { app.Stop(); });
    if (app.InitInstance(std::vector<std::string>(argv + 1, argv + argc))) wxTheApp->OnRun();
    status = app.ExitStatus();
    app.ExitInstance();
  }
  plat::win::Shutdown();
  plat::toolui::StopToolUi();
  return status;
}
