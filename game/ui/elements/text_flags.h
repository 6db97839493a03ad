// The text flags shared by text elements, labels, measuring and text styles: alignment,
// font size, line gap, effects.
#pragma once

#include <cstdint>

namespace text_flag {
inline constexpr uint32_t kAlignLeft = 0x1;
inline constexpr uint32_t kAlignRight = 0x2;
inline constexpr uint32_t kAlignCentre = 0xC;  // the alignment tests 0x8
inline constexpr uint32_t kAlignMask = 0xF;
inline constexpr uint32_t kSize28 = 0x10;
inline constexpr uint32_t kSize22 = 0x20;
inline constexpr uint32_t kTop = 0x40;  // else centred vertically
inline constexpr uint32_t kGap6 = 0x80;
inline constexpr uint32_t kGap0 = 0x100;
inline constexpr uint32_t kGap4 = 0x200;
inline constexpr uint32_t kGap8 = 0x400;
inline constexpr uint32_t kSize13 = 0x800;
inline constexpr uint32_t kShadow = 0x1000;    // one pixel lower in effect colour 1
inline constexpr uint32_t kOutline1 = 0x2000;  // the 8 neighbours in effect colour 1
inline constexpr uint32_t kOutline2 = 0x4000;  // the ring at 2 in effect colour 2, then as 0x2000
inline constexpr uint32_t kOutline2Alt = 0x8000;  // drawn as 0x4000
inline constexpr uint32_t kEffectMask = 0xF000;
inline constexpr uint32_t kGradient = 0x10000;  // bottom vertices in the gradient colour
inline constexpr uint32_t kSize15 = 0x40000;
inline constexpr uint32_t kSize16 = 0x80000;
inline constexpr uint32_t kSizeMask = kSize28 | kSize22 | kSize13 | kSize15 | kSize16;
// What a text style keeps of the flags it replaces the effect bits of.
inline constexpr uint32_t kStyleKeepMask = 0xC0FFF;
}  // namespace text_flag

// Font size and line height (size + gap) of the flags.
struct text_metrics {
  int32_t size = 18;
  int32_t lineHeight = 22;
};
text_metrics TextMetricsOf(uint32_t flags);

// The size flag of a font size for the constructors that take one: the nearest of the sizes
// the flags can give (13, 15, 16, 18, 22, 28; the smaller on a tie).
uint32_t SizeFlagOfFontSize(float size);
