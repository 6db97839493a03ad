// Events, semaphores, mutexes and the waits over them. All object states live under one lock;
// each waiting thread sleeps on its own condition variable, registered on the objects it waits
// for, so a signal wakes only the threads that wait on that object.
#include "platform/os/sync.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <string>

#include "platform/os/kernel_internal.h"
#include "platform/os/thread.h"

namespace plat::os {
namespace {

using detail::KernelMutex;
using detail::ObjectKind;

struct EventObject final : KernelObject {
  EventObject(bool manual, bool initial)
      : KernelObject(ObjectKind::Event), manualReset(manual), signalled(initial) {}
  bool Signalled(DWORD) const override { return signalled; }
  void Acquire(DWORD) override {
    if (!manualReset) signalled = false;
  }
  bool manualReset;
  bool signalled;
};

struct SemaphoreObject final : KernelObject {
  SemaphoreObject(long initial, long maximum)
      : KernelObject(ObjectKind::Semaphore), count(initial), maxCount(maximum) {}
  bool Signalled(DWORD) const override { return count > 0; }
  void Acquire(DWORD) override { --count; }
  long count;
  long maxCount;
};

std::map<std::string, KernelObject*>& NamedMutexes() {
  static std::map<std::string, KernelObject*> table;
  return table;
}

struct MutexObject final : KernelObject {
  explicit MutexObject(std::string n) : KernelObject(ObjectKind::Mutex), name(std::move(n)) {}
  ~MutexObject() override {
    if (!name.empty()) NamedMutexes().erase(name);
  }
  bool Signalled(DWORD tid) const override { return owner == 0 || owner == tid; }
  void Acquire(DWORD tid) override {
    owner = tid;
    ++recursion;
  }
  std::string name;
  DWORD owner = 0;
  unsigned recursion = 0;
};

template <typename T>
T* As(HANDLE h, ObjectKind kind) {
  return (h != nullptr && h->kind == kind) ? static_cast<T*>(h) : nullptr;
}

// Takes the objects when the wait is satisfied; *index gets the result offset.
bool TryTake(const HANDLE* objects, DWORD count, bool waitAll, DWORD tid, DWORD* index) {
  if (!waitAll) {
    for (DWORD i = 0; i < count; ++i) {
      if (objects[i]->Signalled(tid)) {
        objects[i]->Acquire(tid);
        *index = i;
        return true;
      }
    }
    return false;
  }
  for (DWORD i = 0; i < count; ++i) {
    if (!objects[i]->Signalled(tid)) return false;
  }
  for (DWORD i = 0; i < count; ++i) objects[i]->Acquire(tid);
  *index = 0;
  return true;
}

}  // namespace

namespace detail {

std::mutex& KernelMutex() {
  static std::mutex mutex;
  return mutex;
}

namespace {

// A wait's time limit: none, a span from the wait's start, or a point of the process clock.
struct KernelWaitLimit {
  bool timed = false;
  bool absolute = false;
  std::uint64_t ns = 0;
};

// Signals one object (releases a mutex the caller owns, sets an event, adds one to a
// semaphore); false when it cannot. KernelMutex held.
bool SignalLocked(HANDLE object, DWORD tid) {
  if (auto* m = As<MutexObject>(object, ObjectKind::Mutex)) {
    if (m->owner != tid || m->recursion == 0) return false;
    if (--m->recursion == 0) {
      m->owner = 0;
      m->NotifyWaiters();
    }
    return true;
  }
  if (auto* e = As<EventObject>(object, ObjectKind::Event)) {
    e->signalled = true;
    e->NotifyWaiters();
    return true;
  }
  if (auto* s = As<SemaphoreObject>(object, ObjectKind::Semaphore)) {
    if (s->count >= s->maxCount) return false;
    ++s->count;
    s->NotifyWaiters();
    return true;
  }
  return false;
}

// Waits on the objects; toSignal, when given, is signalled under the same hold of the kernel
// lock that starts the wait, so no signal given after it can be missed.
DWORD KernelWait(const HANDLE* objects, DWORD count, bool waitAll, KernelWaitLimit limit,
                 HANDLE toSignal = nullptr) {
  std::unique_lock lock(KernelMutex());
  const DWORD tid = GetCurrentThreadId();
  if (toSignal != nullptr && !SignalLocked(toSignal, tid)) return WAIT_FAILED;
  ClockState& clock = Clock();
  const bool timed = limit.timed;
  const bool onTestClock = clock.test.load();
  const bool immediate = timed && !limit.absolute && limit.ns == 0;
  const std::uint64_t startNs = onTestClock ? clock.nowNs.load() : RealNowNs();
  const std::uint64_t deadlineNs = limit.absolute ? limit.ns : startNs + limit.ns;
  const std::uint64_t testDeadline = deadlineNs;
  const std::chrono::steady_clock::time_point realDeadline{
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::nanoseconds(deadlineNs))};

  Waiter waiter;
  waiter.waitAll = waitAll;
  waiter.tid = tid;
  waiter.testDeadlineNs = testDeadline;
  bool registered = false;
  auto unregister = [&] {
    if (!registered) return;
    for (DWORD i = 0; i < count; ++i) {
      auto& list = objects[i]->waiters;
      list.erase(std::remove_if(list.begin(), list.end(),
                                [&](const Registration& r) { return r.waiter == &waiter; }),
                 list.end());
    }
    if (timed && onTestClock) {
      std::erase(clock.sleepers, &waiter);
      clock.sleepersChanged.notify_all();
    }
  };

  for (;;) {
    DWORD index = 0;
    if (waiter.pulsedIndex >= 0) {
      unregister();
      return WAIT_OBJECT_0 + static_cast<DWORD>(waiter.pulsedIndex);
    }
    if (TryTake(objects, count, waitAll, tid, &index)) {
      unregister();
      return WAIT_OBJECT_0 + index;
    }
    if (timed) {
      // A wait measured on a test clock that has since been switched off ends as timed out.
      const bool passed =
          immediate || (onTestClock ? (!clock.test.load() || clock.nowNs.load() >= testDeadline)
                                    : std::chrono::steady_clock::now() >= realDeadline);
      if (passed) {
        unregister();
        return WAIT_TIMEOUT;
      }
    }
    if (!registered) {
      for (DWORD i = 0; i < count; ++i)
        objects[i]->waiters.push_back({&waiter, static_cast<int>(i)});
      if (timed && onTestClock) {
        clock.sleepers.push_back(&waiter);
        clock.sleepersChanged.notify_all();
      }
      registered = true;
    }
    if (timed && onTestClock && clock.mode == TestClockMode::AutoAdvance) {
      AdvanceLocked(testDeadline - clock.nowNs.load());
      continue;
    }
    if (timed && !onTestClock) {
      waiter.cv.wait_until(lock, realDeadline);
    } else {
      waiter.cv.wait(lock);
    }
  }
}

}  // namespace

DWORD SignalAndWait(HANDLE toSignal, HANDLE toWaitOn, DWORD milliseconds) {
  return KernelWait(&toWaitOn, 1, false,
                    {milliseconds != INFINITE, false, std::uint64_t{milliseconds} * 1'000'000},
                    toSignal);
}

DWORD Wait(const HANDLE* objects, DWORD count, bool waitAll, DWORD milliseconds) {
  return KernelWait(objects, count, waitAll,
                    {milliseconds != INFINITE, false, std::uint64_t{milliseconds} * 1'000'000});
}

DWORD WaitUntilNs(const HANDLE* objects, DWORD count, bool waitAll, std::uint64_t deadlineNs) {
  return KernelWait(objects, count, waitAll, {true, true, deadlineNs});
}

}  // namespace detail

HANDLE CreateEvent(bool manualReset, bool initialState) {
  return new EventObject(manualReset, initialState);
}

bool SetEvent(HANDLE event) {
  std::lock_guard lock(KernelMutex());
  auto* e = As<EventObject>(event, ObjectKind::Event);
  if (e == nullptr) return false;
  e->signalled = true;
  e->NotifyWaiters();
  return true;
}

bool ResetEvent(HANDLE event) {
  std::lock_guard lock(KernelMutex());
  auto* e = As<EventObject>(event, ObjectKind::Event);
  if (e == nullptr) return false;
  e->signalled = false;
  return true;
}

bool PulseEvent(HANDLE event) {
  std::lock_guard lock(KernelMutex());
  auto* e = As<EventObject>(event, ObjectKind::Event);
  if (e == nullptr) return false;
  for (const detail::Registration& r : e->waiters) {
    if (r.waiter->waitAll || r.waiter->pulsedIndex >= 0) continue;
    r.waiter->pulsedIndex = r.index;
    r.waiter->cv.notify_one();
    if (!e->manualReset) break;
  }
  e->signalled = false;
  return true;
}

HANDLE CreateSemaphore(long initialCount, long maximumCount) {
  if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) return nullptr;
  return new SemaphoreObject(initialCount, maximumCount);
}

bool ReleaseSemaphore(HANDLE semaphore, long releaseCount, long* previousCount) {
  std::lock_guard lock(KernelMutex());
  auto* s = As<SemaphoreObject>(semaphore, ObjectKind::Semaphore);
  if (s == nullptr || releaseCount <= 0 || releaseCount > s->maxCount - s->count) return false;
  if (previousCount != nullptr) *previousCount = s->count;
  s->count += releaseCount;
  s->NotifyWaiters();
  return true;
}

HANDLE CreateMutex(bool initialOwner, const char* name, bool* alreadyExists) {
  std::lock_guard lock(KernelMutex());
  if (alreadyExists != nullptr) *alreadyExists = false;
  const std::string key = name != nullptr ? name : "";
  if (!key.empty()) {
    auto found = NamedMutexes().find(key);
    if (found != NamedMutexes().end()) {
      ++found->second->refs;
      if (alreadyExists != nullptr) *alreadyExists = true;
      return found->second;
    }
  }
  auto* m = new MutexObject(key);
  if (!key.empty()) NamedMutexes().emplace(key, m);
  if (initialOwner) m->Acquire(GetCurrentThreadId());
  return m;
}

bool ReleaseMutex(HANDLE mutex) {
  std::lock_guard lock(KernelMutex());
  auto* m = As<MutexObject>(mutex, ObjectKind::Mutex);
  if (m == nullptr || m->owner != GetCurrentThreadId() || m->recursion == 0) return false;
  if (--m->recursion == 0) {
    m->owner = 0;
    m->NotifyWaiters();
  }
  return true;
}

bool CloseHandle(HANDLE object) {
  if (object == nullptr) return false;
  std::lock_guard lock(KernelMutex());
  object->ReleaseLocked();
  return true;
}

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds) {
  return WaitForMultipleObjects(1, &object, false, milliseconds);
}

DWORD SignalObjectAndWait(HANDLE toSignal, HANDLE toWaitOn, DWORD milliseconds,
                          bool /*alertable*/) {
  if (toSignal == nullptr || toWaitOn == nullptr) return WAIT_FAILED;
  return detail::SignalAndWait(toSignal, toWaitOn, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* objects, bool waitAll, DWORD milliseconds) {
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || objects == nullptr) return WAIT_FAILED;
  for (DWORD i = 0; i < count; ++i) {
    if (objects[i] == nullptr) return WAIT_FAILED;
    if (waitAll && std::find(objects, objects + i, objects[i]) != objects + i) return WAIT_FAILED;
  }
  return detail::Wait(objects, count, waitAll, milliseconds);
}

}  // namespace plat::os
