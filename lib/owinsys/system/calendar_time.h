// Calendar time record (nine ints in the order of the C tm record) used for file times,
// save times and achievement stamps, with its conversions and text form.
#pragma once

#include <cstdint>
#include <string>

#include "platform/os/local_time.h"

struct CalendarTime {
  int32_t second = 0;
  int32_t minute = 0;
  int32_t hour = 0;
  int32_t day = 0;    // 1..31
  int32_t month = 0;  // 1..12 (GetCurrentLocalTime and FromTime64: 0..11)
  int32_t year = 0;   // full year (GetCurrentLocalTime and FromTime64: since 1900)
  int32_t weekday = 0;
  int32_t dayOfYear = 0;
  int32_t daylight = 0;

  void Clear() { *this = CalendarTime{}; }
  // True when year, month, day, hour, minute and second are all 0 (a time the file
  // system did not give).
  bool IsZeroTime() const {
    return year == 0 && month == 0 && day == 0 && hour == 0 && minute == 0 && second == 0;
  }
  void Set(int32_t y, int32_t mo, int32_t d, int32_t h, int32_t mi, int32_t s);
  void FromSystemTime(const plat::os::SYSTEMTIME& t);
  // UTC file time through local time; on failure logs "time:", the failed step and the
  // system's text to the process log and leaves the record cleared.
  void FromFileTime(const plat::os::FILETIME& t);
  // The C library's local time stored unchanged (month 0..11, year since 1900).
  void GetCurrentLocalTime();
  void FromTime64(int64_t time);
  // Through mktime after taking 1900 from the year and, when positive, 1 from the month.
  int64_t ToTime64() const;
  bool ToLocalTm(struct tm& out) const;
  // strftime into 128 characters of the local or UTC breakdown of ToTime64; empty on
  // failure.
  std::string FormatLocal(const char* format) const;
  std::string FormatUtc(const char* format) const;

  bool operator==(const CalendarTime& o) const { return ToTime64() == o.ToTime64(); }
  bool operator!=(const CalendarTime& o) const { return ToTime64() != o.ToTime64(); }
  bool operator<(const CalendarTime& o) const { return ToTime64() < o.ToTime64(); }
  bool operator<=(const CalendarTime& o) const { return ToTime64() <= o.ToTime64(); }
  bool operator>(const CalendarTime& o) const { return ToTime64() > o.ToTime64(); }
  bool operator>=(const CalendarTime& o) const { return ToTime64() >= o.ToTime64(); }
};

// "%d/%02d/%02d %02d:%02d:%02d" of year, month, day, hour, minute, second in a scratch
// buffer.
const char* FormatCalendarTime(const CalendarTime& time);

// The local date and time as the C library gives it (month 0..11, year since 1900).
inline CalendarTime GetLocalDateTime() {
  CalendarTime t;
  t.GetCurrentLocalTime();
  return t;
}
inline void ClearCalendarTime(CalendarTime& time) { time.Clear(); }
inline const char* FormatFileDateTime(const CalendarTime& time) { return FormatCalendarTime(time); }
