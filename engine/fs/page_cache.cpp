// Page cache of the engine file system (see page_cache.h).
#include "engine/fs/page_cache.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "engine/fs/block_cache.h"
#include "engine/fs/fs_internal.h"
#include "platform/os/thread.h"

namespace obgl {
namespace {

// Keeps copies of file data in one cache file, divided into pages, and serves later reads from
// there. Fill finds or makes an entry and queues a copy, Pump writes the queued copies one at a
// time through the file system, and TakeFromCache reads the finished part back. An entry record is
// a spare, a free extent, a valid entry, a queued copy or current_, the copy being written. lock_
// guards the lists but is left during file operations and waits, so an entry pointer must be
// looked up again after a wait.
constexpr int kCopyPriority = 7;
// No event marks the end of a cache read, so DropEverything polls busy_ at this interval.
constexpr plat::os::DWORD kBusyPollMs = 20;

}  // namespace

// ---- creation ----

size_t CFsPageCache::EntryBytes(int32_t entries) {
  // The size of the area to hand to Create for this number of records.
  return entries > 0 ? static_cast<size_t>(entries) * sizeof(Entry) : 0;
}

// The area stays the caller's: records are carved from it and nothing here frees it. Without an
// area or records, on_ is not set.
void CFsPageCache::Create(CFileSystem* fs, void* area, int32_t entries) {
  CFsGuard guard(lock_);
  fs_ = fs;
  if (area == nullptr || entries <= 0) return;
  entries_ = static_cast<Entry*>(area);
  entryCount_ = entries;
  for (int32_t i = 0; i < entries; ++i) {
    Entry* e = &entries_[i];
    std::memset(static_cast<void*>(e), 0, sizeof *e);
    spareEntries_.PushBack(e);
  }
  on_ = true;
}

// WaitForCopies does not test on_, so the queues and current_ must be emptied here as well for it
// to find nothing.
void CFsPageCache::Off() {
  CFsGuard guard(lock_);
  on_ = false;
  current_ = nullptr;
  for (List& q : copyQueues_) q.Reset();
  validList_.Reset();
  freeExtents_.Reset();
  spareEntries_.Reset();
  cacheHandle_ = 0;
  cacheDevice_ = nullptr;
}

bool CFsPageCache::IsActive() {
  CFsGuard guard(lock_);
  return on_ && entryCount_ > 0 && cacheHandle_ != 0;
}

uint64_t CFsPageCache::CacheHandle() {
  CFsGuard guard(lock_);
  return cacheHandle_;
}

// ---- entries and extents ----

void CFsPageCache::Clear(Entry* e) {
  // The waiters are saved first because the memset wipes them with the rest. It wipes the list
  // links too, so the entry must be off its list before this call.
  const int32_t waiters = e->waiterCount;
  plat::os::HANDLE events[kMaxWaiters];
  std::memcpy(events, e->waiters, sizeof events);
  std::memset(static_cast<void*>(e), 0, sizeof *e);
  for (int32_t i = 0; i < waiters; ++i) plat::os::SetEvent(events[i]);
}

// Unlike Clear, this keeps the entry's contents and removes only its waiters.
void CFsPageCache::SignalWaiters(Entry* e) {
  for (int32_t i = 0; i < e->waiterCount; ++i) plat::os::SetEvent(e->waiters[i]);
  e->waiterCount = 0;
}

CFsPageCache::Entry* CFsPageCache::TakeSpare() { return spareEntries_.PopFront(); }

// Returns a run of pages, kept sorted by first page and joined with the extents it touches.
void CFsPageCache::ReturnPages(uint32_t firstPage, uint32_t pages) {
  if (pages == 0) return;
  Entry* after = freeExtents_.Head();
  while (after != nullptr && after->firstPage < firstPage) after = after->next;
  Entry* before = after != nullptr ? after->prev : freeExtents_.Tail();
  // With pages 0-9 and 20-29 free, returning 10-19 first grows the lower extent to 20 pages; it
  // then touches page 20 and absorbs the upper one, which frees a record.
  if (before != nullptr && before->firstPage + before->pages == firstPage) {
    before->pages += pages;
    if (after != nullptr && before->firstPage + before->pages == after->firstPage) {
      before->pages += after->pages;
      freeExtents_.Unlink(after);
      Clear(after);
      spareEntries_.PushBack(after);
    }
    return;
  }
  // Only the following extent touches the run, so it is extended downwards and keeps its place in
  // the order.
  if (after != nullptr && firstPage + pages == after->firstPage) {
    after->firstPage = firstPage;
    after->pages += pages;
    return;
  }
  Entry* extent = TakeSpare();
  if (extent == nullptr) return;  // no record left to describe the run: the pages stay unused
  extent->state = State::FreeExtent;
  extent->firstPage = firstPage;
  extent->pages = pages;
  freeExtents_.InsertBefore(after, extent);
}

// Takes the entry off its list; its record goes back to the spares, its pages to the extents.
void CFsPageCache::Discard(List& list, Entry* e) {
  list.Unlink(e);
  const uint32_t first = e->firstPage;
  const uint32_t pages = e->pages;
  Clear(e);
  // The record goes back before the pages do, so ReturnPages has a spare at hand if the run needs
  // an extent of its own.
  spareEntries_.PushBack(e);
  ReturnPages(first, pages);
}

// An entry is identified by key, base, size and sub-file mark together, so a file whose size has
// changed does not match its old entry. The comparison of hashes spares most string compares. The
// result is good only while lock_ is held.
CFsPageCache::Entry* CFsPageCache::Find(const char* key, uint64_t base, uint64_t fileSize,
                                        bool isSubFile) {
  const uint32_t hash = FsKeyHash(key);
  auto same = [&](const Entry* e) {
    return e->hash == hash && e->base == base && e->fileSize == fileSize &&
           e->isSubFile == isSubFile && std::strcmp(e->key, key) == 0;
  };
  if (current_ != nullptr && same(current_)) return current_;
  for (const List& q : copyQueues_) {
    for (Entry* e = q.Head(); e != nullptr; e = e->next) {
      if (same(e)) return e;
    }
  }
  for (Entry* e = validList_.Head(); e != nullptr; e = e->next) {
    if (same(e)) return e;
  }
  return nullptr;
}

// Only native files on a mount can be cached. For a write the size is the one the file will have
// afterwards: size 100, offset 90 and 20 bytes remaining give 110. The key buffer must hold
// kFsPathSize bytes.
bool CFsPageCache::BuildIdentity(CFsRequest* r, bool writing, char* key, uint64_t* fileSize) {
  const CFsFileEntry* e = r->entry;
  if (e == nullptr || e->kind != FsEntryKind::Native || e->mount == nullptr) return false;
  fs_->PageCacheKey(e, key, kFsPathSize);
  *fileSize = writing ? std::max(r->size, r->transferOffset + r->remaining) : r->size;
  return true;
}

CFsPageCache::Entry* CFsPageCache::NewEntry(const char* key, uint64_t base, uint64_t fileSize,
                                            bool isSubFile) {
  // Rounds up, so one byte more than a page takes two pages. An empty file, or one larger than the
  // whole cache, is refused before anything is evicted.
  const uint64_t pages64 = (fileSize + kPageSize - 1) / kPageSize;
  if (pages64 == 0 || pages64 > pageCount_) return nullptr;
  const auto pages = static_cast<uint32_t>(pages64);
  for (;;) {
    Entry* extent = freeExtents_.Head();
    while (extent != nullptr && extent->pages < pages) extent = extent->next;
    if (extent != nullptr) {
      Entry* e = extent;
      if (extent->pages > pages) {
        // Split: the rest stays free when a record is available for it.
        Entry* e2 = TakeSpare();
        if (e2 != nullptr) {
          // The new entry takes the front and the extent keeps the rest, so the list stays sorted:
          // from 10 pages at page 0, a need of 3 leaves 7 pages at page 3.
          e = e2;
          e->firstPage = extent->firstPage;
          extent->firstPage += pages;
          extent->pages -= pages;
        } else {
          freeExtents_.Unlink(extent);
        }
      } else {
        freeExtents_.Unlink(extent);
      }
      // Clear wipes the record, so the page number has to be saved across it.
      const uint32_t first = e->firstPage;
      Clear(e);
      e->state = State::Valid;
      e->firstPage = first;
      e->pages = pages;
      // The record was just zeroed, so the byte left over by the copy ends the string.
      std::strncpy(e->key, key, sizeof e->key - 1);
      e->hash = FsKeyHash(e->key);
      e->base = base;
      e->fileSize = fileSize;
      e->isSubFile = isSubFile;
      validList_.PushFront(e);
      return e;
    }
    // The tail is the least recently used entry. Evictions go on until the returned pages join
    // into a long enough run or the valid list is empty; entries with a copy pending are not on
    // that list and are spared.
    Entry* victim = validList_.Tail();
    if (victim == nullptr) return nullptr;
    Discard(validList_, victim);
  }
}

// The data is not copied here: the caller's buffer has to stay intact until the copy ends.
// sourceHandle is what lets WaitForCopies find the entries that still use it.
void CFsPageCache::Schedule(Entry* e, const void* data, uint64_t count, uint64_t sourceHandle) {
  // A valid entry is on the valid list, and only a valid one.
  if (e->state == State::Valid) validList_.Unlink(e);
  e->state = State::CopyPending;
  e->copyBuffer = data;
  e->copyCount = count;
  e->sourceHandle = sourceHandle;
  copyQueues_[kCopyQueue].PushBack(e);
  if (cacheDevice_ != nullptr) plat::os::SetEvent(cacheDevice_->wakeEvent);
}

// Waits, with the cache lock left, until the entry's copy ends or the entry is dropped.
void CFsPageCache::WaitOn(Entry* e, plat::os::HANDLE event, bool ownEvent) {
  if (e->waiterCount < kMaxWaiters && event != nullptr) {
    // Reset and registration happen under the lock that signalling also needs, so a signal cannot
    // slip in between and be lost.
    plat::os::ResetEvent(event);
    e->waiters[e->waiterCount++] = event;
    lock_.Leave();
    plat::os::WaitForSingleObject(event, plat::os::INFINITE);
    lock_.Enter();
  } else {
    // With no event or no free waiter place, this only yields once and returns, so callers must
    // loop and test the condition again.
    lock_.Leave();
    plat::os::SwitchToThread();
    lock_.Enter();
  }
  if (ownEvent) plat::os::CloseHandle(event);
}

// ---- attach and detach ----

int32_t CFsPageCache::Attach(const char* path, uint64_t size) {
  {
    // The lock is left again before OpenFile, which goes through the file system.
    CFsGuard guard(lock_);
    if (!on_ || entryCount_ <= 0) return +FsError::NotInitialised;
    if (cacheHandle_ != 0) return +FsError::AlreadyOpen;
  }
  // Whole pages only: a remainder smaller than a page is not used.
  const uint64_t pages = size / kPageSize;
  if (pages == 0 || pages > 0x7FFFFFFF) return +FsError::BadArgument;
  uint64_t handle = 0;
  const int32_t result = fs_->OpenFile(path, +FsOpen::ReadWrite | +FsOpen::Create,
                                       kFsDefaultPriority, &handle, 0, false);
  if (result != 0) return result;
  CFsRequest* r = nullptr;
  {
    CFsGuard fg(fs_->lock_);
    r = fs_->Lookup(handle);
  }
  CFsGuard guard(lock_);
  if (r == nullptr || r->entry == nullptr || r->mount == nullptr) return +FsError::Internal;
  // A handle other than 0 is what marks the cache as attached.
  cacheHandle_ = handle;
  cacheDevice_ = r->mount->device;
  // Lets TakeFromCache read the cache file directly, without a request of its own.
  cacheNative_ = r->entry->nativeHandle;
  pageCount_ = static_cast<uint32_t>(pages);
  // The cache starts as one free extent over the whole file.
  ReturnPages(0, pageCount_);
  return 0;
}

// Must be called with lock_ held. The lock is left during the waits, so after each of them the
// tests start over.
void CFsPageCache::DropEverything() {
  for (;;) {
    while (busy_) {
      lock_.Leave();
      plat::os::Sleep(kBusyPollMs);
      lock_.Enter();
    }
    if (current_ != nullptr) {
      // The running copy cannot be pulled back; Pump has to end it first.
      WaitOn(current_, plat::os::CreateEvent(false, false), true);
      continue;
    }
    for (List& q : copyQueues_) {
      while (Entry* e = q.Head()) {
        q.Unlink(e);
        // Clearing a queued entry also wakes its waiters, which look it up again and find it gone.
        Clear(e);
        spareEntries_.PushBack(e);
      }
    }
    // Pages are not returned one by one because the extents go too; Reset describes the whole file
    // anew, and Detach sets the page count to 0.
    for (List* list : {&validList_, &freeExtents_}) {
      while (Entry* e = list->Head()) {
        list->Unlink(e);
        Clear(e);
        spareEntries_.PushBack(e);
      }
    }
    if (!busy_ && current_ == nullptr) return;
  }
}

int32_t CFsPageCache::Detach() {
  uint64_t handle = 0;
  {
    CFsGuard guard(lock_);
    if (!on_ || entryCount_ <= 0) return +FsError::NotInitialised;
    if (cacheHandle_ == 0) return +FsError::NotOpen;
    DropEverything();
    handle = cacheHandle_;
  }
  S_FS_FILE_INFO info;
  // The name is read while the handle is still open, because the file is deleted by name after the
  // handle has been given up.
  const bool named = fs_->GetFileInfo(handle, &info) == 0;
  fs_->AbortFile(handle);
  {
    CFsGuard guard(lock_);
    cacheHandle_ = 0;
    cacheDevice_ = nullptr;
    cacheNative_ = -1;
    pageCount_ = 0;
  }
  if (named) fs_->DeleteFile(info.name);
  return 0;
}

int32_t CFsPageCache::Reset() {
  CFsGuard guard(lock_);
  if (!on_ || entryCount_ <= 0) return +FsError::NotInitialised;
  if (cacheHandle_ == 0) return +FsError::NotOpen;
  DropEverything();
  // The file stays attached; all its pages become one free extent again.
  ReturnPages(0, pageCount_);
  return 0;
}

// Returns how many bytes from the start of the file are cached, 0 when there is no entry. With
// wholeFileOnly, base, fileSize and isSubFile are ignored and a whole-file entry of whatever size
// matches, which serves callers that know only the path.
uint64_t CFsPageCache::CachedSize(const char* key, bool wholeFileOnly, uint64_t base,
                                  uint64_t fileSize, bool isSubFile, bool promote) {
  CFsGuard guard(lock_);
  if (!on_ || cacheHandle_ == 0) return 0;
  Entry* found = nullptr;
  if (wholeFileOnly) {
    const uint32_t hash = FsKeyHash(key);
    auto matches = [&](const Entry* e) {
      return e->hash == hash && !e->isSubFile && e->base == 0 && std::strcmp(e->key, key) == 0;
    };
    if (current_ != nullptr && matches(current_)) found = current_;
    for (const List& q : copyQueues_) {
      for (Entry* e = q.Head(); e != nullptr && found == nullptr; e = e->next) {
        if (matches(e)) found = e;
      }
    }
    for (Entry* e = validList_.Head(); e != nullptr && found == nullptr; e = e->next) {
      if (matches(e)) found = e;
    }
  } else {
    found = Find(key, base, fileSize, isSubFile);
  }
  if (found == nullptr) return 0;
  // Only valid entries are on the valid list. Moving one to the front makes it the last to be
  // evicted.
  if (promote && found->state == State::Valid) {
    validList_.Unlink(found);
    validList_.PushFront(found);
  }
  return found->cachedLength;
}

// ---- device-thread operations ----

CFsDevice* CFsPageCache::Covers(CFsRequest* r) {
  CFsGuard guard(lock_);
  // Files on the cache's own device are passed over, here as in Fill, which also keeps the cache
  // file from being cached in itself.
  if (!on_ || cacheHandle_ == 0 || r->mount == nullptr || r->mount->device == cacheDevice_) {
    return nullptr;
  }
  char key[kFsPathSize];
  uint64_t fileSize = 0;
  if (!BuildIdentity(r, false, key, &fileSize)) return nullptr;
  const Entry* e = Find(key, r->base, fileSize, r->isSubFile);
  // The next byte must be cached already: with 4096 bytes cached, offset 4095 is covered and 4096
  // is not.
  return e != nullptr && e->cachedLength > r->transferOffset ? cacheDevice_ : nullptr;
}

// Returns the bytes still to be read, 0 when the request is complete, -1 when the cache could not
// deliver, or Cancelled.
int64_t CFsPageCache::TakeFromCache(CFsRequest* r, uint64_t chunk) {
  CFsGuard guard(lock_);
  if (r->state.load() == +FsState::Cancelling) return +FsError::Cancelled;
  if (!on_ || cacheHandle_ == 0) return -1;
  char key[kFsPathSize];
  uint64_t fileSize = 0;
  if (!BuildIdentity(r, false, key, &fileSize)) return -1;
  const Entry* e = Find(key, r->base, fileSize, r->isSubFile);
  // Covers tests the same thing, but the lock has been free since then and the entry may have
  // gone.
  if (e == nullptr || e->cachedLength <= r->transferOffset) return -1;
  // With 100 bytes remaining, 60 cached behind the offset and a chunk of 32, this reads 32.
  const uint64_t count = std::min({r->remaining, e->cachedLength - r->transferOffset, chunk});
  const uint64_t offset = e->firstPage * kPageSize + r->transferOffset;
  const int native = cacheNative_;
  // Set while the lock is left for the read, so that DropEverything waits instead of emptying the
  // cache underneath it.
  busy_ = true;
  guard.Leave();
  plat::os::DWORD got = 0;
  const plat::os::SysError error =
      plat::fs::ReadFileAt(native, offset, r->buffer, static_cast<plat::os::DWORD>(count), &got);
  guard.Enter();
  busy_ = false;
  // The request's fields change only after a complete read, so on -1 its offset, count and buffer
  // are as before.
  if (error != plat::os::SysError::Success || got < count) return -1;
  r->position += count;
  r->transferOffset += count;
  r->remaining -= count;
  r->buffer = static_cast<uint8_t*>(r->buffer) + count;
  return static_cast<int64_t>(r->remaining);
}

void CFsPageCache::Fill(CFsRequest* r, uint64_t position, const void* data, uint64_t count,
                        bool writing) {
  CFsGuard guard(lock_);
  if (!on_ || cacheHandle_ == 0 || r->mount == nullptr || r->mount->device == cacheDevice_) {
    return;
  }
  char key[kFsPathSize];
  uint64_t fileSize = 0;
  if (!BuildIdentity(r, writing, key, &fileSize)) return;
  for (;;) {
    Entry* e = Find(key, r->base, fileSize, r->isSubFile);
    if (e == nullptr) {
      // The cached part is one run from the start of the file, so a new entry can begin only at
      // position 0.
      if (position != 0) return;
      e = NewEntry(key, r->base, fileSize, r->isSubFile);
      if (e != nullptr) Schedule(e, data, count, r->handle);
      return;
    }
    if (e->state == State::CopyPending) {
      // The entry may be dropped during the wait, so the loop looks it up again.
      WaitOn(e, r->cacheWaitEvent, false);
      continue;
    }
    // Data that starts beyond the cached part would leave a hole, so it is not kept.
    if (e->state != State::Valid || e->cachedLength < position) return;
    if (writing) {
      // What was cached from this position on is out of date. With 100 bytes cached, a write of 10
      // at 40 cuts the entry to 40, and the finished copy brings it to 50.
      e->cachedLength = position;
      Schedule(e, data, count, r->handle);
    } else if (position + count > e->cachedLength) {
      // Copies only the part that is new: with 100 bytes cached, a read of 50 at position 80 skips
      // 20 and adds 30, for 130 in all.
      const uint64_t skip = e->cachedLength - position;
      Schedule(e, static_cast<const uint8_t*>(data) + skip, count - skip, r->handle);
    }
    return;
  }
}

// Once this returns, no queued or running copy refers to the request's handle, so its buffer is no
// longer needed by the cache. The search repeats after each wait because several entries can carry
// the handle.
void CFsPageCache::WaitForCopies(CFsRequest* r) {
  CFsGuard guard(lock_);
  for (;;) {
    Entry* pending = nullptr;
    if (current_ != nullptr && current_->sourceHandle == r->handle) pending = current_;
    for (const List& q : copyQueues_) {
      for (Entry* e = q.Head(); e != nullptr && pending == nullptr; e = e->next) {
        if (e->sourceHandle == r->handle) pending = e;
      }
    }
    if (pending == nullptr) return;
    WaitOn(pending, r->cacheWaitEvent, false);
  }
}

void CFsPageCache::DropFile(const char* key) {
  CFsGuard guard(lock_);
  if (!on_ || key == nullptr) return;
  const uint32_t hash = FsKeyHash(key);
  // Compares the key alone, so entries of the file with other sizes or bases, sub-files included,
  // match too.
  auto matches = [&](const Entry* e) { return e->hash == hash && std::strcmp(e->key, key) == 0; };
  for (;;) {
    Entry* pending = current_ != nullptr && matches(current_) ? current_ : nullptr;
    for (const List& q : copyQueues_) {
      for (Entry* e = q.Head(); e != nullptr && pending == nullptr; e = e->next) {
        if (matches(e)) pending = e;
      }
    }
    // Pending copies are waited for first; they return to the valid list, where the loop below
    // finds them.
    if (pending == nullptr) break;
    WaitOn(pending, plat::os::CreateEvent(false, false), true);
  }
  for (Entry* e = validList_.Head(); e != nullptr;) {
    // Taken before Discard, which clears the entry's links.
    Entry* next = e->next;
    if (matches(e)) Discard(validList_, e);
    e = next;
  }
}

void CFsPageCache::DropAlias(const char* alias) {
  CFsGuard guard(lock_);
  if (!on_ || alias == nullptr) return;
  const size_t n = std::strlen(alias);
  auto under = [&](const Entry* e) {
    // The separator test keeps alias "/app" from matching "/apple/x".
    return std::strncmp(e->key, alias, n) == 0 && (e->key[n] == '/' || e->key[n] == '\\');
  };
  while (current_ != nullptr && under(current_)) {
    WaitOn(current_, plat::os::CreateEvent(false, false), true);
  }
  for (List& q : copyQueues_) {
    for (Entry* e = q.Head(); e != nullptr;) {
      Entry* next = e->next;
      if (under(e)) Discard(q, e);
      e = next;
    }
  }
}

// A copy that ended (or never started): the entry is valid again, most recently used first,
// and its waiters go on.
void CFsPageCache::EndCopy(Entry* e) {
  // The entry must already be off its queue or out of current_. The cached length is left to Pump,
  // so a failed copy keeps the length it had before.
  e->state = State::Valid;
  e->copyBuffer = nullptr;
  e->copyCount = 0;
  e->sourceHandle = 0;
  SignalWaiters(e);
  validList_.PushFront(e);
}

void CFsPageCache::Pump(CFsDevice* device) {
  uint64_t handle = 0;
  {
    CFsGuard guard(lock_);
    if (!on_ || cacheHandle_ == 0 || device != cacheDevice_) return;
    handle = cacheHandle_;
    // A look under the lock first, so that an idle cache costs no status call.
    if (current_ == nullptr && copyQueues_[kCopyQueue].Head() == nullptr) {
      bool any = false;
      for (const List& q : copyQueues_) any = any || q.Head() != nullptr;
      if (!any) return;
    }
  }
  int32_t error = 0;
  const int32_t status = fs_->GetStatus(handle, &error);
  CFsGuard guard(lock_);
  if (current_ != nullptr) {
    if (status != +FsState::Ready && status != +FsState::Failed) return;  // still copying
    Entry* e = current_;
    current_ = nullptr;
    // The length grows only after the write has succeeded, so readers are not pointed at pages
    // that are still being filled.
    if (status == +FsState::Ready) e->cachedLength += e->copyCount;
    EndCopy(e);
    if (status == +FsState::Failed) {
      guard.Leave();
      fs_->ClearError(handle);
      guard.Enter();
    }
  }
  // The lock may have been left just above, so the place has to be tested again.
  if (current_ != nullptr) return;
  Entry* next = nullptr;
  int queue = kQueues - 1;
  // Higher queues go first. The step runs once more after a hit, so the entry's queue is queue +
  // 1: found in queue 2, the loop ends with 1.
  for (; queue >= 0 && next == nullptr; --queue) next = copyQueues_[queue].Head();
  if (next == nullptr) return;
  copyQueues_[queue + 1].Unlink(next);
  current_ = next;
  // The copy goes right behind the bytes that the entry already holds.
  const uint64_t offset = next->firstPage * kPageSize + next->cachedLength;
  const void* buffer = next->copyBuffer;
  const uint64_t count = next->copyCount;
  guard.Leave();
  fs_->SetPriority(handle, kCopyPriority);
  uint64_t queued = 0;
  const int32_t result = fs_->WriteAt(handle, offset, buffer, count, &queued, true, true);
  if (result == 0) return;
  // The copy could not be queued: the entry keeps what it had and its waiters go on.
  guard.Enter();
  // The lock was left for the write call, so the entry is ended here only if it is still the
  // current one.
  if (current_ == next) {
    current_ = nullptr;
    EndCopy(next);
  }
  guard.Leave();
  fs_->ClearError(handle);
}

// ---- file system entry points ----

int32_t CFileSystem::AttachPageCache(const char* path, uint64_t size) {
  {
    CFsGuard guard(lock_);
    if (state_ == 0 || pageCache_ == nullptr) return +FsError::NotInitialised;
  }
  // Called with lock_ left, because Attach takes that lock itself to look up the new handle.
  return pageCache_->Attach(path, size);
}

int32_t CFileSystem::DetachPageCache() {
  {
    CFsGuard guard(lock_);
    if (state_ == 0 || pageCache_ == nullptr) return +FsError::NotInitialised;
  }
  // Also called with lock_ left: detaching can wait for a running copy, and so can a reset.
  return pageCache_->Detach();
}

int32_t CFileSystem::ResetPageCache() {
  {
    CFsGuard guard(lock_);
    if (state_ == 0 || pageCache_ == nullptr) return +FsError::NotInitialised;
  }
  return pageCache_->Reset();
}

int32_t CFileSystem::GetCachedSize(const char* path, uint64_t* outBytes, bool promote) {
  CFsGuard guard(lock_);
  if (state_ == 0) return +FsError::NotInitialised;
  if (outBytes == nullptr) return +FsError::BadArgument;
  *outBytes = 0;
  CFsMount* mount = nullptr;
  char relative[kFsPathSize];
  const int32_t result = Resolve(path, '/', &mount, relative);
  if (result != 0) return result;
  if (mount == nullptr || mount->device == nullptr) return +FsError::Unresolved;
  // Without a page cache the answer is 0 bytes, not an error.
  if (pageCache_ == nullptr) return 0;
  // The alias followed by the '/' form of the relative path, which is the key that CachedSize
  // compares.
  const std::string key = std::string(mount->name) + relative;
  guard.Leave();
  *outBytes = pageCache_->CachedSize(key.c_str(), true, 0, 0, false, promote);
  return 0;
}

int32_t CFileSystem::GetCachedSizeByHandle(uint64_t handle, uint64_t* outBytes, bool promote) {
  CFsGuard guard(lock_);
  if (state_ == 0) return +FsError::NotInitialised;
  if (outBytes == nullptr) return +FsError::BadArgument;
  *outBytes = 0;
  CFsRequest* r = Lookup(handle);
  if (r == nullptr || r->kind != FsRequestKind::Native || r->entry == nullptr) {
    return +FsError::InvalidHandle;
  }
  if (pageCache_ == nullptr) return 0;
  char key[kFsPathSize];
  PageCacheKey(r->entry, key, sizeof key);
  // Copied while lock_ is held, because the request may change or go once it is left. Unlike
  // GetCachedSize, this asks for the exact base, size and sub-file mark.
  const uint64_t base = r->base;
  const uint64_t size = r->size;
  const bool sub = r->isSubFile;
  guard.Leave();
  *outBytes = pageCache_->CachedSize(key, false, base, size, sub, promote);
  return 0;
}

}  // namespace obgl
