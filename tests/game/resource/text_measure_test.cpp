// Word and block widths in the game fonts.
#include "game/resource/text_measure.h"

#include <string>

#include <gtest/gtest.h>

#include "game/resource/glyph_widths.h"

namespace {

// The sum of the glyph widths of a text's bytes at a size.
std::int32_t GlyphSum(const std::string& text, std::int32_t size) {
  std::int32_t sum = 0;
  for (const char c : text) sum += GetGlyphWidth(static_cast<std::uint8_t>(c), size);
  return sum;
}

TEST(MeasureWordTest, MeasuresTheFirstWordOrLine) {
  struct Case {
    const char* text;
    bool wholeLine;
    const char* measured;  // the bytes whose widths make the result
    std::int32_t count;
  };
  const Case cases[] = {
      {"abc def", false, "abc", 3},
      {"abc def", true, "abc def", 7},
      {"abc\ndef", true, "abc", 3},
      {"abc\ndef", false, "abc", 3},
      {" x", false, " ", 1},  // a leading space is one space
      {" x", true, " x", 2},  // with the flag the whole line
      {"", false, "", 1},
      {"", true, "", 1},
      {"\nabc", true, "", 1},
      {"a\x01"
       "b",
       false, "ab", 3},  // a control byte counts and measures nothing
      {"\xA1\xC0 z", false, "\xA1\xC0", 2},
  };
  for (const std::int32_t size : {13, 18, 28, 20}) {
    for (const Case& c : cases) {
      std::int32_t count = -1;
      EXPECT_EQ(MeasureWord(c.text, &count, c.wholeLine, size), GlyphSum(c.measured, size))
          << c.text << " at " << size;
      EXPECT_EQ(count, c.count) << c.text;
    }
  }
  EXPECT_EQ(MeasureWord(" x", nullptr, false, 18), 9);
  EXPECT_EQ(MeasureWord(nullptr, nullptr, true, 18), 0);
}

TEST(MeasureWordTest, TheEscapeAndItsLetterAddNothing) {
  std::int32_t count = 0;
  // "a", ESC C, "C": the escape counts once, its letter is skipped, the next C measures.
  EXPECT_EQ(MeasureWord("a\x1B"
                        "CC",
                        &count, false, 18),
            GlyphSum("aC", 18));
  EXPECT_EQ(count, 3);
  EXPECT_EQ(MeasureWord("\x1B"
                        "Cab",
                        &count, true, 13),
            GlyphSum("ab", 13));
  EXPECT_EQ(count, 3);
  // An escape without C is one byte of no width; the byte after it measures.
  EXPECT_EQ(MeasureWord("\x1B"
                        "D",
                        &count, true, 13),
            GlyphSum("D", 13));
  EXPECT_EQ(count, 2);
}

TEST(MeasureWordTest, FixedSizeFormsMeasureAtTheirSize) {
  const char* text = "Kyoto castle";
  std::int32_t count = 0;
  EXPECT_EQ(MeasureWordAt13(text, &count, false), GlyphSum("Kyoto", 13));
  EXPECT_EQ(MeasureWordAt18(text, &count, true), GlyphSum(text, 18));
  EXPECT_EQ(MeasureWordAt20(text, &count, false), GlyphSum("Kyoto", 20));
  EXPECT_EQ(MeasureWordAt22(text, &count, false), GlyphSum("Kyoto", 22));
  EXPECT_EQ(MeasureTextWidth(text, nullptr, true, 13), GlyphSum(text, 13));
}

TEST(MeasureTextBlockTest, TheWidestLineWins) {
  EXPECT_EQ(MeasureTextBlock("ab\ncdef", 18), GlyphSum("cdef", 18));
  EXPECT_EQ(MeasureTextBlock("abcdef\ncd", 13), GlyphSum("abcdef", 13));
  EXPECT_EQ(MeasureTextBlock("ab\n\n", 28), GlyphSum("ab", 28));
  EXPECT_EQ(MeasureTextBlock("a\x1B"
                             "Cb",
                             18),
            GlyphSum("ab", 18));
  EXPECT_EQ(MeasureTextBlock("a\x1B"
                             "Db",
                             18),
            GlyphSum("aDb", 18));
  EXPECT_EQ(MeasureTextBlock("", 18), 0);
  EXPECT_EQ(MeasureTextBlock(nullptr, 18), 0);
  EXPECT_EQ(MeasureTextBlockAt18("x y\nzz"), GlyphSum("x y", 18));
}

}  // namespace
