// The program's reports to its user and the writable-folder check.
#include "game/app/program_report.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "lib/owinsys/system/process_log.h"
#include "platform/fs/temporary_file.h"
#include "platform/win/window.h"

namespace {

constexpr char kProgramName[] = "HAZU07ZV";

}  // namespace

void PrintProgramLine(const std::string& line) {
  std::fprintf(stderr, "%s: %s\n", kProgramName, line.c_str());
  std::fflush(stderr);
}

void ReportProgramFailure(const std::string& line, const std::string& boxText) {
  PrintProgramLine(line);
  CProcessLog::Instance().PrintString(line + "\n");
  plat::win::MessageBox(nullptr, boxText.empty() ? line : boxText, kProgramName,
                        plat::win::MB_ICONERROR);
}

void ReportProgramNotice(const std::string& line) {
  PrintProgramLine(line);
  CProcessLog::Instance().PrintString(line + "\n");
}

bool CheckWritableFolder(const std::string& folder, std::string* error) {
  auto fail = [&](int code) {
    *error = folder + ": " + std::strerror(code);
    return false;
  };
  for (size_t pos = 1; pos <= folder.size(); ++pos) {
    if (pos != folder.size() && folder[pos] != '/') continue;
    const std::string part = folder.substr(0, pos);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return fail(errno);
  }
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) return fail(errno);
  if (!S_ISDIR(info.st_mode)) return fail(ENOTDIR);
  // A temporary of a file that is never written: a fresh random name, so that no probe a
  // stopped process left can make the folder look unwritable; removed at once.
  plat::fs::TemporaryFile probe;
  const int err = probe.Create(folder + "/.hz_write_probe", 0600);
  return err == 0 || fail(err);
}
