/*
 * Checks the processor queries on x86-64 builds, and that COM start-up succeeds on every build.
 */
#include "platform/os/cpu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/os/com.h"

namespace plat::os {
namespace {

#if defined(__x86_64__)
TEST(Cpu, VendorStringAndTimeStampCounterAreAvailableOnX86) {
  ASSERT_TRUE(HasCpuid());
  const CpuidRegisters leaf0 = Cpuid(0);
  EXPECT_GE(leaf0.eax, 1u);
  char vendor[13] = {};
  // The vendor text is spread over EBX, EDX and ECX in that order; the thirteenth byte stays zero
  // and ends the string.
  std::memcpy(vendor, &leaf0.ebx, 4);
  std::memcpy(vendor + 4, &leaf0.edx, 4);
  std::memcpy(vendor + 8, &leaf0.ecx, 4);
  EXPECT_EQ(std::strlen(vendor), 12u);
  EXPECT_TRUE(HasTimeStampCounter());
  const std::uint64_t a = ReadTimeStampCounter();
  const std::uint64_t b = ReadTimeStampCounter();
  EXPECT_GT(b, a);
}
#endif

TEST(Com, StartUpAndShutDownDoNothingAndSucceed) {
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  CoUninitialize();
}

}  // namespace
}  // namespace plat::os
