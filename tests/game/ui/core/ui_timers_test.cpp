/*
 * Checks widget timers against a clock that moves only when told to. A test stores its starting
 * time in `start_`, arms timers, then steps to chosen offsets through `TickAt`, which advances the
 * clock before ticking. Firings are read from `journal_` for a held button, or from small widgets
 * that override `OnTimer` and record the interval count they are given. Setting `start_` has to
 * come before the first `TickAt`, as offsets count from it.
 */
#include "game/ui/core/ui_timers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

using namespace toolkit_test;
using Journal = std::vector<std::string>;

class UiTimersTest : public ToolkitFrameTest {
 protected:
  // Moves the manual clock to `ms` after the start and ticks the timers.
  void TickAt(uint32_t ms) {
    // Unsigned subtraction keeps the offset right across a wrap: a start of 0xFFFFFF9C and a clock
    // of 233 still give 333.
    const uint32_t now = GetUiHost().NowMs() - start_;
    // An offset already passed would make `ms - now` wrap to a huge advance.
    ASSERT_LE(now, ms);
    plat::os::AdvanceTestClockMs(ms - now);
    TickUiTimers();
  }
  // The times (after the start) at which the widget repeated, ticking every millisecond.
  std::vector<uint32_t> RepeatTimes(uint32_t untilMs) {
    std::vector<uint32_t> times;
    for (uint32_t t = GetUiHost().NowMs() - start_ + 1; t <= untilMs; ++t) {
      // The journal is not cleared between ticks, so just the entries this tick appended are
      // looked at.
      const size_t before = journal_.size();
      TickAt(t);
      for (size_t i = before; i < journal_.size(); ++i)
        if (journal_[i] == "T repeat") times.push_back(t);
    }
    return times;
  }
  Journal journal_;
  uint32_t start_ = 0;
};

TEST_F(UiTimersTest, AHeldButtonRepeatsAt333ThenEvery120MsWhileThePointerStaysOver) {
  widget* root = MakeRoot();
  auto* target = new EventWidget(&journal_, "T", root, 0, 0, 100, 100);
  target->Initialize();
  PostMouse(win::WM_MOUSEMOVE, 10, 10);
  Pump();
  start_ = GetUiHost().NowMs();
  PostMouse(win::WM_LBUTTONDOWN, 10, 10, win::MK_LBUTTON);
  Pump();
  // 333 + 120 = 453 and 453 + 120 = 573; the next one, 693, lies past the 600 ms limit.
  EXPECT_EQ(RepeatTimes(600), (std::vector<uint32_t>{333, 453, 573}));
  // Off the widget the repeats stop, and the timer lives on.
  PostMouse(win::WM_MOUSEMOVE, 500, 500, win::MK_LBUTTON);
  Pump();
  EXPECT_TRUE(RepeatTimes(1000).empty());
  EXPECT_NE(FindUiTimer(target, target->repeat_timer), nullptr);
  // The release over the widget kills it.
  const int32_t id = target->repeat_timer;
  PostMouse(win::WM_MOUSEMOVE, 10, 10, win::MK_LBUTTON);
  PostMouse(win::WM_LBUTTONUP, 10, 10);
  Pump();
  // Looked up by the saved id, because `repeat_timer` is already reset to -1.
  EXPECT_EQ(FindUiTimer(target, id), nullptr);
  EXPECT_EQ(target->repeat_timer, -1);
}

TEST_F(UiTimersTest, TheSameBaseIdTwiceGivesConsecutiveIds) {
  widget a, b;
  EXPECT_EQ(SetUiTimer(&a, kRepeatTimerBaseId, 100), 50860819);
  EXPECT_EQ(SetUiTimer(&b, kRepeatTimerBaseId, 100), 50860820);
  // The ids differ across widgets, so killing by id alone leaves b's timer running.
  KillUiTimer(50860819);
  EXPECT_EQ(CountLiveUiTimers(), 1);
}

TEST_F(UiTimersTest, ALateTickCountsTheIntervalsThatPassed) {
  struct Counting : widget {
    int32_t OnTimer(int32_t, uint32_t count) override {
      counts.push_back(count);
      return 1;
    }
    std::vector<uint32_t> counts;
  } w;
  start_ = GetUiHost().NowMs();
  SetUiTimer(&w, 7, 120);
  TickAt(1120);
  // 1,000 ms after the due time: 8 whole intervals and the due one.
  EXPECT_EQ(w.counts, (std::vector<uint32_t>{9}));
  // The next due time is 120 + 9 x 120.
  TickAt(1199);
  // One millisecond early: still the single call from before.
  EXPECT_EQ(w.counts.size(), 1u);
  TickAt(1200);
  EXPECT_EQ(w.counts, (std::vector<uint32_t>{9, 1}));
}

TEST_F(UiTimersTest, IntervalZeroTicksAsOneMillisecond) {
  struct Counting : widget {
    int32_t OnTimer(int32_t, uint32_t count) override {
      total += count;
      return 1;
    }
    uint32_t total = 0;
  } w;
  start_ = GetUiHost().NowMs();
  SetUiTimer(&w, 1, 0);
  TickAt(5);
  // One late tick covers all five intervals, so the counts are summed, not the calls.
  EXPECT_EQ(w.total, 5u);
}

TEST_F(UiTimersTest, ATimerStartedJustBeforeTheClockWrapsFiresOnceOnTime) {
  // The start value is in nanoseconds: 2^32 ms less 100 ms, so the millisecond clock wraps 100 ms
  // into the test.
  plat::os::EnableTestClock(plat::os::TestClockMode::Manual,
                            (uint64_t(1) << 32) * 1'000'000 - 100'000'000);
  struct Counting : widget {
    int32_t OnTimer(int32_t, uint32_t count) override {
      counts.push_back(count);
      return 1;
    }
    std::vector<uint32_t> counts;
  } w;
  start_ = GetUiHost().NowMs();
  ASSERT_EQ(start_, 0xFFFFFFFFu - 99u);
  SetUiTimer(&w, 1, 333);
  // The due time wraps to 233 while the clock still reads 0xFFFFFF9D, so a plain "now >= due"
  // would fire here at once.
  TickAt(1);
  TickAt(332);
  EXPECT_TRUE(w.counts.empty());
  TickAt(333);
  EXPECT_EQ(w.counts, (std::vector<uint32_t>{1}));
}

TEST_F(UiTimersTest, AWidgetDestroyedInItsOwnTimerLosesItsTimersAndTheTickGoesOn) {
  struct SelfDeleting : widget {
    int32_t OnTimer(int32_t, uint32_t) override {
      // Runs inside the tick, with this widget's second timer due at the same moment; that one
      // must not be called on the deleted object.
      delete this;
      return 1;
    }
  };
  struct Counting : widget {
    int32_t OnTimer(int32_t, uint32_t) override {
      ++fired;
      return 1;
    }
    int fired = 0;
  } after;
  start_ = GetUiHost().NowMs();
  auto* doomed = new SelfDeleting;
  SetUiTimer(doomed, 1, 10);
  SetUiTimer(doomed, 2, 10);
  SetUiTimer(&after, 3, 10);
  TickAt(10);
  EXPECT_EQ(after.fired, 1);
  // Timers 1 and 2 went with their widget; timer 3 stays armed after firing.
  EXPECT_EQ(CountLiveUiTimers(), 1);
}

}  // namespace
