// The tools' error log.
#include "apps/tool_common/error_log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/fs/known_folders.h"

namespace h07tool {
namespace {

// Keeps one process-wide log pointer, set by the constructor and read by the free functions. A
// caller runs OpenErrorLog first, which tries the file once and stores its handle. LogError then
// formats a line and writes it through that handle, dropping it while none is held; LogSystemError
// goes through LogError.
CH07Error2*& TheLog() {
  static CH07Error2* log = nullptr;
  return log;
}

constexpr size_t kLineBytes = 1024;

}  // namespace

CH07Error2::CH07Error2(ErrorLogKind kind) : kind_(kind) { TheLog() = this; }

CH07Error2::~CH07Error2() {
  if (file_ != plat::fs::INVALID_HANDLE_VALUE) plat::fs::CloseHandle(file_);
  // A log constructed later takes over the pointer, so only the object still registered may clear
  // it.
  if (TheLog() == this) TheLog() = nullptr;
}

CH07Error2* CH07Error2::Instance() { return TheLog(); }

std::string ErrorLogPath(ErrorLogKind kind) {
  std::string personal;
  if (plat::fs::GetDocumentsFolder(&personal) != plat::os::SysError::Success || personal.empty())
    return {};
  // Both suffixes begin with a separator, so a folder ending in one is trimmed to avoid doubling
  // it.
  if (personal.back() == '\\' || personal.back() == '/') personal.pop_back();
  return personal + (kind == ErrorLogKind::PortraitEditor
                         ? "\\BelduOrva\\HAZU07ZV_EN\\GRP\\ERROR.TXT"
                         : "\\BelduOrva\\HAZU07ZV_EN\\H07ERROR_L.txt");
}

CH07Error2* OpenErrorLog() {
  CH07Error2* log = TheLog();
  if (log == nullptr || log->tried_) return log;
  // Set before any attempt, so an unknown folder or a failed open is not retried by later calls.
  log->tried_ = true;
  if (log->IsOpen()) return log;
  const std::string path = ErrorLogPath(log->kind_);
  if (path.empty()) return log;
  using namespace plat::fs;
  if (log->kind_ == ErrorLogKind::Launcher) {
    // The launcher logs only into a file a maintainer made.
    FileHandle probe = INVALID_HANDLE_VALUE;
    if (CreateFile(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                   &probe) != plat::os::SysError::Success)
      return log;
    CloseHandle(probe);
  }
  FileHandle file = INVALID_HANDLE_VALUE;
  if (CreateFile(path, GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                 &file) == plat::os::SysError::Success)
    log->file_ = file;
  return log;
}

void LogError(const char* format, ...) {
  CH07Error2* log = TheLog();
  if (log == nullptr || !log->IsOpen() || format == nullptr) return;
  char line[kLineBytes];
  va_list arguments;
  va_start(arguments, format);
  const int wanted = std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  if (wanted <= 0) return;
  // vsnprintf returns the uncut length: 3,000 wanted characters leave 1,023 in the buffer, so
  // strlen gives the count to write.
  const size_t length = std::strlen(line);
  plat::fs::WriteFile(log->file_, line, static_cast<plat::fs::DWORD>(length), nullptr);
}

void LogSystemError(int errorCode) {
  const char* text = std::strerror(errorCode);
  if (text == nullptr || *text == '\0') return;
  LogError("%s\n", text);
}

}  // namespace h07tool
