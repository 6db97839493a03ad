// Processor identification and the time-stamp counter (x86-64; elsewhere CPUID is absent).
#pragma once

#include <cstdint>

namespace plat::os {

struct CpuidRegisters {
  std::uint32_t eax = 0;
  std::uint32_t ebx = 0;
  std::uint32_t ecx = 0;
  std::uint32_t edx = 0;
};

// Whether the processor executes CPUID.
bool HasCpuid();
// Runs CPUID for a leaf (sub-leaf 0); all zero without CPUID.
CpuidRegisters Cpuid(std::uint32_t leaf);
// Whether CPUID leaf 1 reports a time-stamp counter (EDX bit 4).
bool HasTimeStampCounter();
// The time-stamp counter (RDTSC); 0 without one.
std::uint64_t ReadTimeStampCounter();

}  // namespace plat::os
