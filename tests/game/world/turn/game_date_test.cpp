// CGameDate: day and hour counts, shifting, validity, text and the saved form.
#include "game/world/turn/game_date.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "game/save/archive.h"

namespace {

// Checks a calendar date of twelve 30-day months that converts to and from plain day and hour
// counts. Shifting and comparing are tested against those counts, so month and year boundaries
// need no special cases. The date also carries a spare byte, which the tests follow separately
// because it takes no part in comparing, copying or saving. Helpers build a date, compare its four
// calendar fields and turn it into text.
CGameDate Date(int year, int month, int day, int hour) {
  CGameDate date;
  date.Set(year, month, day, hour);
  return date;
}

// Leaves the spare byte out; tests that care about it check it themselves.
void ExpectDate(const CGameDate& date, int year, int month, int day, int hour) {
  EXPECT_EQ(date.year, year);
  EXPECT_EQ(date.month, month);
  EXPECT_EQ(date.day, day);
  EXPECT_EQ(date.hour, hour);
}

std::string Text(const CGameDate& date) {
  char buffer[CGameDate::kTextSize];
  date.FormatInto(buffer, sizeof buffer);
  return buffer;
}

TEST(GameDate, SetTurnsMonthAndDayZeroIntoOne) {
  CGameDate date;
  date.spare = 9;
  date.Set(1560, 0, 0, 6);
  ExpectDate(date, 1560, 1, 1, 6);
  EXPECT_EQ(date.spare, 0);
}

// Each target keeps its own spare byte, 3 and 0, and neither takes the source's 7.
TEST(GameDate, AssignAndCopyLeaveTheSpareByte) {
  CGameDate source = Date(1570, 4, 5, 10);
  source.spare = 7;
  CGameDate a;
  a.spare = 3;
  a.Assign(source);
  ExpectDate(a, 1570, 4, 5, 10);
  EXPECT_EQ(a.spare, 3);
  CGameDate b;
  b.Copy(source);
  ExpectDate(b, 1570, 4, 5, 10);
  EXPECT_EQ(b.spare, 0);
}

// A default date has month and day 1, not 0, which makes its day count 1 + 1 * 30 - 31 = 0. It is
// a usable origin for counting, but year 0 lies outside the valid game years.
TEST(GameDate, ZeroDateIsDayAndHourZeroAndNotValid) {
  const CGameDate zero;
  ExpectDate(zero, 0, 1, 1, 0);
  EXPECT_EQ(zero.ToDays(), 0);
  EXPECT_EQ(zero.ToHours(), 0);
  EXPECT_FALSE(zero.IsValid());
  CGameDate date = Date(1560, 5, 5, 6);
  ExpectDate(date.FromDays(0), 0, 1, 1, 0);
  date = Date(1560, 5, 5, 6);
  ExpectDate(date.FromHours(0), 0, 1, 1, 0);
}

struct DayCase {
  std::int32_t days;
  int year, month, day;
};

TEST(GameDate, DayNumbersGiveTheirDates) {
  // Day 359 is the last day of year 0 and 360 opens year 1. Negative numbers do not count
  // backwards through the calendar: the year is the number divided by 360, cut towards zero, with
  // month and day held at 1. So -359 gives year 0 and -361 gives year -1.
  const DayCase cases[] = {
      {0, 0, 1, 1},     {359, 0, 12, 30}, {360, 1, 1, 1}, {-1, 0, 1, 1},
      {-361, -1, 1, 1}, {-359, 0, 1, 1},  {29, 0, 1, 30}, {30, 0, 2, 1},
  };
  for (const DayCase& c : cases) {
    CGameDate date = Date(1560, 3, 3, 8);
    date.spare = 5;
    date.FromDays(c.days);
    SCOPED_TRACE(c.days);
    ExpectDate(date, c.year, c.month, c.day, 0);
    EXPECT_EQ(date.spare, 5);
  }
}

TEST(GameDate, CountsFollowTheThirtyDayCalendar) {
  const CGameDate date = Date(1560, 3, 15, 8);
  // Subtracting 31 takes away the month and day that start at 1, so that year 0, month 1, day 1 is
  // day 0. Here 15 + 18723 * 30 - 31 = 561674. The hour count subtracts the same 31 days as 744
  // hours, giving 561674 * 24 + 8 = 13480184.
  EXPECT_EQ(date.ToDays(), 15 + (3 + 1560 * 12) * 30 - 31);
  EXPECT_EQ(date.ToHours(), 8 + 15 * 24 + 3 * 720 + 1560 * 8640 - 744);
  EXPECT_EQ(Date(1561, 3, 15, 8).ToDays() - date.ToDays(), 360);
  EXPECT_EQ(Date(1560, 4, 15, 8).ToHours() - date.ToHours(), 720);
}

TEST(GameDate, HourCountRoundTripsEveryGameDate) {
  int checked = 0;
  for (int year = 1400; year <= 1700; ++year) {
    for (int month = 1; month <= 12; ++month) {
      for (int day = 1; day <= 30; ++day) {
        for (int hour = 0; hour <= 22; hour += 2) {
          const CGameDate date = Date(year, month, day, hour);
          CGameDate back;
          back.FromHours(date.ToHours());
          // A plain comparison with an early return reports the first bad date once; an
          // expectation per date could print over a million failures.
          if (back.year != year || back.month != month || back.day != day || back.hour != hour) {
            ADD_FAILURE() << year << "-" << month << "-" << day << " " << hour;
            return;
          }
          // The day count drops the hour, so the date comes back at hour 0 whatever hour it
          // started from.
          CGameDate fromDays;
          fromDays.FromDays(date.ToDays());
          if (fromDays.year != year || fromDays.month != month || fromDays.day != day ||
              fromDays.hour != 0) {
            ADD_FAILURE() << "days " << year << "-" << month << "-" << day;
            return;
          }
          ++checked;
        }
      }
    }
  }
  // Guards the loops themselves: 301 years of 360 days with 12 two-hour steps each make 1300320
  // dates.
  EXPECT_EQ(checked, 301 * 12 * 30 * 12);
}

TEST(GameDate, ShiftingByHoursCrossesMonthAndYearBoundaries) {
  const CGameDate evening = Date(1570, 12, 30, 22);
  CGameDate next;
  // The result goes into the argument, which is also returned by reference; the date it is called
  // on stays as it was.
  CGameDate& result = evening.AddHoursTo(next, 2);
  EXPECT_EQ(&result, &next);
  ExpectDate(next, 1571, 1, 1, 0);
  ExpectDate(evening, 1570, 12, 30, 22);

  CGameDate back = Date(1571, 1, 1, 0);
  back.SubtractHours(24);
  ExpectDate(back, 1570, 12, 30, 0);

  CGameDate later;
  Date(1560, 1, 30, 20).AddHoursTo(later, 4);
  ExpectDate(later, 1560, 2, 1, 0);
  // A negative shift is allowed and borrows across the year: two hours before 1560/1/1 0:00 is
  // 1559/12/30 22:00. The earlier content of the target does not matter.
  Date(1560, 1, 1, 0).AddHoursTo(later, -2);
  ExpectDate(later, 1559, 12, 30, 22);
}

TEST(GameDate, ComparisonsUseTheHourCount) {
  // The two dates are two hours apart, but the earlier one has the larger month, day and hour, so
  // a comparison that gave those fields precedence over the year would fail.
  const CGameDate a = Date(1560, 12, 30, 22);
  const CGameDate b = Date(1561, 1, 1, 0);
  EXPECT_TRUE(a < b);
  EXPECT_TRUE(a <= b);
  EXPECT_FALSE(a > b);
  EXPECT_FALSE(a >= b);
  EXPECT_TRUE(b > a);
  EXPECT_TRUE(a <= a);
  EXPECT_TRUE(a >= a);
  EXPECT_FALSE(a < a);
  EXPECT_TRUE(CGameDate::IsLaterThan(b, a));
  EXPECT_FALSE(CGameDate::IsLaterThan(a, a));
  CGameDate withSpare = a;
  withSpare.spare = 200;
  EXPECT_TRUE(withSpare <= a && withSpare >= a);
}

TEST(GameDate, ValidityCoversTheGameYearsAndTheCalendar) {
  EXPECT_TRUE(Date(1400, 1, 1, 0).IsValid());
  // Hour 23 is valid although the game clock moves in two-hour steps; validity checks the range 0
  // to 23, not the step.
  EXPECT_TRUE(Date(1700, 12, 30, 23).IsValid());
  EXPECT_FALSE(Date(1399, 12, 30, 22).IsValid());
  EXPECT_FALSE(Date(1701, 1, 1, 0).IsValid());
  EXPECT_FALSE(Date(1560, 13, 1, 0).IsValid());
  EXPECT_FALSE(Date(1560, 1, 31, 0).IsValid());
  EXPECT_FALSE(Date(1560, 1, 1, 24).IsValid());
  EXPECT_FALSE(Date(1560, 1, 1, -1).IsValid());
  // Set turns just a zero month into 1, so -1 is stored as given and must be caught by the
  // validity check.
  EXPECT_FALSE(Date(1560, -1, 1, 0).IsValid());
}

TEST(GameDate, TextPutsYearMonthDayAndHourInFixedColumns) {
  EXPECT_EQ(Text(Date(1582, 6, 2, 4)), "1582/ 6/   2,  4");
  EXPECT_STREQ(Date(1582, 6, 2, 4).Format(), "1582/ 6/   2,  4");
  // Both pointers are held at once on purpose: the second call must not overwrite the first text.
  const char* first = Date(1560, 1, 2, 6).Format();
  const char* second = Date(1561, 3, 4, 8).Format();
  EXPECT_NE(first, second);  // each text has a scratch buffer of its own
  EXPECT_STREQ(first, "1560/ 1/   2,  6");
  EXPECT_STREQ(second, "1561/ 3/   4,  8");
  EXPECT_EQ(Text(Date(1560, 12, 30, 22)), "1560/12/  30, 22");
  EXPECT_EQ(Text(CGameDate{}), " 0/ 1/   1,  0");
  // Six bytes take five characters and the terminator, so the text is cut after "1582/" and still
  // ends properly.
  char small[6];
  Date(1582, 6, 2, 4).FormatInto(small, sizeof small);
  EXPECT_EQ(std::string(small), "1582/");
}

TEST(GameDate, SavedFormIsFiveLittleEndianBytes) {
  std::array<std::uint8_t, 8> bytes{};
  CArchive out;
  ASSERT_TRUE(out.OpenFixedBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()),
                                  CArchive::kModeSave, false));
  CGameDate date = Date(1560, 3, 15, 8);
  // The spare byte gets a nonzero value so that it would be seen if it were written; the position
  // of 5 shows that it is not.
  date.spare = 0xAB;
  EXPECT_TRUE(date.Serialize(out));
  EXPECT_EQ(out.GetPosition(), 5);
  // The year takes two bytes, low byte first: 0x18 + 0x06 * 256 = 24 + 1536 = 1560. Month, day and
  // hour follow with one byte each.
  EXPECT_EQ((std::array<std::uint8_t, 5>{bytes[0], bytes[1], bytes[2], bytes[3], bytes[4]}),
            (std::array<std::uint8_t, 5>{0x18, 0x06, 0x03, 0x0F, 0x08}));

  CArchive in;
  ASSERT_TRUE(in.OpenFixedBuffer(bytes.data(), 5, CArchive::kModeLoad, false));
  CGameDate loaded;
  loaded.spare = 0x11;
  EXPECT_TRUE(loaded.Serialize(in));
  ExpectDate(loaded, 1560, 3, 15, 8);
  EXPECT_EQ(loaded.spare, 0x11);
}

TEST(GameDate, TruncatedSavedFormFails) {
  // Three bytes hold the year and the month, so the read of the day is the first to fail. A failed
  // load therefore leaves a mixed date, not the old one.
  std::array<std::uint8_t, 3> bytes{0x18, 0x06, 0x03};
  CArchive in;
  ASSERT_TRUE(in.OpenFixedBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()),
                                 CArchive::kModeLoad, false));
  CGameDate loaded = Date(1570, 5, 5, 6);
  EXPECT_FALSE(loaded.Serialize(in));
  // The fields that the bytes cover are read; the archive leaves the rest as they were.
  ExpectDate(loaded, 1560, 3, 5, 6);
}

}  // namespace
