// The tools' wxWidgets shell: starting and ending the toolkit for a program (or a test
// process), the wx backend of the desktop services, and the cursors.
//
// Without a display (neither DISPLAY nor WAYLAND_DISPLAY set, or one that cannot be opened)
// a program says so in one line on stderr and ends with status 1.
#pragma once

#include <wx/cursor.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <functional>
#include <string>

#include "platform/toolui/cursor_kind.h"
#include "platform/toolui/services.h"

namespace plat::toolui {

inline constexpr int kExitNoDisplay = 1;

// Starts the toolkit (once a process) and installs the wx services; false, after the one
// line on stderr naming the program, without a display.
bool StartToolUi(int argc, char** argv, const std::string& programName);
// Puts the headless services back and ends the toolkit.
void StopToolUi();

// A program's run: StartToolUi, then `makeWindows` (false ends the run with status 1), then
// the event loop until the last window closes, then `endWindows` (what the program lets go
// while the toolkit still runs); the loop's exit status.
int RunToolApp(int argc, char** argv, const std::string& programName,
               const std::function<bool()>& makeWindows,
               const std::function<void()>& endWindows = {});

// The wx backend of the services: modal message boxes (a worker thread's box is shown by the
// user-interface thread while the worker waits for its answer), the file dialogs, posts
// through the application's event queue and the screen's metrics.
class WxServices final : public Services {
 public:
  int MessageBox(const std::string& text, const std::string& caption, uint32_t type) override;
  std::optional<std::string> ChooseFile(const FileDialogRequest& request) override;
  void PostToUiThread(std::function<void()> task) override;
  ScreenInfo Screen() override;
};

// The filter of a request in wx's form ("Description|*.a;*.b|...").
wxString ToWxWildcard(const std::vector<FileFilter>& filters);

wxCursor ToolCursor(CursorKind kind);
void SetToolCursor(wxWindow* window, CursorKind kind);

// The wait cursor over every window of the program while the object lives.
class WaitCursor {
 public:
  WaitCursor() { wxBeginBusyCursor(); }
  ~WaitCursor() { wxEndBusyCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace plat::toolui
