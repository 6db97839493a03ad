// What the tools ask of the desktop besides drawing: message boxes (with the window layer's
// MB_* types and ID* answers), the file open and save dialogs (taking the filter text in the
// form "Description|*.a;*.b|...||"), running a task on the user-interface thread, and the
// screen's size and depth.
//
// One backend serves the process: the headless one until a windowing backend installs itself
// (platform/toolui/wx). Headless, every call is recorded and answered from a script, so the
// tools' logic runs in tests without a display.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/window.h"

namespace plat::toolui {

using win::IDCANCEL;
using win::IDNO;
using win::IDOK;
using win::IDYES;
using win::MB_ICONERROR;
using win::MB_ICONINFORMATION;
using win::MB_ICONQUESTION;
using win::MB_ICONWARNING;
using win::MB_OK;
using win::MB_OKCANCEL;
using win::MB_YESNO;
// Yes, No and Cancel (the window layer has no such box).
inline constexpr uint32_t MB_YESNOCANCEL = 0x3;

// One entry of a file dialog's filter list: "Image files (*.DIB, *.BMP)" with "*.DIB", "*.BMP".
struct FileFilter {
  std::string description;
  std::vector<std::string> patterns;
};
// The entries of a filter text: description and patterns alternate between '|', patterns are
// separated by ';', and an empty description (the closing "||") ends the list. A description
// without its patterns is dropped.
std::vector<FileFilter> ParseFilterText(std::string_view text);

struct FileDialogRequest {
  enum class Kind { Open, Save };
  Kind kind = Kind::Open;
  // The file the dialog starts with (its folder and name); may be empty.
  std::string initialPath;
  std::vector<FileFilter> filters;
  // Open: only an existing file can be chosen. Save: choosing an existing file asks first.
  bool mustExist = true;
  bool overwritePrompt = true;
};

struct ScreenInfo {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bitsPerPixel = 0;
};

class Services {
 public:
  virtual ~Services() = default;
  // Text and caption in UTF-8; the ID* code of the button chosen.
  virtual int MessageBox(const std::string& text, const std::string& caption, uint32_t type) = 0;
  // The path chosen, or nothing when the dialog was cancelled.
  virtual std::optional<std::string> ChooseFile(const FileDialogRequest& request) = 0;
  // Runs the task on the user-interface thread later; safe from any thread.
  virtual void PostToUiThread(std::function<void()> task) = 0;
  virtual ScreenInfo Screen() = 0;
};

// The process's backend; SetServices(nullptr) puts the headless one back.
Services& GetServices();
void SetServices(Services* services);

struct MessageBoxRecord {
  std::string text;
  std::string caption;
  uint32_t type = 0;
  int answer = 0;
};

// The headless backend. Message boxes take the scripted answers in order, then IDOK (IDYES
// for MB_YESNO and MB_YESNOCANCEL); file dialogs take the scripted choices in order (nothing:
// cancelled), then cancel; posted tasks wait until RunPostedTasks; the screen is 1920 x 1080 at 32
// bits unless scripted. The record keeps the last kKeptMessageBoxes boxes, so that a process
// that shows boxes without end (a headless tool, a fuzzer) does not grow with them.
class HeadlessServices final : public Services {
 public:
  static constexpr std::size_t kKeptMessageBoxes = 256;

  int MessageBox(const std::string& text, const std::string& caption, uint32_t type) override;
  std::optional<std::string> ChooseFile(const FileDialogRequest& request) override;
  void PostToUiThread(std::function<void()> task) override;
  ScreenInfo Screen() override { return screen_; }

  void ScriptMessageBoxAnswers(std::vector<int> answers);
  void ScriptFileChoices(std::vector<std::optional<std::string>> choices);
  void ScriptScreen(const ScreenInfo& screen) { screen_ = screen; }
  // Runs the tasks posted so far, in order (also those they post); their number.
  size_t RunPostedTasks();

  // The last boxes shown, oldest first.
  const std::vector<MessageBoxRecord>& ShownMessageBoxes() const { return boxes_; }
  const std::vector<FileDialogRequest>& ShownFileDialogs() const { return dialogs_; }
  // Forgets the records, the scripts and the waiting tasks.
  void Reset();

 private:
  std::vector<int> answers_;
  std::vector<std::optional<std::string>> choices_;
  std::vector<MessageBoxRecord> boxes_;
  std::vector<FileDialogRequest> dialogs_;
  std::vector<std::function<void()>> posted_;
  ScreenInfo screen_{1920, 1080, 32};
};

// The one headless backend of the process.
HeadlessServices& GetHeadlessServices();

}  // namespace plat::toolui
