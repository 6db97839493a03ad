// The model name registry: one allocation of {allocator, capacity, used, entries}.
#include "engine/model/model_name_registry.h"

#include <cstring>
#include <new>

#include "engine/core/critical_section.h"
#include "engine/core/system.h"
#include "engine/model/model_memory.h"

namespace obgl {

namespace {

// Keeps a table from hash to name in a single block, with the entries placed directly behind the
// header. Enabling creates the block, registering appends to it, and lookups scan the used entries
// in order. The public functions hold the system lock while they touch it, and with no registry,
// registering does nothing and lookups return null.
struct NameEntry {
  uint32_t hash;
  char name[32];
};

struct NameRegistry {
  IMemoryAllocator* allocator;
  uint32_t capacity;
  uint32_t used;
  NameEntry* entries() { return reinterpret_cast<NameEntry*>(this + 1); }
};

NameRegistry* gRegistry = nullptr;

// Takes no lock itself; callers must already hold the system lock.
NameEntry* FindEntry(uint32_t hash) {
  if (!gRegistry) return nullptr;
  NameEntry* entries = gRegistry->entries();
  for (uint32_t i = 0; i < gRegistry->used; ++i)
    if (entries[i].hash == hash) return &entries[i];
  return nullptr;
}

}  // namespace

bool EnableModelNameRegistry(bool enable, uint32_t capacity, IMemoryAllocator* allocator) {
  if (!CDX9System::Get()) return false;
  CScopedLock lock(true, &CDX9System::SystemLock());
  if (!enable) {
    if (gRegistry) gRegistry->allocator->Free(gRegistry);
    gRegistry = nullptr;
    return true;
  }
  // Enabling again keeps the existing table and ignores the new capacity and allocator.
  if (gRegistry) return true;
  allocator = ResolveModelAllocator(allocator);
  if (capacity == 0) capacity = 1;
  void* memory = allocator
                     ? allocator->AllocateZeroed(
                           sizeof(NameRegistry) + sizeof(NameEntry) * capacity, kModelAllocationTag)
                     : nullptr;
  // A registry that cannot be made leaves names unregistered; diagnostics only.
  if (memory) gRegistry = new (memory) NameRegistry{allocator, capacity, 0};
  return true;
}

void RegisterModelName(uint32_t hash, const char* name) {
  CScopedLock lock(true, &CDX9System::SystemLock());
  // The first name registered for a hash wins, and new names are dropped once the table is full.
  if (!gRegistry || !name || FindEntry(hash) || gRegistry->used == gRegistry->capacity) return;
  NameEntry& entry = gRegistry->entries()[gRegistry->used++];
  entry.hash = hash;
  // Names are cut to 31 characters, leaving room for the terminator.
  std::strncpy(entry.name, name, sizeof entry.name - 1);
  entry.name[sizeof entry.name - 1] = '\0';
}

// The result points into the registry block, so it is valid only until the registry is disabled.
const char* FindModelName(uint32_t hash) {
  CScopedLock lock(true, &CDX9System::SystemLock());
  const NameEntry* entry = FindEntry(hash);
  return entry ? entry->name : nullptr;
}

}  // namespace obgl
