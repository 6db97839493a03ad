// The process log "H07ERROR.TXT": lines recorded under one lock and written to the file as
// they come (no line waits in memory for a kill to lose), flushed to storage at Flush and
// Close, ending with "\r\nlog end.". Lines recorded before the file opens wait for it (up to
// 500 of them).
// The log is UTF-8 throughout: callers convert code-page texts (the framework's code page
// 932 messages, game texts) before they write them.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/critical_section.h"

class CFileObject;

class CProcessLog {
 public:
  static constexpr int32_t kDefaultFlushThreshold = 500;
  static constexpr size_t kPrintfChars = 1024;
  static constexpr size_t kPrintfWideChars = 2048;

  static CProcessLog& Instance();

  CProcessLog();
  virtual ~CProcessLog();
  CProcessLog(const CProcessLog&) = delete;
  CProcessLog& operator=(const CProcessLog&) = delete;

  // Who hears that the log has no file or lost lines (the program: stderr). Told once per
  // opened path, never from under the log's lock; null: nobody.
  using NoticeHandler = void (*)(const std::string& line);
  void SetNoticeHandler(NoticeHandler handler);

  // Opens path created or emptied (read and write); failing that, the existing file
  // without truncation; failing both, records "<path>ファイルの作成に失敗しました",
  // tells the notice handler and goes on without a file.
  void Open(const std::string& path);
  // Records one line exactly as given: written to the open file at once; without a file it
  // waits, until the pending count reaches the threshold (then the pending lines are
  // dropped). Nothing is recorded while the threshold is 0.
  void Write(const char* text);
  void PrintString(const std::string& text) { Write(text.c_str()); }
  // Formats into 1,024 characters (a longer result is cut and terminated) and records it.
  void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Formats wide text into 2,048 wide characters, converts it to UTF-8 (the log's one
  // encoding) and records it.
  void PrintfW(const wchar_t* format, ...);
  // Writes every pending line to the file (when one is open) and flushes it to storage; the
  // pending lines are dropped either way.
  void Flush();
  void SetFlushThreshold(int32_t threshold);
  // Flushes, writes "\r\nlog end." and closes the file.
  void Close();

  size_t PendingCount();

 private:
  void Append(std::string line);
  // Writes the pending lines, flushed to storage when asked; the notice to tell (once) when
  // the file took fewer bytes.
  std::string FlushLocked(bool toStorage);
  void Tell(const std::string& notice);

  std::unique_ptr<CFileObject> file_;
  std::vector<std::string> pending_;
  plat::os::CriticalSection lock_;
  int32_t threshold_ = kDefaultFlushThreshold;
  std::string path_;
  bool told_ = false;
  NoticeHandler notice_ = nullptr;
};

// Writes the process log's pending lines to its file.
inline void FlushProcessLog() { CProcessLog::Instance().Flush(); }
