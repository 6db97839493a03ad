// Whole-file writes through a temporary file in the target's folder: write, fsync, rename,
// then fsync the folder so that the rename itself is on storage.
#include "platform/fs/atomic_write.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/fs/path_internal.h"

namespace plat::fs {
namespace {

std::atomic<AtomicWriteFault> g_fault{AtomicWriteFault::None};

SysError WriteAll(int fd, const void* data, std::size_t size) {
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return os::SysErrorFromErrno(errno);
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return SysError::Success;
}

void SyncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);  // best effort: some file systems refuse it on folders
  close(fd);
}

}  // namespace

void InjectAtomicWriteFault(AtomicWriteFault fault) { g_fault.store(fault); }

SysError WriteFileAtomic(std::string_view path, const void* data, std::size_t size) {
  if (data == nullptr && size != 0) return SysError::InvalidParameter;
  std::string target;
  SysError err = ToNativePath(path, &target);
  if (err != SysError::Success) return err;
  if (target.back() == '/') return SysError::InvalidName;
  const std::string folder = detail::ParentOf(target);
  const std::string name = target.substr(target.find_last_of('/') + 1);

  std::string temp = folder + "/." + name + ".tmp-XXXXXX";
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return detail::ErrorForPath(errno, temp);

  struct stat existing {};
  fchmod(fd, stat(target.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644);

  const AtomicWriteFault fault = g_fault.exchange(AtomicWriteFault::None);
  err = fault == AtomicWriteFault::WriteFails ? SysError::DiskFull : WriteAll(fd, data, size);
  if (err == SysError::Success && fsync(fd) != 0) err = os::SysErrorFromErrno(errno);
  if (close(fd) != 0 && err == SysError::Success) err = os::SysErrorFromErrno(errno);
  if (err != SysError::Success) {
    unlink(temp.c_str());
    return err;
  }
  if (fault == AtomicWriteFault::BeforeRename) return SysError::OperationAborted;
  if (rename(temp.c_str(), target.c_str()) != 0) {
    err = detail::ErrorForPath(errno, target);
    unlink(temp.c_str());
    return err;
  }
  SyncFolder(folder);
  return SysError::Success;
}

}  // namespace plat::fs
