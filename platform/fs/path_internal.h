// Inside the fs layer: a parsed absolute path and the helpers every file operation shares.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/drives.h"

namespace plat::fs::detail {

// An absolute Windows-form path taken apart: drive letter (upper case), components, and
// whether the path ended with a separator.
struct FullPath {
  char drive = 'C';
  std::vector<std::string> components;
  bool trailingSeparator = false;
};

SysError ParseFullPath(std::string_view path, FullPath* full);
std::string FormatWindowsPath(const FullPath& full);

// Last component and the folder before it of a Linux path.
std::string ParentOf(const std::string& nativePath);

// The error of a failed call on a path: a missing path whose parent folder is also missing is
// PathNotFound rather than FileNotFound.
SysError ErrorForPath(int err, const std::string& nativePath);

// Linux path of a Windows-form path with every component as written, without case matching:
// the first thing to try before the resolver.
SysError NativePathAsGiven(std::string_view path, std::string* nativePath);

}  // namespace plat::fs::detail
