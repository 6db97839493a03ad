#include "game/battle/battle_vector_math.h"

#include <array>
#include <limits>

namespace battle_math {

namespace {

// tan(-75), tan(-45), tan(-15), tan(15), tan(45), tan(75) x 1000, then no bound: the
// sectors 9, 10, 11, 0, 1, 2 and 3 in that order.
constexpr std::array<std::int64_t, 7> kSectorSlopeBounds = {
    -3732, -1000, -268, 268, 1000, 3732, std::numeric_limits<std::int64_t>::max()};
constexpr std::array<std::int32_t, 7> kSectorOfSlope = {9, 10, 11, 0, 1, 2, 3};

}  // namespace

std::int32_t DirectionIndex12(IntVec v) {
  if (v.x == 0) {
    if (v.y == 0) return 0;
    return v.y > 0 ? 3 : 9;
  }
  const std::int64_t slope = std::int64_t(v.y) * 1000 / v.x;
  std::size_t i = 0;
  while (slope >= kSectorSlopeBounds[i]) ++i;
  const std::int32_t sector = kSectorOfSlope[i];
  return v.x > 0 ? sector : (sector + 6) % 12;
}

}  // namespace battle_math
