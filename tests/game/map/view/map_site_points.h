// The site point (64 a map cell) at the centre of a map cell, where the tests stand their
// buildings.
#pragma once

#include <cstdint>

#include "game/core/map_point.h"

namespace viewtest {

inline constexpr std::int32_t kSitePerCell = 64;
inline MapPoint SiteOfCell(std::int32_t x, std::int32_t y) {
  return {x * kSitePerCell + kSitePerCell / 2, y * kSitePerCell + kSitePerCell / 2};
}

}  // namespace viewtest
