// Calendar time: text form, conversions and comparisons.
#include "lib/owinsys/system/calendar_time.h"

#include <gtest/gtest.h>

namespace {

// Fills calendar times from separate fields, time values and file times, and checks their text,
// order and conversions. FromTime64 leaves the year counted from 1900 and the month from 0, while
// FromFileTime leaves the full year and a month from 1, hence the added 1900 and 1 in the checks.
TEST(CalendarTime, TextForm) {
  CalendarTime t;
  t.Set(2014, 7, 5, 9, 3, 0);
  EXPECT_STREQ(FormatCalendarTime(t), "2014/07/05 09:03:00");
}

TEST(CalendarTime, TimeValueRoundTripAndComparisons) {
  CalendarTime a;
  a.Set(2020, 2, 29, 23, 59, 58);
  CalendarTime b = a;
  b.second = 59;
  EXPECT_TRUE(a < b);
  EXPECT_TRUE(a <= b);
  EXPECT_TRUE(b > a);
  EXPECT_TRUE(a != b);
  EXPECT_EQ(b.ToTime64() - a.ToTime64(), 1);
  CalendarTime c;
  c.FromTime64(a.ToTime64());
  EXPECT_EQ(c.year + 1900, 2020);  // the C library's form
  EXPECT_EQ(c.month + 1, 2);
  EXPECT_EQ(c.day, 29);
  EXPECT_EQ(a.FormatLocal("%Y-%m-%d %H:%M:%S"), "2020-02-29 23:59:58");
}

TEST(CalendarTime, MonthZeroIsNotReducedBeforeConversion) {
  CalendarTime zero;
  zero.Set(2014, 0, 1, 0, 0, 0);
  CalendarTime january;
  january.Set(2014, 1, 1, 0, 0, 0);
  EXPECT_EQ(zero, january);  // month 0 and month 1 both give tm_mon 0
}

TEST(CalendarTime, FileTimeThroughLocalTime) {
  CalendarTime t;
  // 2014-07-05 09:03:00 UTC as a file time.
  plat::os::FILETIME ft = plat::os::FileTimeFromUnix(1404550980, 0);
  t.FromFileTime(ft);
  CalendarTime expected;
  // Both sides convert the same instant, so the expected day and hour need no fixed time zone.
  expected.FromTime64(1404550980);
  EXPECT_EQ(t.year, expected.year + 1900);
  EXPECT_EQ(t.month, expected.month + 1);
  EXPECT_EQ(t.day, expected.day);
  EXPECT_EQ(t.hour, expected.hour);
  EXPECT_EQ(t.minute, 3);
  // 5 July 2014 was a Saturday, so the 0 shows that the weekday is not carried over.
  EXPECT_EQ(t.weekday, 0);
}

}  // namespace
