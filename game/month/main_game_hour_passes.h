// The hour passes of the real-time month: one table of (days, hour, pass) rows. At every
// game step, after the step's fixed work, the passes whose days hold the date's day and
// whose hour is the date's hour run in table order, before the clock moves on. A new pass
// is one more row here; the step loop does not change.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

#include "game/world/turn/game_date.h"

class IMainGameCallees;

// Days of the month as bits 1..30.
using MonthDays = std::uint32_t;

inline constexpr MonthDays kEveryDay = 0x7FFFFFFEu;

constexpr MonthDays OnDays(std::initializer_list<std::int32_t> days) {
  MonthDays set = 0;
  for (std::int32_t day : days) set |= MonthDays{1} << day;
  return set;
}

constexpr MonthDays DayRange(std::int32_t first, std::int32_t last) {
  MonthDays set = 0;
  for (std::int32_t day = first; day <= last; ++day) set |= MonthDays{1} << day;
  return set;
}

struct HourPassRow {
  MonthDays days;
  std::int32_t hour;
  const char* name;
  void (*run)(IMainGameCallees& callees, const CGameDate& now);

  constexpr bool Matches(const CGameDate& date) const {
    return date.hour == hour && date.day >= 1 && date.day <= 30 && (days >> date.day & 1u) != 0;
  }
};

// The rows in the order they run within an hour.
std::span<const HourPassRow> GetHourPassRows();
