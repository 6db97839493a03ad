/*
 * Exercises events, semaphores, mutexes, critical sections and the wait calls by blocking helper
 * threads on them and reading the results the helpers leave behind. A job struct carries the
 * object and time-out into a thread and the wait result out, and the test reads it only after the
 * thread has ended. Time-outs run on a test clock: a test waits until its helpers are counted as
 * sleepers, then moves the clock, so no result hangs on real delays. Zero time-outs serve as polls
 * of an object's state, and infinite waits on thread handles serve as joins.
 */
#include "platform/os/sync.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "platform/os/clock.h"
#include "platform/os/critical_section.h"
#include "platform/os/thread.h"

namespace plat::os {
namespace {

// The starting result matches none of the wait codes the tests look for, so a thread that never
// stored its result can't pass for one that was woken or timed out.
struct WaitJob {
  HANDLE object = nullptr;
  DWORD timeout = INFINITE;
  DWORD result = 0xDEADu;
};

// Runs the wait on the helper thread and leaves the outcome in the job. The job must outlive the
// thread, as only its address is passed.
DWORD WaitOnObject(void* arg) {
  auto* job = static_cast<WaitJob*>(arg);
  job->result = WaitForSingleObject(job->object, job->timeout);
  return 0;
}

// Two threads wait on one event with a 1 s time-out on the manual test clock.
struct TwoWaiters {
  // First member, so it is built before the threads start and destroyed after the handles are
  // closed: the waiters' deadlines are taken from the test clock.
  ScopedTestClock clock;
  HANDLE event;
  std::array<WaitJob, 2> jobs;
  std::array<HANDLE, 2> threads{};

  explicit TwoWaiters(bool manualReset) : event(CreateEvent(manualReset, false)) {
    for (std::size_t i = 0; i < 2; ++i) {
      // Filled before its thread starts, as the thread gets the address of this array element and
      // may read it at once.
      jobs[i] = WaitJob{event, 1000};
      threads[i] = CreateThread(0, WaitOnObject, &jobs[i], 0, nullptr);
    }
    // Both threads must be in their timed wait before a test goes on. A pulse sent earlier would
    // find nobody to release, and a clock moved earlier would leave a late waiter with a deadline
    // still 1000 ms ahead.
    EXPECT_TRUE(WaitForTestClockSleepers(2));
  }
  // Closing a thread handle does not end the thread, so each test joins both threads before the
  // jobs they write to go away.
  ~TwoWaiters() {
    for (HANDLE t : threads) CloseHandle(t);
    CloseHandle(event);
  }
  // Reads the results without a lock, so it is called only after a wait for both threads has
  // returned.
  int Count(DWORD result) const {
    return static_cast<int>(std::count_if(jobs.begin(), jobs.end(),
                                          [&](const WaitJob& j) { return j.result == result; }));
  }
};

TEST(Event, AutoResetSetOnceWakesExactlyOneOfTwoWaiters) {
  TwoWaiters w(false);
  EXPECT_TRUE(SetEvent(w.event));
  // Waits for either thread to end; the return value is the index of the one that did. If
  // threads[1] ends first, first is 1 and jobs[1] holds the woken waiter's result. The check below
  // keeps a failure code from being used as an index.
  const DWORD first = WaitForMultipleObjects(2, w.threads.data(), false, INFINITE);
  ASSERT_LT(first, 2u);
  EXPECT_EQ(w.jobs[first].result, WAIT_OBJECT_0);
  // The other one is still waiting, and times out when the clock passes its deadline.
  AdvanceTestClockMs(1000);
  // Joins both threads, which makes the two counts below final: one woken, one timed out.
  EXPECT_EQ(WaitForMultipleObjects(2, w.threads.data(), true, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(w.Count(WAIT_OBJECT_0), 1);
  EXPECT_EQ(w.Count(WAIT_TIMEOUT), 1);
  EXPECT_EQ(WaitForSingleObject(w.event, 0), WAIT_TIMEOUT);  // the set was consumed
}

TEST(Event, ManualResetWakesBothWaitersAndStaysSet) {
  TwoWaiters w(true);
  EXPECT_TRUE(SetEvent(w.event));
  EXPECT_EQ(WaitForMultipleObjects(2, w.threads.data(), true, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(w.Count(WAIT_OBJECT_0), 2);
  // A wait on a manual-reset event does not consume the set, so this poll still succeeds after two
  // waiters have passed. Only ResetEvent makes the next poll time out.
  EXPECT_EQ(WaitForSingleObject(w.event, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ResetEvent(w.event));
  EXPECT_EQ(WaitForSingleObject(w.event, 0), WAIT_TIMEOUT);
}

// Runs the same steps for both kinds of event. A pulse frees both waiters of a manual-reset event
// but one of an auto-reset event, whose other waiter needs the clock to reach 1000 ms.
TEST(Event, PulseReleasesCurrentWaitersAndLeavesTheEventReset) {
  for (const bool manual : {false, true}) {
    TwoWaiters w(manual);
    EXPECT_TRUE(PulseEvent(w.event));
    const DWORD first = WaitForMultipleObjects(2, w.threads.data(), false, INFINITE);
    ASSERT_LT(first, 2u);
    AdvanceTestClockMs(1000);
    WaitForMultipleObjects(2, w.threads.data(), true, INFINITE);
    EXPECT_EQ(w.Count(WAIT_OBJECT_0), manual ? 2 : 1) << manual;
    // The pulse leaves no set behind for a later wait, whichever kind of event it was.
    EXPECT_EQ(WaitForSingleObject(w.event, 0), WAIT_TIMEOUT);
  }
}

TEST(Wait, FiftyMillisecondTimeOutEndsOnTheManualClockAlone) {
  ScopedTestClock clock;
  HANDLE event = CreateEvent(false, false);
  WaitJob job{event, 50};
  HANDLE thread = CreateThread(0, WaitOnObject, &job, 0, nullptr);
  // The 50 ms deadline must be fixed before the clock moves; otherwise 49 + 1 ms would not reach
  // it and the join below would never return.
  ASSERT_TRUE(WaitForTestClockSleepers(1));
  AdvanceTestClockMs(49);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);  // still waiting: its deadline is ahead
  AdvanceTestClockMs(1);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(job.result, WAIT_TIMEOUT);
  // A wait that timed out must also have left the clock's count of sleepers.
  EXPECT_EQ(TestClockSleepers(), 0u);
  CloseHandle(thread);
  CloseHandle(event);
}

TEST(Wait, AutoAdvanceClockTimesOutAtOnceAndMovesTheClock) {
  // The clock counts in nanoseconds: from 1'000'000'000, a 50 ms time-out adds 50'000'000, and the
  // 1000 ms sleep then adds 1'000'000'000 more.
  ScopedTestClock clock(TestClockMode::AutoAdvance, 1'000'000'000);
  HANDLE event = CreateEvent(false, false);
  EXPECT_EQ(WaitForSingleObject(event, 50), WAIT_TIMEOUT);
  EXPECT_EQ(TestClockNow(), 1'050'000'000u);
  Sleep(1000);
  EXPECT_EQ(TestClockNow(), 2'050'000'000u);
  SetEvent(event);
  // The event is already set, so the wait succeeds without using its time-out and the clock stays
  // where it was.
  EXPECT_EQ(WaitForSingleObject(event, 50), WAIT_OBJECT_0);
  EXPECT_EQ(TestClockNow(), 2'050'000'000u);
  CloseHandle(event);
}

DWORD SleepHundred(void*) {
  Sleep(100);
  return 1;
}

TEST(Wait, SleepOnTheManualClockEndsWhenTheClockPassesIt) {
  ScopedTestClock clock;
  HANDLE thread = CreateThread(0, SleepHundred, nullptr, 0, nullptr);
  // As with a timed wait, the sleep must have begun before the clock moves, so that 99 ms falls
  // short and one more ends it.
  ASSERT_TRUE(WaitForTestClockSleepers(1));
  AdvanceTestClockMs(99);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
  AdvanceTestClockMs(1);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  CloseHandle(thread);
}

// Events 1 and 2 start set and reset themselves when taken. The first wait takes only event 1, so
// the second finds event 2 and the third finds nothing.
TEST(Wait, AnyReportsTheLowestSignalledIndex) {
  std::array<HANDLE, 3> events{CreateEvent(false, false), CreateEvent(false, true),
                               CreateEvent(false, true)};
  EXPECT_EQ(WaitForMultipleObjects(3, events.data(), false, 0), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForMultipleObjects(3, events.data(), false, 0), WAIT_OBJECT_0 + 2);
  EXPECT_EQ(WaitForMultipleObjects(3, events.data(), false, 0), WAIT_TIMEOUT);
  for (HANDLE e : events) CloseHandle(e);
}

TEST(Wait, AllTakesEveryObjectAtOnceOrNone) {
  HANDLE a = CreateEvent(false, true);
  HANDLE b = CreateEvent(false, false);
  HANDLE s = CreateSemaphore(1, 1);
  const HANDLE objects[] = {a, b, s};
  // Event b is not set, so the wait for all three fails although a and the semaphore could be
  // taken.
  EXPECT_EQ(WaitForMultipleObjects(3, objects, true, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_OBJECT_0);  // the partial wait took nothing
  // The poll above consumed a, so it has to be set again along with b; the semaphore still has its
  // count of 1.
  SetEvent(a);
  SetEvent(b);
  EXPECT_EQ(WaitForMultipleObjects(3, objects, true, 0), WAIT_OBJECT_0);
  // A wait for any one of them finds nothing, which shows that the successful wait took both
  // events and the semaphore's count.
  EXPECT_EQ(WaitForMultipleObjects(3, objects, false, 0), WAIT_TIMEOUT);
  for (HANDLE h : objects) CloseHandle(h);
}

TEST(Wait, BadArgumentsFail) {
  // Set and manual-reset, so it stays signalled throughout: the failures below come from the
  // arguments and not from an object that isn't ready.
  HANDLE e = CreateEvent(true, true);
  const HANDLE twice[] = {e, e};
  const HANDLE withNull[] = {e, nullptr};
  std::array<HANDLE, MAXIMUM_WAIT_OBJECTS + 1> tooMany{};
  tooMany.fill(e);
  EXPECT_EQ(WaitForMultipleObjects(0, twice, false, 0), WAIT_FAILED);
  // The same handle twice is refused when all objects are wanted, but accepted by the next call,
  // which wants any one and reports index 0.
  EXPECT_EQ(WaitForMultipleObjects(2, twice, true, 0), WAIT_FAILED);
  EXPECT_EQ(WaitForMultipleObjects(2, twice, false, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForMultipleObjects(2, withNull, false, 0), WAIT_FAILED);
  EXPECT_EQ(WaitForMultipleObjects(static_cast<DWORD>(tooMany.size()), tooMany.data(), false, 0),
            WAIT_FAILED);
  EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
  EXPECT_FALSE(SetEvent(nullptr));
  CloseHandle(e);
}

TEST(Semaphore, CountsDownOnWaitsAndRefusesToPassItsMaximum) {
  // Refused starts: a count above the maximum, a negative count and a maximum of zero.
  EXPECT_EQ(CreateSemaphore(3, 2), nullptr);
  EXPECT_EQ(CreateSemaphore(-1, 2), nullptr);
  EXPECT_EQ(CreateSemaphore(0, 0), nullptr);
  HANDLE s = CreateSemaphore(1, 3);
  EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_TIMEOUT);
  long previous = -1;
  // The count goes from 0 to 2, and previous receives the count before the release.
  EXPECT_TRUE(ReleaseSemaphore(s, 2, &previous));
  EXPECT_EQ(previous, 0);
  // 2 + 2 would pass the maximum of 3, so nothing is added, not even the one that would fit. The
  // release of 1 below still finds a count of 2 and brings it to 3, hence three successful waits
  // and then a time-out.
  EXPECT_FALSE(ReleaseSemaphore(s, 2, &previous));
  EXPECT_FALSE(ReleaseSemaphore(s, 0, nullptr));
  EXPECT_TRUE(ReleaseSemaphore(s, 1, &previous));
  EXPECT_EQ(previous, 2);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_TIMEOUT);
  CloseHandle(s);
}

// A mutex belongs to the thread that took it, so the release has to happen here and not in the
// test. The exit code is 0 both when the wait timed out and when the mutex was taken and released
// once.
DWORD TryTakeMutex(void* arg) {
  auto* job = static_cast<WaitJob*>(arg);
  job->result = WaitForSingleObject(job->object, job->timeout);
  if (job->result == WAIT_OBJECT_0) ReleaseMutex(job->object);
  return ReleaseMutex(job->object) ? 1 : 0;  // a second release is not owned any more
}

TEST(Mutex, OwnerReentersAndOthersWaitUntilFullyReleased) {
  HANDLE m = CreateMutex(true, nullptr, nullptr);
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);  // recursive: level 2
  // A zero time-out makes the other thread try once and end, so it can be joined while this thread
  // still owns the mutex.
  WaitJob job{m, 0};
  HANDLE other = CreateThread(0, TryTakeMutex, &job, 0, nullptr);
  WaitForSingleObject(other, INFINITE);
  EXPECT_EQ(job.result, WAIT_TIMEOUT);
  CloseHandle(other);

  // Creation as owner and the wait above make two levels, so two releases free the mutex and a
  // third is refused.
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_FALSE(ReleaseMutex(m));
  job = WaitJob{m, 0};
  other = CreateThread(0, TryTakeMutex, &job, 0, nullptr);
  WaitForSingleObject(other, INFINITE);
  EXPECT_EQ(job.result, WAIT_OBJECT_0);
  // Starts at 1 so that the 0 checked below must come from the thread.
  DWORD code = 1;
  GetExitCodeThread(other, &code);
  EXPECT_EQ(code, 0u);
  CloseHandle(other);
  CloseHandle(m);
}

TEST(Mutex, TimedWaitOnAnOwnedMutexEndsOnTheTestClock) {
  ScopedTestClock clock;
  HANDLE m = CreateMutex(true, nullptr, nullptr);
  WaitJob job{m, 20};
  HANDLE other = CreateThread(0, TryTakeMutex, &job, 0, nullptr);
  ASSERT_TRUE(WaitForTestClockSleepers(1));
  AdvanceTestClockMs(20);
  WaitForSingleObject(other, INFINITE);
  EXPECT_EQ(job.result, WAIT_TIMEOUT);
  CloseHandle(other);
  // Released by the owning thread, this one, before its handle is closed.
  ReleaseMutex(m);
  CloseHandle(m);
}

// Opening the name again gives the same handle, and each open needs its own close. The name
// survives the closing of second and of again because first is still open; once that closes too,
// the next create makes a new mutex.
TEST(Mutex, NamedMutexIsSharedUntilItsLastHandleCloses) {
  bool existed = true;
  HANDLE first = CreateMutex(false, "Hazu07.Test", &existed);
  EXPECT_FALSE(existed);
  HANDLE second = CreateMutex(true, "Hazu07.Test", &existed);
  EXPECT_TRUE(existed);
  EXPECT_EQ(first, second);
  EXPECT_FALSE(ReleaseMutex(second));  // initialOwner is ignored for an existing mutex
  CloseHandle(second);
  HANDLE again = CreateMutex(false, "Hazu07.Test", &existed);
  EXPECT_TRUE(existed);
  CloseHandle(again);
  CloseHandle(first);
  HANDLE fresh = CreateMutex(false, "Hazu07.Test", &existed);
  EXPECT_FALSE(existed);
  CloseHandle(fresh);
}

DWORD TryEnterSection(void* arg) {
  auto* section = static_cast<CriticalSection*>(arg);
  if (!TryEnterCriticalSection(section)) return 0;
  LeaveCriticalSection(section);
  return 1;
}

// Asks from a new thread whether the section is free, as the owning thread could simply enter
// again. The helper only tries and never blocks, so the join returns even while the caller holds
// the section.
DWORD RunOther(CriticalSection* section) {
  HANDLE t = CreateThread(0, TryEnterSection, section, 0, nullptr);
  WaitForSingleObject(t, INFINITE);
  DWORD code = 0;
  GetExitCodeThread(t, &code);
  CloseHandle(t);
  return code;
}

TEST(CriticalSection, EnteredTwiceAndLeftTwiceIsFreeForAnotherThread) {
  CriticalSection section;
  EnterCriticalSection(&section);
  EnterCriticalSection(&section);
  EXPECT_EQ(RunOther(&section), 0u);
  LeaveCriticalSection(&section);
  EXPECT_EQ(RunOther(&section), 0u);  // still held once
  LeaveCriticalSection(&section);
  EXPECT_EQ(RunOther(&section), 1u);
}

}  // namespace
}  // namespace plat::os

namespace plat::os {
namespace {

// Both handles belong to the test, which closes them after the thread has ended.
struct SignalAndWaitJob {
  HANDLE mutex = nullptr;
  HANDLE event = nullptr;
  DWORD result = 0xDEADu;
};

DWORD TakeMutexThenSignalAndWait(void* arg) {
  auto* job = static_cast<SignalAndWaitJob*>(arg);
  // SignalObjectAndWait gives up the mutex on behalf of its owner, so this thread has to take it
  // first.
  WaitForSingleObject(job->mutex, INFINITE);
  job->result = SignalObjectAndWait(job->mutex, job->event, 1000, false);
  return 0;
}

TEST(SignalObjectAndWait, ReleasesTheMutexAndWaitsInOneStep) {
  ScopedTestClock clock;
  SignalAndWaitJob job{CreateMutex(false, nullptr, nullptr), CreateEvent(true, false)};
  HANDLE thread = CreateThread(0, TakeMutexThenSignalAndWait, &job, 0, nullptr);
  // The mutex is free when the thread takes it, so the sleeper counted here is in the 1000 ms wait
  // on the event, with the mutex already given up.
  ASSERT_TRUE(WaitForTestClockSleepers(1));
  // The waiter gave the mutex up when it started to wait: it is free now, and an event set
  // by its new owner wakes the waiter.
  ASSERT_EQ(WaitForSingleObject(job.mutex, 0), WAIT_OBJECT_0);
  // The clock has not moved, so the event alone can end the wait.
  SetEvent(job.event);
  ReleaseMutex(job.mutex);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(job.result, WAIT_OBJECT_0);
  CloseHandle(thread);
  CloseHandle(job.event);
  CloseHandle(job.mutex);
}

TEST(SignalObjectAndWait, TimesOutOnTheTestClockAndRefusesAMutexNotOwned) {
  ScopedTestClock clock;
  SignalAndWaitJob job{CreateMutex(false, nullptr, nullptr), CreateEvent(true, false)};
  // This thread does not own the mutex, so the call fails before any wait.
  EXPECT_EQ(SignalObjectAndWait(job.mutex, job.event, 0, false), WAIT_FAILED);
  HANDLE thread = CreateThread(0, TakeMutexThenSignalAndWait, &job, 0, nullptr);
  ASSERT_TRUE(WaitForTestClockSleepers(1));
  AdvanceTestClockMs(1000);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(job.result, WAIT_TIMEOUT);
  CloseHandle(thread);
  CloseHandle(job.event);
  CloseHandle(job.mutex);
}

}  // namespace
}  // namespace plat::os
