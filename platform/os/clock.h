// Process clock: the monotonic high-resolution counter, the millisecond tick count, and the
// manual test clock that they, Sleep and every wait time-out can be switched to.
#pragma once

#include <cstdint>

#include "platform/os/win_types.h"

namespace plat::os {

// Counter ticks per second (100 ns ticks).
inline constexpr std::int64_t kCounterFrequency = 10'000'000;

// Current counter value; always succeeds.
bool QueryPerformanceCounter(std::int64_t* count);
// kCounterFrequency; always succeeds.
bool QueryPerformanceFrequency(std::int64_t* frequency);
// Milliseconds on the process clock, wrapping at 2^32.
DWORD GetTickCount();
std::uint64_t GetTickCount64();

// How the manual test clock moves.
enum class TestClockMode {
  Manual,       // only AdvanceTestClock moves it; timed waits block until it passes them
  AutoAdvance,  // Sleep and an unsatisfied timed wait jump it to their deadline at once
};

// Switches the process clock to the test clock, starting at startNanoseconds. Waits already
// running keep measuring real time.
void EnableTestClock(TestClockMode mode, std::uint64_t startNanoseconds = 0);
// Back to the real monotonic clock; waits still measured on the test clock end as timed out.
void DisableTestClock();
bool TestClockEnabled();
// Moves the test clock forward and wakes the waits whose deadline it passes.
void AdvanceTestClock(std::uint64_t nanoseconds);
inline void AdvanceTestClockMs(std::uint64_t milliseconds) {
  AdvanceTestClock(milliseconds * 1'000'000);
}
// The test clock's time in nanoseconds.
std::uint64_t TestClockNow();
// Number of threads now inside a Sleep or timed wait on the test clock.
std::size_t TestClockSleepers();
// Blocks until at least count threads sleep on the test clock, or realTimeoutMs of real time
// pass as a guard against a hang (false then; a minute by default, however loaded the
// machine).
bool WaitForTestClockSleepers(std::size_t count, DWORD realTimeoutMs = 60'000);
// Blocks until the thread (GetCurrentThreadId's number) sleeps on the test clock, or
// realTimeoutMs of real time pass (false then). Other threads' sleeps do not count, so a test
// can step the clock exactly when the thread it drives is parked.
bool WaitForTestClockSleeper(DWORD threadId, DWORD realTimeoutMs = 60'000);

// Enables the test clock for a scope (tests).
class ScopedTestClock {
 public:
  explicit ScopedTestClock(TestClockMode mode = TestClockMode::Manual, std::uint64_t start = 0) {
    EnableTestClock(mode, start);
  }
  ~ScopedTestClock() { DisableTestClock(); }
  ScopedTestClock(const ScopedTestClock&) = delete;
  ScopedTestClock& operator=(const ScopedTestClock&) = delete;
};

}  // namespace plat::os
