// The text style table and ApplyTextStyle.
#include "game/ui/elements/text_style.h"

#include <gtest/gtest.h>

#include "game/ui/elements/text_element.h"
#include "lib/owinsys/app/palette.h"

namespace {

// Ids run in steps of 4 from 46, so style 21 starts at 46 + 21 * 4 = 130, but the later blocks
// have gaps: 74 starts at 342 and 75 at 350, not 346. The cases sit on both sides of such jumps,
// where a plain 46 + 4 * style would fail.
TEST(TextStyle, RowsTakeFourConsecutivePaletteIdsFromTheirBlock) {
  struct Case {
    int32_t style, firstId;
  };
  for (const Case c :
       {Case{0, 46}, Case{21, 130}, Case{74, 342}, Case{75, 350}, Case{95, 430}, Case{96, 438},
        Case{100, 458}, Case{104, 478}, Case{108, 498}, Case{112, 518}, Case{139, 626}}) {
    const text_style& row = GetTextStyle(c.style);
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(row.colours[i], c.firstId + i) << c.style;
  }
}

TEST(TextStyle, EffectTypesOfTheTable) {
  struct Case {
    int32_t style, type;
  };
  for (const Case c :
       {Case{0, 0}, Case{139, 0}, Case{3, 2}, Case{136, 2}, Case{30, 5}, Case{52, 5}, Case{23, 6},
        Case{130, 6}, Case{21, 7}, Case{4, 1}, Case{131, 1}, Case{138, 1}}) {
    EXPECT_EQ(GetTextStyle(c.style).effectType, c.type) << c.style;
  }
  // The count covers the whole table, so a changed row that the samples above miss can still show
  // up here.
  int32_t typeOne = 0;
  for (int32_t s = 0; s < kTextStyleCount; ++s) typeOne += GetTextStyle(s).effectType == 1;
  EXPECT_EQ(typeOne, 67);
}

TEST(TextStyle, EffectTypesAddTheirBits) {
  // Types 2, 3 and 7 share 0x4000, so a type cannot be read back from its bits. Types 5 and 6
  // combine 0x10000 with 0x2000 and 0x4000.
  const uint32_t expected[] = {0,       0x2000,  0x4000, 0x4000, 0x10000,
                               0x12000, 0x14000, 0x4000, 0x1000};
  for (int32_t type = 0; type < 9; ++type) EXPECT_EQ(EffectBitsOfType(type), expected[type]);
  EXPECT_EQ(EffectBitsOfType(9), 0u);
  EXPECT_EQ(EffectBitsOfType(-1), 0u);
}

TEST(TextStyle, ApplyingAStyleReplacesTheEffectBitsAndTheColours) {
  // Style 21 has type 7: 0x1000 and 0x10000 give way to 0x4000, while 0x20 and 0x2 are no effect
  // bits and stay.
  text_element element("A", 0, 0, 10, 10, 0x1000 | 0x10000 | 0x20 | 0x2, 35);
  EXPECT_EQ(ApplyTextStyle(&element, 21, false), 7);
  EXPECT_EQ(element.GetTextFlags(), 0x4000u | 0x20 | 0x2);
  EXPECT_EQ(element.GetColourId(), 130);
  EXPECT_EQ(element.GetColour(), SetAlpha(GetPaletteColor(130), 0x80));
  EXPECT_EQ(element.EffectColour1(), SetAlpha(GetPaletteColor(131), 0x80));
  EXPECT_EQ(element.EffectColour2(), SetAlpha(GetPaletteColor(132), 0x80));
  EXPECT_EQ(element.GradientColour(), SetAlpha(GetPaletteColor(133), 0x80));
}

TEST(TextStyle, KeepFlagsOnlyReplacesTheColours) {
  text_element element("A", 0, 0, 10, 10, 0x2000, 35);
  // The style's type, 2, is still returned although its 0x4000 is not set.
  EXPECT_EQ(ApplyTextStyle(&element, 3, true), 2);
  EXPECT_EQ(element.GetTextFlags(), 0x2000u);
  EXPECT_EQ(element.GetColourId(), 58);
}

TEST(TextStyle, StylesOutsideTheTableAndNoElementChangeNothing) {
  text_element element("A", 0, 0, 10, 10, 0x2000, 35);
  // The result 0 is also the type of styles 0 and 139, so the flags and colour are checked too.
  for (int32_t style : {140, -1}) {
    EXPECT_EQ(ApplyTextStyle(&element, style, false), 0);
    EXPECT_EQ(element.GetTextFlags(), 0x2000u);
    EXPECT_EQ(element.GetColourId(), 35);
  }
  EXPECT_EQ(ApplyTextStyle(nullptr, 3, false), 0);
}

}  // namespace
