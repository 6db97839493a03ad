// The 140 text styles: four palette colours (main, effect 1, effect 2, gradient) and an
// effect type that selects a text element's effect bits.
#pragma once

#include <cstdint>

class text_element;

inline constexpr int32_t kTextStyleCount = 140;

struct text_style {
  int32_t colours[4];  // in the order text_element::SetColours takes them
  int32_t effectType;
};

// Row `style` of the table; the row of style 0 outside 0..139.
const text_style& GetTextStyle(int32_t style);
// The effect bits an effect type adds (0 for an unknown type).
uint32_t EffectBitsOfType(int32_t effectType);

// Applies a style to an element: unless keepFlags, its effect bits become those of the
// style's type (the other bits kept), then its four colours (the alpha kept). The style's
// effect type; 0 for a null element or a style outside 0..139, which change nothing.
int32_t ApplyTextStyle(text_element* element, int32_t style, bool keepFlags);
