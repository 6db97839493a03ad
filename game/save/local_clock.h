// Local calendar time for the save data's time stamps (achievement unlocks, backup names),
// with a replaceable source so that tests step a manual clock.
#pragma once

#include <cstdint>

struct LocalDateTime {
  int32_t year = 0;   // full year
  int32_t month = 0;  // 1..12
  int32_t day = 0;    // 1..31
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;
  int32_t millisecond = 0;
};

using LocalClockSource = LocalDateTime (*)();

LocalDateTime GetLocalDateTimeNow();
// Replaces the source; null restores the system clock. Returns the previous one.
LocalClockSource SetLocalClockSource(LocalClockSource source);
