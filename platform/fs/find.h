// Folder listing: find-first/next over a Windows-form pattern whose last component may hold
// '*' and '?', matched without regard to case.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/fs/file.h"

namespace plat::fs {

struct FindData {
  DWORD dwFileAttributes = 0;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  std::uint64_t nFileSize = 0;
  std::string cFileName;
};

struct FindState;
using FindHandle = FindState*;

// Lists the folder of the pattern (taken whole when FindFirstFile starts; entries sorted by
// name, "." and ".." included as the system lists them) and reports the first match. No match:
// FileNotFound; missing folder: PathNotFound. "*.*" matches every name.
SysError FindFirstFile(std::string_view pattern, FindData* data, FindHandle* find);
// Next match; NoMoreFiles after the last one.
SysError FindNextFile(FindHandle find, FindData* data);
bool FindClose(FindHandle find);

// '*' matches any run of characters (also none), '?' exactly one; letters compare without
// regard to ASCII case (FoldCase). An empty pattern matches only an empty name.
bool MatchWildcard(std::string_view name, std::string_view pattern);

// The case fold of every name comparison of the file layer: 'A'-'Z' to 'a'-'z', every other
// byte (also those of multi-byte characters) as it is.
char FoldCase(char c);

}  // namespace plat::fs
