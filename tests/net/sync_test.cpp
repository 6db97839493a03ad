/*
 * Tests the mutex, condition, event and thread wrappers. Where a timeout matters a manual clock is
 * used, so time passes only when the test moves it. Those tests start a thread, wait until it
 * sleeps on that clock, advance by exactly the timeout and read the result after join.
 * WaitForReady is the consumer in both condition tests and shares a CondState with the producer.
 */
#include "net/sync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "platform/os/clock.h"
#include "platform/os/thread.h"

namespace bogsd {
namespace {

// Keeps the library's log lines while a test runs.
struct CapturedLog {
  static inline std::mutex mutex;
  static inline std::vector<std::string> lines;
  static void Write(const char* text) {
    std::lock_guard lock(mutex);
    lines.emplace_back(text);
  }
  CapturedLog() {
    // Cleared before the hook goes in, so no library line can arrive at the same time and no lock
    // is needed.
    lines.clear();
    SetHostHooks({nullptr, nullptr, &CapturedLog::Write, nullptr});
  }
  ~CapturedLog() { SetHostHooks({}); }
};

// A consumer that waits on the condition for a flag the producer sets.
struct CondState {
  Ref<SyncMutex> mutex = Adopt(New<SyncMutex>());
  Ref<SyncCond> cond = Adopt(New<SyncCond>());
  bool ready = false;
  std::atomic<int32_t> result{-2};
};

void WaitForReady(uint64_t argument) {
  // The thread argument is an integer, so the pointer travels as one. The state must outlive the
  // thread, which the tests ensure by joining first.
  auto* state = reinterpret_cast<CondState*>(argument);
  state->mutex->lock(plat::os::INFINITE);
  // The flag is read under the mutex because a signal is not remembered: if the producer has
  // already been here, waiting would only time out.
  if (!state->ready) {
    state->result = state->cond->wait(state->mutex, 1000);
  } else {
    state->mutex->unlock();
    state->result = kWaitSignalled;
  }
}

TEST(SyncCond, ASignalBeforeAnyWaitIsLost) {
  plat::os::ScopedTestClock clock;
  CondState state;
  state.cond->sig();
  Ref<Thread> consumer = Adopt(New<Thread>());
  ASSERT_TRUE(consumer->create(&WaitForReady, reinterpret_cast<uint64_t>(&state)));
  // Advancing before the consumer sleeps would put its deadline 1000 ms after the new time, and it
  // would never be reached.
  ASSERT_TRUE(plat::os::WaitForTestClockSleepers(1));
  plat::os::AdvanceTestClockMs(1000);
  consumer->join();
  EXPECT_EQ(state.result.load(), kWaitTimeout);
}

TEST(SyncCond, AProducerThatLocksChangesUnlocksAndSignalsAlwaysWakesTheWaiter) {
  plat::os::ScopedTestClock clock;
  // Either thread may get the mutex first. A producer that wins leaves the flag set and the wait
  // is skipped; otherwise it gets the mutex only once the waiter has released it inside wait, so
  // the signal finds a waiter. Repeating gives both orders a chance.
  for (int round = 0; round < 50; ++round) {
    CondState state;
    Ref<Thread> consumer = Adopt(New<Thread>());
    ASSERT_TRUE(consumer->create(&WaitForReady, reinterpret_cast<uint64_t>(&state)));
    state.mutex->lock(plat::os::INFINITE);
    state.ready = true;
    state.mutex->unlock();
    state.cond->sig();
    consumer->join();  // the manual clock never moves: only the signal can end the wait
    EXPECT_EQ(state.result.load(), kWaitSignalled);
  }
}

TEST(SyncMutex, ATimedLockOfAMutexHeldElsewhereTimesOutWithoutOwningIt) {
  plat::os::ScopedTestClock clock;
  CondState state;
  ASSERT_EQ(state.mutex->lock(0), kWaitSignalled);
  std::atomic<int32_t> other{-2};
  Ref<Thread> thread = Adopt(New<Thread>());
  struct Job {
    SyncMutex* mutex;
    std::atomic<int32_t>* result;
  } job{state.mutex.get(), &other};
  ASSERT_TRUE(thread->create(
      [](uint64_t a) {
        // The job lives on the test's stack, which is fine because the thread is joined before it
        // goes out of scope.
        auto* j = reinterpret_cast<Job*>(a);
        *j->result = j->mutex->lock(50);
      },
      reinterpret_cast<uint64_t>(&job)));
  ASSERT_TRUE(plat::os::WaitForTestClockSleepers(1));
  plat::os::AdvanceTestClockMs(50);
  thread->join();
  EXPECT_EQ(other.load(), kWaitTimeout);
  // Released only after the join, so the other thread had no chance to get the mutex and could
  // only time out.
  state.mutex->unlock();
}

TEST(SyncEvent, SetAndResetControlTheWait) {
  Ref<SyncEvent> event = Adopt(New<SyncEvent>(true));
  // A timeout of 0 just polls the event, so no clock is needed.
  EXPECT_EQ(event->wait(0), kWaitSignalled);
  EXPECT_TRUE(event->event(false));
  EXPECT_EQ(event->wait(0), kWaitTimeout);
}

TEST(Thread, ASecondCreateIsRefusedAndLoggedWhileTheFirstRuns) {
  CapturedLog log;
  static std::atomic<bool> release{false};
  static std::atomic<int> runs{0};
  // Statics keep their values when the test is repeated in one process, so both are reset. They
  // are static because the body captures nothing.
  release = false;
  runs = 0;
  Ref<Thread> thread = Adopt(New<Thread>());
  auto body = [](uint64_t) {
    runs.fetch_add(1);
    while (!release.load()) plat::os::Sleep(1);
  };
  ASSERT_TRUE(thread->create(body, 0));
  EXPECT_FALSE(thread->create(body, 0));
  // Must come before join, since the body loops until it sees this flag.
  release = true;
  thread->join();
  EXPECT_EQ(runs.load(), 1);
  ASSERT_EQ(CapturedLog::lines.size(), 1u);
  EXPECT_EQ(CapturedLog::lines[0], "[bogsd::Thread::create] Already created.\n");
}

TEST(Thread, DestroyingAThreadNeverCreatedDoesNotWait) {
  Ref<Thread> thread = Adopt(New<Thread>());
  // Drops the only reference; the test passes if the destructor returns instead of waiting for a
  // thread that does not exist.
  thread.reset();
  SUCCEED();
}

}  // namespace
}  // namespace bogsd
