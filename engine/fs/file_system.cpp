// The engine file system object: creation inside one block, shutdown, request slots and
// handles, queueing, waiting and cancellation, and the device threads.
#include "engine/fs/file_system.h"

#include <cstring>
#include <new>

#include "engine/core/system.h"
#include "engine/fs/block_cache.h"
#include "engine/fs/fs_internal.h"
#include "engine/fs/page_cache.h"
#include "platform/fs/drives.h"
#include "platform/os/thread.h"

namespace obgl {
namespace {

constexpr size_t kAlign = 64;
constexpr size_t kDeviceStack = 0x20000;
constexpr uint32_t kBlockCacheBlockSize = 0x8000;
constexpr uint32_t kHandleSerialBits = 24;
constexpr uint64_t kHandleSerialMask = (uint64_t{1} << kHandleSerialBits) - 1;

constexpr size_t Round(size_t value) { return (value + kAlign - 1) & ~(kAlign - 1); }

// Tuning of each device kind: chunk sizes and slice limits.
struct DeviceTuning {
  uint64_t readFirst, readNext;
  int32_t readSlices;
  uint64_t writeFirst, writeNext;
  int32_t writeSlices;
};
constexpr DeviceTuning kTuning[] = {
    {0x20000, 0x40000, 30, 0, 0, 0},               // Disc: read-only
    {0x80000, 0x80000, 10, 0x80000, 0x80000, 10},  // Hdd
    {0x80000, 0x80000, 10, 0x80000, 0x80000, 10},  // Nw
};
constexpr uint32_t kDeviceBits[] = {+FsSetupFlag::DiscDevice, +FsSetupFlag::HddDevice,
                                    +FsSetupFlag::NwDevice};
constexpr int kOsPriority[] = {
    plat::os::THREAD_PRIORITY_LOWEST, plat::os::THREAD_PRIORITY_BELOW_NORMAL,
    plat::os::THREAD_PRIORITY_NORMAL, plat::os::THREAD_PRIORITY_ABOVE_NORMAL,
    plat::os::THREAD_PRIORITY_HIGHEST};

// Offsets of every table inside the block, from its first 64-byte boundary.
struct Layout {
  size_t blockCache = 0, blockArea = 0, pageCache = 0, pageEntries = 0;
  size_t entries = 0, requests = 0, mounts = 0, devices[3] = {};
  size_t total = 0;
};

int32_t MountSlots(const S_FS_SETUP& s) {
  return s.mountCount + ((s.flags & +FsSetupFlag::MountCurrentDrive) != 0 ? 1 : 0);
}

Layout ComputeLayout(const S_FS_SETUP& s) {
  Layout l;
  size_t offset = Round(sizeof(CFileSystem));
  auto take = [&offset](size_t bytes) {
    offset = Round(offset);
    const size_t at = offset;
    offset += bytes;
    return at;
  };
  if ((s.flags & +FsSetupFlag::BlockCache) != 0 && s.blockCacheBytes > 0) {
    l.blockCache = take(sizeof(CFsBlockCache));
    l.blockArea = take(Round(static_cast<size_t>(s.blockCacheBytes)));
  }
  if ((s.flags & +FsSetupFlag::PageCache) != 0 && s.pageCacheEntries > 0) {
    l.pageCache = take(sizeof(CFsPageCache));
    l.pageEntries = take(CFsPageCache::EntryBytes(s.pageCacheEntries));
  }
  const auto entries = static_cast<size_t>(s.entryCount > 0 ? s.entryCount : 0);
  const auto mounts = static_cast<size_t>(MountSlots(s) > 0 ? MountSlots(s) : 0);
  l.entries = take(entries * sizeof(CFsFileEntry));
  l.requests = take(entries * sizeof(CFsRequest));
  l.mounts = take(mounts * sizeof(CFsMount));
  for (int kind = 0; kind < 3; ++kind) {
    if ((s.flags & kDeviceBits[kind]) != 0) l.devices[kind] = take(sizeof(CFsDevice));
  }
  l.total = Round(offset) + kAlign;
  return l;
}

}  // namespace

// ---- devices ----

int32_t CFsDevice::Media() const {
  switch (kind) {
    case FsDeviceKind::Disc:
      return static_cast<int32_t>(FsMedia::Disc);
    case FsDeviceKind::Hdd:
      return static_cast<int32_t>(FsMedia::Hdd);
    case FsDeviceKind::Nw:
      break;
  }
  return static_cast<int32_t>(FsMedia::Nw);
}

void CFsDevice::Append(CFsRequest* request, int queue) {
  request->queuedOn = this;
  request->queueIndex = queue;
  queues[queue].PushBack(request);
}

void CFsDevice::Remove(CFsRequest* request) {
  if (request->queuedOn == this) queues[request->queueIndex].Unlink(request);
  request->queuePrev = request->queueNext = nullptr;
  request->queuedOn = nullptr;
}

bool CFsDevice::HasQueued() const {
  for (const auto& queue : queues) {
    if (!queue.Empty()) return true;
  }
  return false;
}

plat::os::DWORD CFsDevice::ThreadMain(void* self) {
  auto* device = static_cast<CFsDevice*>(self);
  for (;;) {
    plat::os::WaitForSingleObject(device->wakeEvent, plat::os::INFINITE);
    if (!device->running.load()) return 0;
    device->Pass();
  }
}

// One pass: serve the head request of the highest non-empty queue.
void CFsDevice::Pass() {
  CFileSystem* fs = owner;
  CFsGuard guard(lock);
  for (int q = kFsPriorityCount - 1; q >= 0; --q) {
    for (CFsRequest* r = queues[q].Head(); r != nullptr;) {
      CFsRequest* next = r->queueNext;
      const int p = r->priority.load();
      if (p != q && p >= 0 && p < kFsPriorityCount) {
        Remove(r);
        Append(r, p);
      }
      r = next;
    }
  }
  CFsRequest* request = nullptr;
  // While a waiting caller serves a request itself, the queues wait for it to finish.
  for (int q = kFsPriorityCount - 1; q >= 0 && request == nullptr && !serving; --q) {
    request = queues[q].Head();
  }
  if (request != nullptr) {
    serving = true;
    const int32_t state = request->state.load();
    const bool search = request->kind == FsRequestKind::Search;
    guard.Leave();
    if (!search && (state == +FsState::Reading || state == +FsState::Writing)) {
      Transfer(request);
    } else {
      Step(request, state);
    }
    guard.Enter();
    serving = false;
  }
  if (HasQueued() && !serving) plat::os::SetEvent(wakeEvent);
  guard.Leave();
  if (fs->pageCache_ != nullptr) fs->pageCache_->Pump(this);
}

void CFsDevice::Step(CFsRequest* request, int32_t state) {
  CFileSystem* fs = owner;
  int32_t error = +FsError::Internal;
  if (state == +FsState::Opening) {
    error = request->kind == FsRequestKind::Search ? fs->SearchStep(request, true)
                                                   : fs->OpenStep(request);
  } else if (state == +FsState::Reading && request->kind == FsRequestKind::Search) {
    error = fs->SearchStep(request, false);
  } else if (state == +FsState::Closing) {
    error = fs->CloseStep(request);
  } else if (state == +FsState::Flushing) {
    error = fs->FlushStep(request);
  } else if (state == +FsState::Cancelling) {
    error = +FsError::Cancelled;
  }
  CFsGuard guard(lock);
  Remove(request);
  if (state == +FsState::Opening) {
    lastHandle = request->handle;
  } else {
    lastHandle = 0;
  }
  sliceCount = 0;
  lastPosition = 0;
  guard.Leave();
  if (state == +FsState::Closing && error == 0) {
    fs->ReleaseSlot(request, false);
  } else {
    fs->Finish(request, error);
  }
}

// One chunk of a read or write (states 4 and 5).
void CFsDevice::Transfer(CFsRequest* request) {
  CFileSystem* fs = owner;
  const bool writing = request->writing;
  uint64_t first = writing ? writeFirstChunk : readFirstChunk;
  uint64_t next = writing ? writeNextChunk : readNextChunk;
  int32_t limit = writing ? writeSliceLimit : readSliceLimit;
  if (request->kind == FsRequestKind::User && request->entry != nullptr) {
    const S_FS_USER_FILE_FUNCS& f = request->entry->userFuncs;
    const uint64_t userFirst = writing ? f.writeFirstChunk : f.readFirstChunk;
    const uint64_t userNext = writing ? f.writeNextChunk : f.readNextChunk;
    const int32_t userLimit = writing ? f.writeSliceLimit : f.readSliceLimit;
    if (userFirst != 0) first = userFirst;
    if (userNext != 0) next = userNext;
    if (userLimit > 0) limit = userLimit;
  }
  if (first == 0) first = 0x80000;
  if (next == 0) next = first;
  if (limit <= 0) limit = 1;

  CFsGuard guard(lock);
  const uint64_t identity = request->viaPageCache && fs->pageCache_ != nullptr
                                ? fs->pageCache_->CacheHandle()
                                : request->handle;
  uint64_t chunk = first;
  if (identity == lastHandle && request->position == lastPosition) {
    chunk = next;
    ++sliceCount;
  } else {
    lastHandle = identity;
    sliceCount = 1;
  }
  guard.Leave();

  const uint64_t before = request->remaining;
  int64_t left = 0;
  bool movedToMedium = false;
  if (request->viaPageCache) {
    left = fs->pageCache_ != nullptr ? fs->pageCache_->TakeFromCache(request, chunk) : -1;
    if (left < 0) {
      // Nothing more from the cache: the rest comes from the file's own device.
      movedToMedium = true;
      left = static_cast<int64_t>(request->remaining);
    }
  } else {
    left = writing ? fs->WriteStep(request, chunk) : fs->ReadStep(request, chunk);
  }
  if (fs->transferHook_ != nullptr && left >= 0 && !movedToMedium) {
    fs->transferHook_(fs->transferHookContext_, request->handle,
                      before - static_cast<uint64_t>(left));
  }

  guard.Enter();
  lastPosition = request->position;
  if (left > 0 && !movedToMedium) {
    if (sliceCount >= limit) {
      if (request->queueNext != nullptr) {
        const int q = request->priority.load();
        Remove(request);
        Append(request, q >= 0 && q < kFsPriorityCount ? q : kFsDefaultPriority);
      } else {
        sliceCount = 0;
      }
    }
    return;
  }
  Remove(request);
  guard.Leave();
  if (movedToMedium && left > 0) {
    request->viaPageCache = false;
    CFsDevice* own = request->mount != nullptr ? request->mount->device : nullptr;
    if (own == nullptr || !fs->QueueRequest(request, own)) fs->Finish(request, +FsError::Internal);
    return;
  }
  if (fs->pageCache_ != nullptr && (request->openFlags & +FsOpen::PageCache) != 0) {
    fs->pageCache_->WaitForCopies(request);
  }
  fs->Finish(request, left < 0 ? static_cast<int32_t>(left) : 0);
}

// ---- creation and shutdown ----

size_t CFileSystem::GetRequiredSize(const S_FS_SETUP& setup) { return ComputeLayout(setup).total; }

int32_t CFileSystem::CreateInBlock(CFileSystem** out, const S_FS_SETUP& setup, void* block,
                                   size_t blockBytes) {
  if (out == nullptr || block == nullptr) return +FsError::BadArgument;
  *out = nullptr;
  if (blockBytes < GetRequiredSize(setup)) return +FsError::BadArgument;
  const uint32_t devices =
      static_cast<uint32_t>(setup.flags) &
      (+FsSetupFlag::DiscDevice | +FsSetupFlag::HddDevice | +FsSetupFlag::NwDevice);
  if (setup.entryCount <= 0 || MountSlots(setup) <= 0 || devices == 0 ||
      setup.threadPriority < -2 || setup.threadPriority > 2) {
    return +FsError::BadArgument;
  }
  if (const CDX9System* system = CDX9System::Get();
      system != nullptr && system->GetFileSystem() != nullptr) {
    return +FsError::AlreadyHasFileSystem;
  }
  auto* start = static_cast<uint8_t*>(block);
  auto* aligned = reinterpret_cast<uint8_t*>(Round(reinterpret_cast<uintptr_t>(start)));
  auto* fs = new (aligned) CFileSystem();
  fs->block_ = block;
  const int32_t result = fs->Build(setup, aligned, start + blockBytes);
  if (result != 0) {
    fs->Shutdown();
    fs->~CFileSystem();
    return result;
  }
  *out = fs;
  return 0;
}

int32_t CFileSystem::Build(const S_FS_SETUP& setup, uint8_t* base, uint8_t* limit) {
  if (state_ != 0) return +FsError::AlreadyInitialised;
  const Layout l = ComputeLayout(setup);
  if (base + l.total - kAlign > limit) return +FsError::BadArgument;
  if (l.blockCache != 0) {
    blockCache_ = new (base + l.blockCache) CFsBlockCache();
    blockCache_->Create(base + l.blockArea, Round(static_cast<size_t>(setup.blockCacheBytes)),
                        kBlockCacheBlockSize);
  }
  if (l.pageCache != 0) {
    pageCache_ = new (base + l.pageCache) CFsPageCache();
    pageCache_->Create(this, base + l.pageEntries, setup.pageCacheEntries);
  }
  entryCount_ = setup.entryCount;
  entries_ = reinterpret_cast<CFsFileEntry*>(base + l.entries);
  requests_ = reinterpret_cast<CFsRequest*>(base + l.requests);
  for (int i = 0; i < entryCount_; ++i) new (&entries_[i]) CFsFileEntry();
  for (int i = 0; i < entryCount_; ++i) {
    CFsRequest* r = new (&requests_[i]) CFsRequest();
    r->index = i;
    r->doneEvent = plat::os::CreateEvent(true, true);
    r->cacheWaitEvent = plat::os::CreateEvent(false, false);
    ++requestCount_;
    if (r->doneEvent == nullptr || r->cacheWaitEvent == nullptr) return +FsError::Internal;
  }
  mountSlotCount_ = MountSlots(setup);
  mounts_ = reinterpret_cast<CFsMount*>(base + l.mounts);
  for (int i = mountSlotCount_ - 1; i >= 0; --i) {
    CFsMount* m = new (&mounts_[i]) CFsMount();
    m->index = i;
    freeMounts_.PushFront(m);
  }
  for (int kind = 0; kind < 3; ++kind) {
    if (l.devices[kind] == 0) continue;
    CFsDevice* d = new (base + l.devices[kind]) CFsDevice();
    devices_[kind] = d;
    d->owner = this;
    d->kind = static_cast<FsDeviceKind>(kind);
    d->rootMount.device = d;
    const DeviceTuning& t = kTuning[kind];
    d->readFirstChunk = t.readFirst;
    d->readNextChunk = t.readNext;
    d->readSliceLimit = t.readSlices;
    d->writeFirstChunk = t.writeFirst;
    d->writeNextChunk = t.writeNext;
    d->writeSliceLimit = t.writeSlices;
    d->wakeEvent = plat::os::CreateEvent(false, false);
    if (d->wakeEvent == nullptr) return +FsError::ThreadFailed;
    d->thread = plat::os::CreateThread(kDeviceStack, &CFsDevice::ThreadMain, d,
                                       plat::os::CREATE_SUSPENDED, nullptr);
    if (d->thread == nullptr) return +FsError::ThreadFailed;
    plat::os::SetThreadPriority(d->thread, kOsPriority[setup.threadPriority + 2]);
    d->running.store(true);
    plat::os::ResumeThread(d->thread);
  }
  slashStyle_ = (setup.flags & +FsSetupFlag::SlashStyle) != 0;
  nativePathsAllowed_ = (setup.flags & +FsSetupFlag::AllowNativePaths) != 0;
  state_ = 1;
  if ((setup.flags & +FsSetupFlag::MountCurrentDrive) != 0) {
    std::string current;
    if (plat::fs::GetCurrentDirectory(&current) == plat::os::SysError::Success &&
        current.size() >= 2 && current[1] == ':') {
      const std::string drive(current, 0, 2);
      std::string alias;
      if (slashStyle_) {
        alias.push_back('/');
        alias.push_back(current[0]);
      } else {
        alias = drive;
      }
      Mount(drive.c_str(), alias.c_str(), 0);
    }
  }
  return 0;
}

void* CFileSystem::DestroyInBlock(CFileSystem* fs) {
  if (fs == nullptr) return nullptr;
  void* block = fs->block_;
  fs->Shutdown();
  fs->~CFileSystem();
  return block;
}

int32_t CFileSystem::Shutdown() {
  CFsGuard guard(lock_);
  const bool wasOn = state_ != 0;
  state_ = 0;
  // Stop the device threads first: each finishes the chunk it is on, then ends.
  for (CFsDevice* d : devices_) {
    if (d == nullptr || d->thread == nullptr) continue;
    d->running.store(false);
    plat::os::SetEvent(d->wakeEvent);
    guard.Leave();
    plat::os::WaitForSingleObject(d->thread, plat::os::INFINITE);
    guard.Enter();
    plat::os::CloseHandle(d->thread);
    d->thread = nullptr;
  }
  // Requests still queued end "cancelled", so that no waiter hangs.
  for (CFsDevice* d : devices_) {
    if (d == nullptr) continue;
    CFsGuard dg(d->lock);
    for (int q = 0; q < kFsPriorityCount; ++q) {
      while (CFsRequest* r = d->queues[q].Head()) {
        d->Remove(r);
        Finish(r, +FsError::Cancelled);
      }
    }
  }
  for (int i = 0; i < requestCount_; ++i) ReleaseSlot(&requests_[i]);
  while (CFsMount* m = usedMounts_.Head()) UnbindMount(m);
  for (CFsDevice*& d : devices_) {
    if (d == nullptr) continue;
    if (d->wakeEvent != nullptr) plat::os::CloseHandle(d->wakeEvent);
    d->~CFsDevice();
    d = nullptr;
  }
  for (int i = 0; i < requestCount_; ++i) {
    CFsRequest* r = &requests_[i];
    if (r->doneEvent != nullptr) plat::os::CloseHandle(r->doneEvent);
    if (r->cacheWaitEvent != nullptr) plat::os::CloseHandle(r->cacheWaitEvent);
    r->~CFsRequest();
  }
  requestCount_ = 0;
  for (int i = 0; i < entryCount_ && entries_ != nullptr; ++i) entries_[i].~CFsFileEntry();
  entryCount_ = 0;
  for (int i = 0; i < mountSlotCount_ && mounts_ != nullptr; ++i) mounts_[i].~CFsMount();
  mountSlotCount_ = 0;
  usedMounts_.Reset();
  freeMounts_.Reset();
  currentMount_ = nullptr;
  if (pageCache_ != nullptr) {
    pageCache_->Off();
    pageCache_->~CFsPageCache();
    pageCache_ = nullptr;
  }
  if (blockCache_ != nullptr) {
    blockCache_->Reset();
    blockCache_->~CFsBlockCache();
    blockCache_ = nullptr;
  }
  return wasOn ? 0 : +FsError::NotInitialised;
}

// ---- slots and handles ----

CFsRequest* CFileSystem::SlotOf(uint64_t handle) {
  const uint64_t slot = handle >> kHandleSerialBits;
  if (slot == 0 || slot > static_cast<uint64_t>(requestCount_)) return nullptr;
  return &requests_[slot - 1];
}

CFsRequest* CFileSystem::Lookup(uint64_t handle) {
  CFsRequest* r = SlotOf(handle);
  if (r == nullptr) return nullptr;
  CFsGuard rg(r->lock);
  return r->handle == handle ? r : nullptr;
}

CFsRequest* CFileSystem::TakeSlot() {
  for (int i = 0; i < requestCount_; ++i) {
    CFsRequest* r = &requests_[i];
    CFsGuard rg(r->lock);
    if (r->handle == 0 && r->state.load() == +FsState::Idle) {
      IssueHandle(r);
      return r;
    }
  }
  return nullptr;
}

int32_t CFileSystem::TakeEntryAndSlot(CFsFileEntry** entry, CFsRequest** request) {
  CFsFileEntry* e = TakeEntry();
  if (e == nullptr) return +FsError::NoFreeSlot;
  CFsRequest* r = TakeSlot();
  if (r == nullptr) {
    CFsGuard eg(e->lock);
    e->openCount = 0;
    return +FsError::NoFreeSlot;
  }
  *entry = e;
  *request = r;
  return 0;
}

CFsFileEntry* CFileSystem::TakeEntry() {
  for (int i = 0; i < entryCount_; ++i) {
    CFsFileEntry* e = &entries_[i];
    CFsGuard eg(e->lock);
    if (e->openCount == 0) {
      e->openCount = 1;
      e->kind = FsEntryKind::Free;
      e->nativeHandle = plat::fs::INVALID_HANDLE_VALUE;
      e->findHandle = nullptr;
      e->path[0] = '\0';
      e->size = 0;
      e->userPosition = 0;
      e->userFileId = 0;
      e->userOpen = false;
      e->mount = nullptr;
      e->creationTime = e->lastWriteTime = e->lastAccessTime = S_FS_DATETIME{};
      return e;
    }
  }
  return nullptr;
}

uint64_t CFileSystem::IssueHandle(CFsRequest* request) {
  serial_ = (serial_ + 1) & static_cast<uint32_t>(kHandleSerialMask);
  if (serial_ == 0) serial_ = 1;
  request->handle = (static_cast<uint64_t>(request->index + 1) << kHandleSerialBits) | serial_;
  return request->handle;
}

void CFileSystem::ResetSlot(CFsRequest* request) {
  request->openFlags = 0;
  request->entry = nullptr;
  request->base = request->size = request->position = 0;
  request->isSubFile = false;
  request->buffer = nullptr;
  request->remaining = request->transferOffset = 0;
  request->viaPageCache = false;
  request->writing = false;
  request->mount = nullptr;
  request->lastRootMount = nullptr;
  request->kind = FsRequestKind::None;
  request->error = 0;
  request->state.store(+FsState::Idle);
  request->priority.store(kFsDefaultPriority);
  plat::os::SetEvent(request->doneEvent);
  request->handle = 0;
}

void CFileSystem::AttachToMount(CFsRequest* request, CFsMount* mount) {
  request->mount = mount;
  if (mount == nullptr) return;
  CFsGuard mg(mount->lock);
  mount->attachedHandles.PushFront(request);
}

void CFileSystem::DetachFromMount(CFsRequest* request) {
  CFsMount* mount = request->mount;
  if (mount == nullptr) return;
  CFsGuard mg(mount->lock);
  mount->attachedHandles.Unlink(request);
}

void CFileSystem::ReleaseSlot(CFsRequest* request, bool closeFirst) {
  CFsGuard rg(request->lock);
  if (request->handle == 0) return;
  const int32_t state = request->state.load();
  if (closeFirst &&
      (state == +FsState::Ready || (state >= +FsState::Closing && state <= +FsState::Failed))) {
    request->state.store(+FsState::Closing);
    rg.Leave();
    CloseStep(request);
    rg.Enter();
  }
  DetachFromMount(request);
  if (CFsFileEntry* e = request->entry) {
    CFsGuard eg(e->lock);
    if (e->openCount > 0 && --e->openCount == 0) e->kind = FsEntryKind::Free;
  }
  ResetSlot(request);
}

void CFileSystem::Finish(CFsRequest* request, int32_t error) {
  CFsGuard rg(request->lock);
  if (error != 0) {
    request->error = error;
    request->state.store(+FsState::Failed);
  } else {
    request->state.store(+FsState::Ready);
  }
  plat::os::SetEvent(request->doneEvent);
}

bool CFileSystem::QueueRequest(CFsRequest* request, CFsDevice* device) {
  if (device == nullptr) return false;
  CFsGuard dg(device->lock);
  const int p = request->priority.load();
  if (!device->running.load() || p < 0 || p >= kFsPriorityCount) return false;
  device->Append(request, p);
  plat::os::SetEvent(device->wakeEvent);
  return true;
}

bool CFileSystem::QueueOrServe(CFsRequest* request, CFsDevice* device, bool noWait) {
  // Only native files without the page cache: the cache runs its own work between passes.
  const int32_t state = request->state.load();
  const bool servable = state == +FsState::Opening || state == +FsState::Closing ||
                        (state == +FsState::Reading && !request->viaPageCache);
  if (noWait || device == nullptr || pageCache_ != nullptr || !servable ||
      request->kind != FsRequestKind::Native) {
    return QueueRequest(request, device);
  }
  {
    CFsGuard dg(device->lock);
    const int p = request->priority.load();
    if (!device->running.load() || p < 0 || p >= kFsPriorityCount) return false;
    if (device->serving || device->HasQueued()) {
      device->Append(request, p);
      plat::os::SetEvent(device->wakeEvent);
      return true;
    }
    device->serving = true;
  }
  // Nothing else is queued and the device thread is idle: serving here spares the caller two
  // thread hand-offs. The file system lock is not held across the step, as for a wait.
  lock_.Leave();
  if (state == +FsState::Reading) {
    device->Transfer(request);
  } else {
    device->Step(request, state);
  }
  lock_.Enter();
  CFsGuard dg(device->lock);
  device->serving = false;
  const int32_t after = request->state.load();
  if (request->queuedOn == nullptr && request->handle != 0 &&
      (after == +FsState::Reading || after == +FsState::Cancelling)) {
    // Chunks are left: the device thread carries on with them.
    const int p = request->priority.load();
    device->Append(request, p >= 0 && p < kFsPriorityCount ? p : kFsDefaultPriority);
  }
  if (device->HasQueued()) plat::os::SetEvent(device->wakeEvent);
  return true;
}

int32_t CFileSystem::QueueOrFail(CFsRequest* request, CFsDevice* device) {
  if (QueueRequest(request, device)) return 0;
  Finish(request, +FsError::Internal);
  return +FsError::Internal;
}

// Waits for the request's current operation with the file system lock left, then maps its
// outcome: ready 0, failed its error, anything else -14.
int32_t CFileSystem::WaitOutcome(CFsRequest* request, uint64_t handle, bool releaseOnFailure) {
  lock_.Leave();
  WaitDone(request);
  lock_.Enter();
  CFsGuard rg(request->lock);
  if (request->handle != handle) return +FsError::InvalidHandle;
  const int32_t state = request->state.load();
  if (state == +FsState::Ready) return 0;
  const int32_t error = state == +FsState::Failed ? request->error : +FsError::Internal;
  rg.Leave();
  if (releaseOnFailure) ReleaseSlot(request);
  return error;
}

void CFileSystem::WaitDone(CFsRequest* request) {
  plat::os::WaitForSingleObject(request->doneEvent, plat::os::INFINITE);
}

// ---- request operations ----

int32_t CFileSystem::Cancel(uint64_t handle, bool noWait) {
  CFsGuard guard(lock_);
  if (state_ == 0) return +FsError::NotInitialised;
  CFsRequest* r = Lookup(handle);
  if (r == nullptr) return +FsError::InvalidHandle;
  {
    CFsGuard rg(r->lock);
    const int32_t state = r->state.load();
    if (state == +FsState::Idle || state == +FsState::Ready || state == +FsState::Failed) {
      return +FsError::NothingToCancel;
    }
    if (state < 0 || state > +FsState::Failed) return +FsError::Internal;
    r->state.store(+FsState::Cancelling);
  }
  if (r->queuedOn != nullptr) plat::os::SetEvent(r->queuedOn->wakeEvent);
  if (!noWait) {
    guard.Leave();
    plat::os::WaitForSingleObject(r->doneEvent, plat::os::INFINITE);
  }
  return 0;
}

int32_t CFileSystem::AbortFile(uint64_t handle) {
  return AbortWith(handle, &CFileSystem::CloseFile);
}

int32_t CFileSystem::AbortFind(uint64_t handle) {
  return AbortWith(handle, &CFileSystem::CloseFind);
}

// Closes a file or search, cancelling and waiting out a request under way; a close that
// still fails releases the slot anyway.
int32_t CFileSystem::AbortWith(uint64_t handle, int32_t (CFileSystem::*close)(uint64_t*, bool)) {
  for (;;) {
    uint64_t h = handle;
    const int32_t result = (this->*close)(&h, false);
    if (result == +FsError::Busy) {
      if (Cancel(handle, true) != +FsError::NothingToCancel) Wait(handle, nullptr);
      continue;
    }
    if (result == +FsError::NotInitialised || result == +FsError::InvalidHandle) return result;
    if (result != 0) {
      CFsGuard guard(lock_);
      if (CFsRequest* r = Lookup(handle)) ReleaseSlot(r);
    }
    return 0;
  }
}

int32_t CFileSystem::Wait(uint64_t handle, int32_t* outState) {
  CFsGuard guard(lock_);
  if (state_ == 0) return +FsError::NotInitialised;
  CFsRequest* r = Lookup(handle);
  if (r == nullptr) return +FsError::InvalidHandle;
  guard.Leave();
  plat::os::WaitForSingleObject(r->doneEvent, plat::os::INFINITE);
  if (outState != nullptr) *outState = r->state.load();
  return 0;
}

int32_t CFileSystem::GetStatus(uint64_t handle, int32_t* outError) {
  CFsGuard guard(lock_);
  if (state_ == 0) return -1;
  CFsRequest* r = Lookup(handle);
  if (r == nullptr) return 0;
  CFsGuard rg(r->lock);
  const int32_t state = r->state.load();
  if (state == +FsState::Failed && outError != nullptr) *outError = r->error;
  return state;
}

int32_t CFileSystem::ClearError(uint64_t handle) {
  CFsGuard guard(lock_);
  if (state_ == 0) return +FsError::NotInitialised;
  CFsRequest* r = Lookup(handle);
  if (r == nullptr) return +FsError::InvalidHandle;
  CFsGuard rg(r->lock);
  if (r->state.load() == +FsState::Failed) r->state.store(+FsState::Ready);
  return 0;
}

int32_t CFileSystem::LockHandle(uint64_t handle) {
  CFsGuard guard(lock_);
  if (state_ == 0) return 0;
  if (CFsRequest* r = SlotOf(handle)) CFsGuard rg(r->lock);
  return 0;
}

int32_t CFileSystem::GetPriority(uint64_t handle) {
  CFsGuard guard(lock_);
  if (state_ == 0) return kFsDefaultPriority;
  CFsRequest* r = Lookup(handle);
  return r != nullptr ? r->priority.load() : kFsDefaultPriority;
}

int32_t CFileSystem::SetPriority(uint64_t handle, int32_t priority) {
  CFsGuard guard(lock_);
  if (state_ == 0) return +FsError::NotInitialised;
  if (priority < 0 || priority >= kFsPriorityCount) return +FsError::BadArgument;
  CFsRequest* r = Lookup(handle);
  if (r == nullptr) return +FsError::InvalidHandle;
  CFsGuard rg(r->lock);
  const int32_t state = r->state.load();
  if (state == +FsState::Idle) return +FsError::NotOpen;
  if (state < 0 || state > +FsState::Failed) return +FsError::Internal;
  r->priority.store(priority);
  return 0;
}

void CFileSystem::SetTransferHook(FsTransferHook hook, void* context) {
  CFsGuard guard(lock_);
  transferHookContext_ = context;
  transferHook_ = hook;
}

}  // namespace obgl
