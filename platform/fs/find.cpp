// Find-first/next: the folder is listed and filtered once when the search starts; the search
// then walks that snapshot.
#include "platform/fs/find.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/fs/path_internal.h"

namespace plat::fs {

// One running search, owned by its handle: FindFirstFile allocates it, FindNextFile advances next,
// FindClose deletes it. matches is never empty, because no state is made when nothing matched, and
// later changes in the folder do not show up in it.
struct FindState {
  std::vector<FindData> matches;
  std::size_t next = 0;
};

namespace {

FindData Describe(const std::string& folder, const std::string& name) {
  FindData d;
  d.cFileName = name;
  const std::string path = folder == "/" ? "/" + name : folder + "/" + name;
  struct statx sx {};
  // The first call follows symbolic links; the second describes the link itself when its target
  // cannot be reached. If both fail, for instance because the entry was deleted after the listing,
  // the name is still reported with normal attributes and size 0.
  if (statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0 &&
      statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &sx) !=
          0) {
    d.dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
    return d;
  }
  const bool isFolder = S_ISDIR(sx.stx_mode);
  d.dwFileAttributes = isFolder ? FILE_ATTRIBUTE_DIRECTORY : 0;
  if ((sx.stx_mode & 0222) == 0) d.dwFileAttributes |= FILE_ATTRIBUTE_READONLY;
  if (d.dwFileAttributes == 0) d.dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
  d.nFileSize = isFolder ? 0 : sx.stx_size;
  // The mask tells whether the file system supplied a birth time; without one the last write time
  // stands in.
  const auto& born = (sx.stx_mask & STATX_BTIME) != 0 ? sx.stx_btime : sx.stx_mtime;
  d.ftCreationTime = os::FileTimeFromUnix(born.tv_sec, born.tv_nsec);
  d.ftLastAccessTime = os::FileTimeFromUnix(sx.stx_atime.tv_sec, sx.stx_atime.tv_nsec);
  d.ftLastWriteTime = os::FileTimeFromUnix(sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec);
  return d;
}

// Names that fold alike are ordered by their bytes, so "A" comes before "a". Without this
// tie-break their order could vary, since std::sort does not keep equal elements in place.
bool LessIgnoringCase(const std::string& a, const std::string& b) {
  const auto foldedLess = [](char x, char y) { return FoldCase(x) < FoldCase(y); };
  const bool less =
      std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), foldedLess);
  const bool greater =
      std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), foldedLess);
  return less || (!greater && a < b);
}

}  // namespace

char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Remembers the latest star and, on a mismatch, lets it swallow one more character. For "aab"
// against "*ab", the star first takes nothing and 'b' fails on the second 'a'; it then takes one
// 'a' and "ab" matches the rest.
bool MatchWildcard(std::string_view name, std::string_view pattern) {
  std::size_t n = 0;
  std::size_t p = 0;
  std::size_t starP = std::string_view::npos;
  std::size_t starN = 0;
  while (n < name.size()) {
    // A star is a star even where the name holds one.
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || FoldCase(pattern[p]) == FoldCase(name[n]))) {
      ++n;
      ++p;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

SysError FindFirstFile(std::string_view pattern, FindData* data, FindHandle* find) {
  if (data == nullptr || find == nullptr) return SysError::InvalidParameter;
  *find = nullptr;
  detail::FullPath full;
  SysError err = detail::ParseFullPath(pattern, &full);
  if (err != SysError::Success) return err;
  // "C:\" has no last component and "C:\dir\" ends in a separator, so neither holds a name to
  // search for.
  if (full.components.empty() || full.trailingSeparator) return SysError::FileNotFound;
  std::string last = full.components.back();
  full.components.pop_back();
  // Taken literally, "*.*" would demand a dot and miss a name such as "README".
  if (last == "*.*") last = "*";

  std::string folder;
  // Only the folder is resolved to a native path; the last component is a pattern, not a name on
  // disk.
  err = ToNativePath(detail::FormatWindowsPath(full), &folder);
  if (err != SysError::Success) return err;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) {
    return (errno == ENOENT || errno == ENOTDIR) ? SysError::PathNotFound
                                                 : os::SysErrorFromErrno(errno);
  }
  std::vector<std::string> names;
  while (const dirent* entry = readdir(dir)) {
    if (MatchWildcard(entry->d_name, last)) names.emplace_back(entry->d_name);
  }
  closedir(dir);
  if (names.empty()) return SysError::FileNotFound;
  std::sort(names.begin(), names.end(), LessIgnoringCase);

  auto* state = new FindState;
  state->matches.reserve(names.size());
  for (const std::string& name : names) state->matches.push_back(Describe(folder, name));
  *data = state->matches[0];
  // Match 0 has just been handed out, so FindNextFile continues at 1.
  state->next = 1;
  *find = state;
  return SysError::Success;
}

SysError FindNextFile(FindHandle find, FindData* data) {
  if (find == nullptr || data == nullptr) return SysError::InvalidHandle;
  // next stays put at the end, so further calls keep returning NoMoreFiles.
  if (find->next >= find->matches.size()) return SysError::NoMoreFiles;
  *data = find->matches[find->next++];
  return SysError::Success;
}

bool FindClose(FindHandle find) {
  if (find == nullptr) return false;
  // The handle dangles after this and must not be passed to any find call again.
  delete find;
  return true;
}

}  // namespace plat::fs
