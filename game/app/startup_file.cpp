// The start-up file.
#include "game/app/startup_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "game/app/program_report.h"
#include "game/save/save_header.h"
#include "game/save/scenario_header.h"
#include "game/save/system_config.h"
#include "lib/owinsys/system/process_log.h"
#include "platform/fs/drives.h"

namespace {

// The version text lies after the data version; the scenario's field is the longer one.
constexpr std::size_t kVersionOffset = 4;
// Counted from the offset, so the probe reads 4 + 24 = 28 bytes.
constexpr std::size_t kVersionField = 24;

bool HasVersionText(const char* field, const char* text) {
  const std::size_t length = std::strlen(text);
  // The zero after the text makes the match exact: a longer text that merely begins the same way
  // is refused.
  return std::memcmp(field, text, length) == 0 && field[length] == '\0';
}

// A save's version text of any version: the current one's without its two digits, then two
// digits. A later version's save is taken as a save, which its load refuses with its version.
bool IsSaveVersionText(const char* field) {
  // The stem is the magic without its last two characters: a magic of 10 characters has a stem of
  // 8, digits are expected at 8 and 9, and the closing zero at 10.
  const std::size_t stem = std::strlen(CSaveHeader::kMagic) - 2;
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  return std::memcmp(field, CSaveHeader::kMagic, stem) == 0 && digit(field[stem]) &&
         digit(field[stem + 1]) && field[stem + 2] == '\0';
}

// Why the file cannot be read: missing, a folder, or the system's reason.
std::string DescribeUnreadable(const std::string& nativePath) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(nativePath, error);
  // The file type is looked at before the error code, because a missing file may set both and
  // should get the plainer wording.
  if (status.type() == std::filesystem::file_type::not_found) return "no such file";
  if (status.type() == std::filesystem::file_type::directory) return "it is a folder";
  if (error) return error.message();
  std::ifstream in(nativePath, std::ios::binary);
  // The open is tried only for its outcome; errno is read straight after it, before another call
  // can change it.
  return in ? "it is not a plain file" : std::strerror(errno);
}

}  // namespace

StartupFileKind ProbeStartupFile(const std::string& nativePath) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(nativePath, error)) return StartupFileKind::kUnreadable;
  std::ifstream in(nativePath, std::ios::binary);
  if (!in) return StartupFileKind::kUnreadable;
  // Zero-filled and one byte longer than what is read, so a short file or a full field still ends
  // in a zero.
  char header[kVersionOffset + kVersionField + 1] = {};
  in.read(header, kVersionOffset + kVersionField);
  // Only a real read error counts. A file under 28 bytes sets the end and fail bits but not bad,
  // so it goes on to the comparisons and usually ends as kUnknown.
  if (in.bad()) return StartupFileKind::kUnreadable;
  const char* version = header + kVersionOffset;
  if (HasVersionText(version, CScenarioHeader::kMagic)) return StartupFileKind::kScenario;
  if (IsSaveVersionText(version)) return StartupFileKind::kSave;
  return StartupFileKind::kUnknown;
}

void ApplyStartupFile(const std::string& path) {
  if (path.empty()) return;
  std::string native = path;
  // Only a path with a drive letter, such as "C:...", is translated; others are taken as native
  // already. A failed translation falls back to the path as given.
  if (path.size() >= 2 && path[1] == ':' &&
      plat::fs::ToNativePath(path, &native) != plat::fs::SysError::Success)
    native = path;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(native, error);
  // A relative path is fixed against the current folder now, so a later change of folder does not
  // matter. Normalizing works on the text alone: "/a/b/../c" becomes "/a/c".
  if (!error) native = absolute.lexically_normal().string();
  CProcessLog& log = CProcessLog::Instance();
  CSystemConfig& config = CSystemConfig::GetInstance();
  switch (ProbeStartupFile(native)) {
    case StartupFileKind::kScenario:
      // The configuration keeps the Windows form while the log shows the native one. A path set
      // here is what makes RunTitleDialog skip the title.
      config.SetStartupScenarioPath(plat::fs::ToWindowsPath(native));
      log.PrintString("start-up scenario: " + native + "\n");
      return;
    case StartupFileKind::kSave:
      config.SetStartupSavePath(plat::fs::ToWindowsPath(native));
      log.PrintString("start-up save: " + native + "\n");
      return;
    case StartupFileKind::kUnknown:
      // Neither start-up path is set in this case or the next, so the program starts as if no file
      // had been named.
      ReportProgramNotice("the start-up file " + native +
                          " is neither a scenario nor a save; it is ignored");
      return;
    case StartupFileKind::kUnreadable:
      ReportProgramNotice("the start-up file " + native + " cannot be read (" +
                          DescribeUnreadable(native) + "); it is ignored");
      return;
  }
}
