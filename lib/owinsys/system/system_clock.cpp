// The millisecond clock and the allocation wrappers.
#include "lib/owinsys/system/system_clock.h"

#include <cstdlib>

#include "engine/core/system.h"

namespace {

constexpr uint32_t kTag = 43;

// Looks the engine system up anew on each call, so the wrappers below give null before it exists
// and start working once it does.
obgl::IMemoryAllocator* DefaultAllocator() {
  obgl::CDX9System* system = obgl::CDX9System::Get();
  return system != nullptr ? system->GetDefaultAllocator() : nullptr;
}

}  // namespace

uint64_t GetTimeMs() {
  obgl::CDX9System* system = obgl::CDX9System::Get();
  // The frequency test also keeps the divisions below from dividing by zero.
  if (system == nullptr || system->GetCounterFrequency() <= 0) return 0;
  // Split to keep counter x 1,000 inside 64 bits for any uptime.
  int64_t counter = system->GetCounter();
  // For example, counter 25,000,000 at frequency 10,000,000 gives 2 whole seconds, so 2,000, and a
  // remainder of 5,000,000, so 500: together 2,500 ms.
  int64_t frequency = system->GetCounterFrequency();
  return uint64_t(counter / frequency) * 1000u +
         uint64_t(counter % frequency) * 1000u / uint64_t(frequency);
}

double GetTimeMsF() {
  obgl::CDX9System* system = obgl::CDX9System::Get();
  if (system == nullptr || system->GetCounterFrequency() <= 0) return 0.0;
  // Keeps the fraction that GetTimeMs drops: counter 12,345 at frequency 10,000,000 gives 1.2345
  // here and 1 there.
  return double(system->GetCounter()) * 1000.0 / double(system->GetCounterFrequency());
}

uint64_t GetCounterFrequency() {
  obgl::CDX9System* system = obgl::CDX9System::Get();
  return system != nullptr ? uint64_t(system->GetCounterFrequency()) : 0;
}

void* SystemAlloc(size_t size) {
  obgl::IMemoryAllocator* a = DefaultAllocator();
  return a != nullptr ? a->Allocate(size, obgl::S_ALLOCATION_TAG{kTag, 0}) : nullptr;
}

void* SystemAllocAligned(size_t size, size_t alignment) {
  obgl::IMemoryAllocator* a = DefaultAllocator();
  return a != nullptr ? a->AllocateAligned(size, alignment, obgl::S_ALLOCATION_TAG{kTag, 0})
                      : nullptr;
}

// Memory from SystemAlloc comes back here and memory from CrtMalloc goes to CrtFree; the two pairs
// use different allocators and must not be mixed.
void SystemFree(void* pointer) {
  obgl::IMemoryAllocator* a = DefaultAllocator();
  if (pointer != nullptr && a != nullptr) a->Free(pointer);
}

void* CrtMalloc(size_t size) { return std::malloc(size); }

void CrtFree(void* pointer) { std::free(pointer); }
