// Locked wrappers of the boundary-tag allocator: every call is atomic under a lock. The safe
// allocator shares the engine's one allocator lock with every other safe pool; the exclusive
// one holds its own critical section.
#pragma once

#include "engine/core/critical_section.h"
#include "engine/core/memory_allocator.h"

namespace obgl {

// Forwards every request to an embedded allocator while holding the lock of the derived class.
class CLockedMemoryAllocator : public IMemoryAllocator {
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
  CMemoryAllocator allocator_;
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
