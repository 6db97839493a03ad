// Inside the os layer: the base of every waitable object, the one lock that guards all object
// states and the clock, and the wait routine the public waits and Sleep share.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/os/clock.h"
#include "platform/os/sync.h"

namespace plat::os::detail {

// One thread's wait in progress; signals wake it through its own condition variable.
struct Waiter {
  std::condition_variable cv;
  bool waitAll = false;
  int pulsedIndex = -1;              // set by PulseEvent: the wait ends on that object
  DWORD tid = 0;                     // the waiting thread
  std::uint64_t testDeadlineNs = 0;  // on the test clock, when timed
};

struct Registration {
  Waiter* waiter;
  int index;
};

enum class ObjectKind { Event, Semaphore, Mutex, Thread };

// The lock that guards every object's state, the waiter lists and the test clock.
std::mutex& KernelMutex();

// Test clock state; written under KernelMutex, read lock-free by the counters.
struct ClockState {
  std::atomic<bool> test{false};
  std::atomic<std::uint64_t> nowNs{0};
  TestClockMode mode = TestClockMode::Manual;
  std::vector<Waiter*> sleepers;
  std::condition_variable sleepersChanged;
};
ClockState& Clock();
// Real monotonic nanoseconds.
std::uint64_t RealNowNs();
// Moves the test clock and wakes its sleepers; those whose deadline it passes stop counting
// as sleepers at once, so a test that steps the clock never sees a waiter it has released.
// KernelMutex held.
void AdvanceLocked(std::uint64_t nanoseconds);

// Waits on count objects (0 = a plain sleep, which needs a finite time-out).
DWORD Wait(const HANDLE* objects, DWORD count, bool waitAll, DWORD milliseconds);
// Signals toSignal and starts waiting on toWaitOn under one hold of the kernel lock.
DWORD SignalAndWait(HANDLE toSignal, HANDLE toWaitOn, DWORD milliseconds);
// The same until a point of the process clock in nanoseconds (a plain sleep when count is 0).
DWORD WaitUntilNs(const HANDLE* objects, DWORD count, bool waitAll, std::uint64_t deadlineNs);

}  // namespace plat::os::detail

namespace plat::os {

struct KernelObject {
  explicit KernelObject(detail::ObjectKind k) : kind(k) {}
  virtual ~KernelObject() = default;
  KernelObject(const KernelObject&) = delete;
  KernelObject& operator=(const KernelObject&) = delete;

  // Whether a wait by thread tid would be satisfied now; KernelMutex held.
  virtual bool Signalled(DWORD tid) const = 0;
  // Takes the object for a satisfied wait (auto-reset, count, ownership); KernelMutex held.
  virtual void Acquire(DWORD /*tid*/) {}

  // Wakes every thread waiting on this object; KernelMutex held.
  void NotifyWaiters() {
    for (const detail::Registration& r : waiters) r.waiter->cv.notify_one();
  }
  // Drops one reference and deletes the object at the last; KernelMutex held.
  void ReleaseLocked() {
    if (--refs == 0) delete this;
  }

  const detail::ObjectKind kind;
  int refs = 1;
  std::vector<detail::Registration> waiters;
};

}  // namespace plat::os
