// The save-data archive's pool.
#include "lib/owinsys/system/archive_pool.h"

#include <cstdlib>

#include "engine/core/safe_memory_allocator.h"

namespace {

struct ArchivePool {
  obgl::CSafeMemoryAllocator allocator;
  void* block = nullptr;
  bool initialised = false;
};

ArchivePool& Pool() {
  static ArchivePool pool;
  return pool;
}

}  // namespace

bool ArchivePoolInit() {
  ArchivePool& p = Pool();
  p.initialised = true;
  if (p.block != nullptr) return false;
  p.block = std::malloc(kArchivePoolSize);
  if (p.block == nullptr) return false;
  if (!p.allocator.Initialize(p.block, kArchivePoolSize, 4, 4, 16)) {
    // Clearing the pointer as well keeps GetArchivePool returning null and lets a later call try
    // again.
    std::free(p.block);
    p.block = nullptr;
    return false;
  }
  return true;
}

void ArchivePoolRelease() {
  ArchivePool& p = Pool();
  if (!p.initialised) return;
  p.initialised = false;
  // The allocator is reset and detached while its block still exists; the block is freed last.
  p.allocator.Reset();
  p.allocator.Detach();
  std::free(p.block);
  p.block = nullptr;
}

obgl::IMemoryAllocator* GetArchivePool() {
  ArchivePool& p = Pool();
  // The block pointer decides here, not the initialised flag, which is set even when
  // ArchivePoolInit fails.
  return p.block != nullptr ? &p.allocator : nullptr;
}
