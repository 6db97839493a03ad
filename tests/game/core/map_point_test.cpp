// Squared distances between map points: exact over the map, saturated where a damaged
// file's coordinates would square past 64 bits.
#include "game/core/map_point.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

constexpr std::int32_t kLow = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kHigh = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

TEST(MapPointDistance, SquaredDistancesAreExactAcrossTheLargestMap) {
  struct Case {
    MapPoint a, b;
    std::int64_t squared;
  };
  const Case cases[] = {
      {{0, 0}, {0, 0}, 0},
      {{3, 4}, {0, 0}, 25},
      {{0, 0}, {-3, -4}, 25},
      {{0, 0},
       {kLargestMapWidth, kLargestMapHeight},
       std::int64_t{kLargestMapWidth} * kLargestMapWidth +
           std::int64_t{kLargestMapHeight} * kLargestMapHeight},
      // Half the 32-bit range on one axis squares to 2^62, which still fits.
      {{kLow, 0}, {0, 0}, std::int64_t{1} << 62},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SquaredDistance(c.a, c.b), c.squared) << c.a.x << "," << c.a.y;
    EXPECT_EQ(SquaredDistance(c.b, c.a), c.squared) << c.a.x << "," << c.a.y;
  }
}

TEST(MapPointDistance, DistancesBeyondSixtyFourBitsSaturate) {
  EXPECT_EQ(SquaredDistance({kLow, 0}, {kHigh, 0}), kMax);
  EXPECT_EQ(SquaredDistance({kLow, kLow}, {kHigh, kHigh}), kMax);
  EXPECT_EQ(SquaredDistance({kLow, kLow}, {0, 0}), kMax) << "2^62 + 2^62 is 2^63";
  EXPECT_EQ(SquaredCoordinateDistance(kHigh, kLow, kLow, kHigh), kMax);
  // Nearer stays nearer: a point within the map against one at the far end of the range.
  EXPECT_LT(SquaredDistance({0, 0}, {kLargestMapWidth, kLargestMapHeight}),
            SquaredDistance({0, 0}, {kLow, kLow}));
  static_assert(SquaredDistance({kLow, kLow}, {kHigh, kHigh}) == kMax);
}

TEST(MapPointReach, PointsWithinTheLargestMapsSizeOfTheOriginAreInReach) {
  EXPECT_TRUE(IsWithinMapReach(0, 0));
  EXPECT_TRUE(IsWithinMapReach(-1, -1)) << "just off the edge";
  EXPECT_TRUE(IsWithinMapReach(kLargestMapWidth, kLargestMapHeight));
  EXPECT_TRUE(IsWithinMapReach(-kLargestMapWidth, -kLargestMapHeight));
  EXPECT_FALSE(IsWithinMapReach(kLargestMapWidth + 1, 0));
  EXPECT_FALSE(IsWithinMapReach(0, -kLargestMapHeight - 1));
  EXPECT_FALSE(IsWithinMapReach(kLow, 0));
  EXPECT_FALSE(IsWithinMapReach(0, kHigh));
}

}  // namespace
