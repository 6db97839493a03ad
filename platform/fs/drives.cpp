// Virtual drives, Windows-form path parsing, the current folder, and the case-insensitive
// resolver. The resolver tries the whole path as written first (one lstat); only when that
// misses does it walk the components, each as written first and then in the folder's cached
// listing, which it refreshes whenever the listing does not know the name or names a file that
// has gone.
#include "platform/fs/drives.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "platform/fs/find.h"
#include "platform/fs/path_internal.h"

namespace plat::fs {
namespace {

// Translates between Windows-form paths and Linux ones. ParseFullPath reduces a path to a drive
// letter and folded components; NativePath joins those onto the drive's root and, when asked to
// match the disk, corrects their case through the name cache. ToWindowsPath goes the other way and
// also supplies the current folder, which is the process's own and is read from getcwd when
// needed. The drive table and the name cache are process-wide, each behind its own mutex.
struct Drive {
  bool mapped = false;
  std::string root;  // absolute Linux folder, no trailing '/' except for "/"
  DWORD type = DRIVE_NO_ROOT_DIR;
};

// Slot 0 is A: and slot 25 is Z:, so slot 2, filled by the constructor, is C:.
struct DriveTable {
  std::mutex mutex;
  std::array<Drive, 26> drives;
  DriveTable() { drives[2] = Drive{true, "/", DRIVE_FIXED}; }
};

DriveTable& Drives() {
  static DriveTable table;
  return table;
}

// Gives 2 for both 'c' and 'C', and nothing for a character outside A to Z, so a returned index
// always fits the drive table.
std::optional<int> DriveIndex(char letter) {
  const char up = static_cast<char>(letter >= 'a' && letter <= 'z' ? letter - 'a' + 'A' : letter);
  if (up < 'A' || up > 'Z') return std::nullopt;
  return up - 'A';
}

// Returns a copy, so the caller can go on using the root after the lock is released, even if
// another thread remaps the letter.
std::optional<Drive> DriveOf(char letter) {
  const std::optional<int> index = DriveIndex(letter);
  if (!index) return std::nullopt;
  DriveTable& table = Drives();
  std::lock_guard lock(table.mutex);
  const Drive& d = table.drives[static_cast<std::size_t>(*index)];
  if (!d.mapped) return std::nullopt;
  return d;
}

std::string FoldString(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = FoldCase(c);
  return out;
}

// lstat does not follow links, so a symbolic link counts as existing even when its target is gone.
bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

// Cached listings of folders: folded name -> name on disk.
class NameCache {
 public:
  // A cached name is trusted only after an lstat shows that it is still on disk. Otherwise the
  // folder is listed again, so a name that does not exist costs a full directory read on each
  // call. The mutex is held throughout because Scan changes the maps and returns a reference into
  // them.
  std::optional<std::string> Find(const std::string& folder, const std::string& name) {
    const std::string folded = FoldString(name);
    std::lock_guard lock(mutex_);
    auto it = folders_.find(folder);
    if (it != folders_.end()) {
      auto hit = it->second.find(folded);
      if (hit != it->second.end() && Exists(Join(folder, hit->second))) return hit->second;
    }
    auto& names = Scan(folder);
    auto hit = names.find(folded);
    if (hit == names.end()) return std::nullopt;
    return hit->second;
  }

  void Clear() {
    std::lock_guard lock(mutex_);
    folders_.clear();
  }

  static std::string Join(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
  }

 private:
  using Names = std::unordered_map<std::string, std::string>;
  static constexpr std::size_t kMaxFolders = 1024;

  Names& Scan(const std::string& folder) {
    // At the limit the whole cache is dropped, which costs only new listings later. This has to
    // come before the reference below is taken, since clearing the map would leave it dangling.
    if (folders_.size() >= kMaxFolders) folders_.clear();
    Names& names = folders_[folder];
    names.clear();
    DIR* dir = opendir(folder.c_str());
    // A folder that cannot be opened yields an empty listing, which Find reports as a name not
    // found.
    if (dir == nullptr) return names;
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      // Directory order is not fixed, so of two names that fold alike the one that sorts first by
      // bytes is kept: "README" wins over "readme" whichever is read first.
      auto [slot, inserted] = names.emplace(FoldString(name), name);
      if (!inserted && name < slot->second)
        slot->second = name;  // same name in two cases: stable pick
    }
    closedir(dir);
    return names;
  }

  std::mutex mutex_;
  std::unordered_map<std::string, Names> folders_;
};

NameCache& Cache() {
  static NameCache cache;
  return cache;
}

// Appends to what the vector already holds, and ".." may remove those earlier entries. That is how
// a relative path climbs out of the current folder: {a, b} with "..\c" becomes {a, c}. At the root
// ".." does nothing, and empty parts from doubled separators are skipped.
void SplitComponents(std::string_view rest, std::vector<std::string>* components) {
  std::size_t start = 0;
  while (start <= rest.size()) {
    std::size_t end = rest.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = rest.size();
    const std::string_view part = rest.substr(start, end - start);
    if (part == "..") {
      if (!components->empty()) components->pop_back();
    } else if (!part.empty() && part != ".") {
      components->emplace_back(part);
    }
    start = end + 1;
  }
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string LinuxCurrentDirectory() {
  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer) == nullptr) return "/";
  return buffer;
}

}  // namespace

namespace detail {

// The order of the tests matters. Two leading separators of either kind are refused first, so
// "//server" is a network path and not a Linux absolute one; after that a single leading '/' means
// Linux, while a single '\' means the current drive's root.
SysError ParseFullPath(std::string_view path, FullPath* full) {
  *full = FullPath{};
  if (path.empty()) return SysError::InvalidName;
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) return SysError::BadNetpath;

  if (path[0] == '/') {
    // A Linux absolute path: fold it, then show it on the drive that maps it.
    std::vector<std::string> parts;
    // Folding comes before the drive is chosen, because ".." can move the path under another root:
    // "/a//b/../c" is looked up as "/a/c".
    SplitComponents(path.substr(1), &parts);
    std::string folded = "/";
    for (std::size_t i = 0; i < parts.size(); ++i) folded += (i == 0 ? "" : "/") + parts[i];
    const std::string windows = ToWindowsPath(folded);
    if (windows.empty()) return SysError::PathNotFound;
    full->drive = windows[0];
    // The first two characters are the drive letter and colon; the separator after them only
    // yields an empty part.
    SplitComponents(std::string_view(windows).substr(2), &full->components);
    full->trailingSeparator = IsSeparator(path.back()) && !full->components.empty();
    return SysError::Success;
  }

  // The current folder is asked for only when the path depends on it: "X:\a" does not.
  const auto currentFolder = [] {
    FullPath current;
    const std::string cwd = ToWindowsPath(LinuxCurrentDirectory());
    if (!cwd.empty()) {
      current.drive = cwd[0];
      SplitComponents(std::string_view(cwd).substr(2), &current.components);
    }
    return current;
  };

  std::string_view rest = path;
  if (path.size() >= 2 && path[1] == ':') {
    const std::optional<int> index = DriveIndex(path[0]);
    if (!index) return SysError::InvalidName;
    full->drive = static_cast<char>('A' + *index);
    rest = path.substr(2);
    if (!rest.empty() && IsSeparator(rest[0])) {
      // With the current folder at C:\a, "C:b" gives C:\a\b, but "D:b" gives D:\b, since a single
      // current folder exists for the process and not one for each drive.
      rest.remove_prefix(1);
    } else if (FullPath current = currentFolder(); full->drive == current.drive) {
      full->components = std::move(current.components);
    }
  } else if (IsSeparator(path[0])) {
    full->drive = currentFolder().drive;
    rest.remove_prefix(1);
  } else {
    *full = currentFolder();
  }
  SplitComponents(rest, &full->components);
  // The flag stays false for a bare root, because FormatWindowsPath already writes the separator
  // in "C:\" and would otherwise double it.
  full->trailingSeparator = !rest.empty() && IsSeparator(rest.back()) && !full->components.empty();
  return SysError::Success;
}

std::string FormatWindowsPath(const FullPath& full) {
  std::string out{full.drive, ':', '\\'};
  for (std::size_t i = 0; i < full.components.size(); ++i) {
    if (i > 0) out += '\\';
    out += full.components[i];
  }
  if (full.trailingSeparator) out += '\\';
  return out;
}

// "/a/b" gives "/a", "/a" gives "/", and a name without a slash gives ".". A path ending in '/'
// gives that same path without the slash.
std::string ParentOf(const std::string& nativePath) {
  const std::size_t slash = nativePath.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return nativePath.substr(0, slash);
}

// ENOENT alone does not tell whether the file or a folder above it is missing, so the parent is
// looked up: FileNotFound if it is a folder, PathNotFound if not.
SysError ErrorForPath(int err, const std::string& nativePath) {
  if (err == ENOENT) {
    struct stat st {};
    const std::string parent = ParentOf(nativePath);
    if (stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return SysError::PathNotFound;
    return SysError::FileNotFound;
  }
  if (err == ENOTDIR) return SysError::PathNotFound;
  return os::SysErrorFromErrno(err);
}

}  // namespace detail

// Trailing slashes are stripped because ToWindowsPath compares the root as a prefix that must end
// at a '/' or at the end of the path. A letter that is already mapped is simply remapped.
bool MapDrive(char letter, std::string_view linuxRoot, DWORD driveType) {
  const std::optional<int> index = DriveIndex(letter);
  if (!index || linuxRoot.empty() || linuxRoot[0] != '/') return false;
  std::string root(linuxRoot);
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  DriveTable& table = Drives();
  std::lock_guard lock(table.mutex);
  table.drives[static_cast<std::size_t>(*index)] = Drive{true, root, driveType};
  return true;
}

bool UnmapDrive(char letter) {
  const std::optional<int> index = DriveIndex(letter);
  if (!index) return false;
  DriveTable& table = Drives();
  std::lock_guard lock(table.mutex);
  Drive& d = table.drives[static_cast<std::size_t>(*index)];
  const bool was = d.mapped;
  // The reset also puts the type back to DRIVE_NO_ROOT_DIR and empties the root.
  d = Drive{};
  return was;
}

DWORD GetDriveType(std::string_view rootPath) {
  char letter = 0;
  if (rootPath.empty()) {
    const std::string cwd = ToWindowsPath(LinuxCurrentDirectory());
    if (cwd.empty()) return DRIVE_NO_ROOT_DIR;
    letter = cwd[0];
  } else if ((rootPath.size() == 2 || (rootPath.size() == 3 && IsSeparator(rootPath[2]))) &&
             rootPath[1] == ':') {
    letter = rootPath[0];
  } else {
    return DRIVE_NO_ROOT_DIR;
  }
  const std::optional<Drive> drive = DriveOf(letter);
  return drive ? drive->type : DRIVE_NO_ROOT_DIR;
}

SysError GetFullPathName(std::string_view path, std::string* fullPath) {
  detail::FullPath full;
  const SysError err = detail::ParseFullPath(path, &full);
  if (err != SysError::Success) return err;
  *fullPath = detail::FormatWindowsPath(full);
  return SysError::Success;
}

namespace {

enum class CaseMatch { AsWritten, OnDisk };

// The Linux path of a Windows-form path. Matching on disk, a path that does not exist as
// written has its components resolved one by one through the case-insensitive listings.
SysError NativePath(std::string_view path, CaseMatch match, std::string* nativePath) {
  detail::FullPath full;
  const SysError err = detail::ParseFullPath(path, &full);
  if (err != SysError::Success) return err;
  const std::optional<Drive> drive = DriveOf(full.drive);
  if (!drive) return SysError::PathNotFound;

  // Most paths are written in the case they have on disk: one lstat of the whole path settles
  // them, and only a miss walks the components one by one.
  std::string current = drive->root;
  for (const std::string& name : full.components) current = NameCache::Join(current, name);
  // The mapped root is used as it stands and is never matched by case, so a path without
  // components needs no lookup.
  if (match == CaseMatch::OnDisk && !full.components.empty() && !Exists(current)) {
    current = drive->root;
    bool resolving = true;  // stops at the first component that does not exist
    for (const std::string& name : full.components) {
      std::string candidate = NameCache::Join(current, name);
      // After the first missing component nothing below it can exist, so the rest is joined as
      // given without further lookups. With only /data on disk, "C:\DATA\New\X" becomes
      // /data/New/X.
      if (resolving && !Exists(candidate)) {
        if (std::optional<std::string> found = Cache().Find(current, name)) {
          candidate = NameCache::Join(current, *found);
        } else {
          resolving = false;
        }
      }
      current = std::move(candidate);
    }
  }
  // A root path already ends in '/', so none is added there.
  if (full.trailingSeparator && current != "/") current += '/';
  *nativePath = std::move(current);
  return SysError::Success;
}

}  // namespace

namespace detail {

// Resolves the drive and folds the components without checking their case on disk, for callers
// that try the path as written first.
SysError NativePathAsGiven(std::string_view path, std::string* nativePath) {
  return NativePath(path, CaseMatch::AsWritten, nativePath);
}

}  // namespace detail

SysError ToNativePath(std::string_view path, std::string* nativePath) {
  return NativePath(path, CaseMatch::OnDisk, nativePath);
}

std::string ToWindowsPath(std::string_view linuxPath) {
  if (linuxPath.empty() || linuxPath[0] != '/') return {};
  int best = -1;
  std::size_t bestLength = 0;
  {
    DriveTable& table = Drives();
    std::lock_guard lock(table.mutex);
    for (int i = 0; i < 26; ++i) {
      const Drive& d = table.drives[static_cast<std::size_t>(i)];
      if (!d.mapped) continue;
      // The character after the prefix must be '/' or the end, so with D: on /mnt/game the path
      // /mnt/gamedata is not on D:. The root "/" counts as length 0, so a longer root beats it and
      // the substr below keeps the whole path. Of two drives with the same root the lower letter
      // wins, since only a longer match replaces the best one.
      const bool under =
          d.root == "/" || (linuxPath.substr(0, d.root.size()) == d.root &&
                            (linuxPath.size() == d.root.size() || linuxPath[d.root.size()] == '/'));
      const std::size_t length = d.root == "/" ? 0 : d.root.size();
      if (under && (best < 0 || length > bestLength)) {
        best = i;
        bestLength = length;
      }
    }
  }
  if (best < 0) return {};
  detail::FullPath full;
  full.drive = static_cast<char>('A' + best);
  SplitComponents(linuxPath.substr(bestLength), &full.components);
  return detail::FormatWindowsPath(full);
}

SysError GetCurrentDirectory(std::string* path) {
  const std::string windows = ToWindowsPath(LinuxCurrentDirectory());
  if (windows.empty()) return SysError::PathNotFound;
  *path = windows;
  return SysError::Success;
}

// Changes the folder of the whole process, so relative paths in all threads start from the new
// one.
SysError SetCurrentDirectory(std::string_view path) {
  std::string native;
  const SysError err = ToNativePath(path, &native);
  if (err != SysError::Success) return err;
  if (chdir(native.c_str()) != 0) return detail::ErrorForPath(errno, native);
  return SysError::Success;
}

void ClearNameCache() { Cache().Clear(); }

}  // namespace plat::fs
