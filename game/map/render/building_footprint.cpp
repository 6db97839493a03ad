/*
 * Splits a shape code into a width and a depth, builds the turned corners from them, and takes the
 * bounds from those corners.
 */
#include "game/map/render/building_footprint.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

constexpr std::array<float, 3> kFootprintSteps = {5.0f / 12.0f, 5.0f / 6.0f, 5.0f / 4.0f};

}  // namespace

FootprintSize GetFootprintSize(std::int32_t shape) {
  const auto step = [](std::int32_t i) {
    return kFootprintSteps[std::size_t(std::clamp(i, 0, 2))];
  };
  // Shape 5 gives 5 / 3 = 1 and 5 % 3 = 2, so width 5/6 and depth 5/4.
  return {step(shape / 3), step(shape % 3)};
}

Quad2 GetFootprintCorners(const BuildingFootprint& footprint) {
  const FootprintSize size = GetFootprintSize(footprint.shape);
  const float hw = size.width * 0.5f;
  const float hd = size.depth * 0.5f;
  return RotatedRectCorners({-hw, -hd}, {hw, hd}, {footprint.x, footprint.z}, footprint.angle);
}

Rect2 GetFootprintBounds(const BuildingFootprint& footprint) {
  constexpr float kLargest = std::numeric_limits<float>::max();
  // Starts inside out, so that the first corner replaces all four sides.
  Rect2 bounds{kLargest, kLargest, -kLargest, -kLargest};
  for (const Vec2& corner : GetFootprintCorners(footprint)) {
    bounds.x0 = std::min(bounds.x0, corner.x);
    bounds.y0 = std::min(bounds.y0, corner.y);
    bounds.x1 = std::max(bounds.x1, corner.x);
    bounds.y1 = std::max(bounds.y1, corner.y);
  }
  return bounds;
}
