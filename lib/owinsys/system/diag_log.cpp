// The diagnostic log and the system's error texts.
#include "lib/owinsys/system/diag_log.h"

#include <array>
#include <cstring>
#include <cwchar>

#include "lib/owinsys/text/cp1252.h"
#include "platform/fs/drives.h"
#include "platform/fs/known_folders.h"

namespace {

constexpr const char* kLogFolders[] = {"BelduOrva", "HAZU07ZV_EN"};
constexpr const char* kLogName = "H07ERROR_Ex.TXT";

struct SystemMessage {
  uint32_t code;
  const char* text;
};

// Texts for the error codes the program's file and thread calls report.
constexpr std::array<SystemMessage, 12> kSystemMessages = {{
    {0, "The operation completed successfully.\r\n"},
    {2, "The file was not found.\r\n"},
    {3, "The path was not found.\r\n"},
    {5, "Access is denied.\r\n"},
    {6, "The handle is not valid.\r\n"},
    {8, "There is not enough memory for this operation.\r\n"},
    {32, "The file is in use by another process.\r\n"},
    {80, "The file already exists.\r\n"},
    {87, "A parameter is not valid.\r\n"},
    {112, "There is not enough space on the disk.\r\n"},
    {123, "The file name or folder name is not valid.\r\n"},
    {183, "The file cannot be created because it already exists.\r\n"},
}};

}  // namespace

DiagLog& DiagLog::Instance() {
  static DiagLog log;
  // Runs on every call and relies on openTried_ to return at once after the first attempt.
  log.Open();
  return log;
}

DiagLog::~DiagLog() {
  if (file_ != nullptr) std::fclose(file_);
}

void DiagLog::Open() {
  if (openTried_) return;
  std::string documents;
  if (plat::fs::GetDocumentsFolder(&documents) != plat::fs::SysError::Success) {
    openTried_ = true;
    return;
  }
  std::string path = documents;
  for (const char* folder : kLogFolders) {
    // Adds a separator only where one is missing, so a documents folder given as a drive root does
    // not get two.
    if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
    path += folder;
  }
  path += '\\';
  path += kLogName;
  // MAX_PATH includes the terminating null, so a path of exactly that length is already too long.
  if (path.size() >= plat::fs::MAX_PATH) {
    openTried_ = true;
    return;
  }
  // openTried_ is still false here on purpose: OpenPath returns without opening anything once it
  // is set.
  OpenPath(path);
}

void DiagLog::OpenPath(const std::string& path) {
  if (openTried_) return;
  openTried_ = true;
  if (file_ != nullptr) return;
  std::string native;
  if (plat::fs::ToNativePath(path, &native) != plat::fs::SysError::Success) return;
  // Probing with "rb" comes first because "wb" would create a missing file.
  std::FILE* probe = std::fopen(native.c_str(), "rb");
  if (probe == nullptr) return;  // the log exists only where the file was put in place
  std::fclose(probe);
  file_ = std::fopen(native.c_str(), "wb");
}

int32_t DiagLog::VPrintf(const char* format, va_list args) {
  if (file_ == nullptr || format == nullptr) return 0;
  char text[kChars] = {};
  // A longer result is cut to 1,023 characters plus the terminator; the count returned to the
  // caller is that of the cut text.
  std::vsnprintf(text, sizeof text, format, args);
  return Append(text);
}

int32_t DiagLog::VPrintfW(const wchar_t* format, va_list args) {
  if (file_ == nullptr || format == nullptr) return 0;
  wchar_t text[kChars] = {};
  std::vswprintf(text, kChars, format, args);
  // vswprintf reports an overlong result as an error, not as a length, so the terminator is set by
  // hand before the conversion reads the array.
  text[kChars - 1] = L'\0';
  return Append(FromWide1252(text));
}

// Needs an open file_; both callers check it first.
int32_t DiagLog::Append(const char* text) {
  size_t n = std::strlen(text);
  std::fwrite(text, 1, n, file_);
  // Flushing each text hands it to the system at once, so it is not left in the stream's buffer if
  // the program ends abruptly.
  std::fflush(file_);
  return int32_t(n);
}

int32_t DiagLogPrintf(DiagLog* log, const char* format, ...) {
  if (log == nullptr) return 0;
  va_list args;
  va_start(args, format);
  int32_t n = log->VPrintf(format, args);
  va_end(args);
  return n;
}

int32_t DiagLogPrintfW(DiagLog* log, const wchar_t* format, ...) {
  if (log == nullptr) return 0;
  va_list args;
  va_start(args, format);
  int32_t n = log->VPrintfW(format, args);
  va_end(args);
  return n;
}

bool FormatSystemMessage(char* buffer, size_t size, uint32_t code) {
  if (buffer == nullptr || size == 0) return false;
  for (const SystemMessage& m : kSystemMessages) {
    if (m.code == code) {
      // A small buffer gets a cut but terminated text, and the result is still true.
      std::snprintf(buffer, size, "%s", m.text);
      return true;
    }
  }
  // An unknown code leaves an empty string, so the buffer is readable on either result.
  buffer[0] = '\0';
  return false;
}

void GetSystemMessageText(uint32_t code, std::string& text) {
  char buffer[DiagLog::kChars];
  text = FormatSystemMessage(buffer, sizeof buffer, code) ? buffer : "";
}

int32_t DiagLogSystemError(DiagLog* log, uint32_t code) {
  char buffer[DiagLog::kChars];
  if (log == nullptr || !FormatSystemMessage(buffer, sizeof buffer, code)) return 0;
  // The text goes through "%s" so that a percent sign in it would not be taken as a format. Code 5
  // writes "Access is denied." with the line end from the table.
  return DiagLogPrintf(log, "%s", buffer);
}
