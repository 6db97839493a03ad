// The millisecond clock from the engine system's counter, and thin allocation wrappers
// over the engine system's default allocator and the run-time heap.
#pragma once

#include <cstddef>
#include <cstdint>

// Counter x 1,000 / counter frequency; 0 while the engine system does not exist.
uint64_t GetTimeMs();
double GetTimeMsF();
uint64_t GetCounterFrequency();

// Allocation with tag 43 on the engine system's default allocator; null without one.
void* SystemAlloc(size_t size);
void* SystemAllocAligned(size_t size, size_t alignment);
void SystemFree(void* pointer);
void* CrtMalloc(size_t size);
void CrtFree(void* pointer);
