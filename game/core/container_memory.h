// The memory that the fixed-capacity pooled containers draw from.
//
// The map-side managers hand their containers an allocator at start-up; every block of a
// container is requested with the allocation tag {43, 0} and returned to the allocator
// that gave it. The engine's allocators are bound to this interface by their owners.
#pragma once

#include <cstddef>
#include <cstdint>

struct ContainerAllocationTag {
  std::int32_t tag = 0;
  std::int32_t sub = 0;
};

// Tag of every block the pooled containers request.
inline constexpr ContainerAllocationTag kPooledContainerTag{43, 0};

class IContainerMemory {
 public:
  // A block of at least `bytes` bytes, or null when none is free.
  virtual void* Allocate(std::size_t bytes, const ContainerAllocationTag& tag) = 0;
  // As Allocate, with the block filled with zero bytes.
  virtual void* AllocateZeroed(std::size_t bytes, const ContainerAllocationTag& tag) = 0;
  // Returns a block obtained from this allocator; null is ignored.
  virtual void Free(void* block) = 0;

 protected:
  ~IContainerMemory() = default;
};
