// Tables of the engine file system shared by its source files: mounts, open-file entries,
// request slots and devices, and the path utilities every path step uses.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/core/intrusive_list.h"
#include "engine/fs/file_system.h"
#include "platform/fs/file.h"
#include "platform/fs/find.h"

namespace obgl {

inline constexpr size_t kFsPathSize = 1024;
inline constexpr size_t kFsAliasSize = 256;
inline constexpr int kFsPriorityCount = 8;
inline constexpr int kFsDefaultPriority = 2;

// Request kinds.
enum class FsRequestKind : int32_t { None = -1, Native = 0, Search = 1, User = 2 };
// Entry kinds.
enum class FsEntryKind : int32_t { Free = 0, Native = 1, Search = 2, User = 3 };

// A lock guard that remembers whether it holds its lock.
class CFsGuard {
 public:
  explicit CFsGuard(plat::os::CriticalSection& section) : section_(section) { Enter(); }
  ~CFsGuard() { Leave(); }
  CFsGuard(const CFsGuard&) = delete;
  CFsGuard& operator=(const CFsGuard&) = delete;
  void Enter() {
    if (!held_) section_.Enter();
    held_ = true;
  }
  void Leave() {
    if (held_) section_.Leave();
    held_ = false;
  }

 private:
  plat::os::CriticalSection& section_;
  bool held_ = false;
};

// Links of a request in its mount's list of attached handles, and in its device's queue.
struct FsMountHandleLinks {
  static CFsRequest*& Prev(CFsRequest& request);
  static CFsRequest*& Next(CFsRequest& request);
};
struct FsQueueLinks {
  static CFsRequest*& Prev(CFsRequest& request);
  static CFsRequest*& Next(CFsRequest& request);
};

struct CFsMount {
  int32_t index = -1;  // -1 for a device's root mount
  char name[kFsAliasSize] = {};
  char root[kFsPathSize] = {};
  char currentDirectory[kFsPathSize] = {};
  CFsDevice* device = nullptr;
  IntrusiveList<CFsRequest, FsMountHandleLinks> attachedHandles;
  uint32_t userValue = 0;
  plat::os::CriticalSection lock;
  CFsMount* prev = nullptr;
  CFsMount* next = nullptr;
};

struct CFsFileEntry {
  plat::os::CriticalSection lock;
  FsEntryKind kind = FsEntryKind::Free;
  uint32_t openFlags = 0;
  plat::fs::FileHandle nativeHandle = plat::fs::INVALID_HANDLE_VALUE;
  plat::fs::FindHandle findHandle = nullptr;
  char path[kFsPathSize] = {};
  S_FS_DATETIME creationTime;
  S_FS_DATETIME lastWriteTime;
  S_FS_DATETIME lastAccessTime;
  uint64_t size = 0;
  uint64_t userPosition = 0;
  S_FS_USER_FILE_FUNCS userFuncs;
  int32_t media = 0;
  void* userContext = nullptr;
  uint64_t userFileId = 0;
  bool userOpen = false;
  CFsMount* mount = nullptr;
  int32_t openCount = 0;
};

struct CFsRequest {
  int32_t index = 0;
  uint64_t handle = 0;
  FsRequestKind kind = FsRequestKind::None;
  std::atomic<int32_t> state{0};
  CFsMount* mount = nullptr;
  std::atomic<int32_t> priority{kFsDefaultPriority};
  uint32_t openFlags = 0;
  CFsFileEntry* entry = nullptr;
  uint64_t base = 0;
  uint64_t size = 0;
  uint64_t position = 0;
  bool isSubFile = false;
  void* buffer = nullptr;
  uint64_t remaining = 0;
  uint64_t transferOffset = 0;
  bool viaPageCache = false;
  bool writing = false;
  int32_t error = 0;
  CFsDevice* queuedOn = nullptr;
  int32_t queueIndex = 0;  // the priority queue of queuedOn holding the request
  CFsRequest* queuePrev = nullptr;
  CFsRequest* queueNext = nullptr;
  CFsRequest* mountPrev = nullptr;
  CFsRequest* mountNext = nullptr;
  CFsMount* lastRootMount = nullptr;  // root searches of the slash-rooted style
  plat::os::CriticalSection lock;
  plat::os::HANDLE doneEvent = nullptr;
  plat::os::HANDLE cacheWaitEvent = nullptr;
};

inline CFsRequest*& FsMountHandleLinks::Prev(CFsRequest& request) { return request.mountPrev; }
inline CFsRequest*& FsMountHandleLinks::Next(CFsRequest& request) { return request.mountNext; }
inline CFsRequest*& FsQueueLinks::Prev(CFsRequest& request) { return request.queuePrev; }
inline CFsRequest*& FsQueueLinks::Next(CFsRequest& request) { return request.queueNext; }

struct CFsDevice {
  CFileSystem* owner = nullptr;
  FsDeviceKind kind = FsDeviceKind::Hdd;
  CFsMount rootMount;
  std::atomic<bool> running{false};
  uint64_t readFirstChunk = 0;
  uint64_t readNextChunk = 0;
  uint64_t writeFirstChunk = 0;
  uint64_t writeNextChunk = 0;
  int32_t readSliceLimit = 0;
  int32_t writeSliceLimit = 0;
  uint64_t lastHandle = 0;
  int32_t sliceCount = 0;
  uint64_t lastPosition = 0;
  plat::os::HANDLE thread = nullptr;
  plat::os::HANDLE wakeEvent = nullptr;
  IntrusiveList<CFsRequest, FsQueueLinks> queues[kFsPriorityCount];
  bool serving = false;  // a request is being served, by the thread or by a waiting caller
  plat::os::CriticalSection lock;

  bool ReadOnly() const { return writeFirstChunk == 0; }
  int32_t Media() const;
  void Append(CFsRequest* request, int queue);
  void Remove(CFsRequest* request);
  bool HasQueued() const;
  static plat::os::DWORD ThreadMain(void* self);
  void Pass();
  // Runs the step of the request's state (not a transfer) and ends it as a pass does.
  void Step(CFsRequest* request, int32_t state);
  void Transfer(CFsRequest* request);
};

// ---- path utilities (fs_path.cpp) ----

// Bytes up to the first control character (below 0x20, or 0x7F).
size_t FsPathLength(const char* path);
bool FsIsControl(char c);
bool FsIsSeparator(char c);
// Normalised join of base and relative into out (kFsPathSize bytes): 0, -6 or -15.
int32_t FsJoin(const char* base, const char* relative, char separator, char* out);
// Copies to the end turning '/' and '\' into separator; -15 when it does not fit.
int32_t FsCopySeparators(char* out, size_t outSize, const char* in, char separator);
// Position of the part after the last '/', ':' or '\'; null when that part is empty.
const char* FsFileName(const char* path);
// '*' any run, '?' one character; case-insensitive (the file layer's MatchWildcard); an empty
// pattern, or one holding a control character, never matches.
bool FsWildcardMatch(const char* name, const char* pattern);
// Case-insensitive comparison of n bytes.
bool FsEqualNoCase(const char* a, const char* b, size_t n);
// Local S_FS_DATETIME of a UTC file time, and back.
S_FS_DATETIME FsDateTimeFromFileTime(const plat::os::FILETIME& fileTime);
bool FsFileTimeFromDateTime(const S_FS_DATETIME& dateTime, plat::os::FILETIME* fileTime);
// Operating-system error to file-system result.
int32_t FsMapError(plat::os::SysError error);

}  // namespace obgl
