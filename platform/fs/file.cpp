// Native files on POSIX descriptors.
#include "platform/fs/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/fs/path_internal.h"

namespace plat::fs {
namespace {

std::atomic<std::uint64_t> g_nativeReads{0};

SysError LastError() { return os::SysErrorFromErrno(errno); }

// Repeats a transfer until all bytes moved, the end of the file, or an error.
template <typename Transfer>
SysError TransferAll(Transfer transfer, DWORD bytes, DWORD* moved) {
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

FILETIME FromTimestamp(const struct statx_timestamp& t) { return os::FileTimeFromUnix(t.tv_sec, t.tv_nsec); }

timespec ToTimespec(const FILETIME* t) {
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
        case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
        case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
        case OPEN_EXISTING: break;
        case OPEN_ALWAYS: flags |= O_CREAT; break;
        case TRUNCATE_EXISTING:
            if (!write) return SysError::InvalidParameter;
            flags |= O_TRUNC;
            break;
        default: return SysError::InvalidParameter;
    }
    std::string native;
    const SysError err = ToNativePath(path, &native);
    if (err != SysError::Success) return err;

    const mode_t mode = (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
    const int fd = open(native.c_str(), flags, mode);
    if (fd < 0) return detail::ErrorForPath(errno, native);
    struct stat st {};
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(fd);
        return SysError::AccessDenied;
    }
    *file = fd;
    return SysError::Success;
}

SysError ReadFile(FileHandle file, void* buffer, DWORD bytes, DWORD* bytesRead) {
    g_nativeReads.fetch_add(1, std::memory_order_relaxed);
    auto* out = static_cast<char*>(buffer);
    return TransferAll([&](DWORD done, DWORD left) { return read(file, out + done, left); }, bytes, bytesRead);
}

SysError ReadFileAt(FileHandle file, std::uint64_t offset, void* buffer, DWORD bytes, DWORD* bytesRead) {
    g_nativeReads.fetch_add(1, std::memory_order_relaxed);
    auto* out = static_cast<char*>(buffer);
    return TransferAll(
        [&](DWORD done, DWORD left) { return pread(file, out + done, left, static_cast<off_t>(offset + done)); },
        bytes, bytesRead);
}

SysError WriteFile(FileHandle file, const void* buffer, DWORD bytes, DWORD* bytesWritten) {
    const auto* in = static_cast<const char*>(buffer);
    return TransferAll([&](DWORD done, DWORD left) { return write(file, in + done, left); }, bytes, bytesWritten);
}

SysError WriteFileAt(FileHandle file, std::uint64_t offset, const void* buffer, DWORD bytes, DWORD* bytesWritten) {
    const auto* in = static_cast<const char*>(buffer);
    return TransferAll(
        [&](DWORD done, DWORD left) { return pwrite(file, in + done, left, static_cast<off_t>(offset + done)); },
        bytes, bytesWritten);
}

SysError SetFilePointerEx(FileHandle file, std::int64_t distance, DWORD moveMethod, std::uint64_t* newPosition) {
    int whence = SEEK_SET;
    switch (moveMethod) {
        case FILE_BEGIN: whence = SEEK_SET; break;
        case FILE_CURRENT: whence = SEEK_CUR; break;
        case FILE_END: whence = SEEK_END; break;
        default: return SysError::InvalidParameter;
    }
    const off_t pos = lseek(file, static_cast<off_t>(distance), whence);
    if (pos < 0) return errno == EINVAL ? SysError::NegativeSeek : LastError();
    if (newPosition != nullptr) *newPosition = static_cast<std::uint64_t>(pos);
    return SysError::Success;
}

SysError GetFileSizeEx(FileHandle file, std::uint64_t* size) {
    struct stat st {};
    if (fstat(file, &st) != 0) return LastError();
    if (size != nullptr) *size = static_cast<std::uint64_t>(st.st_size);
    return SysError::Success;
}

SysError GetFileTime(FileHandle file, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite) {
    struct statx sx {};
    if (statx(file, "", AT_EMPTY_PATH, STATX_BTIME | STATX_ATIME | STATX_MTIME, &sx) != 0) return LastError();
    if (creation != nullptr) *creation = FromTimestamp((sx.stx_mask & STATX_BTIME) != 0 ? sx.stx_btime : sx.stx_mtime);
    if (lastAccess != nullptr) *lastAccess = FromTimestamp(sx.stx_atime);
    if (lastWrite != nullptr) *lastWrite = FromTimestamp(sx.stx_mtime);
    return SysError::Success;
}

SysError SetFileTime(FileHandle file, const FILETIME* /*creation*/, const FILETIME* lastAccess, const FILETIME* lastWrite) {
    const timespec times[2] = {ToTimespec(lastAccess), ToTimespec(lastWrite)};
    if (futimens(file, times) != 0) return LastError();
    return SysError::Success;
}

SysError FlushFileBuffers(FileHandle file) {
    if (fsync(file) != 0) return LastError();
    return SysError::Success;
}

SysError CloseHandle(FileHandle file) {
    if (file < 0) return SysError::InvalidHandle;
    if (close(file) != 0 && errno != EINTR) return LastError();
    return SysError::Success;
}

std::uint64_t NativeReadCount() { return g_nativeReads.load(std::memory_order_relaxed); }

}  // namespace plat::fs
