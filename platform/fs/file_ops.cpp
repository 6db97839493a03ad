// Path operations on POSIX calls. A move that must not replace uses renameat2's no-replace
// flag, so checking for the target and renaming are one step.
#include "platform/fs/file_ops.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/fs/file.h"
#include "platform/fs/path_internal.h"

namespace plat::fs {
namespace {

// A native path for an operation; the error when the Windows form cannot be resolved.
struct Native {
  SysError error;
  std::string path;
};

// Bundles the outcome of ToNativePath in one value. The path is usable only when error is Success,
// so every caller tests error before touching it.
Native Resolve(std::string_view path) {
  Native n{SysError::Success, {}};
  n.error = ToNativePath(path, &n.path);
  return n;
}

// Device and inode are compared together, since an inode number is unique only within one file
// system. A name that does not exist makes the result false, the usual case for a move to a fresh
// name.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  return lstat(a.c_str(), &sa) == 0 && lstat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// The target as written in its last component, for a rename that only changes letter case.
std::string LiteralTarget(const std::string& resolved, std::string_view written) {
  const std::size_t cut = written.find_last_of("\\/");
  const std::string_view last = cut == std::string_view::npos ? written : written.substr(cut + 1);
  // The folder stays as resolved and only the last component is taken as written:
  // "/data/report.txt" with "C:\data\Report.TXT" gives "/data/Report.TXT".
  return detail::ParentOf(resolved) + "/" + std::string(last);
}

SysError RenameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
    return SysError::Success;
  // EINVAL or ENOSYS can mean that the flag or the call is not supported, so only these two go on
  // to the hard link; any other errno is the final answer.
  if (errno != EINVAL && errno != ENOSYS) {
    return errno == EEXIST ? SysError::AlreadyExists : detail::ErrorForPath(errno, from);
  }
  // A file system without the no-replace flag: a hard link refuses an existing target.
  if (link(from.c_str(), to.c_str()) == 0) {
    // The old name goes only once the new one exists, so the file is never without a name.
    unlink(from.c_str());
    return SysError::Success;
  }
  // Linux refuses hard links to folders, so a folder that reaches the fallback ends here with an
  // error.
  return errno == EEXIST ? SysError::AlreadyExists : detail::ErrorForPath(errno, from);
}

}  // namespace

SysError DeleteFile(std::string_view path) {
  const Native n = Resolve(path);
  if (n.error != SysError::Success) return n.error;
  // unlink removes the name, not the data: a process that has the file open can go on using it
  // until it closes it.
  if (unlink(n.path.c_str()) != 0) return detail::ErrorForPath(errno, n.path);
  return SysError::Success;
}

SysError MoveFile(std::string_view from, std::string_view to) { return MoveFileEx(from, to, 0); }

SysError MoveFileEx(std::string_view from, std::string_view to, DWORD flags) {
  const Native source = Resolve(from);
  if (source.error != SysError::Success) return source.error;
  Native target = Resolve(to);
  if (target.error != SysError::Success) return target.error;
  struct stat st {};
  // A missing source must be reported here, because SameFile would only answer false for it.
  if (lstat(source.path.c_str(), &st) != 0) return detail::ErrorForPath(errno, source.path);
  // This has to come before the no-replace branch: there a rename from "a.txt" to "A.TXT" would
  // meet its own file as an existing target and fail with AlreadyExists.
  if (SameFile(source.path, target.path)) {
    // The target resolved to the source itself: only the letter case changes.
    target.path = LiteralTarget(target.path, to);
    if (target.path == source.path) return SysError::Success;
    if (rename(source.path.c_str(), target.path.c_str()) != 0)
      return detail::ErrorForPath(errno, source.path);
    return SysError::Success;
  }
  if ((flags & MOVEFILE_REPLACE_EXISTING) == 0) return RenameNoReplace(source.path, target.path);
  // rename swaps the target in one step, so others see the old file or the new one. It works
  // within one file system; a move to another returns the mapped error and copies nothing.
  if (rename(source.path.c_str(), target.path.c_str()) != 0)
    return detail::ErrorForPath(errno, target.path);
  return SysError::Success;
}

SysError CopyFile(std::string_view from, std::string_view to, bool failIfExists) {
  FileHandle in = INVALID_HANDLE_VALUE;
  // The source is opened first, so that a missing source neither creates nor empties the target.
  SysError err =
      CreateFile(from, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, &in);
  if (err != SysError::Success) return err;
  FileHandle out = INVALID_HANDLE_VALUE;
  err = CreateFile(to, GENERIC_WRITE, 0, failIfExists ? CREATE_NEW : CREATE_ALWAYS,
                   FILE_ATTRIBUTE_NORMAL, &out);
  if (err != SysError::Success) {
    // From here on two descriptors are in play, and each way out has to close what is open.
    CloseHandle(in);
    return err;
  }
  std::vector<char> buffer(1 << 16);
  for (;;) {
    // A FileHandle is a plain descriptor, so read takes it directly; these reads stay out of
    // NativeReadCount. A short read is fine, as only the n bytes received are written.
    const ssize_t n = read(in, buffer.data(), buffer.size());
    // A signal interrupted the call before any data arrived, so the same read is repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      err = os::SysErrorFromErrno(errno);
      break;
    }
    if (n == 0) break;
    DWORD written = 0;
    err = WriteFile(out, buffer.data(), static_cast<DWORD>(n), &written);
    if (err != SysError::Success) break;
  }
  // The times are set after the last write, because each write would renew the last write time of
  // the target.
  if (err == SysError::Success) {
    FILETIME access;
    FILETIME write;
    err = GetFileTime(in, nullptr, &access, &write);
    if (err == SysError::Success) err = SetFileTime(out, nullptr, &access, &write);
  }
  CloseHandle(in);
  // Closing can still report a failed write, so its result counts, but an earlier error takes
  // precedence.
  const SysError closed = CloseHandle(out);
  return err != SysError::Success ? err : closed;
}

SysError CreateDirectory(std::string_view path) {
  const Native n = Resolve(path);
  if (n.error != SysError::Success) return n.error;
  // The process umask trims these permissions: 0777 under a umask of 022 becomes 0755.
  if (mkdir(n.path.c_str(), 0777) != 0) {
    if (errno == EEXIST) return SysError::AlreadyExists;
    // The new folder itself is expected to be absent, so ENOENT can only concern the path leading
    // to it.
    if (errno == ENOENT) return SysError::PathNotFound;
    return detail::ErrorForPath(errno, n.path);
  }
  return SysError::Success;
}

SysError RemoveDirectory(std::string_view path) {
  const Native n = Resolve(path);
  if (n.error != SysError::Success) return n.error;
  // rmdir takes only an empty folder; the contents have to be deleted beforehand.
  if (rmdir(n.path.c_str()) != 0) {
    if (errno == ENOTDIR) return SysError::Directory;
    return detail::ErrorForPath(errno, n.path);
  }
  return SysError::Success;
}

DWORD GetFileAttributes(std::string_view path) {
  const Native n = Resolve(path);
  struct stat st {};
  // stat follows symbolic links, so a link reports what it leads to, and a dangling one counts as
  // not existing.
  if (n.error != SysError::Success || stat(n.path.c_str(), &st) != 0)
    return INVALID_FILE_ATTRIBUTES;
  DWORD attributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : 0;
  // Read-only means that no write bit is set for owner, group or others: 0444 qualifies, 0644 does
  // not. A folder with mode 0555 yields 0x10 | 0x01 = 0x11.
  if ((st.st_mode & 0222) == 0) attributes |= FILE_ATTRIBUTE_READONLY;
  // FILE_ATTRIBUTE_NORMAL is used alone, only when no other flag applies.
  return attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
}

SysError GetDiskFreeSpaceEx(std::string_view path, std::uint64_t* freeBytesAvailable,
                            std::uint64_t* totalBytes, std::uint64_t* totalFreeBytes) {
  const Native n = Resolve(path);
  if (n.error != SysError::Success) return n.error;
  struct statvfs vfs {};
  if (statvfs(n.path.c_str(), &vfs) != 0) return detail::ErrorForPath(errno, n.path);
  // The block counts are in units of f_frsize; f_bsize stands in when that is zero. With a unit of
  // 4096, 1000 blocks are 4096000 bytes.
  const std::uint64_t unit = vfs.f_frsize != 0 ? vfs.f_frsize : vfs.f_bsize;
  // f_bavail leaves out blocks reserved for privileged users while f_bfree includes them, so this
  // figure can be lower than totalFreeBytes.
  if (freeBytesAvailable != nullptr) *freeBytesAvailable = unit * vfs.f_bavail;
  if (totalBytes != nullptr) *totalBytes = unit * vfs.f_blocks;
  if (totalFreeBytes != nullptr) *totalFreeBytes = unit * vfs.f_bfree;
  return SysError::Success;
}

}  // namespace plat::fs
