// The optional process-wide table that maps the name hashes of mesh entries back to their
// names for diagnostics; guarded by the engine system's lock.
#pragma once

#include <cstdint>

#include "engine/core/memory_allocator.h"

namespace obgl {

// Enabling an existing registry changes nothing; disabling frees it. False only when the
// engine system does not exist. The capacity is at least 1; null allocator: the default.
bool EnableModelNameRegistry(bool enable, uint32_t capacity, IMemoryAllocator* allocator);
// Adds nothing when the hash is present or the table is full; at most 31 characters kept.
void RegisterModelName(uint32_t hash, const char* name);
// The stored name, or null.
const char* FindModelName(uint32_t hash);

}  // namespace obgl
