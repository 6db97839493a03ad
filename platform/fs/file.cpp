// Native files on POSIX descriptors.
#include "platform/fs/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <unordered_map>

#include "platform/fs/path_internal.h"

namespace plat::fs {
namespace {

// Offers Windows-style file calls over plain descriptors: a FileHandle is the descriptor itself.
// CreateFile opens the file and stores one statx result, which the first size query and the first
// time query use up instead of asking the kernel again. Calls that may change a file drop the
// stored results of all handles, because two handles can refer to the same file. Reads and writes
// share one loop that hides short transfers and interrupted calls.
std::atomic<std::uint64_t> g_nativeReads{0};

SysError LastError() { return os::SysErrorFromErrno(errno); }

// Repeats a transfer until all bytes moved, the end of the file, or an error.
template <typename Transfer>
SysError TransferAll(Transfer transfer, DWORD bytes, DWORD* moved) {
  // Reaching the end of the file is a success with a smaller count: 100 bytes asked of a file with
  // 60 left gives Success and 60. After an error the count still tells how many bytes moved before
  // it.
  DWORD done = 0;
  while (done < bytes) {
    const ssize_t n = transfer(done, bytes - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (moved != nullptr) *moved = done;
      return LastError();
    }
    if (n == 0) break;
    done += static_cast<DWORD>(n);
  }
  if (moved != nullptr) *moved = done;
  return SysError::Success;
}

FILETIME FromTimestamp(const struct statx_timestamp& t) {
  return os::FileTimeFromUnix(t.tv_sec, t.tv_nsec);
}

// What the statx made at open time told about a handle, handed to the size and time queries
// that usually follow at once so they need no call of their own. Each part serves one query,
// and only until the handle is read or closed; any write, time change or truncating open in the
// process drops every snapshot, since it may have changed one of those files.
struct OpenSnapshot {
  struct statx sx {};
  bool sizeUnread = true;
  bool timesUnread = true;
};

// The count mirrors the map's size so that Drop, DropAll and Take can return without the lock when
// nothing is stored, which keeps long runs of reads and writes cheap. Each change to the map is
// followed by a store to it.
class OpenSnapshots {
 public:
  void Put(FileHandle file, const struct statx& sx) {
    std::lock_guard lock(mutex_);
    // Assignment replaces an entry that is still there under the same descriptor number, and makes
    // both parts unread again.
    snapshots_[file] = OpenSnapshot{sx, true, true};
    count_.store(snapshots_.size(), std::memory_order_relaxed);
  }

  void Drop(FileHandle file) {
    if (count_.load(std::memory_order_relaxed) == 0) return;
    std::lock_guard lock(mutex_);
    snapshots_.erase(file);
    count_.store(snapshots_.size(), std::memory_order_relaxed);
  }

  void DropAll() {
    if (count_.load(std::memory_order_relaxed) == 0) return;
    std::lock_guard lock(mutex_);
    snapshots_.clear();
    count_.store(0, std::memory_order_relaxed);
  }

  // Copies the snapshot into *sx when the part flagged by unread is still unread, marking it read.
  bool Take(FileHandle file, bool OpenSnapshot::*unread, struct statx* sx) {
    if (count_.load(std::memory_order_relaxed) == 0) return false;
    std::lock_guard lock(mutex_);
    auto it = snapshots_.find(file);
    // The size and the times are used up separately: a second size query finds its part read and
    // goes to the kernel, while the times can still be served. The entry is erased once both are
    // read.
    if (it == snapshots_.end() || !(it->second.*unread)) return false;
    it->second.*unread = false;
    *sx = it->second.sx;
    if (!it->second.sizeUnread && !it->second.timesUnread) snapshots_.erase(it);
    count_.store(snapshots_.size(), std::memory_order_relaxed);
    return true;
  }

 private:
  std::mutex mutex_;
  std::unordered_map<FileHandle, OpenSnapshot> snapshots_;
  std::atomic<std::size_t> count_{0};
};

OpenSnapshots& Snapshots() {
  static OpenSnapshots snapshots;
  return snapshots;
}

// The type is needed to refuse folders, the rest for the two queries. A file system may not supply
// the creation time, so GetFileTime checks stx_mask before using it.
constexpr unsigned kOpenStatxMask =
    STATX_TYPE | STATX_SIZE | STATX_BTIME | STATX_ATIME | STATX_MTIME;

timespec ToTimespec(const FILETIME* t) {
  // UTIME_OMIT makes futimens leave that time as it is, so a null pointer means unchanged.
  if (t == nullptr) return timespec{0, UTIME_OMIT};
  std::int64_t s = 0;
  std::int64_t ns = 0;
  os::FileTimeToUnix(*t, &s, &ns);
  return timespec{static_cast<time_t>(s), static_cast<long>(ns)};
}

}  // namespace

SysError CreateFile(std::string_view path, DWORD access, DWORD /*shareMode*/, DWORD disposition,
                    DWORD attributes, FileHandle* file) {
  if (file == nullptr) return SysError::InvalidParameter;
  *file = INVALID_HANDLE_VALUE;
  const bool read = (access & GENERIC_READ) != 0;
  const bool write = (access & GENERIC_WRITE) != 0;
  if (!read && !write) return SysError::InvalidParameter;
  int flags = O_CLOEXEC | (read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY);
  switch (disposition) {
    case CREATE_NEW:
      flags |= O_CREAT | O_EXCL;
      break;
    case CREATE_ALWAYS:
      flags |= O_CREAT | O_TRUNC;
      break;
    case OPEN_EXISTING:
      break;
    case OPEN_ALWAYS:
      flags |= O_CREAT;
      break;
    case TRUNCATE_EXISTING:
      if (!write) return SysError::InvalidParameter;
      flags |= O_TRUNC;
      break;
    default:
      return SysError::InvalidParameter;
  }
  // The mode matters only when the open creates the file, and the process's umask is applied to
  // it. A new 0444 file can still be written through the descriptor that created it.
  const mode_t mode = (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
  std::string native;
  int fd = -1;
  if ((flags & O_CREAT) == 0) {
    // Nothing is created: the path as written is opened first, and only a miss goes through
    // the case-insensitive resolver.
    const SysError err = detail::NativePathAsGiven(path, &native);
    if (err != SysError::Success) return err;
    fd = open(native.c_str(), flags, mode);
    if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) {
      // The resolver makes system calls of its own that may overwrite errno, so the first failure
      // is saved and put back for the error mapping below when there is no other path to try.
      const int openErr = errno;
      std::string resolved;
      const SysError resolveErr = ToNativePath(path, &resolved);
      if (resolveErr != SysError::Success) return resolveErr;
      if (resolved != native) {
        native = std::move(resolved);
        fd = open(native.c_str(), flags, mode);
      } else {
        errno = openErr;
      }
    }
  } else {
    // A name that differs only in case from an existing file must open that file rather
    // than create a second one, so the resolver runs before the open.
    const SysError err = ToNativePath(path, &native);
    if (err != SysError::Success) return err;
    fd = open(native.c_str(), flags, mode);
  }
  if (fd < 0) return detail::ErrorForPath(errno, native);
  // Creating or truncating may have changed a file that another handle has a snapshot of. This
  // must come before the Put below, or the new handle would lose its own.
  if ((flags & (O_CREAT | O_TRUNC)) != 0) Snapshots().DropAll();
  struct statx sx {};
  // Linux lets a folder be opened for reading, so the type is checked here and the descriptor
  // closed again before AccessDenied is returned.
  if (statx(fd, "", AT_EMPTY_PATH, kOpenStatxMask, &sx) != 0 || S_ISDIR(sx.stx_mode)) {
    close(fd);
    return SysError::AccessDenied;
  }
  Snapshots().Put(fd, sx);
  *file = fd;
  return SysError::Success;
}

// Reads from the file position and advances it. The counter goes up once per call, however many
// system calls the loop makes.
SysError ReadFile(FileHandle file, void* buffer, DWORD bytes, DWORD* bytesRead) {
  Snapshots().Drop(file);  // a read may move the access time
  g_nativeReads.fetch_add(1, std::memory_order_relaxed);
  auto* out = static_cast<char*>(buffer);
  return TransferAll([&](DWORD done, DWORD left) { return read(file, out + done, left); }, bytes,
                     bytesRead);
}

// pread leaves the file position alone, so this can be mixed with ReadFile on the same handle.
// Each repeat starts at offset + done: after 60 bytes from offset 1000 the next begins at 1060.
SysError ReadFileAt(FileHandle file, std::uint64_t offset, void* buffer, DWORD bytes,
                    DWORD* bytesRead) {
  Snapshots().Drop(file);
  g_nativeReads.fetch_add(1, std::memory_order_relaxed);
  auto* out = static_cast<char*>(buffer);
  return TransferAll(
      [&](DWORD done, DWORD left) {
        return pread(file, out + done, left, static_cast<off_t>(offset + done));
      },
      bytes, bytesRead);
}

SysError WriteFile(FileHandle file, const void* buffer, DWORD bytes, DWORD* bytesWritten) {
  // All snapshots go, not just this handle's, since another handle may be open on the same file
  // and would report its old size.
  Snapshots().DropAll();
  const auto* in = static_cast<const char*>(buffer);
  return TransferAll([&](DWORD done, DWORD left) { return write(file, in + done, left); }, bytes,
                     bytesWritten);
}

SysError WriteFileAt(FileHandle file, std::uint64_t offset, const void* buffer, DWORD bytes,
                     DWORD* bytesWritten) {
  Snapshots().DropAll();
  const auto* in = static_cast<const char*>(buffer);
  return TransferAll(
      [&](DWORD done, DWORD left) {
        return pwrite(file, in + done, left, static_cast<off_t>(offset + done));
      },
      bytes, bytesWritten);
}

SysError SetFilePointerEx(FileHandle file, std::int64_t distance, DWORD moveMethod,
                          std::uint64_t* newPosition) {
  int whence = SEEK_SET;
  switch (moveMethod) {
    case FILE_BEGIN:
      whence = SEEK_SET;
      break;
    case FILE_CURRENT:
      whence = SEEK_CUR;
      break;
    case FILE_END:
      whence = SEEK_END;
      break;
    default:
      return SysError::InvalidParameter;
  }
  const off_t pos = lseek(file, static_cast<off_t>(distance), whence);
  // The move method is known to be valid by now, so EINVAL is taken to mean a position before the
  // start of the file. Seeking past the end succeeds and does not change the size.
  if (pos < 0) return errno == EINVAL ? SysError::NegativeSeek : LastError();
  if (newPosition != nullptr) *newPosition = static_cast<std::uint64_t>(pos);
  return SysError::Success;
}

SysError GetFileSizeEx(FileHandle file, std::uint64_t* size) {
  struct statx sx {};
  // Only the first query after the open can be served from the snapshot; later ones, or those
  // after a read or write, ask fstat.
  if (!Snapshots().Take(file, &OpenSnapshot::sizeUnread, &sx)) {
    struct stat st {};
    if (fstat(file, &st) != 0) return LastError();
    sx.stx_size = static_cast<std::uint64_t>(st.st_size);
  }
  if (size != nullptr) *size = sx.stx_size;
  return SysError::Success;
}

SysError GetFileTime(FileHandle file, FILETIME* creation, FILETIME* lastAccess,
                     FILETIME* lastWrite) {
  struct statx sx {};
  // The kernel is asked only when Take has nothing to give, as && skips the statx otherwise.
  if (!Snapshots().Take(file, &OpenSnapshot::timesUnread, &sx) &&
      statx(file, "", AT_EMPTY_PATH, STATX_BTIME | STATX_ATIME | STATX_MTIME, &sx) != 0) {
    return LastError();
  }
  // Where no creation time is recorded, the last write time stands in for it.
  if (creation != nullptr)
    *creation = FromTimestamp((sx.stx_mask & STATX_BTIME) != 0 ? sx.stx_btime : sx.stx_mtime);
  if (lastAccess != nullptr) *lastAccess = FromTimestamp(sx.stx_atime);
  if (lastWrite != nullptr) *lastWrite = FromTimestamp(sx.stx_mtime);
  return SysError::Success;
}

// futimens sets only the access and write times, so the creation time passed in is ignored.
SysError SetFileTime(FileHandle file, const FILETIME* /*creation*/, const FILETIME* lastAccess,
                     const FILETIME* lastWrite) {
  Snapshots().DropAll();
  const timespec times[2] = {ToTimespec(lastAccess), ToTimespec(lastWrite)};
  if (futimens(file, times) != 0) return LastError();
  return SysError::Success;
}

// The file position becomes the new size. In a 4-byte file a position of 10 extends it to 10
// bytes, the added ones reading as zeros.
SysError SetEndOfFile(FileHandle file) {
  Snapshots().DropAll();
  const off_t position = lseek(file, 0, SEEK_CUR);
  if (position < 0) return LastError();
  if (ftruncate(file, position) != 0) return LastError();
  return SysError::Success;
}

SysError FlushFileBuffers(FileHandle file) {
  if (fsync(file) != 0) return LastError();
  return SysError::Success;
}

SysError CloseHandle(FileHandle file) {
  if (file < 0) return SysError::InvalidHandle;
  // The snapshot must go before the close: once the number is free, another thread's open may
  // reuse it, and a later Drop would erase the new file's snapshot.
  Snapshots().Drop(file);
  // Linux has released the descriptor even when close reports EINTR, so this counts as closed and
  // is not retried; a second close could hit a file that has since been given the number.
  if (close(file) != 0 && errno != EINTR) return LastError();
  return SysError::Success;
}

std::uint64_t NativeReadCount() { return g_nativeReads.load(std::memory_order_relaxed); }

}  // namespace plat::fs
