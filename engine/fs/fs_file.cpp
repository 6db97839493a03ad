// File handles of the engine file system: opening native files, windows and caller-provided
// files, queued reads, writes, flushes and closes, and the steps the device threads run.
#include <algorithm>
#include <cstring>
#include <string>

#include "engine/fs/block_cache.h"
#include "engine/fs/fs_internal.h"
#include "engine/fs/page_cache.h"

namespace obgl {
namespace {

// Read and Write are separate bits inside the access mask, so a read-write open satisfies both
// Readable and Writable. Code that needs exactly one kind of access compares the masked value
// instead.
uint32_t Access(uint32_t openFlags) { return openFlags & +FsOpen::AccessMask; }
bool Readable(uint32_t openFlags) { return (Access(openFlags) & +FsOpen::Read) != 0; }
bool Writable(uint32_t openFlags) { return (Access(openFlags) & +FsOpen::Write) != 0; }

// Native path of an entry: the mount's root followed by its path with '\' separators.
std::string NativePathOf(const CFsFileEntry* e) {
  // The root is joined to the path with no separator added, so the root must already end in one
  // wherever the path does not start with one. An entry without a mount uses its path alone.
  std::string native = e->mount != nullptr ? e->mount->root : "";
  native += e->path;
  std::replace(native.begin(), native.end(), '/', '\\');
  return native;
}

// Marking the handle invalid makes this harmless to repeat. After a failed transfer has closed the
// file, later steps on the entry see the invalid value and fail with System, and CloseStep does
// not close the handle a second time.
void CloseNative(CFsFileEntry* e) {
  if (e->nativeHandle != plat::fs::INVALID_HANDLE_VALUE) plat::fs::CloseHandle(e->nativeHandle);
  e->nativeHandle = plat::fs::INVALID_HANDLE_VALUE;
}

// userOpen guards the caller's close function: it runs at most once per successful open, even when
// a failed transfer closes the file first and CloseStep comes here again later.
void CloseUser(CFsFileEntry* e) {
  if (e->userOpen && e->userFuncs.close != nullptr)
    e->userFuncs.close(e->userFileId, e->userContext);
  e->userOpen = false;
  e->userFileId = 0;
  e->nativeHandle = plat::fs::INVALID_HANDLE_VALUE;
}

// Moves a user file to an absolute offset: 0, or an error with the file closed.
int32_t SeekUser(CFsFileEntry* e, uint64_t offset) {
  // userPosition mirrors where the caller's file stands, so consecutive chunks need no seek call.
  // A file without a seek function therefore works for purely sequential access, and fails with
  // System and is closed at the first jump.
  if (e->userPosition == offset) return 0;
  const S_FS_USER_FILE_FUNCS& f = e->userFuncs;
  uint64_t now = 0;
  const int32_t result =
      f.seek != nullptr ? f.seek(e->userFileId, offset, 0, &now, e->userContext) : +FsError::System;
  // Landing on a different offset counts as a failure even if the callback reported success,
  // because the next transfer would otherwise touch the wrong bytes.
  if (result != 0 || now != offset) {
    CloseUser(e);
    return result != 0 ? result : +FsError::ShortTransfer;
  }
  e->userPosition = offset;
  return 0;
}

// A cache's name of a file: prefix and path with '/' separators, cut to fit the key.
void CacheKey(const char* prefix, const char* path, char* key, size_t keySize) {
  // Both separators are folded to '/' so that one file gives one key however its path was spelled:
  // prefix "D:\data\" with path "a\b.bin" gives "D:/data/a/b.bin". The n + 1 test keeps room for
  // the terminator, so keySize must be at least 1.
  size_t n = 0;
  for (const char* part : {prefix, path}) {
    for (const char* c = part; *c != '\0' && n + 1 < keySize; ++c) {
      key[n++] = *c == '\\' ? '/' : *c;
    }
  }
  key[n] = '\0';
}

}  // namespace

// Block cache keys start with the mount's native root, while page cache keys start with the
// mount's name. The two strings for one file usually differ and must not be exchanged between the
// caches.
void CFileSystem::BlockCacheKey(const CFsFileEntry* e, char* key, size_t keySize) const {
  CacheKey(e->mount != nullptr ? e->mount->root : "", e->path, key, keySize);
}

void CFileSystem::PageCacheKey(const CFsFileEntry* e, char* key, size_t keySize) const {
  CacheKey(e->mount != nullptr ? e->mount->name : "", e->path, key, keySize);
}

// ---- opening ----

int32_t CFileSystem::OpenFile(const char* path, uint32_t openFlags, int32_t priority,
                              uint64_t* outHandle, int32_t /*reserved*/, bool noWait) {
  CFsGuard guard(lock_);
  if (state_ == 0) return +FsError::NotInitialised;
  if (outHandle == nullptr) return +FsError::BadArgument;
  *outHandle = 0;
  CFsMount* mount = nullptr;
  char relative[kFsPathSize];
  int32_t result = ResolveForOpen(path, openFlags, &mount, relative);
  if (result != 0) return result;
  if (mount == nullptr || mount->device == nullptr) return +FsError::Unresolved;
  CFsFileEntry* e = nullptr;
  CFsRequest* r = nullptr;
  // The entry and the slot are taken together, so a failure here leaves nothing to undo. From this
  // point on, each early exit has to go through ReleaseSlot.
  if (TakeEntryAndSlot(&e, &r) != 0) return +FsError::NoFreeSlot;
  {
    CFsGuard eg(e->lock);
    e->kind = FsEntryKind::Native;
    e->openFlags = openFlags;
    std::memcpy(e->path, relative, std::strlen(relative) + 1);
    e->mount = mount;
    e->media = mount->device->Media();
  }
  CFsRequest& q = *r;
  AttachToMount(r, mount);
  q.openFlags = openFlags;
  q.priority.store(priority);
  q.entry = e;
  q.kind = FsRequestKind::Native;
  // The handle is copied before the request is queued. After that the request can be worked on by
  // another thread, and the caller must get the value that was issued for this open.
  const uint64_t handle = q.handle;
  if (Access(openFlags) == 0) {
    ReleaseSlot(r);
    return +FsError::BadArgument;
  }
  if (Writable(openFlags) && mount->device->ReadOnly()) {
    ReleaseSlot(r);
    return +FsError::NotWritable;
  }
  q.state.store(+FsState::Opening);
  // State and event are prepared before the request is queued. Resetting the event afterwards
  // could wipe out the signal of an open that had already finished, and a waiter would then sleep
  // on.
  plat::os::ResetEvent(q.doneEvent);
  if (!QueueOrServe(r, mount->device, noWait)) {
    ReleaseSlot(r);
    return +FsError::Internal;
  }
  *outHandle = handle;
  if (noWait) return 0;
  // Unlike the transfers, an open asks WaitOutcome to release the slot on failure, so the handle
  // already stored for the caller is set back to 0. With noWait the caller keeps the handle and
  // learns of a failure through it.
  result = WaitOutcome(r, handle, true);
  if (result != 0) *outHandle = 0;
  return result;
}

// Opens a file whose contents come from the caller's functions. The name is stored as given,
// without resolving mounts, and the entry hangs on the root mount of the chosen device so that
// later requests find their queue. The open itself goes through QueueRequest even for a waiting
// caller, so it is not served on the calling thread.
int32_t CFileSystem::OpenUserFile(const char* name, uint32_t openFlags, int32_t priority,
                                  const S_FS_USER_FILE_FUNCS* functions, void* context,
                                  uint64_t* outHandle, bool noWait) {
  CFsGuard guard(lock_);
  if (state_ == 0) return +FsError::NotInitialised;
  if (outHandle == nullptr || functions == nullptr || name == nullptr) return +FsError::BadArgument;
  *outHandle = 0;
  const int32_t media = functions->media;
  // Only open, read, getSize and getTimes are required. The others may be null: without seek only
  // contiguous transfers work, without write a write fails with System, and without flush or close
  // those steps simply have nothing to call.
  if (media < 0 || media > 4 || functions->open == nullptr || functions->read == nullptr ||
      functions->getSize == nullptr || functions->getTimes == nullptr) {
    return +FsError::BadArgument;
  }
  // Media 3 goes to the Nw device and 4 to Disc, while 0, 1 and 2 all share Hdd. The device may
  // not have been set up, hence the null test below.
  const FsDeviceKind kind =
      media == 3 ? FsDeviceKind::Nw : (media == 4 ? FsDeviceKind::Disc : FsDeviceKind::Hdd);
  CFsDevice* device = devices_[static_cast<int>(kind)];
  if (device == nullptr) return +FsError::BadArgument;
  if (std::strlen(name) >= kFsPathSize) return +FsError::BufferTooSmall;
  CFsFileEntry* e = nullptr;
  CFsRequest* r = nullptr;
  if (TakeEntryAndSlot(&e, &r) != 0) return +FsError::NoFreeSlot;
  {
    CFsGuard eg(e->lock);
    e->kind = FsEntryKind::User;
    e->openFlags = openFlags;
    std::strcpy(e->path, name);
    e->userFuncs = *functions;
    e->media = media;
    e->userContext = context;
    e->mount = &device->rootMount;
  }
  AttachToMount(r, &device->rootMount);
  r->openFlags = openFlags;
  r->priority.store(priority);
  r->entry = e;
  r->kind = FsRequestKind::User;
  const uint64_t handle = r->handle;
  r->state.store(+FsState::Opening);
  plat::os::ResetEvent(r->doneEvent);
  if (!QueueRequest(r, device)) {
    ReleaseSlot(r);
    return +FsError::Internal;
  }
  *outHandle = handle;
  if (noWait) return 0;
  const int32_t result = WaitOutcome(r, handle, true);
  if (result != 0) *outHandle = 0;
  return result;
}

// Creates a read-only window onto a file that is already open. The new request shares the parent's
// entry and differs in base, size and position, so no device work is needed and the handle is
// ready on return.
int32_t CFileSystem::OpenSubFile(uint64_t handle, uint64_t offset, uint64_t size,
                                 uint32_t openFlags, int32_t priority, uint64_t* outHandle) {
  CFsGuard guard(lock_);
  if (state_ == 0) return +FsError::NotInitialised;
  if (outHandle == nullptr) return +FsError::BadArgument;
  *outHandle = 0;
  CFsRequest* parent = Lookup(handle);
  if (parent == nullptr) return +FsError::InvalidHandle;
  CFsFileEntry* e = parent->entry;
  if (e == nullptr) return +FsError::BadArgument;
  const bool nativeOpen =
      e->kind == FsEntryKind::Native && e->nativeHandle != plat::fs::INVALID_HANDLE_VALUE;
  if (!nativeOpen && !(e->kind == FsEntryKind::User && e->userOpen)) return +FsError::BadArgument;
  // This test comes first so that offset + size in the checks below cannot wrap around to a small,
  // acceptable number.
  if (size > UINT64_MAX - offset) return +FsError::BadArgument;
  uint64_t base = offset;
  // Windows can be nested, and base is kept absolute in the underlying file. With a parent window
  // at base 4096 and size 1000, offset 200 and size 300 give base 4296, while offset 800 and size
  // 300 are refused because 1100 exceeds 1000.
  if (parent->isSubFile) {
    if (offset + size > parent->size) return +FsError::BadArgument;
    base = parent->base + offset;
  }
  if (base + size > e->size) return +FsError::BadArgument;
  const uint32_t access = Access(openFlags);
  if ((access & +FsOpen::Write) != 0) return +FsError::NotWritable;
  if (access != +FsOpen::Read) return +FsError::BadArgument;
  // The parent must be open for reading only. A read-write parent is refused as well, although it
  // could be read.
  if (Access(parent->openFlags) != +FsOpen::Read) return +FsError::NotReadable;
  CFsRequest* r = TakeSlot();
  if (r == nullptr) return +FsError::NoFreeSlot;
  {
    CFsGuard eg(e->lock);
    // The count tells CloseRequest and CloseStep that other handles still use the entry, so the
    // underlying file stays open until the last of them is closed, whichever order parent and
    // windows are closed in.
    ++e->openCount;
  }
  AttachToMount(r, parent->mount);
  // The flags that remain, such as the cache flags, belong to this window alone: the read step
  // consults the request's flags, not those the entry was opened with.
  r->openFlags =
      openFlags & ~static_cast<uint32_t>(+FsOpen::Write | +FsOpen::Create | +FsOpen::Keep);
  r->entry = e;
  r->base = base;
  r->size = size;
  r->position = 0;
  r->priority.store(priority);
  r->isSubFile = true;
  r->kind = parent->kind;
  r->state.store(+FsState::Ready);
  // No step is pending on a new window, so its event is set at once and a wait on the handle does
  // not block.
  plat::os::SetEvent(r->doneEvent);
  *outHandle = r->handle;
  return 0;
}

// ---- transfers ----

int32_t CFileSystem::CheckTransfer(CFsRequest* r, bool forWriting) {
  // Decides whether a new transfer may start; the caller holds the request's lock so that the
  // state cannot change before it is set to the new one. The Busy test relies on the pending
  // states being numbered without gaps from Opening to Cancelling. A failed request keeps
  // returning its stored error.
  const int32_t state = r->state.load();
  if (state == +FsState::Idle) return +FsError::NotOpen;
  if (state >= +FsState::Opening && state <= +FsState::Cancelling) return +FsError::Busy;
  if (state == +FsState::Failed) return r->error;
  if (state != +FsState::Ready) return +FsError::Internal;
  if (r->kind == FsRequestKind::Search) return +FsError::WrongKind;
  if (forWriting ? !Writable(r->openFlags) : !Readable(r->openFlags)) {
    return forWriting ? +FsError::NotWritable : +FsError::NotReadable;
  }
  return 0;
}

// Common path of Read, ReadAt, Write, WriteAt: it validates the handle, fixes range and length,
// records them in the request and hands it to a device. The buffer is not copied here, so with
// noWait it must stay valid until the transfer has ended.
int32_t CFileSystem::QueueTransfer(uint64_t handle, uint64_t start, bool useStart, void* buffer,
                                   uint64_t bytes, uint64_t* outQueued, bool writing,
                                   bool allowBeyondEnd, bool noWait) {
  CFsGuard guard(lock_);
  if (state_ == 0) return +FsError::NotInitialised;
  CFsRequest* r = Lookup(handle);
  if (r == nullptr) return +FsError::InvalidHandle;
  CFsGuard rg(r->lock);
  const int32_t check = CheckTransfer(r, writing);
  if (check != 0) return check;
  if (bytes != 0 && buffer == nullptr) return +FsError::BadArgument;
  if (!useStart) start = r->position;
  uint64_t count = bytes;
  if (writing) {
    // Without allowBeyondEnd a write cannot leave a gap: in a file of 1000 bytes, a start of 1200
    // becomes 1000.
    if (!allowBeyondEnd && start > r->size) start = r->size;
  } else {
    // Reads are cut at the end of the file or window: with size 1000, 300 bytes from 900 become
    // 100. A start at or past the end gives a count of 0, and comparing first keeps the
    // subtraction from wrapping. Empty transfers are still queued.
    count = start >= r->size ? 0 : std::min(bytes, r->size - start);
  }
  // This is the length accepted, not the length transferred; it is stored before any data moves
  // and stays as it is if the transfer fails later.
  if (outQueued != nullptr) *outQueued = count;
  r->buffer = buffer;
  r->transferOffset = start;
  r->remaining = count;
  r->writing = writing;
  r->viaPageCache = false;
  CFsDevice* device = r->mount != nullptr ? r->mount->device : nullptr;
  // A native read that the page cache covers is queued on the cache's device instead of the file's
  // own, and viaPageCache records that choice in the request.
  if (!writing && pageCache_ != nullptr && r->kind == FsRequestKind::Native) {
    if (CFsDevice* cacheDevice = pageCache_->Covers(r)) {
      r->viaPageCache = true;
      device = cacheDevice;
    }
  }
  r->state.store(writing ? +FsState::Writing : +FsState::Reading);
  plat::os::ResetEvent(r->doneEvent);
  // The request's lock is released before the request is handed over, because QueueOrServe may
  // carry out the whole transfer on this very thread.
  rg.Leave();
  if (!QueueOrServe(r, device, noWait)) {
    Finish(r, +FsError::Internal);
    return +FsError::Internal;
  }
  if (noWait) return 0;
  // A failed transfer does not release the slot; the handle stays valid and holds the error until
  // the caller clears it or closes the file.
  return WaitOutcome(r, handle, false);
}

int32_t CFileSystem::Read(uint64_t handle, void* buffer, uint64_t bytes, uint64_t* outQueued,
                          bool noWait) {
  return QueueTransfer(handle, 0, false, buffer, bytes, outQueued, false, false, noWait);
}

int32_t CFileSystem::ReadAt(uint64_t handle, uint64_t offset, void* buffer, uint64_t bytes,
                            uint64_t* outQueued, bool noWait) {
  return QueueTransfer(handle, offset, true, buffer, bytes, outQueued, false, false, noWait);
}

int32_t CFileSystem::Write(uint64_t handle, const void* buffer, uint64_t bytes, uint64_t* outQueued,
                           bool noWait) {
  return QueueTransfer(handle, 0, false, const_cast<void*>(buffer), bytes, outQueued, true, false,
                       noWait);
}

int32_t CFileSystem::WriteAt(uint64_t handle, uint64_t offset, const void* buffer, uint64_t bytes,
                             uint64_t* outQueued, bool allowBeyondEnd, bool noWait) {
  return QueueTransfer(handle, offset, true, const_cast<void*>(buffer), bytes, outQueued, true,
                       allowBeyondEnd, noWait);
}

int32_t CFileSystem::Flush(uint64_t handle, bool noWait) {
  CFsGuard guard(lock_);
  if (state_ == 0) return +FsError::NotInitialised;
  CFsRequest* r = Lookup(handle);
  if (r == nullptr) return +FsError::InvalidHandle;
  CFsGuard rg(r->lock);
  // A second flush joins the one under way and returns success at once, even when noWait is false,
  // so this result does not mean that the data has been flushed.
  if (r->state.load() == +FsState::Flushing) return 0;
  // Flushing needs write access; on a read-only handle it returns NotWritable.
  const int32_t check = CheckTransfer(r, true);
  if (check != 0) return check;
  r->state.store(+FsState::Flushing);
  plat::os::ResetEvent(r->doneEvent);
  rg.Leave();
  CFsDevice* device = r->mount != nullptr ? r->mount->device : nullptr;
  if (QueueOrFail(r, device) != 0) return +FsError::Internal;
  if (noWait) return 0;
  return WaitOutcome(r, handle, false);
}

// ---- immediate operations ----

int32_t CFileSystem::Seek(uint64_t handle, int64_t offset, int32_t origin, uint64_t* outPosition,
                          bool allowBeyondEnd) {
  CFsGuard guard(lock_);
  if (state_ == 0) return +FsError::NotInitialised;
  CFsRequest* r = Lookup(handle);
  if (r == nullptr) return +FsError::InvalidHandle;
  CFsGuard rg(r->lock);
  const int32_t state = r->state.load();
  if (state == +FsState::Idle) return +FsError::NotOpen;
  // Flushing is the one pending state in which seeking is allowed, since a flush does not use the
  // position. Transfers advance it and would conflict.
  if (state >= +FsState::Opening && state <= +FsState::Cancelling && state != +FsState::Flushing) {
    return +FsError::Busy;
  }
  if (state == +FsState::Failed) return r->error;
  if (r->kind == FsRequestKind::Search) return +FsError::WrongKind;
  int64_t from = 0;
  if (origin == 1) {
    from = static_cast<int64_t>(r->position);
  } else if (origin == 2) {
    from = static_cast<int64_t>(r->size);
  } else if (origin != 0) {
    return +FsError::BadArgument;
  }
  int64_t target = 0;
  // An overflowing sum is pinned to the end of the range it ran past. With size 1000 and origin 2,
  // offset -1200 gives -200 and then 0, while offset 50 gives 1050, which is cut to 1000 unless
  // allowBeyondEnd is set.
  if (__builtin_add_overflow(from, offset, &target)) target = offset < 0 ? 0 : INT64_MAX;
  if (target < 0) target = 0;
  uint64_t position = static_cast<uint64_t>(target);
  if (!allowBeyondEnd && position > r->size) position = r->size;
  r->position = position;
  if (outPosition != nullptr) *outPosition = position;
  return 0;
}

uint64_t CFileSystem::Tell(uint64_t handle) {
  CFsGuard guard(lock_);
  if (state_ == 0) return 0;
  CFsRequest* r = Lookup(handle);
  if (r == nullptr || r->kind == FsRequestKind::Search) return 0;
  CFsGuard rg(r->lock);
  const int32_t state = r->state.load();
  // During a transfer this reports where the position will end up, so the answer does not change
  // from chunk to chunk: with 400 bytes queued from 100 and 150 done, it is 250 + 250 = 500.
  if (state == +FsState::Reading || state == +FsState::Writing) return r->position + r->remaining;
  return r->position;
}

uint64_t CFileSystem::GetSize(uint64_t handle) {
  CFsGuard guard(lock_);
  if (state_ == 0) return 0;
  CFsRequest* r = Lookup(handle);
  if (r == nullptr || r->kind == FsRequestKind::Search) return 0;
  CFsGuard rg(r->lock);
  if (r->state.load() == +FsState::Writing) {
    // A running write is counted as if complete: with size 1000 and 300 bytes left at offset 900,
    // the answer is 1200. As chunks finish, the offset grows by what the remainder loses, so the
    // sum holds steady.
    return std::max(r->size, r->transferOffset + r->remaining);
  }
  return r->size;
}

uint32_t CFileSystem::GetOpenFlags(uint64_t handle) {
  CFsGuard guard(lock_);
  if (state_ == 0) return 0;
  CFsRequest* r = Lookup(handle);
  return r != nullptr ? r->openFlags : 0;
}

int32_t CFileSystem::GetFileInfo(uint64_t handle, S_FS_FILE_INFO* out) {
  CFsGuard guard(lock_);
  if (state_ == 0) return +FsError::NotInitialised;
  if (out == nullptr) return +FsError::BadArgument;
  CFsRequest* r = Lookup(handle);
  if (r == nullptr) return +FsError::InvalidHandle;
  if (r->kind == FsRequestKind::Search) return +FsError::WrongKind;
  CFsFileEntry* e = r->entry;
  if (e == nullptr) return +FsError::NotOpen;
  CFsGuard eg(e->lock);
  *out = S_FS_FILE_INFO{};
  out->type = 1;
  out->media = e->media;
  out->size = r->size;
  out->creation = e->creationTime;
  out->lastWrite = e->lastWriteTime;
  out->lastAccess = e->lastAccessTime;
  // A window reports its own size but the times of the underlying file, and its name stays empty.
  // Native names are prefixed with the mount's name, user files show the name they were opened
  // with, and both are cut to fit.
  if (!r->isSubFile) {
    std::string name;
    if (e->kind == FsEntryKind::Native && e->mount != nullptr) name = e->mount->name;
    name += e->path;
    const size_t n = std::min(name.size(), sizeof out->name - 1);
    std::memcpy(out->name, name.c_str(), n);
    out->name[n] = '\0';
  }
  return 0;
}

int32_t CFileSystem::CloseFile(uint64_t* handle, bool noWait) {
  return CloseRequest(handle, noWait, false);
}

int32_t CFileSystem::CloseRequest(uint64_t* handle, bool noWait, bool search) {
  CFsGuard guard(lock_);
  if (state_ == 0) return +FsError::NotInitialised;
  if (handle == nullptr) return +FsError::BadArgument;
  const uint64_t h = *handle;
  CFsRequest* r = Lookup(h);
  if (r == nullptr) return +FsError::InvalidHandle;
  CFsGuard rg(r->lock);
  const int32_t state = r->state.load();
  if (state == +FsState::Idle) {
    *handle = 0;
    return 0;
  }
  // A pending request has to end or be cancelled before it can be closed. This test precedes the
  // kind test, so a busy handle of the wrong kind reports Busy.
  if (state >= +FsState::Opening && state <= +FsState::Cancelling) return +FsError::Busy;
  if ((r->kind == FsRequestKind::Search) != search) return +FsError::WrongKind;
  int32_t shared = 0;
  if (r->entry != nullptr) {
    CFsGuard eg(r->entry->lock);
    shared = r->entry->openCount;
  }
  CFsDevice* device = r->mount != nullptr ? r->mount->device : nullptr;
  if (shared >= 2 || device == nullptr || device->ReadOnly()) {
    // Another handle keeps the entry open, or the device cannot queue closes: at once.
    rg.Leave();
    // The count still includes this request, so 2 or more means that somebody else needs the file,
    // and only this slot is given up. Otherwise the close step runs here, and ReleaseSlot is told
    // not to run it again.
    if (shared < 2) CloseStep(r);
    ReleaseSlot(r, false);
    *handle = 0;
    return 0;
  }
  r->state.store(+FsState::Closing);
  plat::os::ResetEvent(r->doneEvent);
  rg.Leave();
  if (!QueueOrServe(r, device, noWait)) {
    Finish(r, +FsError::Internal);
    return +FsError::Internal;
  }
  // A close that was only queued leaves the caller's handle value untouched, since the request is
  // still alive at this point.
  if (noWait) return 0;
  // The file-system lock is given up during the wait so that other calls can proceed. The slot may
  // meanwhile be freed and even issued again, which is why its handle is compared with h
  // afterwards: a different value means that this close succeeded.
  guard.Leave();
  WaitDone(r);
  guard.Enter();
  CFsGuard after(r->lock);
  if (r->handle != h) {
    *handle = 0;
    return 0;
  }
  return r->state.load() == +FsState::Failed ? r->error : +FsError::Internal;
}

// ---- device-thread steps ----

int32_t CFileSystem::OpenStep(CFsRequest* r) {
  CFsFileEntry* e = r->entry;
  if (e == nullptr) return +FsError::Internal;
  if (r->kind == FsRequestKind::User) {
    const S_FS_USER_FILE_FUNCS& f = e->userFuncs;
    uint64_t id = 0;
    int32_t result = f.open(e->path, e->openFlags, &id, e->userContext);
    // Callbacks may return any nonzero value, but callers expect errors to be negative, so
    // positive results become System.
    if (result != 0) return result < 0 ? result : +FsError::System;
    uint64_t size = 0;
    S_FS_DATETIME times[3];
    result = f.getSize(id, &size, e->userContext);
    if (result == 0) result = f.getTimes(id, &times[0], &times[1], &times[2], e->userContext);
    if (result != 0) {
      // The entry does not know the file yet, so CloseUser would skip it; it has to be closed
      // through the local id.
      if (f.close != nullptr) f.close(id, e->userContext);
      return result < 0 ? result : +FsError::System;
    }
    CFsGuard eg(e->lock);
    e->userFileId = id;
    e->userOpen = true;
    e->userPosition = 0;
    e->nativeHandle = plat::fs::INVALID_HANDLE_VALUE;
    e->size = size;
    e->creationTime = times[0];
    e->lastWriteTime = times[1];
    e->lastAccessTime = times[2];
    r->size = size;
    r->position = 0;
    return 0;
  }
  const uint32_t flags = e->openFlags;
  const uint32_t access = Access(flags);
  if (access < 1 || access > 3) return +FsError::BadArgument;
  const std::string native = NativePathOf(e);
  plat::os::DWORD desired = 0;
  if (Readable(flags)) desired |= plat::fs::GENERIC_READ;
  if (Writable(flags)) desired |= plat::fs::GENERIC_WRITE;
  // Read-only opens let others read the same file at the same time. Any open with write access
  // shares nothing, so it fails while the file is open elsewhere and keeps others out afterwards.
  const plat::os::DWORD share = access == +FsOpen::Read ? plat::fs::FILE_SHARE_READ : 0;
  const bool create = (flags & +FsOpen::Create) != 0;
  const bool keep = (flags & +FsOpen::Keep) != 0;
  plat::os::DWORD disposition = plat::fs::OPEN_EXISTING;
  // Create has an effect on the disposition only together with write access. Keep then preserves
  // existing contents, and without it an existing file is emptied. In the remaining cases the file
  // must exist.
  if (Writable(flags) && create)
    disposition = keep ? plat::fs::OPEN_ALWAYS : plat::fs::CREATE_ALWAYS;
  plat::fs::FileHandle file = plat::fs::INVALID_HANDLE_VALUE;
  plat::os::SysError error = plat::fs::CreateFile(native, desired, share, disposition,
                                                  plat::fs::FILE_ATTRIBUTE_NORMAL, &file);
  if (error != plat::os::SysError::Success) return FsMapError(error);
  uint64_t size = 0;
  if (!(create && !keep)) error = plat::fs::GetFileSizeEx(file, &size);
  plat::os::FILETIME times[3];
  if (error == plat::os::SysError::Success) {
    error = plat::fs::GetFileTime(file, &times[0], &times[1], &times[2]);
  }
  if (error != plat::os::SysError::Success) {
    plat::fs::CloseHandle(file);
    return FsMapError(error);
  }
  CFsGuard eg(e->lock);
  e->nativeHandle = file;
  e->size = size;
  e->creationTime = FsDateTimeFromFileTime(times[0]);
  // GetFileTime delivers creation, last access and last write in that order, whereas the user
  // file's getTimes delivers last write before last access. The indices therefore differ between
  // the two branches.
  e->lastAccessTime = FsDateTimeFromFileTime(times[1]);
  e->lastWriteTime = FsDateTimeFromFileTime(times[2]);
  r->size = size;
  r->position = 0;
  return 0;
}

int32_t CFileSystem::CloseStep(CFsRequest* r) {
  CFsFileEntry* e = r->entry;
  int32_t result = 0;
  if (e != nullptr) {
    CFsGuard eg(e->lock);
    // The underlying object is closed only for the last user of the entry. For the others just the
    // request's own range is cleared below.
    if (e->openCount <= 1) {
      if (e->kind == FsEntryKind::Search) {
        if (e->findHandle != nullptr) plat::fs::FindClose(e->findHandle);
        e->findHandle = nullptr;
      } else if (e->kind == FsEntryKind::User) {
        CloseUser(e);
      } else if (e->nativeHandle != plat::fs::INVALID_HANDLE_VALUE) {
        result = FsMapError(plat::fs::CloseHandle(e->nativeHandle));
        e->nativeHandle = plat::fs::INVALID_HANDLE_VALUE;
      }
    }
  }
  r->base = r->size = r->position = 0;
  return result;
}

// Reads `bytes` at an absolute offset of the request's file: 0 or an error, closing the
// file on a failed or short read.
int32_t CFileSystem::ReadEntryAt(CFsRequest* r, uint64_t offset, void* buffer, uint64_t bytes) {
  CFsFileEntry* e = r->entry;
  if (e->kind == FsEntryKind::User) {
    const S_FS_USER_FILE_FUNCS& f = e->userFuncs;
    if (!e->userOpen) return +FsError::System;
    // All handles on a user file share one position in the caller's file, so it is moved before
    // each read. Native reads pass their offset explicitly and do not depend on a shared position.
    if (const int32_t sought = SeekUser(e, offset); sought != 0) return sought;
    uint64_t got = 0;
    const int32_t result = f.read(e->userFileId, buffer, bytes, &got, e->userContext);
    if (result != 0 || got < bytes) {
      CloseUser(e);
      return result != 0 ? result : +FsError::ShortTransfer;
    }
    e->userPosition += bytes;
    S_FS_DATETIME access;
    if (f.getTimes(e->userFileId, nullptr, nullptr, &access, e->userContext) == 0) {
      e->lastAccessTime = access;
    }
    return 0;
  }
  // The byte count is narrowed to 32 bits for the system call below, so a chunk must fit into a
  // DWORD.
  if (e->nativeHandle == plat::fs::INVALID_HANDLE_VALUE) return +FsError::System;
  plat::os::DWORD got = 0;
  const plat::os::SysError error = plat::fs::ReadFileAt(e->nativeHandle, offset, buffer,
                                                        static_cast<plat::os::DWORD>(bytes), &got);
  if (error != plat::os::SysError::Success) {
    CloseNative(e);
    return FsMapError(error);
  }
  if (got < bytes) {
    CloseNative(e);
    return +FsError::ShortTransfer;
  }
  return 0;
}

// Carries out one chunk and returns the bytes still to go, 0 when finished, or a negative error.
// Cancellation is checked before the chunk and again after it, so a cancel takes effect at the
// next chunk boundary.
int64_t CFileSystem::ReadStep(CFsRequest* r, uint64_t chunk) {
  if (r->state.load() == +FsState::Cancelling) return +FsError::Cancelled;
  CFsFileEntry* e = r->entry;
  if (e == nullptr) return +FsError::Internal;
  if (r->remaining == 0) {
    // An empty read exactly at the end succeeds, but one that starts past it fails and closes the
    // file: with size 1000, ReadAt at 1000 gives 0 and at 1200 ShortTransfer.
    if (r->transferOffset > r->size) {
      if (e->kind == FsEntryKind::User) {
        CloseUser(e);
      } else {
        CloseNative(e);
      }
      return +FsError::ShortTransfer;
    }
    return 0;
  }
  if (e->kind == FsEntryKind::Native && e->nativeHandle == plat::fs::INVALID_HANDLE_VALUE) {
    return +FsError::System;
  }
  auto advance = [r](uint64_t n) {
    r->position += n;
    r->transferOffset += n;
    r->remaining -= n;
    r->buffer = static_cast<uint8_t*>(r->buffer) + n;
  };
  const bool useBlockCache = (r->openFlags & +FsOpen::BlockCache) != 0 && blockCache_ != nullptr &&
                             blockCache_->IsOn() && e->kind == FsEntryKind::Native;
  char key[kFsPathSize];
  if (useBlockCache) {
    BlockCacheKey(e, key, sizeof key);
    // The cache is offered everything that remains, not just one chunk, and may satisfy only the
    // front of it. With 300 bytes left and 100 found, the request moves on by 100 and the rest is
    // read from the file.
    const uint64_t got =
        blockCache_->Lookup(key, r->base + r->transferOffset, r->buffer, r->remaining);
    advance(got);
    if (r->remaining == 0) return 0;
  }
  const uint64_t n = std::min(r->remaining, chunk);
  // offset is absolute in the file and serves the read and the block cache; start is relative to
  // the request and goes to the page cache. They differ for a window, whose base is added only to
  // the former.
  const uint64_t offset = r->base + r->transferOffset;
  const uint64_t start = r->transferOffset;
  void* data = r->buffer;
  const int32_t result = ReadEntryAt(r, offset, data, n);
  if (result != 0) return result;
  if (useBlockCache) blockCache_->Fill(key, offset, data, n, false);
  if (pageCache_ != nullptr && (r->openFlags & +FsOpen::PageCache) != 0 &&
      e->kind == FsEntryKind::Native) {
    pageCache_->Fill(r, start, data, n, false);
  }
  advance(n);
  if (r->state.load() == +FsState::Cancelling) return +FsError::Cancelled;
  return static_cast<int64_t>(r->remaining);
}

int64_t CFileSystem::WriteStep(CFsRequest* r, uint64_t chunk) {
  if (r->state.load() == +FsState::Cancelling) return +FsError::Cancelled;
  CFsFileEntry* e = r->entry;
  if (e == nullptr) return +FsError::Internal;
  // An empty write ends here without touching the file or its size.
  if (r->remaining == 0) return 0;
  const uint64_t n = std::min(r->remaining, chunk);
  const uint64_t offset = r->base + r->transferOffset;
  const uint64_t start = r->transferOffset;
  const void* data = r->buffer;
  if (e->kind == FsEntryKind::User) {
    const S_FS_USER_FILE_FUNCS& f = e->userFuncs;
    if (!e->userOpen || f.write == nullptr) return +FsError::System;
    if (const int32_t sought = SeekUser(e, offset); sought != 0) return sought;
    uint64_t written = 0;
    const int32_t result = f.write(e->userFileId, data, n, &written, e->userContext);
    if (result != 0) {
      CloseUser(e);
      return result;
    }
    e->userPosition += written;
    e->size = std::max(e->size, e->userPosition);
    S_FS_DATETIME lastWrite;
    S_FS_DATETIME lastAccess;
    if (f.getTimes(e->userFileId, nullptr, &lastWrite, &lastAccess, e->userContext) == 0) {
      e->lastWriteTime = lastWrite;
      e->lastAccessTime = lastAccess;
    }
    // A short write is reported but, unlike a failed one, leaves the user file open; its position
    // and size already include the bytes that were accepted.
    if (written < n) return +FsError::ShortTransfer;
  } else {
    if (e->nativeHandle == plat::fs::INVALID_HANDLE_VALUE) return +FsError::System;
    plat::os::DWORD written = 0;
    const plat::os::SysError error = plat::fs::WriteFileAt(
        e->nativeHandle, offset, data, static_cast<plat::os::DWORD>(n), &written);
    if (error != plat::os::SysError::Success) {
      CloseNative(e);
      return FsMapError(error);
    }
    // The entry grows by what was really written, before the short-write test: with size 1000 and
    // 150 of 300 bytes written at 900, it becomes 1050.
    e->size = std::max(e->size, offset + written);
    if (written < n) {
      r->position += written;
      r->size = std::max(r->size, r->position);
      return +FsError::ShortTransfer;
    }
    if ((r->openFlags & +FsOpen::BlockCache) != 0 && blockCache_ != nullptr &&
        blockCache_->IsOn()) {
      char key[kFsPathSize];
      BlockCacheKey(e, key, sizeof key);
      // Written data is put into the block cache too, so that later reads served from it see the
      // new bytes rather than the old ones.
      blockCache_->Fill(key, offset, data, n, true);
    }
  }
  r->position += n;
  r->transferOffset += n;
  r->remaining -= n;
  r->buffer = static_cast<uint8_t*>(r->buffer) + n;
  r->size = std::max(r->size, r->position);
  if (pageCache_ != nullptr && (r->openFlags & +FsOpen::PageCache) != 0 &&
      e->kind == FsEntryKind::Native) {
    pageCache_->Fill(r, start, data, n, true);
  }
  // A cancel that arrives during the last chunk still ends the request as Cancelled, although all
  // the data has been written by then.
  if (r->state.load() == +FsState::Cancelling) return +FsError::Cancelled;
  return static_cast<int64_t>(r->remaining);
}

int32_t CFileSystem::FlushStep(CFsRequest* r) {
  CFsFileEntry* e = r->entry;
  if (e == nullptr) return +FsError::Internal;
  if (e->kind == FsEntryKind::User) {
    if (!e->userOpen) return +FsError::System;
    // A user file without a flush function counts as flushed.
    return e->userFuncs.flush != nullptr ? e->userFuncs.flush(e->userFileId, e->userContext) : 0;
  }
  if (e->nativeHandle == plat::fs::INVALID_HANDLE_VALUE) return +FsError::System;
  return FsMapError(plat::fs::FlushFileBuffers(e->nativeHandle));
}

}  // namespace obgl
