// Mounts of the engine file system and the resolution of engine paths into a mount and a
// path relative to its root.
#include <cstring>
#include <string>

#include "engine/fs/block_cache.h"
#include "engine/fs/fs_internal.h"
#include "engine/fs/page_cache.h"
#include "platform/fs/drives.h"

namespace obgl {
namespace {

// Binds aliases to native root directories and turns engine paths into a mount and a path below
// its root. Mount fills a record from freeMounts_ and moves it to usedMounts_; Unmount sends it
// back through UnbindMount. Resolve does the text work for both alias styles, and ResolveForOpen,
// ResolveNative and SetCurrentDirectory build on it, with NativeFallback for paths that no mount
// answers. The public calls take lock_ first and a mount's own lock after it; FindMount,
// UnbindMount and the resolving helpers do not take lock_ themselves, so the lists they use must
// already be guarded by the caller.
bool IsAliasChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Default style: letters, digits and '_', optionally ending in one ':'.
bool IsDefaultAlias(const char* alias, size_t n) {
  // A closing ':' is left out of the character test: "hdd:" checks three characters, while ":"
  // alone leaves an empty body and is refused. A ':' elsewhere fails IsAliasChar.
  const size_t body = (n > 0 && alias[n - 1] == ':') ? n - 1 : n;
  if (body == 0) return false;
  for (size_t i = 0; i < body; ++i) {
    if (!IsAliasChar(alias[i])) return false;
  }
  return true;
}

// Slash-rooted style: '/' then components of letters, digits and '_' separated by '/'.
bool IsSlashAlias(const char* alias, size_t n) {
  // "/app" passes, "/" and "/app/" do not. Resolve relies on an alias ending in a component when
  // it looks for a separator right behind it.
  if (n < 2 || alias[0] != '/' || alias[n - 1] == '/') return false;
  for (size_t i = 1; i < n; ++i) {
    if (alias[i] == '/') {
      if (alias[i - 1] == '/') return false;
    } else if (!IsAliasChar(alias[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace

// Null stands both for a drive type without a device and for a device slot that holds null, so
// callers have one value to test.
CFsDevice* CFileSystem::DeviceForDriveType(uint32_t driveType) {
  switch (driveType) {
    case plat::fs::DRIVE_REMOVABLE:
    case plat::fs::DRIVE_FIXED:
    case plat::fs::DRIVE_RAMDISK:
      return devices_[static_cast<int>(FsDeviceKind::Hdd)];
    case plat::fs::DRIVE_REMOTE:
      return devices_[static_cast<int>(FsDeviceKind::Nw)];
    case plat::fs::DRIVE_CDROM:
      return devices_[static_cast<int>(FsDeviceKind::Disc)];
    default:
      return nullptr;
  }
}

// The length must match exactly, so in the default style it counts the ':' too. The mount's lock
// is left on return; the result stays usable because the caller still holds lock_.
CFsMount* CFileSystem::FindMount(const char* alias, size_t length) {
  for (CFsMount* m = usedMounts_.Head(); m != nullptr; m = m->next) {
    CFsGuard mg(m->lock);
    if (std::strlen(m->name) != length) continue;
    // Slash-rooted aliases are case-sensitive, default ones are not.
    if (slashStyle_ ? std::memcmp(m->name, alias, length) == 0
                    : FsEqualNoCase(m->name, alias, length)) {
      return m;
    }
  }
  return nullptr;
}

int32_t CFileSystem::Mount(const char* nativeRoot, const char* alias, uint32_t userValue) {
  CFsGuard guard(lock_);
  if (state_ == 0) return +FsError::NotInitialised;
  if (nativeRoot == nullptr || alias == nullptr) return +FsError::BadArgument;
  // A Linux root is taken in the Windows form of the drive that maps it.
  std::string root = nativeRoot;
  if (!root.empty() && root[0] == '/') root = plat::fs::ToWindowsPath(root);
  const size_t colon = root.find(':');
  if (colon == std::string::npos || colon == 0) return +FsError::Unresolved;
  const size_t aliasLength = FsPathLength(alias);
  // FsPathLength stops at the first control character, so anything but the terminator at that
  // place means the alias contains one.
  if (aliasLength < 2 || alias[aliasLength] != '\0') return +FsError::BadArgument;
  // The strict limits leave room for the terminators copied below.
  if (aliasLength >= kFsAliasSize || root.size() >= kFsPathSize) return +FsError::BadArgument;
  if (slashStyle_ ? !IsSlashAlias(alias, aliasLength) : !IsDefaultAlias(alias, aliasLength)) {
    return +FsError::BadArgument;
  }
  if (FindMount(alias, aliasLength) != nullptr) return +FsError::AliasInUse;
  // A prefix longer than one letter is no drive. The test stands after the alias checks, so a
  // malformed or used alias is reported first.
  if (colon != 1) return +FsError::NoFreeMount;
  const std::string driveRoot = root.substr(0, 2) + "\\";
  const uint32_t type = plat::fs::GetDriveType(driveRoot);
  if (type != plat::fs::DRIVE_REMOVABLE && type != plat::fs::DRIVE_FIXED &&
      type != plat::fs::DRIVE_RAMDISK && type != plat::fs::DRIVE_REMOTE &&
      type != plat::fs::DRIVE_CDROM) {
    return +FsError::NoFreeMount;
  }
  CFsDevice* device = DeviceForDriveType(type);
  if (device == nullptr) return +FsError::NoDevice;
  // The record is only looked at here and unlinked once it is filled, so the early returns leave
  // both lists as they were.
  CFsMount* m = freeMounts_.Head();
  if (m == nullptr) return +FsError::NoFreeMount;
  {
    CFsGuard mg(m->lock);
    if (m->device != nullptr) return +FsError::AlreadyInitialised;
    std::memcpy(m->name, alias, aliasLength);
    m->name[aliasLength] = '\0';
    std::memcpy(m->root, root.c_str(), root.size() + 1);
    m->currentDirectory[0] = '\0';
    m->device = device;
    m->userValue = userValue;
    m->attachedHandles.Reset();
  }
  freeMounts_.Unlink(m);
  usedMounts_.PushFront(m);
  // The first default-style mount becomes the current one, which lets paths without an alias
  // resolve. In the slash-rooted style a null current mount means "/".
  if (!slashStyle_ && currentMount_ == nullptr) currentMount_ = m;
  return 0;
}

// Expects lock_ to be held. The null device set here is what Mount tests when it takes the record
// from the free list again.
void CFileSystem::UnbindMount(CFsMount* m) {
  usedMounts_.Unlink(m);
  {
    CFsGuard mg(m->lock);
    m->name[0] = m->root[0] = m->currentDirectory[0] = '\0';
    m->device = nullptr;
    m->attachedHandles.Reset();
  }
  if (currentMount_ == m) currentMount_ = nullptr;
  freeMounts_.PushFront(m);
}

int32_t CFileSystem::Unmount(const char* alias) {
  CFsGuard guard(lock_);
  if (state_ == 0) return +FsError::NotInitialised;
  // A null alias, like one that is not mounted, counts as success.
  if (alias == nullptr) return 0;
  CFsMount* m = FindMount(alias, FsPathLength(alias));
  if (m == nullptr) return 0;
  char root[kFsPathSize];
  char name[kFsAliasSize];
  {
    CFsGuard mg(m->lock);
    // Copies are needed because UnbindMount empties both fields while the name is still used after
    // it.
    std::memcpy(root, m->root, sizeof root);
    std::memcpy(name, m->name, sizeof name);
  }
  // The stored root is in Windows form, so its separators become '/' for the block cache. This
  // comes before the handle test, so it has been done even when Busy is returned.
  if (blockCache_ != nullptr) {
    char tree[kFsPathSize];
    FsCopySeparators(tree, sizeof tree, root, '/');
    blockCache_->DropTree(tree);
  }
  {
    CFsGuard mg(m->lock);
    if (!m->attachedHandles.Empty()) return +FsError::Busy;
  }
  UnbindMount(m);
  // DropAlias can wait for a running copy; holding lock_ through that wait would stall the other
  // calls that need it.
  guard.Leave();
  if (pageCache_ != nullptr) pageCache_->DropAlias(name);
  return 0;
}

int32_t CFileSystem::GetMountCount() {
  CFsGuard guard(lock_);
  if (state_ == 0) return +FsError::NotInitialised;
  int32_t count = 0;
  for (CFsMount* m = usedMounts_.Head(); m != nullptr; m = m->next) ++count;
  return count;
}

// The index follows usedMounts_, newest mount first, so a Mount or Unmount between two calls
// shifts the numbering.
int32_t CFileSystem::GetMountName(int32_t index, char* out, size_t outSize) {
  CFsGuard guard(lock_);
  if (state_ == 0) return +FsError::NotInitialised;
  if (index < 0 || out == nullptr) return +FsError::BadArgument;
  CFsMount* m = usedMounts_.Head();
  for (int32_t i = 0; m != nullptr && i < index; ++i) m = m->next;
  if (m == nullptr) return +FsError::BadArgument;
  CFsGuard mg(m->lock);
  const size_t n = std::strlen(m->name);
  // The terminator needs room too: a name of 5 characters takes 6 bytes.
  if (n >= outSize) return +FsError::BufferTooSmall;
  std::memcpy(out, m->name, n + 1);
  return 0;
}

// Success does not promise a mount: in the slash-rooted style the root itself gives 0 with a null
// mount, and callers have to test for it. The relative path is either empty or starts with the
// separator, and its buffer must hold kFsPathSize bytes.
int32_t CFileSystem::Resolve(const char* path, char separator, CFsMount** mount, char* relative) {
  *mount = nullptr;
  relative[0] = '\0';
  if (path == nullptr) return +FsError::Unresolved;
  const size_t length = FsPathLength(path);
  if (path[length] != '\0') return +FsError::Unresolved;
  // Network paths are not looked up among the mounts; NativeFallback handles them.
  if (length >= 2 && path[0] == '\\' && path[1] == '\\') return +FsError::Unresolved;

  if (!slashStyle_) {
    const char* colon = static_cast<const char*>(std::memchr(path, ':', length));
    CFsMount* m = nullptr;
    const char* rest = path;
    if (colon != nullptr) {
      // For "hdd:/a/b" the alias looked up is "hdd:", 4 characters with the colon, and the rest is
      // "/a/b".
      m = FindMount(path, static_cast<size_t>(colon - path) + 1);
      rest = colon + 1;
    } else {
      m = currentMount_;
    }
    if (m == nullptr) return +FsError::Unresolved;
    int32_t result = 0;
    // A separator here means the mount's root, so the current directory is left out. FsJoin writes
    // its own separator and refuses an empty first component, hence rest + 1.
    if (FsIsSeparator(rest[0])) {
      result = FsJoin("", rest + 1, separator, relative);
    } else {
      CFsGuard mg(m->lock);
      result = FsJoin(m->currentDirectory, rest, separator, relative);
    }
    if (result != 0) return result;
    *mount = m;
    return 0;
  }

  char candidate[kFsPathSize];
  int32_t result = 0;
  if (path[0] == '/') {
    // FsJoin would turn an empty rest into empty text, so the root is written directly.
    if (length == 1) {
      std::strcpy(candidate, "/");
    } else {
      result = FsJoin("", path + 1, '/', candidate);
    }
  } else {
    std::string base;
    if (currentMount_ != nullptr) {
      CFsGuard mg(currentMount_->lock);
      // The alias is part of the base, so ".." can leave the mount: from "/app", "../data/x"
      // becomes "/data/x" and is matched against the aliases afresh.
      base = std::string(currentMount_->name) + currentMount_->currentDirectory;
    }
    result = FsJoin(base.c_str(), path, '/', candidate);
  }
  if (result != 0) return result;
  // "/app/.." ends here: the climb leaves empty text, which counts as the root without a mount.
  if (candidate[0] == '\0') return 0;
  if (std::strcmp(candidate, "/") == 0) {
    relative[0] = separator;
    relative[1] = '\0';
    return 0;
  }
  const size_t n = std::strlen(candidate);
  for (CFsMount* m = usedMounts_.Head(); m != nullptr; m = m->next) {
    CFsGuard mg(m->lock);
    const size_t a = std::strlen(m->name);
    if (a > n || std::memcmp(m->name, candidate, a) != 0) continue;
    // The alias must end at a component boundary, or "/app" would claim "/apple/x".
    if (candidate[a] != '\0' && !FsIsSeparator(candidate[a])) continue;
    // Under "/app", "/app/maps/a" gives "/maps/a", and "/app" alone gives an empty path.
    if (FsCopySeparators(relative, kFsPathSize, candidate + a, separator) != 0) {
      return +FsError::BufferTooSmall;
    }
    *mount = m;
    return 0;
  }
  return +FsError::Unresolved;
}

int32_t CFileSystem::NativeFallback(const char* path, bool skipMounts, CFsMount** mount,
                                    char* relative) {
  *mount = nullptr;
  // skipMounts marks an explicit request for a native path, which does not depend on
  // nativePathsAllowed_.
  if (!skipMounts && !nativePathsAllowed_) return +FsError::Unresolved;
  if (path == nullptr) return +FsError::Unresolved;
  const size_t length = FsPathLength(path);
  CFsDevice* device = nullptr;
  if (length >= 2 && path[0] == '\\' && path[1] == '\\') {
    device = devices_[static_cast<int>(FsDeviceKind::Nw)];
    if (length + 1 > kFsPathSize) return +FsError::BufferTooSmall;
    for (size_t i = 0; i < length; ++i) {
      // The leading pair of backslashes stays as the mark of a network path: "\\srv\share\f"
      // becomes "\\srv/share/f".
      relative[i] = (i >= 2 && path[i] == '\\') ? '/' : path[i];
    }
    relative[length] = '\0';
  } else {
    std::string full;
    // The full name must begin with a drive such as "D:", because the type of that drive picks the
    // device.
    if (plat::fs::GetFullPathName(std::string_view(path, length), &full) !=
            plat::os::SysError::Success ||
        full.size() >= kFsPathSize || full.size() < 2 || full[1] != ':') {
      return +FsError::Unresolved;
    }
    device = DeviceForDriveType(plat::fs::GetDriveType(full.substr(0, 2) + "\\"));
    if (device == nullptr) return +FsError::Unresolved;
    for (char& c : full) {
      if (c == '\\') c = '/';
    }
    std::memcpy(relative, full.c_str(), full.size() + 1);
  }
  if (device == nullptr) return +FsError::Unresolved;
  *mount = &device->rootMount;
  return 0;
}

int32_t CFileSystem::ResolveForOpen(const char* path, uint32_t openFlags, CFsMount** mount,
                                    char* relative) {
  if ((openFlags & +FsOpen::NativePath) != 0) {
    return NativeFallback(path, true, mount, relative);
  }
  const int32_t result = Resolve(path, '/', mount, relative);
  // A root without a mount is not enough for an open, so it goes on like a failure; under
  // MountsOnly its 0 becomes Unresolved.
  if (result == 0 && *mount != nullptr) return 0;
  if ((openFlags & +FsOpen::MountsOnly) != 0) return result != 0 ? result : +FsError::Unresolved;
  return NativeFallback(path, false, mount, relative);
}

// The native path of an engine path for the path operations: mount root plus the relative
// path with '\' separators; -6 for the root of the slash-rooted style.
int32_t CFileSystem::ResolveNative(const char* path, CFsMount** mount, char* native,
                                   size_t nativeSize) {
  char relative[kFsPathSize];
  const int32_t result = Resolve(path, '\\', mount, relative);
  if (result != 0) return result;
  if (*mount == nullptr) return +FsError::Unresolved;
  CFsGuard mg((*mount)->lock);
  const size_t a = std::strlen((*mount)->root);
  const size_t b = std::strlen(relative);
  // "D:\data" with "\maps\a" is 7 + 7 characters and needs a buffer of at least 15 bytes.
  if (a + b >= nativeSize) return +FsError::BufferTooSmall;
  std::memcpy(native, (*mount)->root, a);
  std::memcpy(native + a, relative, b + 1);
  return 0;
}

// Works on the text alone: the directory is not looked up on the storage. A failed call keeps the
// previous current directory.
int32_t CFileSystem::SetCurrentDirectory(const char* path) {
  CFsGuard guard(lock_);
  if (state_ == 0) return +FsError::NotInitialised;
  CFsMount* m = nullptr;
  char relative[kFsPathSize];
  const int32_t result = Resolve(path, '/', &m, relative);
  if (result != 0) return result;
  if (m == nullptr) {
    if (slashStyle_) {
      currentMount_ = nullptr;
      return 0;
    }
    return +FsError::Unresolved;
  }
  size_t n = std::strlen(relative);
  // FsJoin puts a separator before each component, so a kept trailing one would double it:
  // "/maps/" and "a" would give "/maps//a". The mount's root ends up as an empty string.
  if (n > 0 && relative[n - 1] == '/') relative[--n] = '\0';
  {
    CFsGuard mg(m->lock);
    std::memcpy(m->currentDirectory, relative, n + 1);
  }
  currentMount_ = m;
  return 0;
}

// Success returns the length of the text, not 0; errors are the negative codes.
int32_t CFileSystem::GetCurrentDirectory(char* out, size_t outSize) {
  CFsGuard guard(lock_);
  if (state_ == 0) return +FsError::NotInitialised;
  if (out == nullptr) return +FsError::BadArgument;
  if (currentMount_ == nullptr) {
    if (!slashStyle_) return +FsError::NoCurrentDirectory;
    if (outSize < 2) return +FsError::BufferTooSmall;
    std::strcpy(out, "/");
    return 1;
  }
  CFsGuard mg(currentMount_->lock);
  std::string text = std::string(currentMount_->name) + currentMount_->currentDirectory;
  // A mount's root is stored as an empty directory, so "hdd:" is written out as "hdd:/".
  if (!slashStyle_ && currentMount_->currentDirectory[0] == '\0') text += "/";
  if (text.size() + 1 >= outSize) return +FsError::BufferTooSmall;
  std::memcpy(out, text.c_str(), text.size() + 1);
  return static_cast<int32_t>(text.size());
}

// lock_ stays held through the call because ResolveNative walks the mounts without taking it.
int32_t CFileSystem::GetNativePath(const char* path, char* out, size_t outSize) {
  CFsGuard guard(lock_);
  if (state_ == 0) return +FsError::NotInitialised;
  if (out == nullptr) return +FsError::BadArgument;
  CFsMount* m = nullptr;
  return ResolveNative(path, &m, out, outSize);
}

}  // namespace obgl
