// The records screens describe their layouts with in static tables: a rectangle per widget
// and, for buttons, labels and panels, what the widget shows.
#pragma once

#include <cstdint>

#include "lib/owinsys/types/geometry.h"

class widget;
class frame_widget;

// A rectangle relative to the parent; a negative x counts from the parent's right edge, a
// negative y from its bottom edge (resolved once, at creation, and only with a parent).
struct layout_rect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// The state images of a button in record order: normal, not enabled (also used as state 4),
// hovered, lit, lit and hovered; then the label (null: none).
struct button_record {
  int32_t normal = -1;
  int32_t disabled = -1;
  int32_t hovered = -1;
  int32_t lit = -1;
  int32_t litHovered = -1;
  const char* label = nullptr;
};

// As button_record with state image 4 of its own, after state image 5.
struct button_record_ex {
  int32_t normal = -1;
  int32_t disabled = -1;
  int32_t hovered = -1;
  int32_t lit = -1;
  int32_t litHovered = -1;
  int32_t disabledLit = -1;
  const char* label = nullptr;
};

struct label_record {
  const char* text = nullptr;
  uint32_t flags = 0;
  int32_t style = 0;
};

// A standard panel: its parent, eight part widgets (part 4 the frame) and its edges.
struct panel_record {
  widget* parent = nullptr;
  frame_widget* part1 = nullptr;
  widget* part2 = nullptr;
  widget* part3 = nullptr;
  frame_widget* frame = nullptr;  // part 4
  frame_widget* part5 = nullptr;
  widget* part6 = nullptr;
  widget* part7 = nullptr;
  widget* part8 = nullptr;
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

// The rectangle with the negative-offset rule applied against the parent (none: as given).
layout_rect ResolveLayoutRect(const widget* parent, const layout_rect& rect);
