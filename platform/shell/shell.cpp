// The shell over POSIX: flock lock files, posix_spawn and xdg-open.
#include "platform/shell/shell.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <strings.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/registry/registry.h"

extern char** environ;

namespace plat::shell {
namespace {

std::string& LockFolderOverride() {
  static std::string folder;
  return folder;
}

struct OwnVersion {
  std::string name;
  VersionRecord record;
  bool set = false;
};

OwnVersion& Own() {
  static OwnVersion own;
  return own;
}

// What is wrong with $XDG_RUNTIME_DIR for the locks: empty when it is unset or names a folder
// of this user's that the user may write (a folder of this user alone).
std::string RuntimeFolderFault(const char* runtime) {
  if (runtime == nullptr || *runtime == '\0') return {};
  const std::string named = "XDG_RUNTIME_DIR (" + std::string(runtime) + ")";
  struct stat folder {};
  if (stat(runtime, &folder) != 0) return named + " cannot be used: " + std::strerror(errno);
  if (!S_ISDIR(folder.st_mode)) return named + " is not a folder";
  if (folder.st_uid != geteuid()) return named + " is not this user's folder";
  if (access(runtime, W_OK | X_OK) != 0)
    return named + " cannot be written: " + std::strerror(errno);
  return {};
}

const char* ShellRuntimeFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return runtime && *runtime && RuntimeFolderFault(runtime).empty() ? runtime : nullptr;
}

// The folder of the user's settings file: private to the user (mode 0700), so that no other
// user can put a lock there.
std::string SettingsFolder() {
  const std::string store = plat::registry::GetStorePath(plat::registry::Root::CurrentUser);
  const size_t slash = store.rfind('/');
  return slash == std::string::npos || slash == 0 ? std::string("/") : store.substr(0, slash);
}

// Makes the folder and its parents (mode 0700) when missing.
void MakePrivateFolders(const std::string& folder) {
  for (size_t pos = 1; pos <= folder.size(); ++pos) {
    if (pos != folder.size() && folder[pos] != '/') continue;
    mkdir(folder.substr(0, pos).c_str(), 0700);
  }
}

}  // namespace

std::string GetLockFolder() {
  if (!LockFolderOverride().empty()) return LockFolderOverride();
  if (const char* runtime = ShellRuntimeFolder()) return runtime;
  return SettingsFolder();
}

void SetLockFolder(const std::string& folder) { LockFolderOverride() = folder; }

std::string DescribeRuntimeFolderFault() {
  if (!LockFolderOverride().empty()) return {};
  return RuntimeFolderFault(std::getenv("XDG_RUNTIME_DIR"));
}

std::string GetLockFilePath(const std::string& name) {
  std::string file = name;
  for (char& c : file)
    if (c == '\\' || c == '/') c = '_';
  std::string path = GetLockFolder();
  path += '/';
  path += file;
  path += ".lock";
  return path;
}

InstanceLock::Result InstanceLock::Acquire(const std::string& name) {
  Release();
  path_.clear();
  error_ = 0;
  if (name.empty()) {
    error_ = EINVAL;
    return Result::Failed;
  }
  path_ = GetLockFilePath(name);
  // The settings folder serves when there is no runtime folder; a first start makes it.
  if (LockFolderOverride().empty() && !ShellRuntimeFolder()) MakePrivateFolders(GetLockFolder());
  // Never through a link, and only a file of this user's: whatever the folder, nobody else's
  // file is taken for the lock.
  int fd = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    error_ = errno;
    return Result::Failed;
  }
  struct stat file {};
  if (fstat(fd, &file) != 0 || file.st_uid != geteuid() || !S_ISREG(file.st_mode)) {
    close(fd);
    error_ = EPERM;
    return Result::Failed;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    close(fd);
    if (err == EWOULDBLOCK) return Result::AlreadyHeld;
    error_ = err;
    return Result::Failed;
  }
  fd_ = fd;
  return Result::Acquired;
}

void InstanceLock::Release() {
  if (fd_ >= 0) {
    flock(fd_, LOCK_UN);
    close(fd_);
    fd_ = -1;
  }
}

bool IsLockHeld(const std::string& name) {
  if (name.empty()) return false;
  const int fd = open(GetLockFilePath(name).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  // A holder's exclusive lock refuses the shared one; a free file grants it, and it is let
  // go at once so that a program starting now is not refused by the look.
  const bool held = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(fd);
  return held;
}

int Spawn(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return static_cast<int>(pid);
}

int WaitForExit(int pid) {
  if (pid <= 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool OpenDocument(const std::string& target) {
  if (target.empty()) return false;
  return Spawn("xdg-open", {target}) > 0;
}

bool ParseVersion(const std::string& text, VersionRecord* record) {
  VersionRecord r;
  size_t part = 0, i = 0;
  while (part < 4) {
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
    uint32_t value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      value = value * 10 + static_cast<uint32_t>(text[i] - '0');
      if (value > 0xFFFF) return false;
      ++i;
    }
    r.part[part++] = static_cast<uint16_t>(value);
    if (i == text.size()) break;
    if (text[i] != '.') return false;
    ++i;
  }
  if (i != text.size() || part < 3) return false;
  if (record) *record = r;
  return true;
}

void SetProgramVersion(const std::string& fileName, const VersionRecord& record) {
  Own() = OwnVersion{fileName, record, true};
}

bool GetFileVersion(const std::string& fileName, VersionRecord* record) {
  const OwnVersion& own = Own();
  if (!own.set || strcasecmp(own.name.c_str(), fileName.c_str()) != 0) return false;
  if (record) *record = own.record;
  return true;
}

}  // namespace plat::shell
