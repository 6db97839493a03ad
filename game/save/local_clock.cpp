// Local calendar time from the system clock, or from an installed source.
#include "game/save/local_clock.h"

#include <sys/time.h>

#include <ctime>
#include <utility>

namespace {

// Splits one reading of the system clock into local calendar fields, unless an installed source
// supplies the time instead.
LocalDateTime SystemLocalDateTime() {
  struct timeval now {};
  ::gettimeofday(&now, nullptr);
  const time_t seconds = now.tv_sec;
  struct tm local {};
  localtime_r(&seconds, &local);
  LocalDateTime dt;
  dt.year = local.tm_year + 1900;
  dt.month = local.tm_mon + 1;
  dt.day = local.tm_mday;
  dt.hour = local.tm_hour;
  dt.minute = local.tm_min;
  dt.second = local.tm_sec;
  // Taken from the same reading as the seconds, so the two cannot disagree; microseconds give
  // 0..999 here.
  dt.millisecond = static_cast<int32_t>(now.tv_usec / 1000);
  return dt;
}

LocalClockSource g_source = nullptr;

}  // namespace

LocalDateTime GetLocalDateTimeNow() {
  return g_source != nullptr ? g_source() : SystemLocalDateTime();
}

LocalClockSource SetLocalClockSource(LocalClockSource source) {
  // Returning the old source lets a caller put it back later.
  return std::exchange(g_source, source);
}
