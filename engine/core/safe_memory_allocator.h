// Locked wrappers of the boundary-tag allocator: every call is atomic under a lock. The safe
// allocator shares the engine's one allocator lock with every other safe pool; the exclusive
// one holds its own critical section.
//
// Once a second thread uses a pool, each thread keeps a few of the blocks it frees and serves
// its next requests of about their size without the lock (thread_block_cache.h). Every report
// on the pool first gives those blocks back, so counts, used bytes, the per-tag sums and the
// free blocks read at a quiet moment are those of the blocks in use; the peak is the most the
// block ever had handed out, blocks waiting in a thread's cache included. A pool only one
// thread has used behaves exactly as the bare allocator under the lock.
#pragma once

#include "engine/core/critical_section.h"
#include "engine/core/memory_allocator.h"
#include "engine/core/thread_block_cache.h"

namespace obgl {

// Forwards every request to an embedded allocator while holding the lock of the derived class.
class CLockedMemoryAllocator : public IMemoryAllocator, private IThreadCachedPool {
 public:
  bool Initialize(void* block, size_t size, int alignmentShift, int classShift, int listCount);
  void Reset();
  void Detach();
  // Reset followed by Detach: how owners shut a pool down.
  void Clear();

  size_t GetLargestFreeSize() override;
  size_t GetUsedSizeByTag(uint16_t tagNumber) override;
  size_t GetUsedSize() override;
  size_t GetTotalSize() override;
  void* Allocate(size_t size, const S_ALLOCATION_TAG& tag) override;
  void* AllocateZeroed(size_t size, const S_ALLOCATION_TAG& tag) override;
  void* AllocateAligned(size_t size, size_t alignment, const S_ALLOCATION_TAG& tag) override;
  void* AllocateAlignedZeroed(size_t size, size_t alignment, const S_ALLOCATION_TAG& tag) override;
  void* Reallocate(void* pointer, size_t size, const S_ALLOCATION_TAG& tag) override;
  void* ReallocateAligned(void* pointer, size_t size, size_t alignment,
                          const S_ALLOCATION_TAG& tag) override;
  void Free(void* pointer) override;
  int GetAllocatedBlockCount() override;
  size_t GetPeakUsedSize() override;
  void ResetPeakUsedSize() override;
  size_t GetBlockSize(const void* pointer) override;
  bool IsThreadSafe() override { return true; }
  S_ALLOCATION_TAG* GetBlockTag(void* pointer) override;
  CMemoryAllocator* GetBaseAllocator() override { return &allocator_; }

  // The allocation request under the name some callers use.
  void* Alloc(size_t size, const S_ALLOCATION_TAG& tag) { return Allocate(size, tag); }

 protected:
  virtual plat::os::CriticalSection& Lock() = 0;

 private:
  void LockPool() override;
  void UnlockPool() override { Lock().Leave(); }
  // Under the lock; once shared, a failure gives the threads' cached blocks back and tries
  // once more before the callback hears of it.
  template <typename Request>
  auto Locked(Request request);
  // Gives the threads' cached blocks back before a report reads the pool.
  void Settle();

  CMemoryAllocator allocator_;
  CThreadBlockCache cache_{*this, allocator_};
};

// Every call holds the engine's allocator lock, shared by all safe pools of the process.
class CSafeMemoryAllocator final : public CLockedMemoryAllocator {
 protected:
  plat::os::CriticalSection& Lock() override;
};

// Every call holds the given critical section, on which the allocator keeps one reference.
class CExclusiveSafeMemoryAllocator final : public CLockedMemoryAllocator {
 public:
  explicit CExclusiveSafeMemoryAllocator(CDX9CriticalSection* section);
  ~CExclusiveSafeMemoryAllocator() override;
  CExclusiveSafeMemoryAllocator(const CExclusiveSafeMemoryAllocator&) = delete;
  CExclusiveSafeMemoryAllocator& operator=(const CExclusiveSafeMemoryAllocator&) = delete;

 protected:
  plat::os::CriticalSection& Lock() override;

 private:
  CDX9CriticalSection* section_;
  plat::os::CriticalSection fallback_;  // used only when no critical section was given
};

}  // namespace obgl
