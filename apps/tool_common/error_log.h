// The tools' error log: formatted lines in a text file under the user's personal folder. The
// portrait editor logs into "ERROR.TXT" in its portrait folder, emptied by the first line of
// every run; the launcher into "H07ERROR_L.txt" beside the game's user folder, and only when
// that file exists already (a maintainer makes it to ask for a log).
//
// One CH07Error2 exists per program, made before its main code runs and destroyed at its
// end; the free functions act on it (and do nothing without one). Logging never fails its
// caller: a log that cannot be opened stays closed for the run.
#pragma once

#include <string>

#include "platform/fs/file.h"

namespace h07tool {

enum class ErrorLogKind { PortraitEditor, Launcher };

class CH07Error2 {
 public:
  explicit CH07Error2(ErrorLogKind kind);
  virtual ~CH07Error2();
  CH07Error2(const CH07Error2&) = delete;
  CH07Error2& operator=(const CH07Error2&) = delete;

  // The program's log; null before it is made and after it is destroyed.
  static CH07Error2* Instance();

  ErrorLogKind Kind() const { return kind_; }
  bool IsOpen() const { return file_ != plat::fs::INVALID_HANDLE_VALUE; }

 private:
  friend CH07Error2* OpenErrorLog();
  friend void LogError(const char* format, ...);

  ErrorLogKind kind_;
  plat::fs::FileHandle file_ = plat::fs::INVALID_HANDLE_VALUE;
  bool tried_ = false;
};

// The log file of a kind: the personal folder + "\BelduOrva\HAZU07ZV_EN\GRP\ERROR.TXT" or
// + "\BelduOrva\HAZU07ZV_EN\H07ERROR_L.txt"; empty when the personal folder is unknown.
std::string ErrorLogPath(ErrorLogKind kind);

// Opens the log once a run (the first call tries, later calls return at once); no folder is
// made. The program's log object, or null without one.
CH07Error2* OpenErrorLog();

// Formats with printf's conventions into 1,024 bytes (a longer text is cut at 1,023
// characters) and writes the text, exactly as formatted, with one write. Nothing happens
// while the log is closed. Every call site calls OpenErrorLog just before.
[[gnu::format(printf, 1, 2)]] void LogError(const char* format, ...);

// Logs the system's message text for an error number (errno), as one line.
void LogSystemError(int errorCode);

}  // namespace h07tool
