// CPUID and RDTSC through the compiler's intrinsics on x86-64.
#include "platform/os/cpu.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#define PLAT_OS_X86 1
#else
#define PLAT_OS_X86 0
#endif

namespace plat::os {

bool HasCpuid() { return PLAT_OS_X86 != 0; }

CpuidRegisters Cpuid(std::uint32_t leaf) {
  CpuidRegisters r;
#if PLAT_OS_X86
  __cpuid_count(leaf, 0, r.eax, r.ebx, r.ecx, r.edx);
#else
  (void)leaf;
#endif
  return r;
}

bool HasTimeStampCounter() { return HasCpuid() && (Cpuid(1).edx & (1u << 4)) != 0; }

std::uint64_t ReadTimeStampCounter() {
#if PLAT_OS_X86
  return __rdtsc();
#else
  return 0;
#endif
}

}  // namespace plat::os
