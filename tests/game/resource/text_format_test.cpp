// Number and text formatting into scratch buffers.
#include "game/resource/text_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/resource/text_tables.h"

namespace {

// Compares formatted numbers, ranges, month names and messages with literal texts. Number results
// sit in a ring of twenty buffers, so a pointer holds its text until the ring comes round; the
// thirteen results gathered here are compared before that happens.
TEST(TextFormatTest, NumbersDaysMonthsAndPercent) {
  struct Case {
    const char* got;
    const char* expected;
  };
  const Case cases[] = {
      {NumToText(-7), "-7"},
      {NumToText(0), "0"},
      {IntToText(2147483647), "2147483647"},
      {DaysText(-1), "Days"},
      {DaysText(0), "0 days"},
      {DaysText(120), "120 days"},
      {DaysNumText(-1), "days"},
      {DaysNumText(15), "15"},
      {MonthsText(3), "3 months"},
      {GetMonthsText(-2), "-2 months"},
      {FormatPercent(5), " 5%"},
      {FormatPercent(100), "100%"},
      {FormatPercent(-1), " -%"},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.got, c.expected);
}

TEST(TextFormatTest, RangeTextWidths) {
  // The width pads both numbers with spaces on the left. Widths 1 to 9 are shown to apply, while 0
  // and 10 give no padding; a null separator adds nothing, so width 3 gives "  5" followed by "
  // 12".
  EXPECT_STREQ(RangeText(5, "/", 12, 2), " 5/12");
  EXPECT_STREQ(RangeText(5, "/", 12, 1), "5/12");
  EXPECT_STREQ(RangeText(5, " - ", 12, 9), "        5 -        12");
  EXPECT_STREQ(RangeText(5, "/", 12, 0), "5/12");
  EXPECT_STREQ(RangeText(5, "/", 12, 10), "5/12");
  EXPECT_STREQ(RangeText(5, nullptr, 12, 3), "  5 12");
  EXPECT_STREQ(FormatFraction(3, 40, 3), "  3/ 40");
}

TEST(TextFormatTest, MonthAbbreviations) {
  EXPECT_STREQ(GetMonthAbbrev(1), "JAN");
  EXPECT_STREQ(GetMonthAbbrev(12), "DEC");
  for (std::int32_t month : {0, 13, -1, INT32_MIN})
    EXPECT_STREQ(GetMonthAbbrev(month), "") << month;
}

TEST(TextFormatTest, TwentyFirstCallReusesTheFirstBuffer) {
  const char* first = NumToText(1);
  // Compares addresses, not texts: calls 2 to 20 must each get a buffer other than the first.
  for (int i = 2; i <= 20; ++i) EXPECT_NE(NumToText(i), first);
  EXPECT_EQ(NumToText(21), first);
  EXPECT_STREQ(first, "21");
}

TEST(TextFormatTest, FormatMessageCutsAt2047Bytes) {
  const std::string text(3000, 'y');
  const char* scratch = format_message(nullptr, "%s", text.c_str());
  EXPECT_EQ(std::strlen(scratch), 2047u);
  char buffer[2048];
  // A caller's buffer is filled and returned; null selects a scratch buffer, where 2047 bytes and
  // the NUL make 2048.
  EXPECT_EQ(format_message(buffer, "%d-%s", 4, "x"), buffer);
  EXPECT_STREQ(buffer, "4-x");
}

}  // namespace
