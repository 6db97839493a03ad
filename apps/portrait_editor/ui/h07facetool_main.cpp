// The portrait editor H07FaceTool: its error log, then the application's start-up and the
// toolkit's event loop until the main window closes (or a stop signal closes it).
#include "apps/portrait_editor/ui/face_tool_app.h"
#include "apps/tool_common/error_log.h"
#include "platform/toolui/wx/app_shell.h"

int main(int argc, char** argv) {
  h07tool::CH07Error2 log(h07tool::ErrorLogKind::PortraitEditor);
  facetool::CH07FaceCgToolApp app;
  const int status = plat::toolui::RunToolApp(argc, argv, "H07FaceTool", [&app] {
    plat::toolui::InstallToolStopSignals([&app](int) { app.Stop(); });
    return app.InitInstance();
  });
  app.ExitInstance();
  return status;
}
