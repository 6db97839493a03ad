// The tools' wxWidgets shell.
#include "platform/toolui/wx/app_shell.h"

#include <wx/app.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/thread.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstdlib>
#include <future>
#include <vector>

namespace plat::toolui {
namespace {

// The application object: no command line of its own (the program reads its arguments).
class ToolApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

struct ShellState {
  bool started = false;
  WxServices services;
};

ShellState& Shell() {
  static ShellState state;
  return state;
}

bool DisplayNamed() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

}  // namespace

bool StartToolUi(int argc, char** argv, const std::string& programName) {
  ShellState& shell = Shell();
  if (shell.started) return true;
  if (!DisplayNamed()) {
    std::fprintf(stderr, "%s: no display to open (neither DISPLAY nor WAYLAND_DISPLAY is set)\n",
                 programName.c_str());
    return false;
  }
  // The toolkit's own complaint about a display it cannot open is replaced by our one line.
  wxLog::EnableLogging(false);
  std::vector<char*> arguments(argv, argv + argc);
  arguments.push_back(nullptr);
  int count = argc;
  wxApp::SetInstance(new ToolApp);
  const bool opened =
      wxEntryStart(count, arguments.data()) && wxTheApp != nullptr && wxTheApp->CallOnInit();
  wxLog::EnableLogging(true);
  if (!opened) {
    const char* display = std::getenv("DISPLAY");
    std::fprintf(stderr, "%s: the display %s cannot be opened\n", programName.c_str(),
                 display && *display ? display : std::getenv("WAYLAND_DISPLAY"));
    return false;
  }
  shell.started = true;
  SetServices(&shell.services);
  return true;
}

void StopToolUi() {
  ShellState& shell = Shell();
  if (!shell.started) return;
  SetServices(nullptr);
  wxEntryCleanup();
  shell.started = false;
}

int RunToolApp(int argc, char** argv, const std::string& programName,
               const std::function<bool()>& makeWindows, const std::function<void()>& endWindows) {
  if (!StartToolUi(argc, argv, programName)) return kExitNoDisplay;
  int status = 1;
  if (makeWindows()) status = wxTheApp->OnRun();
  if (endWindows) endWindows();
  StopToolUi();
  return status;
}

int WxServices::MessageBox(const std::string& text, const std::string& caption, uint32_t type) {
  // A worker's box is shown by the user-interface thread; the worker waits for the answer.
  if (!wxThread::IsMain()) {
    std::promise<int> answer;
    std::future<int> answered = answer.get_future();
    PostToUiThread([&] { answer.set_value(MessageBox(text, caption, type)); });
    return answered.get();
  }
  long style = wxCENTRE;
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
  wxMessageDialog dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, wxString::FromUTF8(text),
                         title, style);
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

std::optional<std::string> WxServices::ChooseFile(const FileDialogRequest& request) {
  const bool save = request.kind == FileDialogRequest::Kind::Save;
  long style = save ? wxFD_SAVE : wxFD_OPEN;
  if (save && request.overwritePrompt) style |= wxFD_OVERWRITE_PROMPT;
  if (!save && request.mustExist) style |= wxFD_FILE_MUST_EXIST;
  wxString folder, name;
  if (!request.initialPath.empty()) {
    const wxString path = wxString::FromUTF8(request.initialPath);
    const size_t cut = path.find_last_of("/\\");
    folder = cut == wxString::npos ? wxString() : path.substr(0, cut);
    name = cut == wxString::npos ? path : path.substr(cut + 1);
  }
  wxFileDialog dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, wxFileSelectorPromptStr,
                      folder, name, ToWxWildcard(request.filters), style);
  if (dialog.ShowModal() != wxID_OK) return std::nullopt;
  return std::string(dialog.GetPath().utf8_str());
}

void WxServices::PostToUiThread(std::function<void()> task) {
  if (wxTheApp) wxTheApp->CallAfter([task = std::move(task)] { task(); });
}

ScreenInfo WxServices::Screen() {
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
  return wxCursor(wxCURSOR_ARROW);
}

void SetToolCursor(wxWindow* window, CursorKind kind) {
  if (window) window->SetCursor(ToolCursor(kind));
}

}  // namespace plat::toolui
