// Locked wrappers of the boundary-tag allocator (see safe_memory_allocator.h).
#include "engine/core/safe_memory_allocator.h"

#include <cstring>

#include "engine/core/system.h"

namespace obgl {

// Guards one CMemoryAllocator with the lock its derived class names and puts a per-thread block
// cache in front of it. Plain requests try the cache first and fall back to Locked; aligned and
// resizing requests go straight to Locked. Reports that depend on the blocks in use call Settle
// first, because the allocator counts a cached block as allocated. Calls that set up or shut down
// the pool first make the cache forget its blocks, since those pointers would otherwise outlast
// the pool state they belong to.
bool CLockedMemoryAllocator::Initialize(void* block, size_t size, int alignmentShift,
                                        int classShift, int listCount) {
  cache_.ForgetAll();
  CScopedLock g(true, &Lock());
  const bool ok = allocator_.Initialize(block, size, alignmentShift, classShift, listCount);
  // Bounds what each thread may cache to a 32nd of the pool or less: a total of 1 MiB gives at
  // most 32 KiB.
  cache_.Resize(allocator_.GetTotalSize());
  return ok;
}
void CLockedMemoryAllocator::Reset() {
  cache_.ForgetAll();
  CScopedLock g(true, &Lock());
  allocator_.Reset();
}
void CLockedMemoryAllocator::Detach() {
  cache_.ForgetAll();
  CScopedLock g(true, &Lock());
  allocator_.Detach();
  // With a budget of 0 the cache's Release turns every block away.
  cache_.Resize(0);
}
void CLockedMemoryAllocator::Clear() {
  cache_.ForgetAll();
  CScopedLock g(true, &Lock());
  allocator_.Clear();
  cache_.Resize(0);
}

template <typename Request>
auto CLockedMemoryAllocator::Locked(Request request) {
  if (!cache_.Shared()) {
    CScopedLock g(true, &Lock());
    return request();
  }
  {
    CQuietAllocatorFailures quiet;
    CScopedLock g(true, &Lock());
    if (void* p = request()) return p;
  }
  // The pool lock is free again here; the drain takes it itself to free what it gathered. The
  // quiet scope has ended too, so a failure of the second try is reported.
  cache_.DrainAll();
  CScopedLock g(true, &Lock());
  return request();
}

void CLockedMemoryAllocator::LockPool() {
  // The caches come here seldom and hold the lock briefly: spinning a little spares the
  // holder waking a sleeper.
  plat::os::CriticalSection& lock = Lock();
  for (int spin = 0; spin < 256; ++spin) {
    if (lock.TryEnter()) return;
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }
  // Reached after 256 failed tries. UnlockPool pairs with either way of entering.
  lock.Enter();
}

// Another thread can refill its cache between this drain and the lock the caller takes next, so a
// report is exact only while other threads leave the pool alone.
void CLockedMemoryAllocator::Settle() {
  if (cache_.Shared()) cache_.DrainAll();
}

size_t CLockedMemoryAllocator::GetLargestFreeSize() {
  Settle();
  CScopedLock g(true, &Lock());
  return allocator_.GetLargestFreeSize();
}
size_t CLockedMemoryAllocator::GetUsedSizeByTag(uint16_t tagNumber) {
  Settle();
  CScopedLock g(true, &Lock());
  return allocator_.GetUsedSizeByTag(tagNumber);
}
size_t CLockedMemoryAllocator::GetUsedSize() {
  Settle();
  CScopedLock g(true, &Lock());
  return allocator_.GetUsedSize();
}
size_t CLockedMemoryAllocator::GetTotalSize() {
  CScopedLock g(true, &Lock());
  return allocator_.GetTotalSize();
}
void* CLockedMemoryAllocator::Allocate(size_t size, const S_ALLOCATION_TAG& tag) {
  if (cache_.Shared()) {
    // Null covers a size outside the cached range, a thread already caching for four other pools
    // and a failed refill alike; Locked then deals with the request.
    if (void* p = cache_.Acquire(size, tag)) return p;
  }
  return Locked([&] { return allocator_.Allocate(size, tag); });
}
void* CLockedMemoryAllocator::AllocateZeroed(size_t size, const S_ALLOCATION_TAG& tag) {
  if (cache_.Shared()) {
    void* p = Allocate(size, tag);
    // A cached block still holds old data, starting with the link to the next block. Only the
    // requested bytes are cleared: 100 bytes come from the 112-byte class, and the last 12 keep
    // what they held.
    if (p != nullptr) std::memset(p, 0, size);
    return p;
  }
  return Locked([&] { return allocator_.AllocateZeroed(size, tag); });
}
void* CLockedMemoryAllocator::AllocateAligned(size_t size, size_t alignment,
                                              const S_ALLOCATION_TAG& tag) {
  // The cache picks blocks by size alone, so it cannot promise an alignment.
  return Locked([&] { return allocator_.AllocateAligned(size, alignment, tag); });
}
void* CLockedMemoryAllocator::AllocateAlignedZeroed(size_t size, size_t alignment,
                                                    const S_ALLOCATION_TAG& tag) {
  return Locked([&] { return allocator_.AllocateAlignedZeroed(size, alignment, tag); });
}
void* CLockedMemoryAllocator::Reallocate(void* pointer, size_t size, const S_ALLOCATION_TAG& tag) {
  return Locked([&] { return allocator_.Reallocate(pointer, size, tag); });
}
void* CLockedMemoryAllocator::ReallocateAligned(void* pointer, size_t size, size_t alignment,
                                                const S_ALLOCATION_TAG& tag) {
  return Locked([&] { return allocator_.ReallocateAligned(pointer, size, alignment, tag); });
}
void CLockedMemoryAllocator::Free(void* pointer) {
  // Release reads the block's header, so null must not reach it. When it answers false, the block
  // is still the caller's and is freed under the lock.
  if (pointer != nullptr && cache_.Engaged() && cache_.Release(pointer)) return;
  CScopedLock g(true, &Lock());
  allocator_.Free(pointer);
}
int CLockedMemoryAllocator::GetAllocatedBlockCount() {
  Settle();
  CScopedLock g(true, &Lock());
  return allocator_.GetAllocatedBlockCount();
}
size_t CLockedMemoryAllocator::GetPeakUsedSize() {
  Settle();
  CScopedLock g(true, &Lock());
  return allocator_.GetPeakUsedSize();
}
void CLockedMemoryAllocator::ResetPeakUsedSize() {
  Settle();
  CScopedLock g(true, &Lock());
  allocator_.ResetPeakUsedSize();
}
size_t CLockedMemoryAllocator::GetBlockSize(const void* pointer) {
  CScopedLock g(true, &Lock());
  return allocator_.GetBlockSize(pointer);
}
S_ALLOCATION_TAG* CLockedMemoryAllocator::GetBlockTag(void* pointer) {
  CScopedLock g(true, &Lock());
  return allocator_.GetBlockTag(pointer);
}

plat::os::CriticalSection& CSafeMemoryAllocator::Lock() { return CDX9System::AllocatorLock(); }

CExclusiveSafeMemoryAllocator::CExclusiveSafeMemoryAllocator(CDX9CriticalSection* section)
    : section_(section) {
  // The reference keeps the section alive as long as this allocator may lock it.
  if (section_ != nullptr) section_->AddRef();
}

CExclusiveSafeMemoryAllocator::~CExclusiveSafeMemoryAllocator() {
  if (section_ != nullptr) section_->Release();
}

plat::os::CriticalSection& CExclusiveSafeMemoryAllocator::Lock() {
  return section_ != nullptr ? section_->Section() : fallback_;
}

}  // namespace obgl
