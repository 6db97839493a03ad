// The tools' wxWidgets shell: starting and ending the toolkit for a program (or a test
// process), the wx backend of the desktop services, the stop signals and the cursors. Every
// top-level window fits the screen it opens on: as it is shown it is cut to its display's
// work area and moved inside it.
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

// Stop signals (SIGINT, SIGTERM, SIGHUP) end a program in order from its event loop, whatever
// window is open: "<program>: SIGTERM: closing" goes to stderr, every modal dialog and box
// ends as cancelled, then `stop` runs on the user-interface thread with the signal's number,
// to let the program's windows go, and the loop ends with status 0. Later signals end the
// modal windows again.
void InstallToolStopSignals(std::function<void(int signal)> stop);

// The window a box or a file dialog belongs to, so that it comes back on top when they close:
// the innermost modal dialog, else the active top-level window, else the application's top
// window.
wxWindow* ModalOwner();
// The window cut to its display's work area (the whole display when that is unknown) and moved
// inside it.
void FitWindowToScreen(wxWindow* window);

// The wx backend of the services: modal message boxes (a worker thread's box is shown by the
// user-interface thread while the worker waits for its answer) over their owner, the file
// dialogs, posts through the application's event queue and the screen's metrics.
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
