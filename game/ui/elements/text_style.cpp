// The text style table.
#include "game/ui/elements/text_style.h"

#include <array>

#include "game/ui/elements/text_element.h"
#include "game/ui/elements/text_flags.h"

namespace {

// First palette id of each block of styles (four ids per style).
struct TextStyleBlock {
  // A block runs up to the next block's firstStyle, the last one up to kTextStyleCount, so the
  // blocks must stay in ascending order.
  int32_t firstStyle;
  int32_t firstId;
};
constexpr TextStyleBlock kTextStyleBlocks[] = {{0, 46},    {75, 350},  {96, 438}, {100, 458},
                                               {104, 478}, {108, 498}, {112, 518}};

struct EffectRows {
  int32_t type;
  std::array<int16_t, 40> rows;  // -1 ends the list
};
// The styles of each effect type but type 1, which every other style has.
constexpr EffectRows kEffectRows[] = {
    {0, {0,  1,  2,  6,  10, 14, 18, 19, 36,  37,  38,  39,  40,  41,
         42, 44, 45, 49, 50, 51, 53, 54, 114, 118, 119, 133, 139, -1}},
    {2, {3,  5,  7,  9,  11, 13, 15, 17, 20, 22,  25,  26,  27,  28,  32,  46,  57, 62,
         65, 70, 74, 77, 81, 85, 88, 94, 98, 102, 106, 110, 122, 124, 134, 136, -1}},
    {5, {30, 31, 52, -1}},
    {6, {23, 24, 87, 89, 127, 128, 129, 130, -1}},
    {7, {21, -1}},
};

// Two passes whose order matters: the first writes whole rows with type 1, the second replaces
// only the type of the listed styles. The table is a compile-time constant, so a row number
// outside it stops the build.
constexpr std::array<text_style, kTextStyleCount> BuildTextStyles() {
  std::array<text_style, kTextStyleCount> table{};
  for (size_t b = 0; b < std::size(kTextStyleBlocks); ++b) {
    const int32_t end =
        b + 1 < std::size(kTextStyleBlocks) ? kTextStyleBlocks[b + 1].firstStyle : kTextStyleCount;
    for (int32_t s = kTextStyleBlocks[b].firstStyle; s < end; ++s) {
      // Style 76 lies in the block that starts at style 75 with id 350, so it gets 350 + 4 * 1 =
      // 354 and the ids up to 357.
      const int32_t id = kTextStyleBlocks[b].firstId + 4 * (s - kTextStyleBlocks[b].firstStyle);
      table[size_t(s)] = text_style{{id, id + 1, id + 2, id + 3}, 1};
    }
  }
  for (const EffectRows& e : kEffectRows)
    for (int16_t row : e.rows) {
      // The unused tail of the array is filled with zeros; without the -1 the loop would read them
      // as style 0 and change its type.
      if (row < 0) break;
      table[size_t(row)].effectType = e.type;
    }
  return table;
}
constexpr std::array<text_style, kTextStyleCount> kTextStyles = BuildTextStyles();

// The effect type is the index, so the order of entries is the mapping. Types 2, 3 and 7 give the
// same bits, so a type can't be told from the flags.
constexpr uint32_t kEffectBitsByType[] = {0,
                                          text_flag::kOutline1,
                                          text_flag::kOutline2,
                                          text_flag::kOutline2,
                                          text_flag::kGradient,
                                          text_flag::kGradient | text_flag::kOutline1,
                                          text_flag::kGradient | text_flag::kOutline2,
                                          text_flag::kOutline2,
                                          text_flag::kShadow};

}  // namespace

const text_style& GetTextStyle(int32_t style) {
  return kTextStyles[style >= 0 && style < kTextStyleCount ? size_t(style) : 0];
}

uint32_t EffectBitsOfType(int32_t effectType) {
  if (effectType < 0 || size_t(effectType) >= std::size(kEffectBitsByType)) return 0;
  return kEffectBitsByType[effectType];
}

int32_t ApplyTextStyle(text_element* element, int32_t style, bool keepFlags) {
  if (element == nullptr || style < 0 || style >= kTextStyleCount) return 0;
  const text_style& row = kTextStyles[size_t(style)];
  uint32_t flags = element->GetTextFlags();
  // The mask drops the shadow, outline and gradient bits: flags 0x12041 with a style of type 2
  // become 0x41, then 0x4041. With keepFlags the old effects stay but still take the new colours.
  if (!keepFlags) flags = (flags & text_flag::kStyleKeepMask) | EffectBitsOfType(row.effectType);
  element->SetTextFlags(flags);
  element->SetColours(row.colours[0], row.colours[1], row.colours[2], row.colours[3]);
  return row.effectType;
}
