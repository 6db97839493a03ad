// The tools' wxWidgets shell.
#include "platform/toolui/wx/app_shell.h"

// The generic box builds on the box's own header.
#include <wx/msgdlg.h>

#include <wx/generic/msgdlgg.h>

#include <signal.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/thread.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <vector>

#include "platform/os/stop_signals.h"
#include "platform/toolui/wx/file_dialog.h"

// The toolkit's libraries (and the desktop bus the launcher's display library opens) keep their
// one-time allocations until the process ends: the leak checker of a sanitizer build leaves
// them out, for the tools and their window tests alike.
extern "C" const char* __lsan_default_suppressions() {
  // Each entry is a substring: LeakSanitizer drops a leak when a function, file or library name in
  // its allocation stack contains it, so "libwx_" covers a whole family of libraries.
  return "leak:libgtk-3\nleak:libgdk-3\nleak:libglib-2.0\nleak:libgobject-2.0\nleak:libgio-2.0\n"
         "leak:libfontconfig\nleak:libpango\nleak:libcairo\nleak:libharfbuzz\nleak:libX11\n"
         "leak:libatk\nleak:libwx_\nleak:libgdk_pixbuf\nleak:libepoxy\nleak:libdbus-1\n";
}

namespace plat::toolui {
namespace {

// The application object: no command line of its own (the program reads its arguments); each
// top-level window is fitted to the screen as it is shown.
class ToolApp : public wxApp {
 public:
  bool OnInit() override { return true; }
  // wx passes events through here before their handlers run. Returning Event_Skip lets normal
  // handling go on; any other result would end the event here.
  int FilterEvent(wxEvent& event) override {
    // wxEVT_SHOW is also sent when a window is hidden, so IsShown() picks out the showing. Testing
    // the type first is what makes the static_cast valid.
    if (event.GetEventType() == wxEVT_SHOW && static_cast<wxShowEvent&>(event).IsShown())
      if (auto* window = dynamic_cast<wxTopLevelWindow*>(event.GetEventObject()))
        FitWindowToScreen(window);
    return Event_Skip;
  }
};

// The state shared by start, stop and the signal handler. `started` is true only between a
// successful StartToolUi and StopToolUi. An empty `stop` means there is no program callback to
// run. SetServices receives the address of `services`, so this object must outlive that
// registration.
struct ShellState {
  bool started = false;
  std::string program;
  WxServices services;
  std::function<void(int)> stop;
};

ShellState& Shell() {
  // A function-local static is built on first use and keeps its address until the process ends, so
  // the pointer given to SetServices stays valid.
  static ShellState state;
  return state;
}

// EndModal only marks a dialog's loop as finished. ShowModal returns wxID_CANCEL later, once
// control has gone back to that loop.
void EndModalWindows() {
  for (wxWindow* window : wxTopLevelWindows)
    if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog != nullptr && dialog->IsModal())
      dialog->EndModal(wxID_CANCEL);
}

// wx calls this from the event loop and not in the raw signal context, which is why it may print,
// touch windows and queue work.
void OnStopSignal(int signal) {
  std::fprintf(stderr, "%s: %s: closing\n", Shell().program.c_str(),
               plat::os::StopSignalName(signal));
  EndModalWindows();
  if (!Shell().stop) return;
  // After the modal loops have unwound.
  wxTheApp->CallAfter([signal] {
    // `stop` is tested again because StopToolUi may have cleared it between the queueing and this
    // call.
    if (Shell().stop) Shell().stop(signal);
  });
}

bool DisplayNamed() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as not set.
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

}  // namespace

bool StartToolUi(int argc, char** argv, const std::string& programName) {
  ShellState& shell = Shell();
  // A repeated start succeeds without doing anything: the first program name and services stay in
  // place.
  if (shell.started) return true;
  if (!DisplayNamed()) {
    std::fprintf(stderr, "%s: no display to open (neither DISPLAY nor WAYLAND_DISPLAY is set)\n",
                 programName.c_str());
    return false;
  }
  // The toolkit's own complaint about a display it cannot open is replaced by our one line.
  wxLog::EnableLogging(false);
  // wx gets its own null-terminated array and its own count, so entries it removes while parsing
  // do not disturb the caller's argv.
  std::vector<char*> arguments(argv, argv + argc);
  arguments.push_back(nullptr);
  int count = argc;
  // The instance must be set before wxEntryStart, which otherwise looks for an application
  // factory. wx then owns the object.
  wxApp::SetInstance(new ToolApp);
  const bool opened =
      wxEntryStart(count, arguments.data()) && wxTheApp != nullptr && wxTheApp->CallOnInit();
  wxLog::EnableLogging(true);
  if (!opened) {
    // DisplayNamed has shown that at least one variable is non-empty, so when DISPLAY is null or
    // empty, WAYLAND_DISPLAY is there to print.
    const char* display = std::getenv("DISPLAY");
    std::fprintf(stderr, "%s: the display %s cannot be opened\n", programName.c_str(),
                 display && *display ? display : std::getenv("WAYLAND_DISPLAY"));
    return false;
  }
  shell.started = true;
  shell.program = programName;
  SetServices(&shell.services);
  return true;
}

// The order matters: signal handlers are reset while wxTheApp still exists, and the services are
// withdrawn before wxEntryCleanup destroys the toolkit they call.
void StopToolUi() {
  ShellState& shell = Shell();
  if (!shell.started) return;
  if (shell.stop)
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) wxTheApp->SetSignalHandler(signal, SIG_DFL);
  shell.stop = nullptr;
  SetServices(nullptr);
  wxEntryCleanup();
  shell.started = false;
}

int RunToolApp(int argc, char** argv, const std::string& programName,
               const std::function<bool()>& makeWindows, const std::function<void()>& endWindows) {
  if (!StartToolUi(argc, argv, programName)) return kExitNoDisplay;
  // The status stays 1 when makeWindows returns false. endWindows and StopToolUi run in that case
  // too, so endWindows must cope with windows that were only partly made.
  int status = 1;
  if (makeWindows()) status = wxTheApp->OnRun();
  if (endWindows) endWindows();
  StopToolUi();
  return status;
}

// Needs wxTheApp, so call it after StartToolUi has succeeded. A second call replaces the earlier
// callback.
void InstallToolStopSignals(std::function<void(int signal)> stop) {
  Shell().stop = std::move(stop);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) wxTheApp->SetSignalHandler(signal, &OnStopSignal);
}

wxWindow* ModalOwner() {
  // New top-level windows are appended to the list, so searching from the end meets the most
  // recently created modal dialog first.
  for (auto it = wxTopLevelWindows.rbegin(); it != wxTopLevelWindows.rend(); ++it)
    if (auto* dialog = dynamic_cast<wxDialog*>(*it); dialog != nullptr && dialog->IsModal())
      return dialog;
  for (wxWindow* window : wxTopLevelWindows)
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(window);
        top && top->IsShown() && top->IsActive())
      return top;
  return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

// The size is cut first, then the position is corrected. In an area of 1280 x 690 at (0, 0), a 900
// x 640 window at (500, 100) keeps its size; its right edge 1399 passes 1279, so x becomes 1279 -
// 900 + 1 = 380, and its bottom edge 739 passes 689, so y becomes 50.
void FitWindowToScreen(wxWindow* window) {
  const int index = wxDisplay::GetFromWindow(window);
  const wxDisplay display(index == wxNOT_FOUND ? 0u : unsigned(index));
  wxRect area = display.GetClientArea();
  if (area.IsEmpty()) area = display.GetGeometry();
  const wxRect now = window->GetRect();
  wxRect fitted(now.GetPosition(),
                wxSize(std::min(now.width, area.width), std::min(now.height, area.height)));
  if (fitted.GetRight() > area.GetRight()) fitted.x = area.GetRight() - fitted.width + 1;
  if (fitted.GetBottom() > area.GetBottom()) fitted.y = area.GetBottom() - fitted.height + 1;
  // The window is by now no larger than the area, so moving its left or top edge in cannot push
  // the opposite edge out.
  fitted.x = std::max(fitted.x, area.x);
  fitted.y = std::max(fitted.y, area.y);
  if (fitted != now) window->SetSize(fitted);
}

int WxServices::MessageBox(const std::string& text, const std::string& caption, uint32_t type) {
  // A worker's box is shown by the user-interface thread; the worker waits for the answer.
  if (!wxThread::IsMain()) {
    std::promise<int> answer;
    std::future<int> answered = answer.get_future();
    // The lambda may hold references to the worker's locals because the worker blocks in get()
    // until the answer is set. The user-interface thread must be running its event loop and must
    // not itself be waiting for this worker.
    PostToUiThread([&] { answer.set_value(MessageBox(text, caption, type)); });
    return answered.get();
  }
  long style = wxCENTRE;
  // The low four bits choose the buttons and the next four the icon: MB_YESNO | MB_ICONWARNING
  // becomes wxYES_NO | wxICON_WARNING. An unlisted button value gives a plain OK box.
  switch (type & 0xF) {
    case MB_OKCANCEL:
      style |= wxOK | wxCANCEL;
      break;
    case MB_YESNO:
      style |= wxYES_NO;
      break;
    case MB_YESNOCANCEL:
      style |= wxYES_NO | wxCANCEL;
      break;
    default:
      style |= wxOK;
      break;
  }
  switch (type & 0xF0) {
    case MB_ICONERROR:
      style |= wxICON_ERROR;
      break;
    case MB_ICONQUESTION:
      style |= wxICON_QUESTION;
      break;
    case MB_ICONWARNING:
      style |= wxICON_WARNING;
      break;
    case MB_ICONINFORMATION:
      style |= wxICON_INFORMATION;
      break;
    default:
      break;
  }
  const wxString title =
      caption.empty() && wxTheApp ? wxTheApp->GetAppDisplayName() : wxString::FromUTF8(caption);
  // The toolkit's own box, not the desktop's: its size is the shell's to fit, a stop signal
  // ends it as any modal dialog, and it comes back over the window it belongs to.
  wxGenericMessageDialog dialog(ModalOwner(), wxString::FromUTF8(text), title, style);
  // EndModalWindows ends a box with wxID_CANCEL whatever its buttons, so callers can get IDCANCEL
  // even from a box that offers only Yes and No.
  switch (dialog.ShowModal()) {
    case wxID_YES:
      return IDYES;
    case wxID_NO:
      return IDNO;
    case wxID_CANCEL:
      return IDCANCEL;
    default:
      return IDOK;
  }
}

// "Images" with *.png and *.jpg, followed by "All" with *, gives "Images|*.png;*.jpg|All|*". No
// filters give an empty string.
wxString ToWxWildcard(const std::vector<FileFilter>& filters) {
  wxString wildcard;
  for (const FileFilter& filter : filters) {
    if (!wildcard.empty()) wildcard += "|";
    wildcard += wxString::FromUTF8(filter.description) + "|";
    for (size_t i = 0; i < filter.patterns.size(); ++i)
      wildcard += (i ? ";" : "") + wxString::FromUTF8(filter.patterns[i]);
  }
  return wildcard;
}

// Unlike MessageBox, this does not hand the work over to another thread, so it must be called on
// the user-interface thread.
std::optional<std::string> WxServices::ChooseFile(const FileDialogRequest& request) {
  ToolFileDialog dialog(ModalOwner(), request);
  return dialog.Choose();
}

// Returns at once; the task runs later from the event loop. Without an application object the task
// is dropped.
void WxServices::PostToUiThread(std::function<void()> task) {
  if (wxTheApp) wxTheApp->CallAfter([task = std::move(task)] { task(); });
}

ScreenInfo WxServices::Screen() {
  // This is the full size of the first display, not its work area.
  const wxRect area = wxDisplay(0u).GetGeometry();
  return ScreenInfo{area.width, area.height, wxDisplayDepth()};
}

wxCursor ToolCursor(CursorKind kind) {
  switch (kind) {
    case CursorKind::Hand:
      return wxCursor(wxCURSOR_HAND);
    case CursorKind::SizeNwse:
      return wxCursor(wxCURSOR_SIZENWSE);
    case CursorKind::Wait:
      return wxCursor(wxCURSOR_WAIT);
    case CursorKind::Arrow:
      break;
  }
  // Arrow ends up here, as does a value outside the enumeration.
  return wxCursor(wxCURSOR_ARROW);
}

void SetToolCursor(wxWindow* window, CursorKind kind) {
  if (window) window->SetCursor(ToolCursor(kind));
}

}  // namespace plat::toolui
