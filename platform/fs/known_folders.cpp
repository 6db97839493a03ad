// Known folders from /proc, the environment and the XDG user-dirs file.
#include "platform/fs/known_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace plat::fs {
namespace {

std::string EnvOrEmpty(const char* name) {
  const char* value = std::getenv(name);
  // An unset variable and an empty one look the same to callers, and a null pointer never reaches
  // std::string.
  return value != nullptr ? value : "";
}

std::string HomeFolder() {
  std::string home = EnvOrEmpty("HOME");
  if (!home.empty()) return home;
  // The strings that entry points to live in this buffer, so pw_dir is copied into the returned
  // string before the buffer goes.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // A user without an entry gives a return of 0 with found null, so both are tested.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
    return found->pw_dir;
  }
  return {};
}

// XDG_DOCUMENTS_DIR from user-dirs.dirs, "$HOME" expanded; empty when absent or disabled.
std::string XdgDocuments(const std::string& home) {
  std::string config = EnvOrEmpty("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored, as the XDG rules require.
  if (config.empty() || config[0] != '/') config = home + "/.config";
  std::ifstream in(config + "/user-dirs.dirs");
  const std::string key = "XDG_DOCUMENTS_DIR=";
  for (std::string line; std::getline(in, line);) {
    // The key must open the line, which skips commented-out settings; the first line that has it
    // decides the result.
    if (line.compare(0, key.size(), key) != 0) continue;
    std::string value = line.substr(key.size());
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') return {};
    value = value.substr(1, value.size() - 2);
    // With home "/home/user", "$HOME/Docs" becomes "/home/user/Docs".
    if (value.compare(0, 5, "$HOME") == 0) value = home + value.substr(5);
    while (value.size() > 1 && value.back() == '/') value.pop_back();
    // Trailing slashes are already gone, so "$HOME/" equals home here too.
    if (value.empty() || value[0] != '/' || value == home) return {};  // "$HOME" alone disables it
    return value;
  }
  return {};
}

SysError WindowsForm(const std::string& linuxPath, std::string* path) {
  std::string windows = ToWindowsPath(linuxPath);
  // An empty result means there is no Windows form; *path is then left untouched.
  if (windows.empty()) return SysError::PathNotFound;
  *path = std::move(windows);
  return SysError::Success;
}

}  // namespace

SysError GetModuleFileName(std::string* path) {
  char buffer[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return SysError::FileNotFound;
  // readlink adds no terminating zero, so the length comes from n.
  return WindowsForm(std::string(buffer, static_cast<std::size_t>(n)), path);
}

// Cuts after the last separator: "C:\app\tool.exe" gives "C:\app\".
SysError GetProgramFolder(std::string* path) {
  std::string module;
  const SysError err = GetModuleFileName(&module);
  if (err != SysError::Success) return err;
  *path = module.substr(0, module.find_last_of('\\') + 1);
  return SysError::Success;
}

SysError GetDocumentsFolder(std::string* path) {
  const std::string home = HomeFolder();
  if (home.empty() || home[0] != '/') return SysError::PathNotFound;
  std::string documents = XdgDocuments(home);
  // A home of "/" is dropped to avoid "//Documents".
  if (documents.empty()) documents = (home == "/" ? "" : home) + "/Documents";
  return WindowsForm(documents, path);
}

SysError GetTempPath(std::string* path) {
  std::string temp = EnvOrEmpty("TMPDIR");
  // A relative TMPDIR would depend on the current folder, so it is replaced.
  if (temp.empty() || temp[0] != '/') temp = "/tmp";
  const SysError err = WindowsForm(temp, path);
  // WindowsForm never succeeds with an empty path, so back() is valid here.
  if (err == SysError::Success && path->back() != '\\') *path += '\\';
  return err;
}

}  // namespace plat::fs
