// The engine's asynchronous file system: open-file entries, request slots (one per handle),
// mounts binding aliases to native folders, and one worker thread per storage device kind
// that carries out queued opens, reads, writes, flushes, searches and closes in chunks.
//
// Every table lives in the single block given to CreateInBlock; nothing is allocated later.
// Results are 0 or a negative FsError code. Handles are 64-bit values naming a request slot
// by its index together with a 24-bit serial; 0 is never a handle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/intrusive_list.h"
#include "engine/fs/fs_types.h"
#include "platform/os/critical_section.h"
#include "platform/os/sync.h"

namespace obgl {

class CFileSystem;
class CFsBlockCache;
class CFsPageCache;
struct CFsDevice;
struct CFsFileEntry;
struct CFsMount;
struct CFsRequest;

// Device kinds.
enum class FsDeviceKind : int32_t { Disc = 0, Hdd = 1, Nw = 2 };

// Called by a device thread after every chunk it transferred (tests follow the scheduling
// with it): the request's handle and the bytes of the chunk.
using FsTransferHook = void (*)(void* context, uint64_t handle, uint64_t bytes);

class CFileSystem {
 public:
  // ---- creation (file_system.cpp) ----
  static size_t GetRequiredSize(const S_FS_SETUP& setup);
  static int32_t CreateInBlock(CFileSystem** out, const S_FS_SETUP& setup, void* block,
                               size_t blockBytes);
  // Shuts the file system down; returns the block given at creation (null for null).
  static void* DestroyInBlock(CFileSystem* fs);

  // ---- requests ----
  int32_t Cancel(uint64_t handle, bool noWait);
  int32_t AbortFile(uint64_t handle);
  int32_t AbortFind(uint64_t handle);
  int32_t Wait(uint64_t handle, int32_t* outState);
  int32_t GetStatus(uint64_t handle, int32_t* outError);
  int32_t ClearError(uint64_t handle);
  int32_t LockHandle(uint64_t handle);
  int32_t GetPriority(uint64_t handle);
  int32_t SetPriority(uint64_t handle, int32_t priority);
  void SetTransferHook(FsTransferHook hook, void* context);

  // ---- mounts and paths (fs_mount.cpp) ----
  int32_t Mount(const char* nativeRoot, const char* alias, uint32_t userValue);
  int32_t Unmount(const char* alias);
  int32_t GetMountCount();
  int32_t GetMountName(int32_t index, char* out, size_t outSize);
  int32_t SetCurrentDirectory(const char* path);
  int32_t GetCurrentDirectory(char* out, size_t outSize);
  int32_t GetNativePath(const char* path, char* out, size_t outSize);
  bool IsSlashStyle() const { return slashStyle_; }

  // ---- file handles (fs_file.cpp) ----
  int32_t OpenFile(const char* path, uint32_t openFlags, int32_t priority, uint64_t* outHandle,
                   int32_t reserved, bool noWait);
  int32_t OpenSubFile(uint64_t handle, uint64_t offset, uint64_t size, uint32_t openFlags,
                      int32_t priority, uint64_t* outHandle);
  int32_t OpenUserFile(const char* name, uint32_t openFlags, int32_t priority,
                       const S_FS_USER_FILE_FUNCS* functions, void* context, uint64_t* outHandle,
                       bool noWait);
  int32_t Read(uint64_t handle, void* buffer, uint64_t bytes, uint64_t* outQueued, bool noWait);
  int32_t ReadAt(uint64_t handle, uint64_t offset, void* buffer, uint64_t bytes,
                 uint64_t* outQueued, bool noWait);
  int32_t Write(uint64_t handle, const void* buffer, uint64_t bytes, uint64_t* outQueued,
                bool noWait);
  int32_t WriteAt(uint64_t handle, uint64_t offset, const void* buffer, uint64_t bytes,
                  uint64_t* outQueued, bool allowBeyondEnd, bool noWait);
  int32_t Flush(uint64_t handle, bool noWait);
  int32_t Seek(uint64_t handle, int64_t offset, int32_t origin, uint64_t* outPosition,
               bool allowBeyondEnd);
  uint64_t Tell(uint64_t handle);
  uint64_t GetSize(uint64_t handle);
  uint32_t GetOpenFlags(uint64_t handle);
  int32_t GetFileInfo(uint64_t handle, S_FS_FILE_INFO* out);
  int32_t CloseFile(uint64_t* handle, bool noWait);

  // ---- searches and path operations (fs_find.cpp) ----
  int32_t FindFirst(const char* path, uint32_t openFlags, int32_t priority, S_FS_FILE_INFO* info,
                    uint64_t* outHandle, bool noWait);
  int32_t FindNext(uint64_t handle, S_FS_FILE_INFO* info, bool noWait);
  int32_t CloseFind(uint64_t* handle, bool noWait);
  int32_t GetPathInfo(const char* path, S_FS_FILE_INFO* info);
  int32_t CreateDirectory(const char* path);
  int32_t CreateDirectoryTree(const char* path);
  int32_t RemoveDirectory(const char* path);
  int32_t DeleteFile(const char* path);
  int32_t RenameFile(const char* path, const char* newName);
  int32_t SetFileTimes(const char* path, const S_FS_DATETIME* creation,
                       const S_FS_DATETIME* lastWrite, const S_FS_DATETIME* lastAccess);

  // ---- page cache (fs_page_cache.cpp) ----
  int32_t AttachPageCache(const char* path, uint64_t size);
  int32_t DetachPageCache();
  // Empties the page cache and keeps its file attached: 0, NotInitialised (no page cache),
  // NotOpen (no cache file).
  int32_t ResetPageCache();
  int32_t GetCachedSize(const char* path, uint64_t* outBytes, bool promote);
  int32_t GetCachedSizeByHandle(uint64_t handle, uint64_t* outBytes, bool promote);

 private:
  friend struct CFsDevice;
  friend class CFsPageCache;
  CFileSystem() = default;
  ~CFileSystem() = default;

  // creation and shutdown
  int32_t Build(const S_FS_SETUP& setup, uint8_t* cursor, uint8_t* limit);
  int32_t Shutdown();

  // handles and slots
  // The slot a handle names, whatever its serial; null when it names none.
  CFsRequest* SlotOf(uint64_t handle);
  // The slot of a live handle; null for a stale or unknown one.
  CFsRequest* Lookup(uint64_t handle);
  CFsRequest* TakeSlot();
  CFsFileEntry* TakeEntry();
  // A free file entry and a request slot together; NoFreeSlot (and nothing taken) when
  // either is exhausted.
  int32_t TakeEntryAndSlot(CFsFileEntry** entry, CFsRequest** request);
  int32_t AbortWith(uint64_t handle, int32_t (CFileSystem::*close)(uint64_t*, bool));
  // CloseFile (search false) and CloseFind (search true): a handle of the other kind is
  // refused with WrongKind.
  int32_t CloseRequest(uint64_t* handle, bool noWait, bool search);
  uint64_t IssueHandle(CFsRequest* request);
  // Frees the slot; with closeFirst a ready, failed or pending slot runs its close step first.
  void ReleaseSlot(CFsRequest* request, bool closeFirst = true);
  void ResetSlot(CFsRequest* request);
  void AttachToMount(CFsRequest* request, CFsMount* mount);
  void DetachFromMount(CFsRequest* request);
  bool QueueRequest(CFsRequest* request, CFsDevice* device);
  // Queues the request, or, for a caller that would wait anyway while the device is idle and its
  // queues are empty, serves it on the calling thread as the device thread would; false when
  // it could not be queued.
  bool QueueOrServe(CFsRequest* request, CFsDevice* device, bool noWait);
  // Queues the request; when it cannot be queued, ends it failed with Internal and returns that.
  int32_t QueueOrFail(CFsRequest* request, CFsDevice* device);
  int32_t WaitOutcome(CFsRequest* request, uint64_t handle, bool releaseOnFailure);
  void WaitDone(CFsRequest* request);
  void Finish(CFsRequest* request, int32_t error);

  // path resolution
  int32_t Resolve(const char* path, char separator, CFsMount** mount, char* relative);
  int32_t NativeFallback(const char* path, bool skipMounts, CFsMount** mount, char* relative);
  int32_t ResolveForOpen(const char* path, uint32_t openFlags, CFsMount** mount, char* relative);
  int32_t ResolveNative(const char* path, CFsMount** mount, char* native, size_t nativeSize);
  struct CachedFileKeys {
    std::string page;
    std::string block;
  };
  CachedFileKeys CacheKeysOf(const char* path, CFsMount* mount);
  // The native path of a path operation, resolved under the file-system lock, which is
  // released on return; with `keys`, also the file's cache names.
  int32_t ResolvePathOperation(const char* path, char* native, size_t nativeSize,
                               CachedFileKeys* keys = nullptr);
  void DropFromCaches(const CachedFileKeys& keys);
  CFsMount* FindMount(const char* alias, size_t length);
  CFsDevice* DeviceForDriveType(uint32_t driveType);
  void UnbindMount(CFsMount* mount);

  // device-thread steps
  int32_t OpenStep(CFsRequest* request);
  int32_t CloseStep(CFsRequest* request);
  int64_t ReadStep(CFsRequest* request, uint64_t chunk);
  int64_t WriteStep(CFsRequest* request, uint64_t chunk);
  int32_t FlushStep(CFsRequest* request);
  int32_t SearchStep(CFsRequest* request, bool first);
  void FillFoundInfo(CFsRequest* request, const void* findData, S_FS_FILE_INFO* info);
  int32_t ReadEntryAt(CFsRequest* request, uint64_t offset, void* buffer, uint64_t bytes);
  int32_t CheckTransfer(CFsRequest* request, bool forWriting);
  int32_t QueueTransfer(uint64_t handle, uint64_t start, bool useStart, void* buffer,
                        uint64_t bytes, uint64_t* outQueued, bool writing, bool allowBeyondEnd,
                        bool noWait);
  void BlockCacheKey(const CFsFileEntry* entry, char* key, size_t keySize) const;
  void PageCacheKey(const CFsFileEntry* entry, char* key, size_t keySize) const;

  int32_t state_ = 0;
  CFsFileEntry* entries_ = nullptr;
  int32_t entryCount_ = 0;
  CFsRequest* requests_ = nullptr;
  int32_t requestCount_ = 0;
  CFsMount* mounts_ = nullptr;
  int32_t mountSlotCount_ = 0;
  IntrusiveList<CFsMount> freeMounts_;
  IntrusiveList<CFsMount> usedMounts_;
  CFsDevice* devices_[3] = {};
  bool slashStyle_ = false;
  bool nativePathsAllowed_ = false;
  CFsMount* currentMount_ = nullptr;
  CFsBlockCache* blockCache_ = nullptr;
  CFsPageCache* pageCache_ = nullptr;
  void* block_ = nullptr;
  uint32_t serial_ = 0;
  FsTransferHook transferHook_ = nullptr;
  void* transferHookContext_ = nullptr;
  plat::os::CriticalSection lock_;
};

}  // namespace obgl
