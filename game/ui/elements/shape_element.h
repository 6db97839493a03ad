// Points, lines and triangles of coloured vertices, untextured: most often a filled
// rectangle (four points drawn as a triangle strip).
#pragma once

#include <vector>

#include "game/ui/elements/draw_element.h"

enum class shape_kind : int32_t {
  points = 0,
  lines = 1,           // separate lines: points 1-2, 3-4, ...
  line_strip = 2,      // connected lines
  triangles = 3,       // separate triangles
  triangle_strip = 4,  // four rectangle points make a filled rectangle
  triangle_fan = 5,
};

struct shape_point {
  int32_t x = 0;
  int32_t y = 0;
  uint32_t colour = 0;
};

class shape_element : public draw_element {
 public:
  // The rectangle (x, y)-(x + width, y + height) relative to the position, as the four points
  // top-left, top-right, bottom-left, bottom-right.
  shape_element(CPoint position, shape_kind kind, int32_t x, int32_t y, int32_t width,
                int32_t height, uint32_t colour);
  // The same from two opposite corners.
  shape_element(CPoint position, shape_kind kind, CPoint corner, CPoint opposite, uint32_t colour);
  // A copy of a point list.
  shape_element(CPoint position, shape_kind kind, const std::vector<shape_point>& points);
  shape_element(shape_kind kind, const std::vector<shape_point>& points);

  void Draw() override;
  // Moves the points to the screen; a four-point shape is clamped into a given clip.
  void Layout(const CRect* clip) override;
  void SetColour(uint32_t colour) override;
  // Rectangle only (four points): the right points at first x + width, the bottom points at
  // first y + height.
  void SetWidth(int32_t width) override;
  void SetHeight(int32_t height) override;
  int32_t GetWidth() const override;
  int32_t GetHeight() const override;
  int32_t GetNaturalWidth() const override;
  int32_t GetNaturalHeight() const override;

  // Re-shapes the element as the rectangle (x, y, width, height) of the kind in the colour.
  void SetShape(shape_kind kind, int32_t x, int32_t y, int32_t width, int32_t height,
                uint32_t colour);

  shape_kind Kind() const { return kind_; }
  const std::vector<shape_point>& Points() const { return points_; }
  const std::vector<shape_point>& DrawnPoints() const { return drawn_; }

 private:
  void SetRectangle(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour);

  shape_kind kind_;
  std::vector<shape_point> points_;
  std::vector<shape_point> drawn_;
};
