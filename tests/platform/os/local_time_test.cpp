/*
 * Checks conversions between calendar fields, 100-nanosecond file times and local time. Expected
 * values are fixed numbers, except for the current time, which is held between two readings of the
 * system clock. The time zone tests change the TZ variable of the whole process, so their fixture
 * puts the old value back after each one.
 */
#include "platform/os/local_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace plat::os {
namespace {

TEST(LocalTime, SystemTimeAndFileTimeConvertBothWays) {
  struct Case {
    SYSTEMTIME time;
    std::uint64_t ticks;
  };
  // The fields run year, month, weekday, day, then the time, with Sunday as 0. Ticks count from 1
  // January 1601, so the first row is 0.
  const Case kCases[] = {
      {{1601, 1, 1, 1, 0, 0, 0, 0}, 0},
      {{1970, 1, 4, 1, 0, 0, 0, 0}, kFileTimeUnixEpoch},
      {{2000, 2, 2, 29, 12, 34, 56, 789}, 125'963'012'967'890'000ull},
      {{2026, 12, 4, 17, 7, 10, 58, 0}, 134'419'650'580'000'000ull},
  };
  for (const Case& c : kCases) {
    FILETIME ft;
    ASSERT_TRUE(SystemTimeToFileTime(&c.time, &ft));
    EXPECT_EQ(FileTimeToU64(ft), c.ticks) << c.time.wYear;
    SYSTEMTIME back;
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
    EXPECT_EQ(back.wYear, c.time.wYear);
    EXPECT_EQ(back.wMonth, c.time.wMonth);
    EXPECT_EQ(back.wDay, c.time.wDay);
    EXPECT_EQ(back.wDayOfWeek, c.time.wDayOfWeek);
    EXPECT_EQ(back.wHour, c.time.wHour);
    EXPECT_EQ(back.wMinute, c.time.wMinute);
    EXPECT_EQ(back.wSecond, c.time.wSecond);
    EXPECT_EQ(back.wMilliseconds, c.time.wMilliseconds);
  }
}

TEST(LocalTime, InvalidCalendarFieldsAreRefused) {
  // In order: 29 February in a common year, month 13, a year before 1601, hour 24, millisecond
  // 1000, and 31 April.
  const SYSTEMTIME kBad[] = {
      {2001, 2, 0, 29, 0, 0, 0, 0}, {2000, 13, 0, 1, 0, 0, 0, 0},   {1600, 12, 0, 31, 0, 0, 0, 0},
      {2000, 1, 0, 1, 24, 0, 0, 0}, {2000, 1, 0, 1, 0, 0, 0, 1000}, {2000, 4, 0, 31, 0, 0, 0, 0},
  };
  for (const SYSTEMTIME& t : kBad) {
    FILETIME ft;
    EXPECT_FALSE(SystemTimeToFileTime(&t, &ft)) << t.wYear << "-" << t.wMonth << "-" << t.wDay;
  }
  // A file time with its top bit set is out of range for the conversion.
  FILETIME huge = FileTimeFromU64(0x8000000000000000ull);
  SYSTEMTIME out;
  EXPECT_FALSE(FileTimeToSystemTime(&huge, &out));
}

// Runs the body with the process time zone set to tz.
class TimeZoneTest : public ::testing::Test {
 protected:
  // The C library picks up the changed variable for certain only through tzset.
  void Use(const char* tz) {
    setenv("TZ", tz, 1);
    tzset();
  }
  // A variable that was not set is removed again, which is not the same as setting it to an empty
  // text.
  void TearDown() override {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  // Read when the fixture is built, before Use can change it, and copied, since setenv may
  // invalidate the pointer from getenv.
  std::optional<std::string> saved_ =
      std::getenv("TZ") ? std::optional<std::string>(std::getenv("TZ")) : std::nullopt;
};

TEST_F(TimeZoneTest, LocalFileTimeAddsTheZoneOffsetAndComesBack) {
  // In TZ notation the sign is reversed: -9 means nine hours ahead of UTC. 20:00 on the 15th
  // becomes 05:00 on the 16th.
  Use("JST-9");
  SYSTEMTIME utc{2020, 6, 0, 15, 20, 0, 0, 0};
  FILETIME ft;
  FILETIME local;
  FILETIME back;
  ASSERT_TRUE(SystemTimeToFileTime(&utc, &ft));
  ASSERT_TRUE(FileTimeToLocalFileTime(&ft, &local));
  SYSTEMTIME fields;
  FileTimeToSystemTime(&local, &fields);
  EXPECT_EQ(fields.wDay, 16);
  EXPECT_EQ(fields.wHour, 5);
  ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
  EXPECT_EQ(FileTimeToU64(back), FileTimeToU64(ft));
}

TEST_F(TimeZoneTest, DaylightSavingOffsetIsThatOfTheInstant) {
  Use("CET-1CEST,M3.5.0,M10.5.0/3");
  // January must be one hour ahead and July two, whatever the date on which the test runs. One
  // hour is 36,000,000,000 ticks.
  for (const auto& [month, hours] : {std::pair{1, 1}, std::pair{7, 2}}) {
    SYSTEMTIME utc{2021, static_cast<std::uint16_t>(month), 0, 10, 12, 0, 0, 0};
    FILETIME ft;
    FILETIME local;
    SystemTimeToFileTime(&utc, &ft);
    FileTimeToLocalFileTime(&ft, &local);
    EXPECT_EQ(FileTimeToU64(local) - FileTimeToU64(ft),
              static_cast<std::uint64_t>(hours) * 36'000'000'000ull);
  }
}

TEST(LocalTime, NowIsAfterTheProjectStarted) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  EXPECT_GE(now.wYear, 2024);
  // The system time lies between two readings of the real-time clock, however long the
  // machine took between them. (Not std::time: the C library answers it from the coarse
  // clock, which lags up to a tick behind, so near a second's turn it can name the second
  // before the one the system time already shows.)
  const auto reading = [] {
    std::timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
  };
  const std::int64_t before = reading();
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  const std::int64_t after = reading();
  std::int64_t seconds = 0;
  std::int64_t nanoseconds = 0;
  FileTimeToUnix(ft, &seconds, &nanoseconds);
  // Cutting to whole hundreds can put this up to 99 ns below the first reading: 1,250 becomes
  // 1,200. The lower bound is therefore cut the same way, while the upper one needs no allowance.
  const std::int64_t system = seconds * 1'000'000'000 + nanoseconds;
  // A file time counts in 100-nanosecond steps.
  EXPECT_GE(system, before - before % 100);
  EXPECT_LE(system, after);
}

}  // namespace
}  // namespace plat::os
