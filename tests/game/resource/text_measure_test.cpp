// Word and block widths in the game fonts.
#include "game/resource/text_measure.h"

#include <algorithm>
#include <random>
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

// Plain byte-at-a-time forms of the measuring rules, to hold the measuring functions to.
bool PlainIsMeasured(unsigned char c) { return c >= 32 && c <= 222; }

std::int32_t PlainMeasureWord(const std::string& text, std::int32_t& count, bool wholeLine,
                              std::int32_t size) {
  const auto stops = [wholeLine](unsigned char c) {
    return c == '\0' || c == '\n' || (!wholeLine && c == ' ');
  };
  const auto at = [&text](std::size_t i) -> unsigned char {
    return i < text.size() ? static_cast<unsigned char>(text[i]) : '\0';
  };
  if (stops(at(0))) {
    count = 1;
    return at(0) == ' ' ? GetGlyphWidth(' ', size) : 0;
  }
  std::int32_t width = 0;
  count = 0;
  for (std::size_t i = 0; !stops(at(i)); ++i) {
    ++count;
    if (PlainIsMeasured(at(i)))
      width += GetGlyphWidth(at(i), size);
    else if (at(i) == 27 && at(i + 1) == 'C')
      ++i;
  }
  return width;
}

std::int32_t PlainMeasureTextBlock(const std::string& text, std::int32_t size) {
  std::int32_t widest = 0;
  std::int32_t line = 0;
  for (std::size_t i = 0; i < text.size() && text[i] != '\0'; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (PlainIsMeasured(c)) {
      line += GetGlyphWidth(c, size);
    } else if (c == '\n') {
      widest = std::max(widest, line);
      line = 0;
    } else if (c == 27 && i + 1 < text.size() && text[i + 1] == 'C') {
      ++i;
    }
  }
  return std::max(widest, line);
}

// Random texts over every byte value, weighted towards the bytes the rules treat apart.
std::string RandomMeasureText(std::mt19937& random) {
  const std::string special = {' ', '\n', '\x1B', 'C', '\x1B', 'C', ' ', '\0'};
  std::uniform_int_distribution<int> length(0, 60);
  std::uniform_int_distribution<int> kind(0, 3);
  std::uniform_int_distribution<int> anyByte(1, 255);
  std::uniform_int_distribution<std::size_t> pick(0, special.size() - 1);
  std::string text;
  for (int n = length(random); n > 0; --n)
    text += kind(random) == 0 ? special[pick(random)] : static_cast<char>(anyByte(random));
  return text;
}

TEST(MeasureRandomTextTest, MeasuringAgreesWithThePlainRules) {
  std::mt19937 random(83);
  // Sizes of every class, below 1 and past the sizes with a ready width row.
  const std::int32_t sizes[] = {0, 1, 9, 13, 14, 16, 18, 20, 22, 28, 40, 64, 65, 90, 300};
  for (int round = 0; round < 3000; ++round) {
    const std::string text = RandomMeasureText(random);
    for (const std::int32_t size : sizes) {
      ASSERT_EQ(MeasureTextBlock(text.c_str(), size), PlainMeasureTextBlock(text, size))
          << "at " << size << ": " << ::testing::PrintToString(text);
      for (const bool wholeLine : {false, true}) {
        std::int32_t expectedCount = 0;
        std::int32_t count = -1;
        ASSERT_EQ(MeasureWord(text.c_str(), &count, wholeLine, size),
                  PlainMeasureWord(text, expectedCount, wholeLine, size))
            << "at " << size << " whole line " << wholeLine << ": "
            << ::testing::PrintToString(text);
        ASSERT_EQ(count, expectedCount) << ::testing::PrintToString(text);
      }
    }
  }
}

}  // namespace
