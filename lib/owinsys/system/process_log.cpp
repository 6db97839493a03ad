// The process log.
#include "lib/owinsys/system/process_log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "lib/owinsys/file/file_object.h"
#include "lib/owinsys/system/path_routines.h"
#include "platform/text/code_page.h"

namespace {

// Collects log lines in a pending list and passes them to a file when one is open. Write, Printf
// and PrintfW all end in Append, which queues the line under the lock and lets FlushLocked empty
// the queue. Failures come back from there as a notice text, and each public method hands it to
// Tell only after its own lock scope has ended. Without a file the queue grows up to the threshold
// and is then discarded.
constexpr uint32_t kCreateReadWrite = 0x1023;  // created or emptied, read and write
constexpr uint32_t kExistingReadWrite = 0x23;  // existing file, kept, read and write
constexpr char kEndMarker[] = "\r\nlog end.";  // 10 bytes, no line break after it
constexpr char kOpenFailed[] = "%sファイルの作成に失敗しました";

// Holds the critical section for the length of a scope, so early returns release it too.
class Hold {
 public:
  explicit Hold(plat::os::CriticalSection& cs) : cs_(cs) { cs_.Enter(); }
  ~Hold() { cs_.Leave(); }
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;

 private:
  plat::os::CriticalSection& cs_;
};

}  // namespace

CProcessLog& CProcessLog::Instance() {
  // Built at first use and destroyed at program exit, where the destructor closes the file with
  // its end marker.
  static CProcessLog log;
  return log;
}

CProcessLog::CProcessLog() = default;

CProcessLog::~CProcessLog() { Close(); }

void CProcessLog::SetNoticeHandler(NoticeHandler handler) {
  Hold hold(lock_);
  notice_ = handler;
}

void CProcessLog::Tell(const std::string& notice) {
  NoticeHandler handler = nullptr;
  {
    Hold hold(lock_);
    if (notice.empty() || told_) return;
    // Set even when no handler is installed, so a handler registered later hears nothing until
    // Open clears the flag.
    told_ = true;
    handler = notice_;
  }
  // Called outside the lock from a copy taken under it, so the handler can itself write to the
  // log.
  if (handler != nullptr) handler(notice);
}

void CProcessLog::Open(const std::string& path) {
  std::string notice;
  {
    Hold hold(lock_);
    // Switching files this way writes no end marker; Close is what adds it.
    if (file_ && file_->IsOpen()) file_->Close();
    path_ = path;
    told_ = false;
    file_ = std::make_unique<CFileObject>();
    if (file_->Open(path, kCreateReadWrite) || file_->Open(path, kExistingReadWrite)) {
      // The lines kept until the file opened go to it now.
      notice = FlushLocked(false);
    } else {
      file_.reset();
      char line[kPrintfChars];
      std::snprintf(line, sizeof line, kOpenFailed, path.c_str());
      // Queued directly, not through Append, so the failure is recorded even while the threshold
      // is 0.
      pending_.emplace_back(line);
      notice = "the log file " + PathForLog(path) + " cannot be opened for writing; the game " +
               "runs without a log";
    }
  }
  Tell(notice);
}

void CProcessLog::Append(std::string line) {
  std::string notice;
  {
    Hold hold(lock_);
    if (threshold_ == 0) return;
    // Queued even when a file is open, because FlushLocked writes only from this list. Without a
    // file, the line that brings the count to the threshold is discarded with the others.
    pending_.push_back(std::move(line));
    // With a file open each line goes to it at once (a killed process loses none of them);
    // before, the lines wait for it, up to the threshold.
    if (file_ && file_->IsOpen())
      notice = FlushLocked(false);
    else if (pending_.size() >= size_t(threshold_))
      notice = FlushLocked(true);
  }
  Tell(notice);
}

void CProcessLog::Write(const char* text) {
  // The null test comes first because Append takes a std::string, which cannot be built from a
  // null pointer.
  if (text != nullptr) Append(text);
}

void CProcessLog::Printf(const char* format, ...) {
  if (format == nullptr) return;
  char line[kPrintfChars];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  Append(line);
}

void CProcessLog::PrintfW(const wchar_t* format, ...) {
  if (format == nullptr) return;
  // Zeroed so that the buffer has defined contents if formatting fails before writing anything.
  wchar_t wide[kPrintfWideChars] = {};
  va_list args;
  va_start(args, format);
  int n = std::vswprintf(wide, kPrintfWideChars, format, args);
  va_end(args);
  // vswprintf fails on overflow; the buffer then holds the cut text.
  wide[kPrintfWideChars - 1] = L'\0';
  if (n < 0 && wide[0] == L'\0') return;
  // The log is UTF-8 throughout, wide text included.
  std::u16string utf16;
  for (const wchar_t* c = wide; *c; ++c) {
    const auto code = static_cast<char32_t>(*c);
    // Where wchar_t holds a full code point, those above 0xFFFF need a surrogate pair: 0x1F600
    // less 0x10000 is 0xF600, giving 0xD83D and 0xDE00.
    if (code >= 0x10000 && code <= 0x10FFFF) {
      utf16 += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
      utf16 += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      utf16 += code <= 0xFFFF ? static_cast<char16_t>(code) : u'\uFFFD';
    }
  }
  Append(plat::text::Utf16ToUtf8(utf16));
}

void CProcessLog::Flush() {
  std::string notice;
  {
    Hold hold(lock_);
    notice = FlushLocked(true);
  }
  Tell(notice);
}

// The caller must hold the lock, and must release it before passing the result to Tell, which
// takes it again.
std::string CProcessLog::FlushLocked(bool toStorage) {
  bool lost = false;
  int error = 0;
  if (file_ && file_->IsOpen() && !pending_.empty()) {
    for (const std::string& line : pending_) {
      // Cleared per line so that an old error is not reported as the cause of this write.
      errno = 0;
      // The write stands before the lost test, so later lines are still tried after a failure,
      // while the first error is the one kept.
      if (file_->Write(line.data(), int32_t(line.size())) != int32_t(line.size()) && !lost) {
        lost = true;
        error = errno;
      }
    }
    if (toStorage) file_->Flush();
  }
  // Also reached without a file, which is what bounds the memory used by waiting lines.
  pending_.clear();
  if (!lost) return {};
  return "the log file " + PathForLog(path_) + " cannot be written (" +
         (error != 0 ? std::strerror(error) : "short write") + "); the game goes on, its log " +
         "lines are lost";
}

void CProcessLog::SetFlushThreshold(int32_t threshold) {
  Hold hold(lock_);
  threshold_ = threshold;
}

void CProcessLog::Close() {
  std::string notice;
  {
    Hold hold(lock_);
    notice = FlushLocked(true);
    if (file_ && file_->IsOpen()) {
      file_->Write(kEndMarker, int32_t(sizeof kEndMarker - 1));
      file_->Close();
    }
    // With no file left, a second Close, such as the destructor's, writes no second marker.
    file_.reset();
  }
  Tell(notice);
}

size_t CProcessLog::PendingCount() {
  Hold hold(lock_);
  return pending_.size();
}
