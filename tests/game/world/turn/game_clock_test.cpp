// The game clock's 2-hour step: the date, the three elapsed counters, the day-change
// notices and the end of the real-time month.
#include "game/world/turn/game_clock.h"

#include "fixtures/world/test_world.h"
#include "game/world/turn/game_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks that each call of the clock moves the date by two hours, raises the counters of elapsed
// days, ten-day periods and months at their boundaries, and returns false when a new month begins
// or no game state exists. A listener that installs itself on construction and puts the previous
// one back on destruction records the day-change notices. The tests set the date in a world's game
// state, advance the clock and compare the state and the notices.
class RecordingDayChangeListener final : public IDayChangeListener {
 public:
  RecordingDayChangeListener() : previous_(SetDayChangeListener(this)) {}
  ~RecordingDayChangeListener() { SetDayChangeListener(previous_); }
  // A copy would put the previous listener back when destroyed, while the original still expects
  // to be installed.
  RecordingDayChangeListener(const RecordingDayChangeListener&) = delete;
  RecordingDayChangeListener& operator=(const RecordingDayChangeListener&) = delete;

  void NotifyQuestDayPassed() override { calls.emplace_back("quest"); }

  std::vector<std::string> calls;

 private:
  IDayChangeListener* previous_ = nullptr;
};

TEST(GameClock, OneStepMovesTheDateAndTheCounters) {
  struct ClockCase {
    const char* what;
    int year, month, day, hour;          // before
    int toYear, toMonth, toDay, toHour;  // after
    int days, tenDays, months;           // counter changes
    bool monthGoesOn;
  };
  // The ten-day counter rises on entering days 11, 21 and 1, so day 30 starts no new period.
  // Entering a new month raises all three counters at once.
  const ClockCase cases[] = {
      {"plain step", 1560, 5, 10, 20, 1560, 5, 10, 22, 0, 0, 0, true},
      {"from midnight", 1560, 5, 11, 0, 1560, 5, 11, 2, 0, 0, 0, true},
      {"into day 11", 1560, 5, 10, 22, 1560, 5, 11, 0, 1, 1, 0, true},
      {"into day 12", 1560, 5, 11, 22, 1560, 5, 12, 0, 1, 0, 0, true},
      {"into day 21", 1560, 5, 20, 22, 1560, 5, 21, 0, 1, 1, 0, true},
      {"into day 30", 1560, 5, 29, 22, 1560, 5, 30, 0, 1, 0, 0, true},
      {"into a new month", 1560, 5, 30, 22, 1560, 6, 1, 0, 1, 1, 1, false},
      {"into a new year", 1560, 12, 30, 22, 1561, 1, 1, 0, 1, 1, 1, false},
  };
  for (const ClockCase& c : cases) {
    fixtures::TestWorld world;
    RecordingDayChangeListener listener;
    CGameState& state = world.GameState();
    state.CurrentDate.Set(c.year, c.month, c.day, c.hour);
    // The three counters start from different values, so a step that raised the wrong one would be
    // noticed.
    state.ElapsedDays = 100;
    state.ElapsedTenDays = 10;
    state.ElapsedMonths = 3;

    EXPECT_EQ(AdvanceGameClock(), c.monthGoesOn) << c.what;
    const CGameDate& date = state.GetCurrentDate();
    EXPECT_EQ(date.year, c.toYear) << c.what;
    EXPECT_EQ(date.month, c.toMonth) << c.what;
    EXPECT_EQ(date.day, c.toDay) << c.what;
    EXPECT_EQ(date.hour, c.toHour) << c.what;
    EXPECT_EQ(state.ElapsedDays, 100 + c.days) << c.what;
    EXPECT_EQ(state.ElapsedTenDays, 10 + c.tenDays) << c.what;
    EXPECT_EQ(state.ElapsedMonths, 3 + c.months) << c.what;
    // A step that changes the day sends exactly one notice, also when it ends the month or year; a
    // step within the day sends none.
    const std::vector<std::string> notices =
        c.days != 0 ? std::vector<std::string>{"quest"} : std::vector<std::string>{};
    EXPECT_EQ(listener.calls, notices) << c.what;
  }
}

TEST(GameClock, AMonthTakesThreeHundredAndSixtySteps) {
  fixtures::TestWorld world;
  CGameState& state = world.GameState();
  state.CurrentDate.Set(1582, 6, 1, 0);
  // Starts at 1 because the call that returns false also moves the clock, yet the loop body does
  // not count it.
  std::int32_t steps = 1;
  while (AdvanceGameClock()) ++steps;
  EXPECT_EQ(steps, 30 * 12);
  EXPECT_EQ(state.GetCurrentDate().month, 7);
  EXPECT_EQ(state.ElapsedDays, 30);
  EXPECT_EQ(state.ElapsedTenDays, 3);
  EXPECT_EQ(state.ElapsedMonths, 1);
}

TEST(GameClock, WithoutAGameStateNothingMoves) {
  RecordingDayChangeListener listener;
  {
    fixtures::TestWorld world;
    // The fixture still exists here but its world is gone; the call after the block covers the
    // fixture being gone too.
    world.DestroyWorldNow();
    EXPECT_FALSE(AdvanceGameClock());
  }
  EXPECT_FALSE(AdvanceGameClock());
  EXPECT_TRUE(listener.calls.empty());
}

}  // namespace
