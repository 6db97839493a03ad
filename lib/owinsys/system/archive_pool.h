// The 36 MiB memory pool of the save-data archive and its codec calls, a locked engine
// allocator over one block from the run-time heap.
#pragma once

#include <cstddef>

namespace obgl {
class IMemoryAllocator;
}

inline constexpr size_t kArchivePoolSize = 37748736;  // 36 MiB

// Takes the block and initialises the pool; false when a block already exists (the first
// is kept) or the block cannot be had.
bool ArchivePoolInit();
// Resets and detaches the pool and frees the block; nothing when not initialised.
void ArchivePoolRelease();
// The pool's allocator; null while it is not initialised.
obgl::IMemoryAllocator* GetArchivePool();
