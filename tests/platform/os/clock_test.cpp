/*
 * Checks the performance counter, the tick count and the sleeps on both the real clock and a test
 * clock that moves only when told to. Tests with sleeping threads first wait until the thread is
 * parked, then move or switch off the clock, and join the thread at the end.
 */
#include "platform/os/clock.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/os/thread.h"

namespace plat::os {
namespace {

TEST(Clock, CounterRunsAtItsFrequencyOnTheTestClock) {
  std::int64_t frequency = 0;
  ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
  EXPECT_EQ(frequency, 10'000'000);

  // The start is in nanoseconds: 5,000,000,000 is 5,000 ms on the tick count.
  ScopedTestClock clock(TestClockMode::Manual, 5'000'000'000);
  std::int64_t before = 0;
  std::int64_t after = 0;
  ASSERT_TRUE(QueryPerformanceCounter(&before));
  EXPECT_EQ(GetTickCount64(), 5000u);
  AdvanceTestClockMs(16);
  AdvanceTestClock(700);
  ASSERT_TRUE(QueryPerformanceCounter(&after));
  // 16 ms are 160,000 ticks of 100 ns and 700 ns are 7 more. The tick count below drops the 700 ns
  // and shows 5,016.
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
  // The thread must be parked before the clock is switched off. Otherwise its Sleep could begin on
  // the real clock and last a full minute.
  ASSERT_TRUE(WaitForTestClockSleepers(1));
  DisableTestClock();
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  CloseHandle(thread);
}

struct ClockSleeperRun {
  // 0 until the thread has started, so the test can wait for the id to appear.
  std::atomic<DWORD> tid{0};
  // -1 until the sleep has returned.
  std::atomic<std::int64_t> woke_at{-1};
};

DWORD SleepToCounterOneMillionAndAQuarter(void* argument) {
  auto* run = static_cast<ClockSleeperRun*>(argument);
  run->tid = GetCurrentThreadId();
  SleepUntilCounter(1'250'000);
  std::int64_t now = 0;
  QueryPerformanceCounter(&now);
  // The manual clock stands still between steps, so the reading is exactly the value it was moved
  // to.
  run->woke_at = now;
  return 0;
}

DWORD SleepOneMinute(void*) {
  Sleep(60'000);
  return 0;
}

// A thread's sleep to a counter value ends on that very tick; the test sees that thread
// parked whatever else sleeps on the clock, and no longer once a step has released it.
TEST(Clock, ASleepToACounterEndsOnItsTickAndItsThreadIsSeenParkedAlone) {
  ScopedTestClock clock;
  HANDLE other = CreateThread(0, SleepOneMinute, nullptr, 0, nullptr);
  ASSERT_TRUE(WaitForTestClockSleepers(1));
  ClockSleeperRun run;
  HANDLE sleeper = CreateThread(0, SleepToCounterOneMillionAndAQuarter, &run, 0, nullptr);
  while (run.tid.load() == 0) SwitchToThread();
  ASSERT_TRUE(WaitForTestClockSleeper(run.tid.load()));
  // The calling thread is awake, so it must not be reported although two others sleep.
  EXPECT_FALSE(WaitForTestClockSleeper(GetCurrentThreadId(), 0));

  // The target of 1,250,000 ticks is 125,000,000 ns, so this stops 100 ns before it.
  AdvanceTestClock(124'999'900);  // one tick short
  EXPECT_TRUE(WaitForTestClockSleeper(run.tid.load(), 0));
  EXPECT_EQ(run.woke_at.load(), -1);
  AdvanceTestClock(100);
  EXPECT_FALSE(WaitForTestClockSleeper(run.tid.load(), 0));
  EXPECT_EQ(WaitForSingleObject(sleeper, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(run.woke_at.load(), 1'250'000);
  // The one-minute sleeper must be untouched by the step that released the other thread.
  EXPECT_EQ(TestClockSleepers(), 1u);

  // A counter already passed does not wait.
  SleepUntilCounter(10);
  // The clock now stands past 60 s, so the other sleep ends and its thread can be joined.
  AdvanceTestClockMs(60'000);
  EXPECT_EQ(WaitForSingleObject(other, INFINITE), WAIT_OBJECT_0);
  CloseHandle(sleeper);
  CloseHandle(other);
}

TEST(Clock, ASleepToACounterOnTheRealClockEndsOnceItIsPassed) {
  std::int64_t start = 0;
  QueryPerformanceCounter(&start);
  // 20,000 ticks are 2 ms.
  SleepUntilCounter(start + 20'000);
  std::int64_t now = 0;
  QueryPerformanceCounter(&now);
  EXPECT_GE(now, start + 20'000);
}

}  // namespace
}  // namespace plat::os
