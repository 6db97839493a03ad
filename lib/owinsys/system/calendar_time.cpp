// Calendar time conversions.
#include "lib/owinsys/system/calendar_time.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include "lib/owinsys/system/process_log.h"
#include "lib/owinsys/text/text_buffer_ring.h"

void CalendarTime::Set(int32_t y, int32_t mo, int32_t d, int32_t h, int32_t mi, int32_t s) {
  // Zeroes weekday, dayOfYear and daylight too, which the six arguments do not cover.
  Clear();
  year = y;
  month = mo;
  day = d;
  hour = h;
  minute = mi;
  second = s;
}

void CalendarTime::FromSystemTime(const plat::os::SYSTEMTIME& t) {
  // SYSTEMTIME already counts months from 1 and gives the full year, so nothing is adjusted.
  Set(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
}

void CalendarTime::FromFileTime(const plat::os::FILETIME& t) {
  Clear();
  plat::os::FILETIME local;
  plat::os::SYSTEMTIME st;
  const char* failed = nullptr;
  // The second conversion runs only after the first succeeds, so failed names the one step that
  // went wrong.
  if (!plat::os::FileTimeToLocalFileTime(&t, &local))
    failed = "FileTimeToLocalFileTime !";
  else if (!plat::os::FileTimeToSystemTime(&local, &st))
    failed = "FileTimeToSystemTime !";
  if (failed != nullptr) {
    CProcessLog& log = CProcessLog::Instance();
    log.Write("time:");
    log.Write(failed);
    log.Write(std::strerror(errno));
    return;
  }
  FromSystemTime(st);
}

namespace {

// Copies the raw tm values: 5 March 2024 is stored as month 2, year 124.
void FromTm(CalendarTime& c, const struct tm& t) {
  c.second = t.tm_sec;
  c.minute = t.tm_min;
  c.hour = t.tm_hour;
  c.day = t.tm_mday;
  c.month = t.tm_mon;
  c.year = t.tm_year;
  c.weekday = t.tm_wday;
  c.dayOfYear = t.tm_yday;
  c.daylight = t.tm_isdst;
}

}  // namespace

void CalendarTime::GetCurrentLocalTime() { FromTime64(int64_t(std::time(nullptr))); }

void CalendarTime::FromTime64(int64_t time) {
  time_t t = time_t(time);
  struct tm local {};
  if (localtime_r(&t, &local) == nullptr) {
    Clear();
    return;
  }
  FromTm(*this, local);
}

namespace {

struct tm FillTm(const CalendarTime& c) {
  struct tm t {};
  t.tm_sec = c.second;
  t.tm_min = c.minute;
  t.tm_hour = c.hour;
  t.tm_mday = c.day;
  // March (3) becomes 2, while 0 stays 0, so a cleared month reads as January instead of -1.
  t.tm_mon = c.month > 0 ? c.month - 1 : c.month;
  t.tm_year = c.year - 1900;
  // A negative value makes mktime work out daylight saving itself; the record's own daylight field
  // is not consulted.
  t.tm_isdst = -1;
  return t;
}

}  // namespace

bool CalendarTime::ToLocalTm(struct tm& out) const {
  out = FillTm(*this);
  // mktime also normalises out and fills in its weekday and day of the year; out is written even
  // when the result is false.
  return std::mktime(&out) != time_t(-1);
}

int64_t CalendarTime::ToTime64() const {
  struct tm t = FillTm(*this);
  return int64_t(std::mktime(&t));
}

namespace {

std::string Format(const char* format, const struct tm* t) {
  char text[128] = {};
  // strftime returns 0 when the text and its terminator do not fit in 128 bytes. The null test
  // also catches a failed localtime_r or gmtime_r in the callers.
  if (format == nullptr || t == nullptr || std::strftime(text, sizeof text, format, t) == 0)
    return {};
  return text;
}

}  // namespace

std::string CalendarTime::FormatLocal(const char* format) const {
  time_t t = time_t(ToTime64());
  struct tm local {};
  return Format(format, localtime_r(&t, &local));
}

std::string CalendarTime::FormatUtc(const char* format) const {
  time_t t = time_t(ToTime64());
  struct tm utc {};
  return Format(format, gmtime_r(&t, &utc));
}

const char* FormatCalendarTime(const CalendarTime& time) {
  return ScratchPrintf("%d/%02d/%02d %02d:%02d:%02d", time.year, time.month, time.day, time.hour,
                       time.minute, time.second);
}
