// The rows of segmented choice buttons the game settings and difficulty panels show: each
// row a single-selection group of image buttons side by side, the first and last with the
// rounded end pictures. The panels keep their buttons by choice number.
#pragma once

#include <cstdint>
#include <functional>

#include "game/ui/controls/layout_records.h"

class group_button;
class image_button;
class widget;

// Where a button stands in its row: its end pictures.
enum class segment_place : std::uint8_t { kFirst, kMiddle, kLast };

// One button of a row: its label, choice number (the user value), help and disabled texts
// (message ids, -1 for none) and its place.
struct segment_button {
  const char* label;
  std::int32_t choice;
  std::int32_t helpMsg;
  std::int32_t reasonMsg;
  segment_place place;
};

inline constexpr std::int32_t kSegmentClickSound = 61;
// The disabled help of every choice a read-only view locks.
inline constexpr std::int32_t kReadOnlyChoiceMsg = 19666;

// The place of button j of n.
segment_place SegmentPlaceOf(std::int32_t j, std::int32_t n);
// Button j of n in the group's rectangle: (j * (w / n), 0), (w / n) x h.
image_button* MakeSegmentButton(group_button* group, const segment_button& look, std::int32_t j,
                                std::int32_t n, std::function<void(image_button*)> clicked);
// The button selected through its group (the hovered member let go first), or the group's
// selection cleared for null.
void SelectSegment(group_button* group, image_button* button);
// Enables or disables the button and marks it for a redraw; null does nothing.
void EnableSegment(image_button* button, bool on);
// Whether the button is the selected one of its group.
bool IsSegmentSelected(const image_button* button);
