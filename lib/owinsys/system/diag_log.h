// The diagnostic log "H07ERROR_Ex.TXT": an opt-in second log that is written only where
// the file already exists in the user folder (documents\BelduOrva\HAZU07ZV_EN). Lines are
// appended as given, with no line end added.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>

class DiagLog {
 public:
  static constexpr size_t kChars = 1024;

  // The program's log; the first call tries to open it.
  static DiagLog& Instance();

  DiagLog() = default;
  virtual ~DiagLog();
  DiagLog(const DiagLog&) = delete;
  DiagLog& operator=(const DiagLog&) = delete;

  // Tries once: opens (and empties) the file when it exists; otherwise the log stays
  // closed for good.
  void Open();
  // Opens path the same way (the file must exist).
  void OpenPath(const std::string& path);
  bool IsOpen() const { return file_ != nullptr; }
  // Formats into 1,024 characters (a longer result is cut) and appends the text.
  int32_t VPrintf(const char* format, va_list args);
  int32_t VPrintfW(const wchar_t* format, va_list args);

 private:
  // Writes the text to the open file at once; its length.
  int32_t Append(const char* text);

  std::FILE* file_ = nullptr;
  bool openTried_ = false;
};

inline DiagLog* DiagLogInstance() { return &DiagLog::Instance(); }
int32_t DiagLogPrintf(DiagLog* log, const char* format, ...) __attribute__((format(printf, 2, 3)));
int32_t DiagLogPrintfW(DiagLog* log, const wchar_t* format, ...);
// Writes the system's text for an error code; 0 when there is none.
int32_t DiagLogSystemError(DiagLog* log, uint32_t code);

// The system's text for an error code into a caller buffer; false when there is none.
bool FormatSystemMessage(char* buffer, size_t size, uint32_t code);
// The same into a string; empty when there is none.
void GetSystemMessageText(uint32_t code, std::string& text);
