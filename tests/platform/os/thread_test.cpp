/*
 * Exercises the thread calls: creation, exit codes, suspended start, names, priorities,
 * cooperative stop and closing a running thread's handle. Helper procedures block on events owned
 * by a struct on the test's stack, which lets a test hold a thread at a known point while it looks
 * at its state. The test then opens the event and waits for the thread or its completion signal,
 * as the struct's destructor closes the events the procedure uses.
 */
#include "platform/os/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace plat::os {
namespace {

struct Gate {
  // Manual-reset, so a set made before the thread starts is still there when it comes to wait.
  HANDLE release = CreateEvent(true, false);
  std::atomic<int> runs{0};
  ~Gate() { CloseHandle(release); }
};

DWORD WaitThenReturnFive(void* arg) {
  auto* gate = static_cast<Gate*>(arg);
  // Counted before the wait, so runs tells whether the procedure was entered at all, even while it
  // is blocked.
  ++gate->runs;
  WaitForSingleObject(gate->release, INFINITE);
  return 5;
}

TEST(Thread, ExitCodeIsStillActiveWhileRunningAndTheResultAfterJoin) {
  Gate gate;
  DWORD id = 0;
  HANDLE thread = CreateThread(0, WaitThenReturnFive, &gate, 0, &id);
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(id, 0u);
  EXPECT_EQ(GetThreadId(thread), id);

  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  // The closed gate keeps the thread from ending, so the code is sure to be the still-active one
  // here; the 5 shows up only after the join.
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(STILL_ACTIVE, 259u);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);

  SetEvent(gate.release);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 5u);
  EXPECT_TRUE(CloseHandle(thread));
}

TEST(Thread, SuspendedThreadRunsOnlyAfterItsGateOpens) {
  Gate gate;
  // Opened in advance, so that only the suspended start can hold the thread back.
  SetEvent(gate.release);
  HANDLE thread = CreateThread(0, WaitThenReturnFive, &gate, CREATE_SUSPENDED, nullptr);
  ASSERT_NE(thread, nullptr);
  // CreateThread returns once the thread stands at its gate.
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
  EXPECT_EQ(gate.runs.load(), 0);
  DWORD code = 0;
  GetExitCodeThread(thread, &code);
  EXPECT_EQ(code, STILL_ACTIVE);

  // ResumeThread returns the suspend count from before the call: 1 for the held thread, then 0
  // once it is no longer suspended.
  EXPECT_EQ(ResumeThread(thread), 1u);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(gate.runs.load(), 1);
  EXPECT_EQ(ResumeThread(thread), 0u);
  CloseHandle(thread);
}

TEST(Thread, SuspendReportsFailureAndResumeRefusesOtherObjects) {
  Gate gate;
  HANDLE thread = CreateThread(0, WaitThenReturnFive, &gate, 0, nullptr);
  // Suspending a running thread is reported as a failure, and the thread carries on to its gate.
  EXPECT_EQ(SuspendThread(thread), SUSPEND_FAILED);
  // An event's handle is not a thread, so both this call and the exit code query below refuse it.
  EXPECT_EQ(ResumeThread(gate.release), SUSPEND_FAILED);
  DWORD code = 0;
  EXPECT_FALSE(GetExitCodeThread(gate.release, &code));
  SetEvent(gate.release);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
}

TEST(Thread, NameIsCutToFifteenBytes) {
  Gate gate;
  SetEvent(gate.release);
  HANDLE thread = CreateThread(0, WaitThenReturnFive, &gate, CREATE_SUSPENDED, nullptr);
  // The 22 characters are cut to the first 15, the longest name Linux keeps for a thread beside
  // the closing null. The suspended start keeps the thread alive while its name is set and read.
  EXPECT_TRUE(SetThreadName(thread, "FileSystemDeviceThread"));
  EXPECT_EQ(GetThreadName(thread), "FileSystemDevic");
  EXPECT_TRUE(SetThreadName(thread, "hdd"));
  EXPECT_EQ(GetThreadName(thread), "hdd");
  ResumeThread(thread);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
}

TEST(Thread, PriorityIsRecordedAndUnknownValuesRefused) {
  Gate gate;
  SetEvent(gate.release);
  HANDLE thread = CreateThread(0, WaitThenReturnFive, &gate, CREATE_SUSPENDED, nullptr);
  EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_NORMAL);
  struct Case {
    int priority;
    bool accepted;
  };
  constexpr Case kCases[] = {
      {THREAD_PRIORITY_IDLE, true},
      {THREAD_PRIORITY_LOWEST, true},
      {THREAD_PRIORITY_BELOW_NORMAL, true},
      {THREAD_PRIORITY_NORMAL, true},
      {THREAD_PRIORITY_ABOVE_NORMAL, true},
      {THREAD_PRIORITY_HIGHEST, true},
      {THREAD_PRIORITY_TIME_CRITICAL, true},
      {3, false},
      {-3, false},
      {16, false},
  };
  // Holds the last accepted priority. A refused value must leave it in force: after 3 is refused,
  // the thread still reports THREAD_PRIORITY_TIME_CRITICAL.
  int last = THREAD_PRIORITY_NORMAL;
  for (const Case& c : kCases) {
    EXPECT_EQ(SetThreadPriority(thread, c.priority), c.accepted) << c.priority;
    if (c.accepted) last = c.priority;
    EXPECT_EQ(GetThreadPriority(thread), last);
  }
  ResumeThread(thread);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
}

// Nothing ends this thread from outside: it has to ask for the stop flag itself on each pass, and
// gives up the processor in between.
DWORD RunUntilStopped(void* arg) {
  auto* loops = static_cast<std::atomic<int>*>(arg);
  while (!ThreadStopRequested()) {
    ++*loops;
    SwitchToThread();
  }
  return 7;
}

TEST(Thread, StopIsCooperativeFlagPlusJoin) {
  std::atomic<int> loops{0};
  HANDLE thread = CreateThread(0, RunUntilStopped, &loops, 0, nullptr);
  // Asked on the test's own thread, which nobody has told to stop; the request below names the
  // other thread by its handle.
  EXPECT_FALSE(ThreadStopRequested());
  EXPECT_TRUE(RequestThreadStop(thread));
  // The join must come before loops goes out of scope. The count itself is not checked, as the
  // stop may arrive before the first pass.
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeThread(thread, &code);
  EXPECT_EQ(code, 7u);
  CloseHandle(thread);
}

// Two events, because a thread whose handle is closed can't be joined: release lets it go on and
// done reports that it did.
struct DetachedJob {
  HANDLE release = CreateEvent(true, false);
  HANDLE done = CreateEvent(true, false);
  ~DetachedJob() {
    CloseHandle(release);
    CloseHandle(done);
  }
};

DWORD WaitThenSignal(void* arg) {
  auto* job = static_cast<DetachedJob*>(arg);
  WaitForSingleObject(job->release, INFINITE);
  SetEvent(job->done);
  return 0;
}

TEST(Thread, HandleClosedWhileRunningLetsTheThreadFinish) {
  DetachedJob job;
  HANDLE thread = CreateThread(64, WaitThenSignal, &job, 0, nullptr);  // tiny stacks are raised
  ASSERT_NE(thread, nullptr);
  EXPECT_TRUE(CloseHandle(thread));
  SetEvent(job.release);  // the thread ends on its own and frees its object
  // Takes the place of a join, and keeps job alive until the procedure has made its last use of
  // it.
  EXPECT_EQ(WaitForSingleObject(job.done, INFINITE), WAIT_OBJECT_0);
}

TEST(Thread, NullProcedureIsRefused) {
  EXPECT_EQ(CreateThread(0, nullptr, nullptr, 0, nullptr), nullptr);
}

TEST(Thread, FlushProcessWriteBuffersWorksWhileOtherThreadsRun) {
  // The first call registers the process for the expedited barrier, the later ones use it.
  std::atomic<bool> stop{false};
  std::atomic<uint32_t> stores{0};
  // Keeps another thread storing while the barrier is called. The checks below don't end the test
  // when they fail, so the join is always reached; destroying a std::thread that was not joined
  // would end the process.
  std::thread writer([&] {
    while (!stop.load(std::memory_order_relaxed)) stores.fetch_add(1, std::memory_order_relaxed);
  });
  EXPECT_TRUE(FlushProcessWriteBuffers());
  EXPECT_TRUE(FlushProcessWriteBuffers());
  stop.store(true);
  writer.join();
}

}  // namespace
}  // namespace plat::os
