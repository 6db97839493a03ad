// The shell: single-instance locks (a named mutex that lives as long as the process holds
// it, also across processes), starting the other programs, opening documents, and the
// program's version record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat::shell {

// A lock held for the life of the object (or until Release). A second holder of the same
// name, in this or another process, is refused while the first holds it.
class InstanceLock {
 public:
  InstanceLock() = default;
  ~InstanceLock() { Release(); }
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  enum class Result { Acquired, AlreadyHeld, Failed };
  // Takes the lock of the name: flock on the file GetLockFilePath gives, made with mode 0600.
  // A link there, or a file of another user's, is refused (Failed, EPERM or ELOOP).
  Result Acquire(const std::string& name);
  void Release();
  bool Held() const { return fd_ >= 0; }
  // The lock file of the last Acquire, and the system error (errno) of its failure (0 after
  // success or AlreadyHeld).
  const std::string& FilePath() const { return path_; }
  int Error() const { return error_; }

 private:
  int fd_ = -1;
  std::string path_;
  int error_ = 0;
};

// Whether anybody (this process or another) holds the lock of the name: a non-blocking
// shared flock on its lock file, released at once. A missing lock file is a free lock; the
// file is never made here.
bool IsLockHeld(const std::string& name);

// The folder of the lock files: $XDG_RUNTIME_DIR when it names a writable folder of this
// user's, else the folder of the user's settings file (platform/registry, mode 0700, made by
// the first lock): never a folder another user could put a file in. SetLockFolder overrides it
// (tests; an empty text restores the default).
std::string GetLockFolder();
void SetLockFolder(const std::string& folder);
// What is wrong with a $XDG_RUNTIME_DIR that is set but does not serve (not a folder, not
// this user's, not writable), in one line naming it; empty when it serves, is unset, or the
// lock folder is overridden.
std::string DescribeRuntimeFolderFault();
// The lock file of a name: "<lock folder>/<name>.lock", names with '\\' or '/' using '_'.
std::string GetLockFilePath(const std::string& name);

// Starts a program with arguments, without waiting; the child's process id, or -1.
int Spawn(const std::string& program, const std::vector<std::string>& arguments);
// Waits for a child started by Spawn; its exit code, or -1.
int WaitForExit(int pid);
// Opens a document or a web address with the desktop's handler (xdg-open); false when the
// handler could not be started.
bool OpenDocument(const std::string& target);

// The program's version record: four 16-bit parts, most significant first.
struct VersionRecord {
  uint16_t part[4] = {0, 0, 0, 0};
};
// Parses "a.b.c[.d]"; false for anything else.
bool ParseVersion(const std::string& text, VersionRecord* record);
// The record of this program, set once at start-up from its build version.
void SetProgramVersion(const std::string& fileName, const VersionRecord& record);
// The version record of a program file by name (compared without case); only this program
// carries one, so other names give false.
bool GetFileVersion(const std::string& fileName, VersionRecord* record);

}  // namespace plat::shell
