// Calendar time on the C library: file times are UTC ticks since 1601; local time follows the
// process's time zone with the offset in force at the instant converted.
#include "platform/os/local_time.h"

#include <ctime>

namespace plat::os {
namespace {

constexpr std::int64_t kTicksPerSecond = 10'000'000;

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's civil algorithm).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, std::int64_t* y, unsigned* m, unsigned* d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  *d = doy - (153 * mp + 2) / 5 + 1;
  *m = mp < 10 ? mp + 3 : mp - 9;
  *y = static_cast<std::int64_t>(yoe) + era * 400 + (*m <= 2);
}

bool IsLeap(unsigned y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned DaysInMonth(unsigned y, unsigned m) {
  constexpr unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Seconds east of UTC in force at the given UTC instant.
std::int64_t ZoneOffsetAt(std::int64_t unixSeconds) {
  const std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  localtime_r(&t, &local);
  return local.tm_gmtoff;
}

}  // namespace

FILETIME FileTimeFromUnix(std::int64_t seconds, std::int64_t nanoseconds) {
  const std::int64_t ticks = seconds * kTicksPerSecond + nanoseconds / 100;
  return FileTimeFromU64(
      static_cast<std::uint64_t>(ticks + static_cast<std::int64_t>(kFileTimeUnixEpoch)));
}

void FileTimeToUnix(const FILETIME& fileTime, std::int64_t* seconds, std::int64_t* nanoseconds) {
  const std::int64_t ticks = static_cast<std::int64_t>(FileTimeToU64(fileTime)) -
                             static_cast<std::int64_t>(kFileTimeUnixEpoch);
  std::int64_t s = ticks / kTicksPerSecond;
  std::int64_t rest = ticks % kTicksPerSecond;
  if (rest < 0) {
    rest += kTicksPerSecond;
    --s;
  }
  *seconds = s;
  *nanoseconds = rest * 100;
}

void GetSystemTimeAsFileTime(FILETIME* fileTime) {
  std::timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  *fileTime = FileTimeFromUnix(now.tv_sec, now.tv_nsec);
}

void GetSystemTime(SYSTEMTIME* systemTime) {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  FileTimeToSystemTime(&now, systemTime);
}

void GetLocalTime(SYSTEMTIME* localTime) {
  FILETIME now;
  FILETIME local;
  GetSystemTimeAsFileTime(&now);
  FileTimeToLocalFileTime(&now, &local);
  FileTimeToSystemTime(&local, localTime);
}

bool FileTimeToLocalFileTime(const FILETIME* fileTime, FILETIME* localFileTime) {
  if (fileTime == nullptr || localFileTime == nullptr) return false;
  std::int64_t s = 0;
  std::int64_t ns = 0;
  FileTimeToUnix(*fileTime, &s, &ns);
  *localFileTime = FileTimeFromUnix(s + ZoneOffsetAt(s), ns);
  return true;
}

bool LocalFileTimeToFileTime(const FILETIME* localFileTime, FILETIME* fileTime) {
  if (localFileTime == nullptr || fileTime == nullptr) return false;
  std::int64_t s = 0;
  std::int64_t ns = 0;
  FileTimeToUnix(*localFileTime, &s, &ns);
  // The offset is that of the UTC instant the local time names; one refinement settles it
  // except inside a daylight-saving change.
  std::int64_t utc = s - ZoneOffsetAt(s);
  utc = s - ZoneOffsetAt(utc);
  *fileTime = FileTimeFromUnix(utc, ns);
  return true;
}

bool FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime) {
  if (fileTime == nullptr || systemTime == nullptr) return false;
  const std::uint64_t v = FileTimeToU64(*fileTime);
  if (v >= 0x8000000000000000ull) return false;
  std::int64_t s = 0;
  std::int64_t ns = 0;
  FileTimeToUnix(*fileTime, &s, &ns);
  std::int64_t days = s / 86400;
  std::int64_t secs = s % 86400;
  if (secs < 0) {
    secs += 86400;
    --days;
  }
  std::int64_t year = 0;
  unsigned month = 0;
  unsigned day = 0;
  CivilFromDays(days, &year, &month, &day);
  if (year > 30827) return false;
  systemTime->wYear = static_cast<std::uint16_t>(year);
  systemTime->wMonth = static_cast<std::uint16_t>(month);
  systemTime->wDay = static_cast<std::uint16_t>(day);
  systemTime->wDayOfWeek =
      static_cast<std::uint16_t>(((days % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
  systemTime->wHour = static_cast<std::uint16_t>(secs / 3600);
  systemTime->wMinute = static_cast<std::uint16_t>(secs / 60 % 60);
  systemTime->wSecond = static_cast<std::uint16_t>(secs % 60);
  systemTime->wMilliseconds = static_cast<std::uint16_t>(ns / 1'000'000);
  return true;
}

bool SystemTimeToFileTime(const SYSTEMTIME* systemTime, FILETIME* fileTime) {
  if (systemTime == nullptr || fileTime == nullptr) return false;
  const SYSTEMTIME& t = *systemTime;
  if (t.wYear < 1601 || t.wYear > 30827 || t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1 ||
      t.wDay > DaysInMonth(t.wYear, t.wMonth) || t.wHour > 23 || t.wMinute > 59 || t.wSecond > 59 ||
      t.wMilliseconds > 999) {
    return false;
  }
  const std::int64_t days = DaysFromCivil(t.wYear, t.wMonth, t.wDay);
  const std::int64_t s = days * 86400 + t.wHour * 3600 + t.wMinute * 60 + t.wSecond;
  *fileTime = FileTimeFromUnix(s, std::int64_t{t.wMilliseconds} * 1'000'000);
  return true;
}

}  // namespace plat::os
