// Where the shadow objects take their memory: the given allocator, or the engine system's
// default allocator for null.
#pragma once

#include "engine/core/memory_allocator.h"
#include "engine/core/system.h"

namespace obgl {

inline constexpr S_ALLOCATION_TAG kShadowAllocationTag{5, 0};

inline IMemoryAllocator* ShadowAllocatorOrDefault(IMemoryAllocator* allocator) {
  if (allocator != nullptr) return allocator;
  CDX9System* system = CDX9System::Get();
  return system != nullptr ? system->GetDefaultAllocator() : nullptr;
}

}  // namespace obgl
