// A solid rectangle of one colour word, untextured, clipped to the rectangle of its last
// layout.
#pragma once

#include "game/ui/elements/draw_element.h"

class fill_element : public draw_element {
 public:
  fill_element(float x, float y, int32_t width, int32_t height, uint32_t colour);
  // From its edges (right and bottom exclusive).
  fill_element(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour);

  void Draw() override;
  // Inside (x, y, x + width, y + height) and the clip of the last layout.
  bool HitTest(int32_t x, int32_t y) const override;
  void Layout(const CRect* clip) override;
  void SetWidth(int32_t width) override { width_ = width; }
  void SetHeight(int32_t height) override { height_ = height; }
  int32_t GetWidth() const override { return width_; }
  int32_t GetHeight() const override { return height_; }
  int32_t GetNaturalWidth() const override { return width_; }
  int32_t GetNaturalHeight() const override { return height_; }

  // Left, top, right, bottom of the last layout.
  const float* DrawnRect() const { return drawn_; }

 private:
  float drawn_[4] = {};
  int32_t width_;
  int32_t height_;
  CRect clip_;
};
