// Threads on pthreads. Each thread runs up to its start gate at once (so its kernel id is
// known when CreateThread returns), then waits there while its suspend count is above 0.
#include "platform/os/thread.h"

#include <linux/membarrier.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/os/kernel_internal.h"

namespace plat::os {
namespace {

using detail::KernelMutex;
using detail::ObjectKind;

// Runs every new thread through ThreadEntry, which publishes its kernel id, waits at the gate,
// calls the procedure and records its result. Creator and thread share one ThreadObject;
// KernelMutex guards the state they exchange, except the stop flag, which is atomic. Calls that
// look up a handle take that mutex first, then check the handle's kind. Timed sleeps follow the
// test clock when it is enabled, else real time.
constexpr std::size_t kMinimumStack = 512 * 1024;
constexpr std::size_t kNameBytes = 15;

struct PriorityNice {
  int priority;
  int nice;  // applied to the scheduler only below normal
};
// Serves twice: SetThreadPriority accepts only priorities listed here, and ApplyPriorityLocked
// looks up the nice value.
constexpr std::array<PriorityNice, 7> kPriorities{{
    {THREAD_PRIORITY_IDLE, 19},
    {THREAD_PRIORITY_LOWEST, 10},
    {THREAD_PRIORITY_BELOW_NORMAL, 5},
    {THREAD_PRIORITY_NORMAL, 0},
    {THREAD_PRIORITY_ABOVE_NORMAL, 0},
    {THREAD_PRIORITY_HIGHEST, 0},
    {THREAD_PRIORITY_TIME_CRITICAL, 0},
}};

struct ThreadObject final : KernelObject {
  ThreadObject(ThreadProc p, void* a, DWORD suspend)
      : KernelObject(ObjectKind::Thread), procedure(p), argument(a), suspendCount(suspend) {}
  // finished is never reset, so the handle of an ended thread stays signalled.
  bool Signalled(DWORD) const override { return finished; }

  ThreadProc procedure;
  void* argument;
  // Only 0 or 1: set at creation, and ResumeThread can only lower it.
  DWORD suspendCount;
  std::condition_variable gate;  // start gate and id publication
  pthread_t native{};
  DWORD tid = 0;
  bool finished = false;
  DWORD exitCode = STILL_ACTIVE;
  int priority = THREAD_PRIORITY_NORMAL;
  std::string name;
  std::atomic<bool> stopRequested{false};
};

// Set by ThreadEntry alone, so it stays null in threads started any other way.
thread_local ThreadObject* t_current = nullptr;

ThreadObject* AsThread(HANDLE h) {
  return (h != nullptr && h->kind == ObjectKind::Thread) ? static_cast<ThreadObject*>(h) : nullptr;
}

// Lowers the running thread's scheduling when its priority is below normal; KernelMutex held.
void ApplyPriorityLocked(const ThreadObject& t) {
  if (t.tid == 0 || t.finished) return;
  for (const PriorityNice& p : kPriorities) {
    if (p.priority == t.priority && p.nice > 0) {
      // Linux applies PRIO_PROCESS with a thread id to that one thread; BELOW_NORMAL (-1), for
      // example, gives it nice 5.
      setpriority(PRIO_PROCESS, static_cast<id_t>(t.tid), p.nice);  // best effort
    }
  }
}

void* ThreadEntry(void* parameter) {
  auto* t = static_cast<ThreadObject*>(parameter);
  t_current = t;
  {
    std::unique_lock lock(KernelMutex());
    t->tid = static_cast<DWORD>(gettid());
    ApplyPriorityLocked(*t);
    t->gate.notify_all();
    // The wait releases KernelMutex, so the creator can read tid and ResumeThread can lower the
    // count. The creator waits on the same condition variable, hence a predicate on each side.
    t->gate.wait(lock, [t] { return t->suspendCount == 0; });
  }
  // Runs without KernelMutex; holding it here would block every call in this file that takes it
  // until the procedure returned.
  const DWORD code = t->procedure(t->argument);
  {
    std::lock_guard lock(KernelMutex());
    // Stored before the waiters are notified and under the same lock, so whoever sees finished
    // also sees the final code.
    t->exitCode = code;
    t->finished = true;
    t->NotifyWaiters();
    // Must be the last use of t: once the caller's reference is gone too, nothing keeps the object
    // alive.
    t->ReleaseLocked();
  }
  return nullptr;
}

}  // namespace

HANDLE CreateThread(std::size_t stackSize, ThreadProc procedure, void* argument, DWORD flags,
                    DWORD* threadId) {
  if (procedure == nullptr) return nullptr;
  auto* t = new ThreadObject(procedure, argument, (flags & CREATE_SUSPENDED) != 0 ? 1u : 0u);
  // Set before pthread_create, because a short procedure may end and give up its reference before
  // this function takes the lock.
  t->refs = 2;  // the caller's handle and the running thread

  pthread_attr_t attr;
  pthread_attr_init(&attr);
  if (stackSize != 0) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // Rounds up to whole pages, then applies the minimum. With 4096-byte pages, 600000 becomes 147
    // pages or 602112 bytes, while 100000 becomes 102400 and is raised to 524288.
    const std::size_t size = std::max(kMinimumStack, (stackSize + page - 1) / page * page);
    pthread_attr_setstacksize(&attr, size);
  }
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  const int rc = pthread_create(&t->native, &attr, ThreadEntry, t);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    // No thread started and no handle was given out, so the object is deleted directly whatever
    // its count.
    delete t;
    return nullptr;
  }
  std::unique_lock lock(KernelMutex());
  // If the thread has already published its id, the predicate holds at once and no wakeup is
  // missed.
  t->gate.wait(lock, [t] { return t->tid != 0; });
  if (threadId != nullptr) *threadId = t->tid;
  return t;
}

DWORD ResumeThread(HANDLE thread) {
  std::lock_guard lock(KernelMutex());
  ThreadObject* t = AsThread(thread);
  if (t == nullptr) return SUSPEND_FAILED;
  const DWORD previous = t->suspendCount;
  // The first test keeps the unsigned count from wrapping below 0: a second resume returns 0 and
  // changes nothing.
  if (t->suspendCount > 0 && --t->suspendCount == 0) t->gate.notify_all();
  return previous;
}

DWORD SuspendThread(HANDLE) { return SUSPEND_FAILED; }

// A procedure that itself returns 259 looks the same here as one still running.
bool GetExitCodeThread(HANDLE thread, DWORD* exitCode) {
  std::lock_guard lock(KernelMutex());
  ThreadObject* t = AsThread(thread);
  if (t == nullptr || exitCode == nullptr) return false;
  *exitCode = t->exitCode;
  return true;
}

DWORD GetThreadId(HANDLE thread) {
  std::lock_guard lock(KernelMutex());
  ThreadObject* t = AsThread(thread);
  return t != nullptr ? t->tid : 0;
}

DWORD GetCurrentThreadId() {
  thread_local const DWORD id = static_cast<DWORD>(gettid());
  return id;
}

bool SetThreadPriority(HANDLE thread, int priority) {
  const bool known =
      std::any_of(kPriorities.begin(), kPriorities.end(),
                  [priority](const PriorityNice& p) { return p.priority == priority; });
  std::lock_guard lock(KernelMutex());
  ThreadObject* t = AsThread(thread);
  if (t == nullptr || !known) return false;
  t->priority = priority;
  ApplyPriorityLocked(*t);
  return true;
}

int GetThreadPriority(HANDLE thread) {
  std::lock_guard lock(KernelMutex());
  ThreadObject* t = AsThread(thread);
  return t != nullptr ? t->priority : THREAD_PRIORITY_NORMAL;
}

bool SetThreadName(HANDLE thread, const char* name) {
  if (name == nullptr) return false;
  std::lock_guard lock(KernelMutex());
  ThreadObject* t = AsThread(thread);
  if (t == nullptr) return false;
  t->name.assign(name, std::min(std::char_traits<char>::length(name), kNameBytes));
  // Before finished is set the thread cannot have exited, so native is still valid; a detached
  // thread's id must not be used afterwards. Linux allows 15 bytes plus the terminator.
  if (!t->finished) pthread_setname_np(t->native, t->name.c_str());  // debugger aid only
  return true;
}

std::string GetThreadName(HANDLE thread) {
  std::lock_guard lock(KernelMutex());
  ThreadObject* t = AsThread(thread);
  return t != nullptr ? t->name : std::string();
}

bool RequestThreadStop(HANDLE thread) {
  std::lock_guard lock(KernelMutex());
  ThreadObject* t = AsThread(thread);
  if (t == nullptr) return false;
  // Atomic because the thread polls it without taking KernelMutex.
  t->stopRequested.store(true);
  return true;
}

bool ThreadStopRequested() { return t_current != nullptr && t_current->stopRequested.load(); }

void Sleep(DWORD milliseconds) {
  if (milliseconds == 0) {
    sched_yield();
  } else if (TestClockEnabled()) {
    detail::Wait(nullptr, 0, false, milliseconds);
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
}

void SleepUntilCounter(std::int64_t count) {
  // Integer division: exact only while the counter frequency divides 1,000,000,000.
  constexpr std::uint64_t kNsPerTick = 1'000'000'000 / kCounterFrequency;
  // A negative count becomes 0, a deadline already past; cast directly it would turn into a huge
  // one.
  const std::uint64_t deadlineNs =
      static_cast<std::uint64_t>(std::max<std::int64_t>(count, 0)) * kNsPerTick;
  if (TestClockEnabled()) {
    detail::WaitUntilNs(nullptr, 0, false, deadlineNs);
    return;
  }
  const std::uint64_t now = detail::RealNowNs();
  // The comparison also keeps the unsigned subtraction from wrapping.
  if (deadlineNs > now) std::this_thread::sleep_for(std::chrono::nanoseconds(deadlineNs - now));
}

bool SwitchToThread() { return sched_yield() == 0; }

bool FlushProcessWriteBuffers() {
  // The expedited barrier interrupts only the processors running this process's threads; it
  // needs the process registered once. The global one waits for every processor to pass a
  // scheduling point: correct, but milliseconds.
  static const bool expedited =
      syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
  if (expedited) return syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0) == 0;
  return syscall(SYS_membarrier, MEMBARRIER_CMD_GLOBAL, 0, 0) == 0;
}

}  // namespace plat::os
