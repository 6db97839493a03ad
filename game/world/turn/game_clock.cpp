// The game clock's 2-hour step.
#include "game/world/turn/game_clock.h"

#include "game/world/turn/game_state.h"
#include "game/world/tutorial.h"
#include "game/world/world.h"

#include <cstdint>

namespace {

// Holds one listener at a time and does not own it; the interface's protected destructor rules out
// deleting it through this pointer.
IDayChangeListener* g_dayChangeListener = nullptr;

constexpr std::int32_t kClockStepHours = 2;

}  // namespace

IDayChangeListener* SetDayChangeListener(IDayChangeListener* listener) {
  IDayChangeListener* previous = g_dayChangeListener;
  g_dayChangeListener = listener;
  return previous;
}

bool AdvanceGameClock() {
  CWorld* world = GetWorld();
  CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  if (state == nullptr) return false;
  CGameDate& date = state->CurrentDate;
  date.hour = static_cast<std::int8_t>(date.hour + kClockStepHours);
  // From hour 22 the step gives 24 and opens a new day; a smaller result leaves the day and the
  // counters alone.
  if (date.hour < CGameDate::kHoursPerDay) return true;

  bool monthGoesOn = true;
  ++state->ElapsedDays;
  date.day = static_cast<std::int8_t>(date.day + 1);
  date.hour = 0;
  if (date.day > CGameDate::kDaysPerMonth) {
    ++state->ElapsedMonths;
    date.month = static_cast<std::int8_t>(date.month + 1);
    date.day = 1;
    if (date.month > CGameDate::kMonthsPerYear) {
      date.year = static_cast<std::int16_t>(date.year + 1);
      date.month = 1;
    }
    monthGoesOn = false;
  }
  // True on days 1, 11 and 21. The month rollover comes first, so day 31 has already become day 1.
  if (date.day % 10 == 1) ++state->ElapsedTenDays;
  // Told only after date and counters are complete, so the listener sees the new day.
  if (g_dayChangeListener != nullptr) g_dayChangeListener->NotifyQuestDayPassed();
  world->GetTutorial().OnDayChanged();
  return monthGoesOn;
}
