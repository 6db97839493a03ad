// The shape element.
#include "game/ui/elements/shape_element.h"

#include <algorithm>

namespace {

// Primitives of n points per kind, integer division as the kind's own count.
int32_t ShapePrimitiveCount(shape_kind kind, int32_t n) {
  // Leftover points do not count: 7 points make 2 triangles. Strips and fans go below zero for
  // short lists (no points give -1 for a line strip, -2 for a fan), so the caller tests for <= 0
  // and not just for 0.
  switch (kind) {
    case shape_kind::points:
      return n;
    case shape_kind::lines:
      return n / 2;
    case shape_kind::line_strip:
      return n - 1;
    case shape_kind::triangles:
      return n / 3;
    case shape_kind::triangle_strip:
    case shape_kind::triangle_fan:
      return n - 2;
  }
  return 0;
}

// The whole line takes the colour of a; the colour of b is not used.
void ShapeLine(obgl::CDX9GraphicsDevice* device, const shape_point& a, const shape_point& b) {
  device->DrawLine2D(float(a.x), float(a.y), float(b.x), float(b.y), a.colour, 0.f);
}

// Each corner keeps its own colour. The texture coordinates are all zero because Draw selects the
// untextured mode first.
void ShapeTriangle(obgl::CDX9GraphicsDevice* device, const shape_point& a, const shape_point& b,
                   const shape_point& c) {
  const obgl::S_DX9_GD_POINT2 points[3] = {
      {float(a.x), float(a.y)}, {float(b.x), float(b.y)}, {float(c.x), float(c.y)}};
  const obgl::S_DX9_GD_POINT2 uvs[3] = {};
  const uint32_t colours[3] = {a.colour, b.colour, c.colour};
  device->DrawTriangle2D(points, uvs, colours, 0.f);
}

}  // namespace

shape_element::shape_element(CPoint position, shape_kind kind, int32_t x, int32_t y, int32_t width,
                             int32_t height, uint32_t colour)
    : draw_element(float(position.x), float(position.y), colour, nullptr), kind_(kind) {
  SetRectangle(x, y, width, height, colour);
}

// Corners (10, 10) and (30, 50) give width 20 and height 40. An opposite corner to the left or
// above gives negative sizes, which are kept as they are.
shape_element::shape_element(CPoint position, shape_kind kind, CPoint corner, CPoint opposite,
                             uint32_t colour)
    : shape_element(position, kind, corner.x, corner.y, opposite.x - corner.x,
                    opposite.y - corner.y, colour) {}

// The element's own colour comes from the first point, or is 0 for an empty list. drawn_ stays
// empty until the first Layout or Draw.
shape_element::shape_element(CPoint position, shape_kind kind,
                             const std::vector<shape_point>& points)
    : draw_element(float(position.x), float(position.y), points.empty() ? 0 : points[0].colour,
                   nullptr),
      kind_(kind),
      points_(points) {}

shape_element::shape_element(shape_kind kind, const std::vector<shape_point>& points)
    : shape_element(CPoint(0, 0), kind, points) {}

// The order of the points suits a triangle strip: points 0, 1, 2 and then 1, 2, 3 cover the
// rectangle. Clearing drawn_ makes the next Draw lay the shape out again, without a clip, if no
// Layout comes first.
void shape_element::SetRectangle(int32_t x, int32_t y, int32_t width, int32_t height,
                                 uint32_t colour) {
  points_ = {{x, y, colour},
             {x + width, y, colour},
             {x, y + height, colour},
             {x + width, y + height, colour}};
  drawn_.clear();
}

void shape_element::SetShape(shape_kind kind, int32_t x, int32_t y, int32_t width, int32_t height,
                             uint32_t colour) {
  kind_ = kind;
  // The base version is enough here, since SetRectangle replaces the points together with their
  // colours.
  draw_element::SetColour(colour);
  SetRectangle(x, y, width, height, colour);
}

// Fills drawn_ from points_, which stay relative to the position, so repeated calls do not add up.
// After a move, this must run again before the shape appears at its new place.
void shape_element::Layout(const CRect* clip) {
  const int32_t x = int32_t(GetX());
  const int32_t y = int32_t(GetY());
  drawn_.resize(points_.size());
  const bool clamp = clip != nullptr && points_.size() == 4;
  for (size_t i = 0; i < points_.size(); ++i) {
    shape_point p = points_[i];
    p.x += x;
    p.y += y;
    if (clamp) {
      // The clip is in screen coordinates. With a clip from 20 to 40, a rectangle from 10 to 60
      // becomes 20 to 40, and one from 50 to 60 collapses onto 40 and covers nothing. The max
      // keeps the upper bound from falling below the lower one, which std::clamp requires.
      p.x = std::clamp(p.x, clip->left, std::max(clip->left, clip->right));
      p.y = std::clamp(p.y, clip->top, std::max(clip->top, clip->bottom));
    }
    drawn_[i] = p;
  }
}

void shape_element::Draw() {
  if (drawn_.empty()) Layout(nullptr);
  const auto n = int32_t(drawn_.size());
  // Too few points end the call before any device state is changed.
  if (ShapePrimitiveCount(kind_, n) <= 0) return;
  obgl::CDX9GraphicsDevice* device = GetUiDevice();
  if (device == nullptr) return;
  device->Set2DPixelMode(kUiDrawModeUntextured, nullptr);
  const std::vector<shape_point>& p = drawn_;
  switch (kind_) {
    case shape_kind::points:
      // A point is drawn as a line that starts and ends at the same place.
      for (const shape_point& point : p) ShapeLine(device, point, point);
      break;
    case shape_kind::lines:
      for (int32_t i = 0; i + 1 < n; i += 2) ShapeLine(device, p[i], p[i + 1]);
      break;
    case shape_kind::line_strip:
      for (int32_t i = 0; i + 1 < n; ++i) ShapeLine(device, p[i], p[i + 1]);
      break;
    case shape_kind::triangles:
      for (int32_t i = 0; i + 2 < n; i += 3) ShapeTriangle(device, p[i], p[i + 1], p[i + 2]);
      break;
    case shape_kind::triangle_strip:
      for (int32_t i = 0; i + 2 < n; ++i) ShapeTriangle(device, p[i], p[i + 1], p[i + 2]);
      break;
    case shape_kind::triangle_fan:
      // Point 0 is shared by all triangles: 5 points give (0, 1, 2), (0, 2, 3) and (0, 3, 4).
      for (int32_t i = 1; i + 1 < n; ++i) ShapeTriangle(device, p[0], p[i], p[i + 1]);
      break;
  }
  device->Set2DPixelMode(kUiDrawModeTextured, nullptr);
}

// Changes both lists, so the new colour shows at the next Draw without a Layout.
void shape_element::SetColour(uint32_t colour) {
  draw_element::SetColour(colour);
  for (shape_point& p : points_) p.colour = colour;
  for (shape_point& p : drawn_) p.colour = colour;
}

// Changes points_ only, so drawn_ follows at the next Layout. Shorter lists are left alone because
// points 1 and 3 are indexed.
void shape_element::SetWidth(int32_t width) {
  if (points_.size() < 4) return;
  points_[1].x = points_[3].x = points_[0].x + width;
}

void shape_element::SetHeight(int32_t height) {
  if (points_.size() < 4) return;
  points_[2].y = points_[3].y = points_[0].y + height;
}

int32_t shape_element::GetWidth() const { return int32_t(float(GetNaturalWidth()) * GetScaleX()); }
int32_t shape_element::GetHeight() const {
  return int32_t(float(GetNaturalHeight()) * GetScaleY());
}

// Measured on points_, not on drawn_, so a clip does not change the result. The points may come in
// any order, hence the search for both extremes.
int32_t shape_element::GetNaturalWidth() const {
  if (points_.empty()) return 0;
  const auto [lo, hi] = std::minmax_element(points_.begin(), points_.end(),
                                            [](const auto& a, const auto& b) { return a.x < b.x; });
  return hi->x - lo->x;
}

int32_t shape_element::GetNaturalHeight() const {
  if (points_.empty()) return 0;
  const auto [lo, hi] = std::minmax_element(points_.begin(), points_.end(),
                                            [](const auto& a, const auto& b) { return a.y < b.y; });
  return hi->y - lo->y;
}
