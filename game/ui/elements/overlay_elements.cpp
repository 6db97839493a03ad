// image_overlay and image_cursor.
#include "game/ui/elements/overlay_elements.h"

// Both classes wrap an image_element: the overlay places it and lays it out once when built, the
// cursor lays it out at each Update.
image_overlay::image_overlay(int32_t imageId, int32_t x, int32_t y) : element_(imageId) {
  element_.SetPosition(float(x), float(y));
  element_.Layout(nullptr);
}

image_cursor::image_cursor(int32_t imageId) : element_(imageId) {}

void image_cursor::SetPosition(float x, float y) { element_.SetPosition(x, y); }
void image_cursor::Update(int32_t) { element_.Layout(nullptr); }
void image_cursor::Draw() { element_.Draw(); }
