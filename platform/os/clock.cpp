// The process clock: real monotonic time, or the manual test clock when a test enables it.
#include "platform/os/clock.h"

#include <algorithm>
#include <chrono>

#include "platform/os/kernel_internal.h"

namespace plat::os {
namespace detail {

// Built on first use, so code that runs during static initialization can already read the clock.
ClockState& Clock() {
  static ClockState state;
  return state;
}

std::uint64_t RealNowNs() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
}

// Needs KernelMutex held, as AdvanceTestClock does: it edits the sleepers list, and the separate
// load and store could lose a concurrent step.
void AdvanceLocked(std::uint64_t nanoseconds) {
  ClockState& clock = Clock();
  const std::uint64_t now = clock.nowNs.load() + nanoseconds;
  clock.nowNs.store(now);
  // Each sleeper is notified, due or not, but only the due ones leave the list. At a time of 5'000
  // a deadline of 5'000 is released and one of 5'001 stays.
  for (Waiter* w : clock.sleepers) w->cv.notify_one();
  const auto released =
      std::erase_if(clock.sleepers, [now](const Waiter* w) { return w->testDeadlineNs <= now; });
  if (released > 0) clock.sleepersChanged.notify_all();
}

}  // namespace detail

namespace {

std::uint64_t NowNs() {
  const detail::ClockState& clock = detail::Clock();
  return clock.test.load() ? clock.nowNs.load() : detail::RealNowNs();
}

}  // namespace

bool QueryPerformanceCounter(std::int64_t* count) {
  if (count == nullptr) return false;
  *count = static_cast<std::int64_t>(NowNs() / (1'000'000'000 / kCounterFrequency));
  return true;
}

bool QueryPerformanceFrequency(std::int64_t* frequency) {
  if (frequency == nullptr) return false;
  *frequency = kCounterFrequency;
  return true;
}

// Keeps the low 32 bits, so it wraps to 0 after 2^32 ms, about 49.7 days.
DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

std::uint64_t GetTickCount64() { return NowNs() / 1'000'000; }

void EnableTestClock(TestClockMode mode, std::uint64_t startNanoseconds) {
  std::lock_guard lock(detail::KernelMutex());
  detail::ClockState& clock = detail::Clock();
  clock.mode = mode;
  clock.nowNs.store(startNanoseconds);
  // Set after the start time, because NowNs reads both without the mutex and must not pair the
  // test mode with an old time.
  clock.test.store(true);
}

void DisableTestClock() {
  std::lock_guard lock(detail::KernelMutex());
  detail::ClockState& clock = detail::Clock();
  clock.test.store(false);
  // The sleepers are woken but stay in the list; nothing is erased here.
  for (detail::Waiter* w : clock.sleepers) w->cv.notify_one();
}

bool TestClockEnabled() { return detail::Clock().test.load(); }

void AdvanceTestClock(std::uint64_t nanoseconds) {
  std::lock_guard lock(detail::KernelMutex());
  detail::AdvanceLocked(nanoseconds);
}

// Gives the manual time even while the test clock is off.
std::uint64_t TestClockNow() { return detail::Clock().nowNs.load(); }

std::size_t TestClockSleepers() {
  std::lock_guard lock(detail::KernelMutex());
  return detail::Clock().sleepers.size();
}

bool WaitForTestClockSleepers(std::size_t count, DWORD realTimeoutMs) {
  std::unique_lock lock(detail::KernelMutex());
  detail::ClockState& clock = detail::Clock();
  // The wait gives up KernelMutex, so threads can join the list meanwhile. The limit runs in real
  // time, since the manual clock moves only when stepped; a count already reached returns true at
  // once.
  return clock.sleepersChanged.wait_for(lock, std::chrono::milliseconds(realTimeoutMs),
                                        [&] { return clock.sleepers.size() >= count; });
}

bool WaitForTestClockSleeper(DWORD threadId, DWORD realTimeoutMs) {
  std::unique_lock lock(detail::KernelMutex());
  detail::ClockState& clock = detail::Clock();
  return clock.sleepersChanged.wait_for(lock, std::chrono::milliseconds(realTimeoutMs), [&] {
    // Looks for one thread by its id, however many others sleep; false if it has not appeared
    // within the limit.
    return std::any_of(clock.sleepers.begin(), clock.sleepers.end(),
                       [threadId](const detail::Waiter* w) { return w->tid == threadId; });
  });
}

}  // namespace plat::os
