// Operations on files and folders by path: delete, move (with or without replacing), copy,
// folders, attributes and free space.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/fs/drives.h"

namespace plat::fs {

inline constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;

SysError DeleteFile(std::string_view path);
// Renames or moves; an existing target fails with AlreadyExists and both files stay as they were.
SysError MoveFile(std::string_view from, std::string_view to);
// As MoveFile; with MOVEFILE_REPLACE_EXISTING an existing file target is replaced atomically.
SysError MoveFileEx(std::string_view from, std::string_view to, DWORD flags);
// Copies contents and last write time; with failIfExists an existing target gives FileExists.
SysError CopyFile(std::string_view from, std::string_view to, bool failIfExists);
// AlreadyExists when anything is there already; PathNotFound when the parent is missing.
SysError CreateDirectory(std::string_view path);
SysError RemoveDirectory(std::string_view path);
// FILE_ATTRIBUTE_ flags of a path, INVALID_FILE_ATTRIBUTES when it does not exist.
DWORD GetFileAttributes(std::string_view path);
// Space on the volume holding the path; each output may be null.
SysError GetDiskFreeSpaceEx(std::string_view path, std::uint64_t* freeBytesAvailable,
                            std::uint64_t* totalBytes, std::uint64_t* totalFreeBytes);

}  // namespace plat::fs
