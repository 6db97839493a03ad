// Locked wrappers of the boundary-tag allocator (see safe_memory_allocator.h).
#include "engine/core/safe_memory_allocator.h"

#include "engine/core/system.h"

namespace obgl {

bool CLockedMemoryAllocator::Initialize(void* block, size_t size, int alignmentShift,
                                        int classShift, int listCount) {
  CScopedLock g(true, &Lock());
  return allocator_.Initialize(block, size, alignmentShift, classShift, listCount);
}
void CLockedMemoryAllocator::Reset() {
  CScopedLock g(true, &Lock());
  allocator_.Reset();
}
void CLockedMemoryAllocator::Detach() {
  CScopedLock g(true, &Lock());
  allocator_.Detach();
}
void CLockedMemoryAllocator::Clear() {
  CScopedLock g(true, &Lock());
  allocator_.Clear();
}
size_t CLockedMemoryAllocator::GetLargestFreeSize() {
  CScopedLock g(true, &Lock());
  return allocator_.GetLargestFreeSize();
}
size_t CLockedMemoryAllocator::GetUsedSizeByTag(uint16_t tagNumber) {
  CScopedLock g(true, &Lock());
  return allocator_.GetUsedSizeByTag(tagNumber);
}
size_t CLockedMemoryAllocator::GetUsedSize() {
  CScopedLock g(true, &Lock());
  return allocator_.GetUsedSize();
}
size_t CLockedMemoryAllocator::GetTotalSize() {
  CScopedLock g(true, &Lock());
  return allocator_.GetTotalSize();
}
void* CLockedMemoryAllocator::Allocate(size_t size, const S_ALLOCATION_TAG& tag) {
  CScopedLock g(true, &Lock());
  return allocator_.Allocate(size, tag);
}
void* CLockedMemoryAllocator::AllocateZeroed(size_t size, const S_ALLOCATION_TAG& tag) {
  CScopedLock g(true, &Lock());
  return allocator_.AllocateZeroed(size, tag);
}
void* CLockedMemoryAllocator::AllocateAligned(size_t size, size_t alignment,
                                              const S_ALLOCATION_TAG& tag) {
  CScopedLock g(true, &Lock());
  return allocator_.AllocateAligned(size, alignment, tag);
}
void* CLockedMemoryAllocator::AllocateAlignedZeroed(size_t size, size_t alignment,
                                                    const S_ALLOCATION_TAG& tag) {
  CScopedLock g(true, &Lock());
  return allocator_.AllocateAlignedZeroed(size, alignment, tag);
}
void* CLockedMemoryAllocator::Reallocate(void* pointer, size_t size, const S_ALLOCATION_TAG& tag) {
  CScopedLock g(true, &Lock());
  return allocator_.Reallocate(pointer, size, tag);
}
void* CLockedMemoryAllocator::ReallocateAligned(void* pointer, size_t size, size_t alignment,
                                                const S_ALLOCATION_TAG& tag) {
  CScopedLock g(true, &Lock());
  return allocator_.ReallocateAligned(pointer, size, alignment, tag);
}
void CLockedMemoryAllocator::Free(void* pointer) {
  CScopedLock g(true, &Lock());
  allocator_.Free(pointer);
}
int CLockedMemoryAllocator::GetAllocatedBlockCount() {
  CScopedLock g(true, &Lock());
  return allocator_.GetAllocatedBlockCount();
}
size_t CLockedMemoryAllocator::GetPeakUsedSize() {
  CScopedLock g(true, &Lock());
  return allocator_.GetPeakUsedSize();
}
void CLockedMemoryAllocator::ResetPeakUsedSize() {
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
  if (section_ != nullptr) section_->AddRef();
}

CExclusiveSafeMemoryAllocator::~CExclusiveSafeMemoryAllocator() {
  if (section_ != nullptr) section_->Release();
}

plat::os::CriticalSection& CExclusiveSafeMemoryAllocator::Lock() {
  return section_ != nullptr ? section_->Section() : fallback_;
}

}  // namespace obgl
