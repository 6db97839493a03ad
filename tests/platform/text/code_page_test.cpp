/*
 * Checks the conversions between CP1252, CP932, UTF-8 and UTF-16, mostly against bytes written out
 * as escapes. The two families treat bad input differently: conversions to CP1252 put a default
 * character in its place and report that through a flag, while CP932 conversions return false and
 * leave the output as it was. The last tests cover stepping through text whose characters may take
 * two bytes.
 */
#include "platform/text/code_page.h"

#include <gtest/gtest.h>

namespace plat::text {
namespace {

TEST(Cp1252, AllBytesRoundTripThroughUtf8AndUtf16) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string utf8 = Cp1252ToUtf8(all);
  // Starts as true so that the check below proves the conversion writes false, rather than leaving
  // the flag alone.
  bool usedDefault = true;
  EXPECT_EQ(Utf8ToCp1252(utf8, '?', &usedDefault), all);
  EXPECT_FALSE(usedDefault);
  EXPECT_EQ(Utf16ToCp1252(Cp1252ToUtf16(all), '?', &usedDefault), all);
  EXPECT_FALSE(usedDefault);
  EXPECT_EQ(Utf8ToUtf16(utf8), Cp1252ToUtf16(all));
}

// 0x80 is the euro sign, while 0x81, which has no character, maps to U+0081 and back. This
// one-to-one mapping is what lets all 256 bytes survive a round trip.
TEST(Cp1252, TableRowMapsToItsCharactersAndUndefinedBytesToTheirC1Controls) {
  struct Case {
    std::uint8_t byte;
    char32_t character;
  };
  constexpr Case kCases[] = {
      {0x41, U'A'},      {0x80, U'\u20AC'}, {0x81, U'\u0081'}, {0x8A, U'\u0160'}, {0x8D, U'\u008D'},
      {0x8F, U'\u008F'}, {0x90, U'\u0090'}, {0x92, U'\u2019'}, {0x9D, U'\u009D'}, {0x9F, U'\u0178'},
      {0xA0, U'\u00A0'}, {0xE9, U'\u00E9'}, {0xFF, U'\u00FF'},
  };
  for (const Case& c : kCases) {
    // The byte is printed as an int, since a uint8_t would be streamed as a raw character.
    EXPECT_EQ(Cp1252ToUnicode(c.byte), c.character) << int{c.byte};
    EXPECT_EQ(UnicodeToCp1252(c.character), int{c.byte}) << int{c.byte};
  }
  EXPECT_EQ(Cp1252ToUtf8("\x80 caf\xE9"), "\xE2\x82\xAC caf\xC3\xA9");
}

TEST(Cp1252, CharactersItLacksBecomeTheDefault) {
  bool usedDefault = false;
  // The literal is split because a hex escape takes every hex digit that follows, and the b would
  // join \xA5. The three bytes of the character become a single default.
  EXPECT_EQ(Utf8ToCp1252("a\xE6\x97\xA5"
                         "b",
                         '?', &usedDefault),
            "a?b");  // U+65E5
  EXPECT_TRUE(usedDefault);
  EXPECT_EQ(Utf8ToCp1252("\xC2\x80", '#', &usedDefault), "#");       // U+0080 is not in CP1252
  EXPECT_EQ(Utf8ToCp1252("x\xFFy\xC3", '_', &usedDefault), "x_y_");  // invalid UTF-8
  // U+FFFD is well-formed UTF-8 here, but CP1252 has no such character, so it is replaced like any
  // other.
  EXPECT_EQ(Utf8ToCp1252("\xEF\xBF\xBD", '?', &usedDefault), "?");
  // A high surrogate with no partner becomes one default, and the z after it is kept.
  EXPECT_EQ(Utf16ToCp1252(u"\xD800z", '?', &usedDefault), "?z");
  // Empty input still writes the flag: it was true when last checked and must be false afterwards.
  EXPECT_EQ(Utf8ToCp1252("", '?', &usedDefault), "");
  EXPECT_FALSE(usedDefault);
}

TEST(Unicode, Utf8AndUtf16ConvertIncludingSurrogatePairsAndInvalidInput) {
  // The last character needs the surrogate pair D83D DE00 in UTF-16 and four bytes in UTF-8.
  const std::u16string utf16 = u"A\u00E9\u65E5\U0001F600";
  const std::string utf8 = "A\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80";
  EXPECT_EQ(Utf16ToUtf8(utf16), utf8);
  EXPECT_EQ(Utf8ToUtf16(utf8), utf16);
  // Invalid UTF-8 gives one U+FFFD for each byte here, two for this pair and three for the encoded
  // surrogate below.
  EXPECT_EQ(Utf8ToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD");            // overlong
  EXPECT_EQ(Utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");  // encoded surrogate
  EXPECT_EQ(Utf16ToUtf8(u"\xDC00"), "\xEF\xBF\xBD");
}

TEST(Cp932, FrameworkMessageConvertsToUtf8) {
  // "RDTSC命令が使用できない" in CP932.
  const std::string cp932 =
      "RDTSC\x96\xBD\x97\xDF\x82\xAA\x8E\x67\x97\x70\x82\xC5\x82\xAB\x82\xC8\x82\xA2";
  std::string utf8;
  ASSERT_TRUE(Cp932ToUtf8(cp932, &utf8));
  // A u8 literal holds char8_t, which std::string cannot compare with, so its bytes are copied
  // over by iterator.
  const std::u8string_view expected = u8"RDTSC命令が使用できない";
  EXPECT_EQ(utf8, std::string(expected.begin(), expected.end()));
}

TEST(Cp932, VendorExtensionsConvertAndBrokenInputIsRefused) {
  std::string utf8 = "unchanged";
  ASSERT_TRUE(Cp932ToUtf8("\x87\x40\x5C", &utf8));  // circled one, then a plain byte 0x5C
  EXPECT_EQ(utf8, "\xE2\x91\xA0\x5C");
  utf8 = "unchanged";
  EXPECT_FALSE(Cp932ToUtf8("ab\x82", &utf8));  // lead byte cut off
  // 0x82 is a lead byte, but 0x20 is not a valid trail byte.
  EXPECT_FALSE(Cp932ToUtf8("\x82\x20", &utf8));
  EXPECT_EQ(utf8, "unchanged");
  ASSERT_TRUE(Cp932ToUtf8("", &utf8));
  EXPECT_EQ(utf8, "");
}

TEST(Cp932, Utf8GoesBackToTheSameBytes) {
  const std::string cp932 =
      "RDTSC\x96\xBD\x97\xDF\x82\xAA\x8E\x67\x97\x70\x82\xC5\x82\xAB\x82\xC8\x82\xA2"
      "\x87\x40\x5C\xC9\xC6";  // circled one, a plain 0x5C, two half-width katakana
  std::string utf8;
  ASSERT_TRUE(Cp932ToUtf8(cp932, &utf8));
  std::string back = "unchanged";
  ASSERT_TRUE(Utf8ToCp932(utf8, &back));
  EXPECT_EQ(back, cp932);
  back = "unchanged";
  EXPECT_FALSE(Utf8ToCp932("\xC3\xA9", &back));  // é: CP932 has no such character
  EXPECT_FALSE(Utf8ToCp932("\xE3\x81", &back));  // a cut UTF-8 sequence
  EXPECT_EQ(back, "unchanged");
}

TEST(LeadByte, OnlyCp932HasLeadBytes) {
  int cp932Leads = 0;
  for (int b = 0; b < 256; ++b) {
    EXPECT_FALSE(IsDBCSLeadByteEx(CodePage::Cp1252, static_cast<std::uint8_t>(b)));
    EXPECT_FALSE(IsDBCSLeadByteEx(CodePage::Utf8, static_cast<std::uint8_t>(b)));
    cp932Leads += IsDBCSLeadByteEx(CodePage::Cp932, static_cast<std::uint8_t>(b)) ? 1 : 0;
  }
  // The lead bytes are 0x81 to 0x9F and 0xE0 to 0xFC: 31 + 29 = 60.
  EXPECT_EQ(cp932Leads, (0x9F - 0x81 + 1) + (0xFC - 0xE0 + 1));
  EXPECT_TRUE(IsDBCSLeadByteEx(CodePage::Cp932, 0x83));
  EXPECT_FALSE(IsDBCSLeadByteEx(CodePage::Cp932, 0xA0));
}

TEST(LeadByte, TrailByteFiveCIsNotASeparator) {
  // "ソ\" : the second byte of ソ (0x83 0x5C) is the backslash byte.
  const std::string path = "\x83\x5C\\x";
  // The path holds the bytes 83 5C 5C 78. Stepping from 0 by 2 lands on the real backslash at
  // index 2, and the 5C at index 1 is never taken for one. CP1252 steps by 1, and index 4, the
  // end, gives 0.
  EXPECT_EQ(CharLength(CodePage::Cp932, path, 0), 2u);
  EXPECT_EQ(CharLength(CodePage::Cp932, path, 2), 1u);
  EXPECT_EQ(CharLength(CodePage::Cp1252, path, 0), 1u);
  EXPECT_EQ(CharLength(CodePage::Cp932, "\x83", 0), 1u);  // a lead byte at the end stands alone
  EXPECT_EQ(CharLength(CodePage::Cp932, path, 4), 0u);
}

}  // namespace
}  // namespace plat::text
