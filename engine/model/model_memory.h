// What every object of the model layer allocates with: its allocation tag, and the engine
// system's default allocator standing in for a null one.
#pragma once

#include "engine/core/memory_allocator.h"

namespace obgl {

inline constexpr S_ALLOCATION_TAG kModelAllocationTag{7, 0};

// `allocator`, or the engine system's default one when it is null (null without a system).
IMemoryAllocator* ResolveModelAllocator(IMemoryAllocator* allocator);

}  // namespace obgl
