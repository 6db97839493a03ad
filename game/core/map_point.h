// A point on the strategy map, in map units.
#pragma once

#include <cstdint>
#include <limits>

// The strategy map spans 768 x 384 squares of the square size ("szSQUARE", 1..10,000 map
// units).
inline constexpr std::int32_t kMapSquaresWide = 768;
inline constexpr std::int32_t kMapSquaresHigh = 384;
inline constexpr std::int32_t kLargestMapSquare = 10000;
inline constexpr std::int32_t kLargestMapWidth = kMapSquaresWide * kLargestMapSquare;
inline constexpr std::int32_t kLargestMapHeight = kMapSquaresHigh * kLargestMapSquare;

// Whether a point read from a map file lies within the largest map's width and height of
// the origin, on either side (points just off the map's edge, which its spatial lookups
// clamp, are kept): farther out it is damaged.
constexpr bool IsWithinMapReach(std::int32_t x, std::int32_t y) {
  return x >= -kLargestMapWidth && x <= kLargestMapWidth && y >= -kLargestMapHeight &&
         y <= kLargestMapHeight;
}

struct MapPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;

  bool operator==(const MapPoint&) const = default;
};

// A square {left, top, right, bottom} in map units.
struct MapBounds {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  bool operator==(const MapBounds&) const = default;
};

// The map point of a missing position: what a base without main building reports and
// what a tribe's position holds after a reset.
inline constexpr MapPoint kInvalidMapPoint = {-1, -1};

// The squared distance between two coordinate pairs. Map distances fit in 64 bits by far,
// but a point read from a damaged file may lie anywhere in 32 bits, where one axis alone
// squares to more than a signed 64-bit value holds: such distances saturate at the largest
// value, which keeps every comparison of nearer and farther sound.
constexpr std::int64_t SquaredCoordinateDistance(std::int32_t ax, std::int32_t ay, std::int32_t bx,
                                                 std::int32_t by) {
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  const auto span = [](std::int32_t p, std::int32_t q) {
    return static_cast<std::uint64_t>(p > q ? std::int64_t{p} - q : std::int64_t{q} - p);
  };
  const std::uint64_t dx = span(ax, bx);
  const std::uint64_t dy = span(ay, by);
  // Each span is below 2^32, so its square fits in 64 unsigned bits.
  const std::uint64_t xx = dx * dx;
  const std::uint64_t yy = dy * dy;
  if (xx >= kMax || yy >= kMax - xx) return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(xx + yy);
}

constexpr std::int64_t SquaredDistance(MapPoint a, MapPoint b) {
  return SquaredCoordinateDistance(a.x, a.y, b.x, b.y);
}
