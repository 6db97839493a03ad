// Native files through Windows-form paths: open with access and creation flags, read and write
// (at the position or at an offset), seek, size, times, flush, close.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/fs/drives.h"
#include "platform/os/local_time.h"

namespace plat::fs {

using os::FILETIME;

// A POSIX descriptor; INVALID_HANDLE_VALUE when there is none.
using FileHandle = int;
inline constexpr FileHandle INVALID_HANDLE_VALUE = -1;

inline constexpr DWORD GENERIC_READ = 0x80000000u;
inline constexpr DWORD GENERIC_WRITE = 0x40000000u;

// Share modes are accepted and not enforced: Linux has no mandatory sharing.
inline constexpr DWORD FILE_SHARE_READ = 0x1;
inline constexpr DWORD FILE_SHARE_WRITE = 0x2;
inline constexpr DWORD FILE_SHARE_DELETE = 0x4;

inline constexpr DWORD CREATE_NEW = 1;
inline constexpr DWORD CREATE_ALWAYS = 2;
inline constexpr DWORD OPEN_EXISTING = 3;
inline constexpr DWORD OPEN_ALWAYS = 4;
inline constexpr DWORD TRUNCATE_EXISTING = 5;

inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
inline constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;

inline constexpr DWORD FILE_BEGIN = 0;
inline constexpr DWORD FILE_CURRENT = 1;
inline constexpr DWORD FILE_END = 2;

// Opens or creates a file. access: GENERIC_READ and/or GENERIC_WRITE; disposition: CREATE_NEW
// (FileExists when present), CREATE_ALWAYS, OPEN_EXISTING (FileNotFound/PathNotFound when
// missing), OPEN_ALWAYS, TRUNCATE_EXISTING. A folder cannot be opened (AccessDenied).
SysError CreateFile(std::string_view path, DWORD access, DWORD shareMode, DWORD disposition,
                    DWORD attributes, FileHandle* file);
// Reads up to bytes at the position (or at offset, leaving the position alone); *bytesRead is
// less than asked only at the end of the file. bytesRead may be null.
SysError ReadFile(FileHandle file, void* buffer, DWORD bytes, DWORD* bytesRead);
SysError ReadFileAt(FileHandle file, std::uint64_t offset, void* buffer, DWORD bytes,
                    DWORD* bytesRead);
// Writes at the position (or at offset). bytesWritten may be null.
SysError WriteFile(FileHandle file, const void* buffer, DWORD bytes, DWORD* bytesWritten);
SysError WriteFileAt(FileHandle file, std::uint64_t offset, const void* buffer, DWORD bytes,
                     DWORD* bytesWritten);
// Moves the position from FILE_BEGIN, FILE_CURRENT or FILE_END; NegativeSeek before the start.
SysError SetFilePointerEx(FileHandle file, std::int64_t distance, DWORD moveMethod,
                          std::uint64_t* newPosition);
SysError GetFileSizeEx(FileHandle file, std::uint64_t* size);
// Creation (birth time where the file system keeps it, else last write), last access and last
// write time, as UTC file times; each output may be null.
SysError GetFileTime(FileHandle file, FILETIME* creation, FILETIME* lastAccess,
                     FILETIME* lastWrite);
// Sets the last access and last write times (null leaves one alone); a creation time cannot be
// set on Linux and is ignored.
SysError SetFileTime(FileHandle file, const FILETIME* creation, const FILETIME* lastAccess,
                     const FILETIME* lastWrite);
// Makes the position the file's end: a longer file is cut there; a shorter one grows to it,
// the new bytes reading as zero (a hole on file systems that keep them sparse).
SysError SetEndOfFile(FileHandle file);
// Pushes written data to the storage device.
SysError FlushFileBuffers(FileHandle file);
SysError CloseHandle(FileHandle file);

// Number of native read calls made through ReadFile and ReadFileAt since the process started;
// caches above this layer are tested by counting them.
std::uint64_t NativeReadCount();

}  // namespace plat::fs
