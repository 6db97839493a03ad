// Windows-form paths over the Linux tree: virtual drive letters mapped to Linux folders, both
// '\' and '/' as separators, the current folder, and the case-insensitive resolution of each
// path component (with a per-folder cache of names) that turns such a path into a Linux one.
//
// Path bytes pass through unchanged: names on disk are UTF-8, and the game's own names are
// ASCII. Letters compare without regard to ASCII case.
#pragma once

#include <string>
#include <string_view>

#include "platform/os/win_types.h"

namespace plat::fs {

using os::DWORD;
using os::SysError;

inline constexpr DWORD DRIVE_UNKNOWN = 0;
inline constexpr DWORD DRIVE_NO_ROOT_DIR = 1;
inline constexpr DWORD DRIVE_REMOVABLE = 2;
inline constexpr DWORD DRIVE_FIXED = 3;
inline constexpr DWORD DRIVE_REMOTE = 4;
inline constexpr DWORD DRIVE_CDROM = 5;
inline constexpr DWORD DRIVE_RAMDISK = 6;

inline constexpr std::size_t MAX_PATH = 260;

// Maps a drive letter (either case) to an absolute Linux folder reported as driveType. C: is
// mapped to "/" as a fixed drive from the start. False for a bad letter or a relative root.
bool MapDrive(char letter, std::string_view linuxRoot, DWORD driveType = DRIVE_FIXED);
// Removes a mapping; false when the letter was not mapped.
bool UnmapDrive(char letter);
// Type of the drive named by "X:\", "X:/" or "X:"; an empty root means the current folder's
// drive; an unmapped letter or any other form gives DRIVE_NO_ROOT_DIR.
DWORD GetDriveType(std::string_view rootPath);

// Absolute Windows form ("X:\a\b") of a path: relative paths start from the current folder,
// "\a" from the current drive's root, "/a" is a Linux absolute path (shown on the drive that
// maps it), "X:a" from the current folder when it is on X, else from X's root; "." and ".."
// are folded (never above the root); a trailing separator is kept.
SysError GetFullPathName(std::string_view path, std::string* fullPath);
// Linux path of a Windows-form (or Linux absolute) path, every existing component matched
// without regard to case; the part that does not exist is kept as given. A drive that is not
// mapped gives PathNotFound; a network path ("\\server\share") BadNetpath.
SysError ToNativePath(std::string_view path, std::string* nativePath);
// Windows form of an absolute Linux path, on the mapped drive whose root is its longest prefix.
std::string ToWindowsPath(std::string_view linuxPath);

// Current folder of the process in Windows form, without a trailing separator (except "X:\").
SysError GetCurrentDirectory(std::string* path);
SysError SetCurrentDirectory(std::string_view path);

// Drops the cached folder listings (they are also checked and refreshed on every use).
void ClearNameCache();

}  // namespace plat::fs
