// The shared column texts: numbers by width, the scratch ring's life span, and composed texts
// bounded to one buffer and cut on a whole character.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/world/columns/column_text.h"
#include "lib/owinsys/text/mbcs.h"

namespace {

TEST(ColumnTextTest, NumbersTakeTheirWidthOnlyForTwoThreeAndFive) {
  struct number_case {
    std::int32_t value;
    std::int32_t width;
    const char* text;
  };
  constexpr number_case kCases[] = {
      {7, 0, "7"}, {7, 2, " 7"},  {7, 3, "  7"},    {7, 5, "    7"},
      {7, 4, "7"}, {-2, 0, "-2"}, {-2, 2, "-2"},    {123, 2, "123"},
      {7, 1, "7"}, {0, 0, "0"},   {-1, 5, "   -1"}, {2147483647, 0, "2147483647"},
  };
  for (const number_case& c : kCases)
    EXPECT_STREQ(ColumnNumberText(c.value, c.width), c.text) << c.value << " width " << c.width;
}

TEST(ColumnTextTest, TheTwentyFirstComposedTextReusesTheFirstBuffer) {
  const char* first = ColumnNumberText(7, 2);
  EXPECT_STREQ(first, " 7");
  for (int i = 0; i < 19; ++i) EXPECT_NE(ComposeColumnText("%d", i), first);
  const char* twentyFirst = ColumnNumberText(8, 0);
  EXPECT_EQ(twentyFirst, first);
  EXPECT_STREQ(first, "8");
}

TEST(ColumnTextTest, NoValueIsMinusOneForEveryRecord) {
  int record = 0;
  EXPECT_EQ(ColumnNoValue(nullptr), -1);
  EXPECT_EQ(ColumnNoValue(&record), -1);
}

TEST(ColumnTextTest, AComposedTextLongerThanABufferIsCutToItsLimit) {
  const std::string longName(3000, 'a');
  const char* text = ComposeColumnText("%-10s %-16s %-10s", "x", longName.c_str(), "y");
  EXPECT_EQ(std::strlen(text), static_cast<std::size_t>(kColumnTextLimit));
  EXPECT_EQ(std::string(text, 12), "x          a");
  // A short composition is whole.
  EXPECT_STREQ(ComposeColumnText("%-3s|%2d", "ab", 5), "ab | 5");
}

TEST(ColumnTextTest, ACutNeverSplitsADoubleByteCharacter) {
  const std::uint32_t previous = SetRuntimeCodePage(932);
  // 2,046 single bytes, then a double-byte character that would cross the limit.
  const std::string head(2046, 'a');
  const char* text = ComposeColumnText("%s\x81\x9B%s", head.c_str(), "tail");
  EXPECT_EQ(std::strlen(text), 2046u);
  // One byte earlier the character fits whole.
  const char* fits = ComposeColumnText("%s\x81\x9B%s", head.substr(1).c_str(), "tail");
  EXPECT_EQ(std::strlen(fits), 2047u);
  EXPECT_EQ(static_cast<unsigned char>(fits[2046]), 0x9Bu);
  SetRuntimeCodePage(previous);
}

TEST(ColumnTextTest, WholeCharacterLengthCountsOnlyCompleteCharacters) {
  const std::uint32_t previous = SetRuntimeCodePage(932);
  EXPECT_EQ(WholeCharacterLength("ab\x81\x9B", 4), 4);
  EXPECT_EQ(WholeCharacterLength("ab\x81\x9B", 3), 2);
  EXPECT_EQ(WholeCharacterLength("ab\x81", 10), 2);
  EXPECT_EQ(WholeCharacterLength("abc", 10), 3);
  SetRuntimeCodePage(previous);
  // Under the game's code page every byte is a character.
  EXPECT_EQ(WholeCharacterLength("ab\x81\x9B", 3), 3);
}

}  // namespace
