// The game fonts' glyph widths: the three tables, scaling by size class, the glyph tests.
#include "game/resource/glyph_widths.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Checks glyph widths at the three reference sizes 13, 18 and 28 and at sizes scaled from them.
// The expected widths come from fixed cases and from a plain scaling function that reads the same
// three tables. The last tests pin down which bytes have a width and which count as drawable, two
// questions with different answers.
TEST(GlyphWidthsTest, ALetterScalesFromItsSizeClassRoundingUp) {
  // Size 14 uses the 18 table: 14 * 11 / 18 is 8.56, so 9. Size 20 uses the 28 table: 20 * 17 / 28
  // is 12.14, so 13. Size 56 gives exactly 34.
  struct Case {
    std::int32_t size;
    std::int32_t width;
  };
  // 'A' is 10, 11 and 17 wide at 13, 18 and 28; 14 scales the 18-px width, 20 the 28-px.
  for (const Case c : {Case{13, 10}, Case{18, 11}, Case{28, 17}, Case{14, 9}, Case{20, 13},
                       Case{1, 1}, Case{22, 14}, Case{56, 34}, Case{0, 0}, Case{-5, 0}})
    EXPECT_EQ(GetGlyphWidth('A', c.size), c.width) << c.size;
}

TEST(GlyphWidthsTest, ReferenceSizesGiveTheirTablesWidths) {
  // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    EXPECT_EQ(GetGlyphWidth(byte, 13), GlyphWidthAt13(byte)) << b;
    EXPECT_EQ(GetGlyphWidth(byte, 18), GlyphWidthAt18(byte)) << b;
    EXPECT_EQ(GetGlyphWidth(byte, 28), GlyphWidthAt28(byte)) << b;
  }
}

// The width at a size by the plain formula, in double-precision ceil as the fonts define it.
std::int32_t PlainScaledWidth(std::uint8_t byte, std::int32_t size) {
  // Must come before the unsigned casts below, where a negative size would turn into a huge one.
  if (size <= 0) return 0;
  // Sizes up to 13 use the first table, 14 to 18 the second, and the rest the third, which also
  // scales up past 28.
  const std::int32_t reference = size <= 13 ? 13 : size <= 18 ? 18 : 28;
  const std::int32_t width = reference == 13   ? GlyphWidthAt13(byte)
                             : reference == 18 ? GlyphWidthAt18(byte)
                                               : GlyphWidthAt28(byte);
  const auto product = static_cast<std::uint32_t>(size) * static_cast<std::uint32_t>(width);
  // A 48-wide glyph at size 65536 makes a product of 3145728, below 2^24, so the float holds it
  // exactly before the division.
  const float scaled = static_cast<float>(product) / static_cast<float>(reference);
  return static_cast<std::int32_t>(std::ceil(static_cast<double>(scaled)));
}

TEST(GlyphWidthsTest, EverySizeGivesThePlainFormulasWidth) {
  // The sizes with a ready row, the first sizes past them, and a few far ones.
  std::vector<std::int32_t> sizes;
  for (std::int32_t size = -2; size <= 80; ++size) sizes.push_back(size);
  for (const std::int32_t size : {100, 255, 1000, 65536}) sizes.push_back(size);
  for (const std::int32_t size : sizes) {
    for (int b = 0; b < 256; ++b) {
      const auto byte = static_cast<std::uint8_t>(b);
      // Stops at the first mismatch; going on could report up to 22272 of them, 87 sizes times 256
      // bytes.
      ASSERT_EQ(GetGlyphWidth(byte, size), PlainScaledWidth(byte, size))
          << "byte " << b << " at " << size;
    }
  }
}

TEST(GlyphWidthsTest, TablesCoverAsciiAndTheGamesGlyphsOnly) {
  struct Case {
    std::uint8_t byte;
    std::int32_t at13, at18, at28;
  };
  // Many cases sit on both sides of an edge, such as 170 and 171, 176 and 177, or 215 and 216. A
  // byte without a glyph is 0 wide in all three tables.
  const Case cases[] = {
      {' ', 7, 9, 14},   {'~', 7, 7, 11}, {'|', 2, 2, 4},    {161, 10, 11, 18}, {170, 8, 9, 15},
      {171, 0, 0, 0},    {176, 0, 0, 0},  {177, 24, 24, 24}, {192, 48, 48, 48}, {193, 48, 48, 48},
      {196, 24, 24, 24}, {197, 5, 5, 7},  {215, 7, 7, 10},   {216, 0, 0, 0},    {31, 0, 0, 0},
      {127, 0, 0, 0},    {160, 0, 0, 0},  {0, 0, 0, 0},      {255, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GlyphWidthAt13(c.byte), c.at13) << int(c.byte);
    EXPECT_EQ(GlyphWidthAt18(c.byte), c.at18) << int(c.byte);
    EXPECT_EQ(GlyphWidthAt28(c.byte), c.at28) << int(c.byte);
  }
}

TEST(GlyphWidthsTest, GlyphAndDrawableTests) {
  EXPECT_TRUE(HasGlyph('a'));
  EXPECT_TRUE(HasGlyph(' '));
  EXPECT_TRUE(HasGlyph(192));
  EXPECT_FALSE(HasGlyph(171));
  EXPECT_FALSE(HasGlyph('\n'));
  EXPECT_FALSE(HasGlyph(230));
  // Drawable does not mean having a glyph: the line feed, 10, is accepted here although HasGlyph
  // refuses it.
  for (const std::uint8_t byte :
       {std::uint8_t{10}, std::uint8_t{32}, std::uint8_t{126}, std::uint8_t{161}, std::uint8_t{170},
        std::uint8_t{197}, std::uint8_t{215}})
    EXPECT_TRUE(IsDrawableChar(byte)) << int(byte);
  // The reverse also holds: 177 and 196 are 24 wide in the tables and still not drawable.
  for (const std::uint8_t byte :
       {std::uint8_t{0}, std::uint8_t{13}, std::uint8_t{27}, std::uint8_t{127}, std::uint8_t{171},
        std::uint8_t{177}, std::uint8_t{196}, std::uint8_t{216}})
    EXPECT_FALSE(IsDrawableChar(byte)) << int(byte);
}

}  // namespace
