// The engine's allocator interface and the boundary-tag allocator with segregated free
// lists that manages one caller-owned block for every pool of the program.
#pragma once

#include <cstddef>
#include <cstdint>

namespace obgl {

// Two words carried with every allocation; the low 16 bits of the first name the kind of
// memory (2 system objects, 5 graphics device and HUD, 14 fonts, 43 game heap).
struct S_ALLOCATION_TAG {
  uint32_t word0 = 0;
  uint32_t word1 = 0;
};

class CMemoryAllocator;

// Notification interface called when a request cannot be met; the request still fails.
class ICMemoryAllocatorCallBack {
 public:
  virtual ~ICMemoryAllocatorCallBack() = default;
  virtual void OnAllocateFailed(size_t size, const S_ALLOCATION_TAG& tag) = 0;
  virtual void OnAllocateAlignedFailed(size_t size, size_t alignment,
                                       const S_ALLOCATION_TAG& tag) = 0;
  virtual void OnReallocateFailed(void* pointer, size_t size, const S_ALLOCATION_TAG& tag) = 0;
  virtual void OnReallocateAlignedFailed(void* pointer, size_t size, size_t alignment,
                                         const S_ALLOCATION_TAG& tag) = 0;
};

// Installs the process-wide failure callback and returns it; with queryOnly the current one
// is returned and nothing changes.
ICMemoryAllocatorCallBack* SetMemoryAllocatorCallBack(ICMemoryAllocatorCallBack* callBack,
                                                      bool queryOnly);
// While one lives, failed requests of the calling thread notify no callback: for owners that
// try a failed request again after giving blocks back, and notify only when that fails too.
class CQuietAllocatorFailures {
 public:
  CQuietAllocatorFailures();
  ~CQuietAllocatorFailures();
  CQuietAllocatorFailures(const CQuietAllocatorFailures&) = delete;
  CQuietAllocatorFailures& operator=(const CQuietAllocatorFailures&) = delete;
};

// Two process-wide allocator settings that are stored only: a value and three flags (bits 2,
// 1 and 0). Each returns the setting after the call.
uint32_t SetMemoryAllocatorValue(uint32_t value, bool queryOnly);
uint32_t SetMemoryAllocatorFlags(uint32_t flags, bool queryOnly);

// The interface through which all engine code allocates.
class IMemoryAllocator {
 public:
  virtual ~IMemoryAllocator() = default;
  virtual size_t GetLargestFreeSize() = 0;
  virtual size_t GetUsedSizeByTag(uint16_t tagNumber) = 0;
  virtual size_t GetUsedSize() = 0;
  virtual size_t GetTotalSize() = 0;
  virtual void* Allocate(size_t size, const S_ALLOCATION_TAG& tag) = 0;
  virtual void* AllocateZeroed(size_t size, const S_ALLOCATION_TAG& tag);
  virtual void* AllocateAligned(size_t size, size_t alignment, const S_ALLOCATION_TAG& tag) = 0;
  virtual void* AllocateAlignedZeroed(size_t size, size_t alignment, const S_ALLOCATION_TAG& tag);
  virtual void* Reallocate(void* pointer, size_t size, const S_ALLOCATION_TAG& tag) = 0;
  virtual void* ReallocateAligned(void* pointer, size_t size, size_t alignment,
                                  const S_ALLOCATION_TAG& tag) = 0;
  virtual void Free(void* pointer) = 0;
  virtual int GetAllocatedBlockCount() = 0;
  virtual size_t GetPeakUsedSize() = 0;
  virtual void ResetPeakUsedSize() = 0;
  virtual size_t GetBlockSize(const void* pointer) = 0;
  virtual bool IsThreadSafe() = 0;
  virtual S_ALLOCATION_TAG* GetBlockTag(void* pointer) = 0;
  virtual CMemoryAllocator* GetBaseAllocator();
};

// Boundary-tag allocator over one block handed over by its owner. It never grows and never
// asks the operating system for memory. Not thread-safe.
//
// Every block starts with a 16-byte header of four 32-bit words: the offset (from the start
// of the owner's block) of the physically preceding header, the payload size (negated while
// allocated), then either the free-list links as offsets or the two allocation tag words.
// The free-list heads, also offsets, occupy the start of the owner's block.
class CMemoryAllocator final : public IMemoryAllocator {
 public:
  CMemoryAllocator() = default;
  CMemoryAllocator(const CMemoryAllocator&) = delete;
  CMemoryAllocator& operator=(const CMemoryAllocator&) = delete;
  ~CMemoryAllocator() override = default;

  // Takes over the block; false (and detached) when the block is null or too small to hold
  // the list heads and one block.
  bool Initialize(void* block, size_t size, int alignmentShift, int classShift, int listCount);
  // Forgets every allocation: the whole area becomes one free block again.
  void Reset();
  // Forgets the block without touching it.
  void Detach();
  // Reset followed by Detach, for owners that give the block back at once.
  void Clear();
  // Walks every block and list checking the invariants; the number of allocated blocks,
  // -1 when detached, -2 when an invariant is broken.
  int Validate() const;
  bool IsAttached() const { return base_ != nullptr; }

  // Diagnostics: the index at or above the highest non-empty list, and the payload sizes of
  // the free blocks of one list in list order (returns how many there are; at most maxOut
  // are written).
  int GetTopList() const { return topList_; }
  int GetFreeListPayloads(int list, size_t* out, int maxOut) const;

  size_t GetLargestFreeSize() override;
  size_t GetUsedSizeByTag(uint16_t tagNumber) override;
  size_t GetUsedSize() override;
  size_t GetTotalSize() override;
  void* Allocate(size_t size, const S_ALLOCATION_TAG& tag) override;
  void* AllocateAligned(size_t size, size_t alignment, const S_ALLOCATION_TAG& tag) override;
  void* Reallocate(void* pointer, size_t size, const S_ALLOCATION_TAG& tag) override;
  void* ReallocateAligned(void* pointer, size_t size, size_t alignment,
                          const S_ALLOCATION_TAG& tag) override;
  void Free(void* pointer) override;
  int GetAllocatedBlockCount() override;
  size_t GetPeakUsedSize() override;
  void ResetPeakUsedSize() override;
  size_t GetBlockSize(const void* pointer) override;
  bool IsThreadSafe() override { return false; }
  S_ALLOCATION_TAG* GetBlockTag(void* pointer) override;
  CMemoryAllocator* GetBaseAllocator() override { return this; }

 private:
  struct Header {
    uint32_t prev;    // offset of the physically preceding header; 0 for the first block
    int32_t payload;  // positive while free, negated while allocated
    uint32_t word2;   // free: previous in list; allocated: first tag word
    uint32_t word3;   // free: next in list; allocated: second tag word
  };

  Header* At(uint32_t offset) const;
  uint32_t OffsetOf(const Header* header) const;
  Header* HeaderOf(const void* payload) const;
  Header* NextOf(const Header* header) const;
  bool BeforeEnd(const Header* header) const;
  int ClassOf(int64_t payload) const;
  uint32_t& Head(int list) const;
  void Unlink(Header* header, int list);
  int Push(Header* header);
  void Take(Header* chosen, int64_t need, bool linked, int list);
  int64_t RoundedNeed(size_t size) const;
  bool SkipEmptyLists();

  uint8_t* base_ = nullptr;
  uint8_t* heads_ = nullptr;
  uint8_t* first_ = nullptr;
  uint8_t* end_ = nullptr;
  int32_t alignment_ = 0;
  int32_t usableSize_ = 0;
  int32_t headerSize_ = 0;
  int32_t classShift_ = 0;
  int32_t listCount_ = 0;
  int32_t topList_ = 0;
  uint32_t peakUsed_ = 0;
  int64_t used_ = 0;
};

}  // namespace obgl
