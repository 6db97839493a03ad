// The number of heap allocations the engine test program has made so far: every form of
// operator new of the program counts (particle_no_allocation_test.cpp replaces them).
#pragma once

#include <cstdint>

std::uint64_t EffectTestAllocationCount();
