// Page cache of the engine file system: copies of files from one device kept in a cache file
// on another device, in pages of 32 KiB. Each cached file holds one run of pages with a prefix
// of its data; copies are written into the cache file by the cache file's own device thread
// while the reading or writing device thread waits for them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/intrusive_list.h"
#include "platform/os/critical_section.h"
#include "platform/os/sync.h"

namespace obgl {

class CFileSystem;
struct CFsDevice;
struct CFsRequest;

class CFsPageCache {
 public:
  static constexpr uint64_t kPageSize = 0x8000;

  static size_t EntryBytes(int32_t entries);
  void Create(CFileSystem* fs, void* area, int32_t entries);
  // Forgets every entry and turns the cache off without touching the cache file.
  void Off();
  bool IsActive();
  uint64_t CacheHandle();

  int32_t Attach(const char* path, uint64_t size);
  int32_t Detach();
  // Drops every entry as Detach does but keeps the cache file attached, all its pages one free
  // extent again.
  int32_t Reset();
  // Bytes of the file held from its start; `wholeFileOnly` looks for a whole-file entry of
  // the key whatever its size.
  uint64_t CachedSize(const char* key, bool wholeFileOnly, uint64_t base, uint64_t fileSize,
                      bool isSubFile, bool promote);

  // The cache file's device when a read queued now can start from the cache, else null.
  CFsDevice* Covers(CFsRequest* request);
  // One chunk of a read straight from the cache file: the bytes still remaining, or -1 when
  // the cache has nothing more for it.
  int64_t TakeFromCache(CFsRequest* request, uint64_t chunk);
  // A chunk just read or written by a device thread; `position` is relative to the window.
  void Fill(CFsRequest* request, uint64_t position, const void* data, uint64_t count, bool writing);
  // Waits until no copy taken from the request's buffer is pending.
  void WaitForCopies(CFsRequest* request);
  void DropFile(const char* key);
  void DropAlias(const char* alias);
  // After every pass of a device thread: completes and starts copies on the cache device.
  void Pump(CFsDevice* device);

 private:
  enum class State : int32_t { Spare = 0, FreeExtent = 1, Valid = 2, CopyPending = 4 };
  static constexpr int kQueues = 8;
  static constexpr int kCopyQueue = kQueues - 1;
  static constexpr int kMaxWaiters = 16;

  struct Entry {
    State state;
    uint32_t firstPage;
    uint32_t pages;
    char key[1024];
    uint32_t hash;
    uint64_t base;
    uint64_t fileSize;
    uint64_t cachedLength;
    bool isSubFile;
    const void* copyBuffer;
    uint64_t copyCount;
    uint64_t sourceHandle;
    plat::os::HANDLE waiters[kMaxWaiters];
    int32_t waiterCount;
    Entry* prev;
    Entry* next;
  };
  using List = IntrusiveList<Entry>;

  void Clear(Entry* e);
  void SignalWaiters(Entry* e);
  void ReturnPages(uint32_t firstPage, uint32_t pages);
  void Discard(List& list, Entry* e);
  void EndCopy(Entry* e);
  Entry* TakeSpare();
  Entry* Find(const char* key, uint64_t base, uint64_t fileSize, bool isSubFile);
  bool BuildIdentity(CFsRequest* request, bool writing, char* key, uint64_t* fileSize);
  Entry* NewEntry(const char* key, uint64_t base, uint64_t fileSize, bool isSubFile);
  void Schedule(Entry* e, const void* data, uint64_t count, uint64_t sourceHandle);
  void WaitOn(Entry* e, plat::os::HANDLE event, bool ownEvent);
  void DropEverything();
  CFileSystem* fs_ = nullptr;
  CFsDevice* cacheDevice_ = nullptr;
  int cacheNative_ = -1;
  bool on_ = false;
  bool busy_ = false;
  uint64_t cacheHandle_ = 0;
  uint32_t pageCount_ = 0;
  int32_t entryCount_ = 0;
  Entry* entries_ = nullptr;
  Entry* current_ = nullptr;
  List copyQueues_[kQueues];
  List validList_;
  List freeExtents_;
  List spareEntries_;
  plat::os::CriticalSection lock_;
};

}  // namespace obgl
