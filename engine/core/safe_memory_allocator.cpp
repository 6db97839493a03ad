// Locked wrappers of the boundary-tag allocator (see safe_memory_allocator.h).
#include "engine/core/safe_memory_allocator.h"

#include "engine/core/system.h"

namespace obgl {
namespace {

class Guard {
 public:
  explicit Guard(plat::os::CriticalSection& section) : section_(section) { section_.Enter(); }
  ~Guard() { section_.Leave(); }
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;

 private:
  plat::os::CriticalSection& section_;
};

}  // namespace

bool CLockedMemoryAllocator::Initialize(void* block, size_t size, int alignmentShift,
                                        int classShift, int listCount) {
  Guard g(Lock());
  return allocator_.Initialize(block, size, alignmentShift, classShift, listCount);
}
void CLockedMemoryAllocator::Reset() {
  Guard g(Lock());
  allocator_.Reset();
}
void CLockedMemoryAllocator::Detach() {
  Guard g(Lock());
  allocator_.Detach();
}
void CLockedMemoryAllocator::Clear() {
  Guard g(Lock());
  allocator_.Clear();
}
size_t CLockedMemoryAllocator::GetLargestFreeSize() {
  Guard g(Lock());
  return allocator_.GetLargestFreeSize();
}
size_t CLockedMemoryAllocator::GetUsedSizeByTag(uint16_t tagNumber) {
  Guard g(Lock());
  return allocator_.GetUsedSizeByTag(tagNumber);
}
size_t CLockedMemoryAllocator::GetUsedSize() {
  Guard g(Lock());
  return allocator_.GetUsedSize();
}
size_t CLockedMemoryAllocator::GetTotalSize() {
  Guard g(Lock());
  return allocator_.GetTotalSize();
}
void* CLockedMemoryAllocator::Allocate(size_t size, const S_ALLOCATION_TAG& tag) {
  Guard g(Lock());
  return allocator_.Allocate(size, tag);
}
void* CLockedMemoryAllocator::AllocateZeroed(size_t size, const S_ALLOCATION_TAG& tag) {
  Guard g(Lock());
  return allocator_.AllocateZeroed(size, tag);
}
void* CLockedMemoryAllocator::AllocateAligned(size_t size, size_t alignment,
                                              const S_ALLOCATION_TAG& tag) {
  Guard g(Lock());
  return allocator_.AllocateAligned(size, alignment, tag);
}
void* CLockedMemoryAllocator::AllocateAlignedZeroed(size_t size, size_t alignment,
                                                    const S_ALLOCATION_TAG& tag) {
  Guard g(Lock());
  return allocator_.AllocateAlignedZeroed(size, alignment, tag);
}
void* CLockedMemoryAllocator::Reallocate(void* pointer, size_t size,
                                         const S_ALLOCATION_TAG& tag) {
  Guard g(Lock());
  return allocator_.Reallocate(pointer, size, tag);
}
void* CLockedMemoryAllocator::ReallocateAligned(void* pointer, size_t size, size_t alignment,
                                                const S_ALLOCATION_TAG& tag) {
  Guard g(Lock());
  return allocator_.ReallocateAligned(pointer, size, alignment, tag);
}
void CLockedMemoryAllocator::Free(void* pointer) {
  Guard g(Lock());
  allocator_.Free(pointer);
}
int CLockedMemoryAllocator::GetAllocatedBlockCount() {
  Guard g(Lock());
  return allocator_.GetAllocatedBlockCount();
}
size_t CLockedMemoryAllocator::GetPeakUsedSize() {
  Guard g(Lock());
  return allocator_.GetPeakUsedSize();
}
void CLockedMemoryAllocator::ResetPeakUsedSize() {
  Guard g(Lock());
  allocator_.ResetPeakUsedSize();
}
size_t CLockedMemoryAllocator::GetBlockSize(const void* pointer) {
  Guard g(Lock());
  return allocator_.GetBlockSize(pointer);
}
S_ALLOCATION_TAG* CLockedMemoryAllocator::GetBlockTag(void* pointer) {
  Guard g(Lock());
  return allocator_.GetBlockTag(pointer);
}

plat::os::CriticalSection& CSafeMemoryAllocator::Lock() { return CDX9System::AllocatorLock(); }

CExclusiveSafeMemoryAllocator::CExclusiveSafeMemoryAllocator(CDX9CriticalSection* section)
    : section_(section) {
  if (section_ != nullptr) section_->AddRef();
}

CExclusiveSafeMemoryAllocator::~CExclusiveSafeMemoryAllocator() {
  if (section_ != nullptr) section_->Release();
}

plat::os::CriticalSection& CExclusiveSafeMemoryAllocator::Lock() {
  return section_ != nullptr ? section_->Section() : fallback_;
}

}  // namespace obgl
