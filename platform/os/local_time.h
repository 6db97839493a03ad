// Calendar time: the system-time and file-time records, local time, and the conversions
// between them (file times count 100 ns ticks since 1601-01-01 UTC).
#pragma once

#include <cstdint>

#include "platform/os/win_types.h"

namespace plat::os {

struct FILETIME {
  DWORD dwLowDateTime = 0;
  DWORD dwHighDateTime = 0;
};

struct SYSTEMTIME {
  std::uint16_t wYear = 0;
  std::uint16_t wMonth = 0;      // 1..12
  std::uint16_t wDayOfWeek = 0;  // 0 Sunday .. 6
  std::uint16_t wDay = 0;
  std::uint16_t wHour = 0;
  std::uint16_t wMinute = 0;
  std::uint16_t wSecond = 0;
  std::uint16_t wMilliseconds = 0;
};

// File-time ticks between 1601-01-01 and 1970-01-01.
inline constexpr std::uint64_t kFileTimeUnixEpoch = 116'444'736'000'000'000ull;

inline std::uint64_t FileTimeToU64(const FILETIME& t) {
  return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}
inline FILETIME FileTimeFromU64(std::uint64_t v) {
  return FILETIME{static_cast<DWORD>(v), static_cast<DWORD>(v >> 32)};
}
// File time of a POSIX time (seconds and nanoseconds since 1970 UTC).
FILETIME FileTimeFromUnix(std::int64_t seconds, std::int64_t nanoseconds);
// Seconds and nanoseconds since 1970 UTC of a file time.
void FileTimeToUnix(const FILETIME& fileTime, std::int64_t* seconds, std::int64_t* nanoseconds);

// Wall-clock now, as local and as UTC calendar time, and as a UTC file time.
void GetLocalTime(SYSTEMTIME* localTime);
void GetSystemTime(SYSTEMTIME* systemTime);
void GetSystemTimeAsFileTime(FILETIME* fileTime);

// UTC file time to local file time with the zone offset in force at that instant, and back.
bool FileTimeToLocalFileTime(const FILETIME* fileTime, FILETIME* localFileTime);
bool LocalFileTimeToFileTime(const FILETIME* localFileTime, FILETIME* fileTime);
// File time (either zone) to calendar fields and back; false for out-of-range values.
bool FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime);
bool SystemTimeToFileTime(const SYSTEMTIME* systemTime, FILETIME* fileTime);

}  // namespace plat::os
