// A point on the strategy map, in map units.
#pragma once

#include <cstdint>

struct MapPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;

  bool operator==(const MapPoint&) const = default;
};
