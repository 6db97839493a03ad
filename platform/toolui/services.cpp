// The tools' desktop services: the backend in use, the filter text and the headless backend.
#include "platform/toolui/services.h"

#include <mutex>
#include <utility>

namespace plat::toolui {
namespace {

// Holds the backend pointer in a function-local static and returns it by reference, so SetServices
// assigns through the same call that GetServices reads. Null selects the headless backend. The
// pointer is not owned: an installed backend must outlive its use here.
Services*& InstalledServices() {
  static Services* installed = nullptr;
  return installed;
}

// Posts may come from worker threads; the headless queue is run on the thread that tests.
std::mutex& PostedLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

// Splits at every '|' first, then reads the fields in pairs. "A|*.a;*.b||" gives the fields "A",
// "*.a;*.b", "" and "": the first pair becomes a filter, the empty third field ends the list.
std::vector<FileFilter> ParseFilterText(std::string_view text) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t bar = text.find('|', start);
    const size_t end = bar == std::string_view::npos ? text.size() : bar;
    fields.push_back(text.substr(start, end - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  std::vector<FileFilter> filters;
  for (size_t i = 0; i + 1 < fields.size(); i += 2) {
    if (fields[i].empty()) break;
    FileFilter filter{std::string(fields[i]), {}};
    std::string_view patterns = fields[i + 1];
    size_t from = 0;
    while (from <= patterns.size()) {
      const size_t semi = patterns.find(';', from);
      const size_t end = semi == std::string_view::npos ? patterns.size() : semi;
      if (end > from) filter.patterns.emplace_back(patterns.substr(from, end - from));
      if (semi == std::string_view::npos) break;
      from = semi + 1;
    }
    // An entry whose pattern field is empty or only semicolons is skipped, but the entries after
    // it are still read.
    if (!filter.patterns.empty()) filters.push_back(std::move(filter));
  }
  return filters;
}

Services& GetServices() {
  Services* installed = InstalledServices();
  return installed ? *installed : GetHeadlessServices();
}

void SetServices(Services* services) { InstalledServices() = services; }

HeadlessServices& GetHeadlessServices() {
  static HeadlessServices headless;
  return headless;
}

int HeadlessServices::MessageBox(const std::string& text, const std::string& caption,
                                 uint32_t type) {
  // The low four bits select the buttons, so icon flags do not disturb the default answer: 0x43
  // masks to 0x3, MB_YESNOCANCEL, and gives IDYES.
  const uint32_t buttons = type & 0xF;
  int answer = buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDYES : IDOK;
  if (!answers_.empty()) {
    answer = answers_.front();
    answers_.erase(answers_.begin());
  }
  if (boxes_.size() == kKeptMessageBoxes) boxes_.erase(boxes_.begin());
  boxes_.push_back(MessageBoxRecord{text, caption, type, answer});
  return answer;
}

std::optional<std::string> HeadlessServices::ChooseFile(const FileDialogRequest& request) {
  // Recorded before an answer is looked for, so cancelled dialogs appear in the record too.
  dialogs_.push_back(request);
  if (choices_.empty()) return std::nullopt;
  std::optional<std::string> choice = std::move(choices_.front());
  choices_.erase(choices_.begin());
  return choice;
}

void HeadlessServices::PostToUiThread(std::function<void()> task) {
  std::lock_guard<std::mutex> hold(PostedLock());
  posted_.push_back(std::move(task));
}

void HeadlessServices::ScriptMessageBoxAnswers(std::vector<int> answers) {
  answers_ = std::move(answers);
}

void HeadlessServices::ScriptFileChoices(std::vector<std::optional<std::string>> choices) {
  choices_ = std::move(choices);
}

size_t HeadlessServices::RunPostedTasks() {
  size_t ran = 0;
  for (;;) {
    std::vector<std::function<void()>> tasks;
    {
      // The lock covers only the swap. A task may call PostToUiThread, which takes the same
      // non-recursive mutex, so running tasks under it would deadlock. Newly posted tasks land in
      // the emptied queue and run in the next round; a task that always reposts itself keeps this
      // loop going.
      std::lock_guard<std::mutex> hold(PostedLock());
      tasks.swap(posted_);
    }
    if (tasks.empty()) return ran;
    for (std::function<void()>& task : tasks) {
      task();
      ++ran;
    }
  }
}

void HeadlessServices::Reset() {
  answers_.clear();
  choices_.clear();
  boxes_.clear();
  dialogs_.clear();
  std::lock_guard<std::mutex> hold(PostedLock());
  posted_.clear();
}

}  // namespace plat::toolui
