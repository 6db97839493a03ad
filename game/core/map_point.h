// A point on the strategy map, in map units.
#pragma once

#include <cstdint>

struct MapPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;

  bool operator==(const MapPoint&) const = default;
};

// The squared distance between two points, in 64 bits so that no map distance overflows.
constexpr std::int64_t SquaredDistance(MapPoint a, MapPoint b) {
  const std::int64_t dx = std::int64_t{a.x} - b.x;
  const std::int64_t dy = std::int64_t{a.y} - b.y;
  return dx * dx + dy * dy;
}
