// Directory searches (queued on the devices like file operations) and the path operations
// that act at once on the calling thread.
#include <algorithm>
#include <cstring>
#include <string>

#include "engine/fs/block_cache.h"
#include "engine/fs/fs_internal.h"
#include "engine/fs/page_cache.h"
#include "platform/fs/file_ops.h"

namespace obgl {
namespace {

constexpr size_t kMaxRenamePath = 259;

void CopyName(S_FS_FILE_INFO* info, const std::string& name) {
  const size_t n = std::min(name.size(), sizeof info->name - 1);
  std::memcpy(info->name, name.c_str(), n);
  info->name[n] = '\0';
}

std::string WithSlashes(std::string text) {
  std::replace(text.begin(), text.end(), '\\', '/');
  return text;
}

}  // namespace

// ---- searches ----

void CFileSystem::FillFoundInfo(CFsRequest* r, const void* findData, S_FS_FILE_INFO* info) {
  if (info == nullptr) return;
  const auto& data = *static_cast<const plat::fs::FindData*>(findData);
  CFsFileEntry* e = r->entry;
  *info = S_FS_FILE_INFO{};
  info->type = (data.dwFileAttributes & plat::fs::FILE_ATTRIBUTE_DIRECTORY) != 0 ? 2 : 1;
  info->media = e->mount != nullptr && e->mount->device != nullptr ? e->mount->device->Media() : 0;
  info->size = data.nFileSize;
  info->creation = FsDateTimeFromFileTime(data.ftCreationTime);
  info->lastWrite = FsDateTimeFromFileTime(data.ftLastWriteTime);
  info->lastAccess = FsDateTimeFromFileTime(data.ftLastAccessTime);
  std::string pattern = e->path;
  const size_t slash = pattern.find_last_of('/');
  pattern = slash == std::string::npos ? std::string() : pattern.substr(0, slash + 1);
  CopyName(info, std::string(e->mount != nullptr ? e->mount->name : "") + pattern + data.cFileName);
}

int32_t CFileSystem::SearchStep(CFsRequest* r, bool first) {
  CFsFileEntry* e = r->entry;
  if (e == nullptr) return +FsError::Internal;
  auto* info = static_cast<S_FS_FILE_INFO*>(r->buffer);
  plat::fs::FindData data;
  if (first) {
    std::string native = std::string(e->mount != nullptr ? e->mount->root : "") + e->path;
    std::replace(native.begin(), native.end(), '/', '\\');
    plat::fs::FindHandle find = nullptr;
    const plat::os::SysError error = plat::fs::FindFirstFile(native, &data, &find);
    if (error != plat::os::SysError::Success) {
      return error == plat::os::SysError::NoMoreFiles ? +FsError::System : FsMapError(error);
    }
    e->findHandle = find;
    e->nativeHandle = 0;
  } else {
    if (e->findHandle == nullptr) return +FsError::NoMoreEntries;
    const plat::os::SysError error = plat::fs::FindNextFile(e->findHandle, &data);
    if (error != plat::os::SysError::Success) {
      plat::fs::FindClose(e->findHandle);
      e->findHandle = nullptr;
      e->nativeHandle = plat::fs::INVALID_HANDLE_VALUE;
      return FsMapError(error);
    }
  }
  FillFoundInfo(r, &data, info);
  return 0;
}

int32_t CFileSystem::FindFirst(const char* path, uint32_t openFlags, int32_t priority,
                               S_FS_FILE_INFO* info, uint64_t* outHandle, bool noWait) {
  CFsGuard guard(lock_);
  if (state_ == 0) return +FsError::NotInitialised;
  if (outHandle == nullptr || path == nullptr) return +FsError::BadArgument;
  *outHandle = 0;
  const char* last = FsFileName(path);
  if (last == nullptr) return +FsError::Unresolved;
  const std::string directory(path, static_cast<size_t>(last - path));
  CFsMount* mount = nullptr;
  char pattern[kFsPathSize];
  int32_t result = +FsError::Unresolved;
  bool resolved = false;
  if ((openFlags & +FsOpen::NativePath) == 0) {
    char relative[kFsPathSize];
    result = Resolve(directory.c_str(), '/', &mount, relative);
    if (result == 0) {
      std::string text = relative;
      if (text.empty() || !FsIsSeparator(text.back())) text += '/';
      text += last;
      if (text.size() >= kFsPathSize) return +FsError::BufferTooSmall;
      std::memcpy(pattern, text.c_str(), text.size() + 1);
      resolved = true;
    } else if ((openFlags & +FsOpen::MountsOnly) != 0) {
      return result;
    }
  }
  if (!resolved) {
    result = NativeFallback(path, (openFlags & +FsOpen::NativePath) != 0, &mount, pattern);
    if (result != 0) return result;
  }
  CFsFileEntry* e = nullptr;
  CFsRequest* r = nullptr;
  if (TakeEntryAndSlot(&e, &r) != 0) return +FsError::NoFreeSlot;
  {
    CFsGuard eg(e->lock);
    e->kind = FsEntryKind::Search;
    std::memcpy(e->path, pattern, std::strlen(pattern) + 1);
    e->mount = mount;
    e->nativeHandle = plat::fs::INVALID_HANDLE_VALUE;
  }
  r->entry = e;
  r->kind = FsRequestKind::Search;
  r->priority.store(priority);
  r->openFlags = openFlags;
  const uint64_t handle = r->handle;
  if (mount == nullptr) {
    // The root of the slash-rooted style holds the mounts themselves.
    for (CFsMount* m = usedMounts_.Head(); m != nullptr; m = m->next) {
      if (!FsWildcardMatch(m->name + 1, pattern + 1)) continue;
      if (info != nullptr) {
        *info = S_FS_FILE_INFO{};
        info->type = 2;
        CopyName(info, m->name);
      }
      r->lastRootMount = m;
      r->state.store(+FsState::Ready);
      plat::os::SetEvent(r->doneEvent);
      *outHandle = handle;
      return 0;
    }
    ReleaseSlot(r);
    return +FsError::NoMoreEntries;
  }
  AttachToMount(r, mount);
  r->buffer = info;
  r->state.store(+FsState::Opening);
  plat::os::ResetEvent(r->doneEvent);
  if (!QueueRequest(r, mount->device)) {
    ReleaseSlot(r);
    return +FsError::Internal;
  }
  *outHandle = handle;
  if (noWait) return 0;
  result = WaitOutcome(r, handle, true);
  if (result != 0) *outHandle = 0;
  return result;
}

int32_t CFileSystem::FindNext(uint64_t handle, S_FS_FILE_INFO* info, bool noWait) {
  CFsGuard guard(lock_);
  if (state_ == 0) return +FsError::NotInitialised;
  CFsRequest* r = Lookup(handle);
  if (r == nullptr) return +FsError::InvalidHandle;
  CFsGuard rg(r->lock);
  const int32_t state = r->state.load();
  if (state == +FsState::Idle) return +FsError::NotOpen;
  if (state >= +FsState::Opening && state <= +FsState::Cancelling) return +FsError::Busy;
  if (state == +FsState::Failed) return r->error;
  if (r->kind != FsRequestKind::Search) return +FsError::WrongKind;
  if (r->mount == nullptr) {
    CFsMount* from = r->lastRootMount;
    bool listed = false;
    for (CFsMount* m = usedMounts_.Head(); m != nullptr; m = m->next) listed = listed || m == from;
    CFsMount* m = listed && from != nullptr ? from->next : nullptr;
    for (; m != nullptr; m = m->next) {
      if (!FsWildcardMatch(m->name + 1, r->entry->path + 1)) continue;
      if (info != nullptr) {
        *info = S_FS_FILE_INFO{};
        info->type = 2;
        CopyName(info, m->name);
      }
      r->lastRootMount = m;
      return 0;
    }
    r->lastRootMount = nullptr;
    return +FsError::NoMoreEntries;
  }
  r->buffer = info;
  r->state.store(+FsState::Reading);
  plat::os::ResetEvent(r->doneEvent);
  rg.Leave();
  if (QueueOrFail(r, r->mount->device) != 0) return +FsError::Internal;
  if (noWait) return 0;
  return WaitOutcome(r, handle, false);
}

int32_t CFileSystem::CloseFind(uint64_t* handle, bool noWait) {
  return CloseRequest(handle, noWait, true);
}

// ---- path operations ----

int32_t CFileSystem::GetPathInfo(const char* path, S_FS_FILE_INFO* info) {
  CFsGuard guard(lock_);
  if (state_ == 0) return +FsError::NotInitialised;
  if (info == nullptr) return +FsError::BadArgument;
  CFsMount* mount = nullptr;
  char native[kFsPathSize];
  int32_t result = ResolveNative(path, &mount, native, sizeof native);
  if (result != 0) return result;
  char relative[kFsPathSize];
  Resolve(path, '/', &mount, relative);
  const std::string name = std::string(mount->name) + relative;
  const int32_t media = mount->device != nullptr ? mount->device->Media() : 0;
  guard.Leave();
  plat::fs::FindData data;
  plat::fs::FindHandle find = nullptr;
  const plat::os::SysError error = plat::fs::FindFirstFile(native, &data, &find);
  if (error != plat::os::SysError::Success) {
    return error == plat::os::SysError::NoMoreFiles ? +FsError::System : FsMapError(error);
  }
  plat::fs::FindClose(find);
  *info = S_FS_FILE_INFO{};
  info->type = (data.dwFileAttributes & plat::fs::FILE_ATTRIBUTE_DIRECTORY) != 0 ? 2 : 1;
  info->media = media;
  info->size = data.nFileSize;
  info->creation = FsDateTimeFromFileTime(data.ftCreationTime);
  info->lastWrite = FsDateTimeFromFileTime(data.ftLastWriteTime);
  info->lastAccess = FsDateTimeFromFileTime(data.ftLastAccessTime);
  CopyName(info, name);
  return 0;
}

int32_t CFileSystem::CreateDirectory(const char* path) {
  char native[kFsPathSize];
  const int32_t result = ResolvePathOperation(path, native, sizeof native);
  if (result != 0) return result;
  const plat::os::DWORD attributes = plat::fs::GetFileAttributes(native);
  if (attributes == plat::fs::INVALID_FILE_ATTRIBUTES) {
    return FsMapError(plat::fs::CreateDirectory(native));
  }
  return (attributes & plat::fs::FILE_ATTRIBUTE_DIRECTORY) != 0 ? 0 : +FsError::Unresolved;
}

int32_t CFileSystem::CreateDirectoryTree(const char* path) {
  char native[kFsPathSize];
  const int32_t result = ResolvePathOperation(path, native, sizeof native);
  if (result != 0) return result;
  const std::string text = native;
  size_t at = text.find_first_of("\\/", 1);
  if (at == std::string::npos) return +FsError::Unresolved;
  // Everything up to the first separator after the first character (the drive) exists.
  for (size_t start = at + 1; start < text.size();) {
    const size_t end = text.find_first_of("\\/", start);
    if (end == std::string::npos) break;  // the last component names the file itself
    if (end == start) return +FsError::Unresolved;
    const std::string folder = text.substr(0, end);
    const plat::os::DWORD attributes = plat::fs::GetFileAttributes(folder);
    if (attributes == plat::fs::INVALID_FILE_ATTRIBUTES) {
      const int32_t made = FsMapError(plat::fs::CreateDirectory(folder));
      if (made != 0) return made;
    } else if ((attributes & plat::fs::FILE_ATTRIBUTE_DIRECTORY) == 0) {
      return +FsError::Unresolved;
    }
    start = end + 1;
  }
  return 0;
}

int32_t CFileSystem::RemoveDirectory(const char* path) {
  char native[kFsPathSize];
  const int32_t result = ResolvePathOperation(path, native, sizeof native);
  if (result != 0) return result;
  return FsMapError(plat::fs::RemoveDirectory(native));
}

int32_t CFileSystem::DeleteFile(const char* path) {
  char native[kFsPathSize];
  CachedFileKeys keys;
  const int32_t result = ResolvePathOperation(path, native, sizeof native, &keys);
  if (result != 0) return result;
  DropFromCaches(keys);
  return FsMapError(plat::fs::DeleteFile(native));
}

// The names a file has in the page cache (mount name and relative path) and in the block
// cache (native path); taken under the file-system lock.
CFileSystem::CachedFileKeys CFileSystem::CacheKeysOf(const char* path, CFsMount* mount) {
  char relative[kFsPathSize];
  Resolve(path, '/', &mount, relative);
  return {std::string(mount->name) + WithSlashes(relative),
          WithSlashes(std::string(mount->root) + relative)};
}

int32_t CFileSystem::ResolvePathOperation(const char* path, char* native, size_t nativeSize,
                                          CachedFileKeys* keys) {
  CFsGuard guard(lock_);
  if (state_ == 0) return +FsError::NotInitialised;
  CFsMount* mount = nullptr;
  const int32_t result = ResolveNative(path, &mount, native, nativeSize);
  if (result != 0) return result;
  if (keys != nullptr) *keys = CacheKeysOf(path, mount);
  return 0;
}

void CFileSystem::DropFromCaches(const CachedFileKeys& keys) {
  if (pageCache_ != nullptr) pageCache_->DropFile(keys.page.c_str());
  if (blockCache_ != nullptr) blockCache_->DropFile(keys.block.c_str());
}

int32_t CFileSystem::RenameFile(const char* path, const char* newName) {
  char native[kFsPathSize];
  CachedFileKeys keys;
  const int32_t result = ResolvePathOperation(path, native, sizeof native, &keys);
  if (result != 0) return result;
  if (newName == nullptr || *newName == '\0') return +FsError::BadArgument;
  DropFromCaches(keys);
  const std::string from = native;
  const size_t slash = from.find_last_of('\\');
  if (slash == std::string::npos || slash + 1 >= from.size()) return +FsError::Unresolved;
  const std::string to = from.substr(0, slash + 1) + newName;
  if (to.size() > kMaxRenamePath) return +FsError::BufferTooSmall;
  return FsMapError(plat::fs::MoveFile(from, to));
}

int32_t CFileSystem::SetFileTimes(const char* path, const S_FS_DATETIME* creation,
                                  const S_FS_DATETIME* lastWrite, const S_FS_DATETIME* lastAccess) {
  char native[kFsPathSize];
  const int32_t result = ResolvePathOperation(path, native, sizeof native);
  if (result != 0) return result;
  plat::os::FILETIME times[3];
  const S_FS_DATETIME* given[3] = {creation, lastWrite, lastAccess};
  for (int i = 0; i < 3; ++i) {
    if (given[i] != nullptr && !FsFileTimeFromDateTime(*given[i], &times[i])) {
      return +FsError::BadArgument;
    }
  }
  plat::fs::FileHandle file = plat::fs::INVALID_HANDLE_VALUE;
  plat::os::SysError error =
      plat::fs::CreateFile(native, plat::fs::GENERIC_WRITE, 0, plat::fs::OPEN_EXISTING,
                           plat::fs::FILE_ATTRIBUTE_NORMAL, &file);
  if (error != plat::os::SysError::Success) return FsMapError(error);
  error = plat::fs::SetFileTime(file, creation != nullptr ? &times[0] : nullptr,
                                lastAccess != nullptr ? &times[2] : nullptr,
                                lastWrite != nullptr ? &times[1] : nullptr);
  plat::fs::CloseHandle(file);
  return FsMapError(error);
}

}  // namespace obgl
