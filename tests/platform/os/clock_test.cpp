#include "platform/os/clock.h"

#include <gtest/gtest.h>

#include "platform/os/thread.h"

namespace plat::os {
namespace {

TEST(Clock, CounterRunsAtItsFrequencyOnTheTestClock) {
  std::int64_t frequency = 0;
  ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
  EXPECT_EQ(frequency, 10'000'000);

  ScopedTestClock clock(TestClockMode::Manual, 5'000'000'000);
  std::int64_t before = 0;
  std::int64_t after = 0;
  ASSERT_TRUE(QueryPerformanceCounter(&before));
  EXPECT_EQ(GetTickCount64(), 5000u);
  AdvanceTestClockMs(16);
  AdvanceTestClock(700);
  ASSERT_TRUE(QueryPerformanceCounter(&after));
  EXPECT_EQ(after - before, 160'007);
  EXPECT_EQ(GetTickCount(), 5016u);
  EXPECT_FALSE(QueryPerformanceCounter(nullptr));
}

TEST(Clock, RealCounterIsMonotonicAndTestClockSwitchesBack) {
  EXPECT_FALSE(TestClockEnabled());
  std::int64_t a = 0;
  std::int64_t b = 0;
  QueryPerformanceCounter(&a);
  QueryPerformanceCounter(&b);
  EXPECT_LE(a, b);
  {
    ScopedTestClock clock;
    EXPECT_TRUE(TestClockEnabled());
    QueryPerformanceCounter(&b);
    EXPECT_EQ(b, 0);
  }
  EXPECT_FALSE(TestClockEnabled());
  QueryPerformanceCounter(&b);
  EXPECT_GE(b, a);
}

DWORD SleepLong(void*) {
  Sleep(60'000);
  return 3;
}

TEST(Clock, SwitchingTheTestClockOffEndsTheSleepsMeasuredOnIt) {
  EnableTestClock(TestClockMode::Manual);
  HANDLE thread = CreateThread(0, SleepLong, nullptr, 0, nullptr);
  ASSERT_TRUE(WaitForTestClockSleepers(1));
  DisableTestClock();
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  CloseHandle(thread);
}

}  // namespace
}  // namespace plat::os
