// Map position conversions between squares, points, fine positions and world positions.
#include "game/world/map/map_conversions.h"

#include "game/core/param_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Converts positions between squares, points, fine positions and world positions under a fixed
// square size of 1024 points. The fixture also installs a ground height made from x and z, which
// the world conversions must put into y. Both settings outlive a single test, so they are saved
// before the change and put back afterwards.
class MapConversionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedSquare_ = GetParam(ParamId::szSQUARE);
    SetParam(ParamId::szSQUARE, 1024);
    // The unequal weights expose swapped axes: (5, 10) gives 1005, but (10, 5) would give 510.
    previousQuery_ = SetMapGroundHeightQuery([](float x, float z) { return x + 100.0f * z; });
  }
  void TearDown() override {
    SetMapGroundHeightQuery(previousQuery_);
    SetParam(ParamId::szSQUARE, savedSquare_);
  }

  std::int32_t savedSquare_ = 0;
  MapGroundHeightQuery previousQuery_ = nullptr;
};

void ExpectWorldAt(const Vector4& w, float x, float z) {
  EXPECT_FLOAT_EQ(w.x, x);
  EXPECT_FLOAT_EQ(w.y, x + 100.0f * z);  // the ground height at (x, z)
  EXPECT_FLOAT_EQ(w.z, z);
  EXPECT_FLOAT_EQ(w.w, 1.0f);
}

TEST_F(MapConversionsTest, PointsSquaresAndFinePositionsToWorld) {
  Vector4 w{};
  const MapPoint point{1024, 2048};
  PointToWorld(&point, &w);
  // A square is 5 world units wide, so 1024 points become 5 and 2048 become 10.
  ExpectWorldAt(w, 5.0f, 10.0f);
  const MapPoint origin{0, 0};
  CellToWorld(&origin, &w);
  ExpectWorldAt(w, 2.5f, 2.5f);
  const MapPoint square{3, -2};
  CellToWorld(&square, &w);
  // Squares map to their centres: (3 + 0.5) * 5 = 17.5 and (-2 + 0.5) * 5 = -7.5.
  ExpectWorldAt(w, 17.5f, -7.5f);
  // Fine 100 is point 1600 (integer), so world 7.8125.
  const MapPoint fine{100, 64};
  FineToWorld(&fine, &w);
  ExpectWorldAt(w, 7.8125f, 5.0f);
}

struct MapIntConversionCase {
  const char* name;
  void (*convert)(const MapPoint*, MapPoint*);
  MapPoint in;
  MapPoint out;
};

// The wrapped rows fit a multiplication before the division: fine -64 is 0xFFFFFFC0, times 1024
// wraps to 0xFFFF0000, and divided by 64 gives 0x03FFFC00. Scaling by 16 in one step would give
// another result.
TEST_F(MapConversionsTest, IntegerConversionsAsATable) {
  const MapIntConversionCase cases[] = {
      {"CellToPoint", CellToPoint, {0, 0}, {512, 512}},
      {"CellToPoint", CellToPoint, {2, -1}, {2560, -512}},
      {"PointToCell", PointToCell, {2047, 2048}, {1, 2}},
      {"PointToCell", PointToCell, {-1, -1025}, {0, -1}},  // toward zero
      {"FineToPoint", FineToPoint, {64, 1}, {1024, 16}},
      {"PointToFine", PointToFine, {1024, 15}, {64, 0}},
      // Unsigned arithmetic: a negative input never gives a negative result.
      {"FineToPoint", FineToPoint, {-64, -1}, {0x03FFFC00, 0x03FFFFF0}},
      {"PointToFine", PointToFine, {-1, -1024}, {0x003FFFFF, 0x003FFFC0}},
  };
  for (const MapIntConversionCase& c : cases) {
    // No row expects a 7, so a conversion that leaves its output unwritten fails.
    MapPoint out{7, 7};
    c.convert(&c.in, &out);
    EXPECT_EQ(out, c.out) << c.name << " (" << c.in.x << ", " << c.in.y << ")";
  }
}

TEST_F(MapConversionsTest, WorldToPointTruncatesTowardZeroAndIgnoresTheHeight) {
  MapPoint p;
  const Vector4 w{5.0f, 999.0f, 10.0f, 1.0f};
  WorldToPoint(&w, &p);
  EXPECT_EQ(p, (MapPoint{1024, 2048}));
  const Vector4 small{-0.001f, 0.0f, 2.5049f, 1.0f};
  WorldToPoint(&small, &p);
  // One world unit is 204.8 points: -0.001 gives -0.2 and so 0, while 2.5049 gives just over 513.
  EXPECT_EQ(p, (MapPoint{0, 513}));
  const Vector4 negative{-7.5f, 0.0f, -0.01f, 1.0f};
  WorldToPoint(&negative, &p);
  EXPECT_EQ(p, (MapPoint{-1536, -2}));
}

TEST_F(MapConversionsTest, WorldToPointKeepsHugeAndInvalidValuesInRange) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const Vector4 w{kInf, 0.0f, -kInf, 1.0f};
  MapPoint p;
  WorldToPoint(&w, &p);
  // Casting an out-of-range float to an integer is undefined in C++, so infinities have to end at
  // the integer limits and NaN at 0 instead.
  EXPECT_EQ(p, (MapPoint{std::numeric_limits<std::int32_t>::max(),
                         std::numeric_limits<std::int32_t>::min()}));
  const Vector4 nan{std::nanf(""), 0.0f, 1e30f, 1.0f};
  WorldToPoint(&nan, &p);
  EXPECT_EQ(p, (MapPoint{0, std::numeric_limits<std::int32_t>::max()}));
}

TEST_F(MapConversionsTest, TheScaleFollowsTheSquareParameter) {
  SetParam(ParamId::szSQUARE, 100);
  MapPoint p;
  const MapPoint square{1, 1};
  CellToPoint(&square, &p);
  // The centre of square 1 is 100 + 50 = 150 points. In world units it is still 7.5, since the
  // parameter changes the points per square and not the square's world width.
  EXPECT_EQ(p, (MapPoint{150, 150}));
  Vector4 w{};
  PointToWorld(&p, &w);
  ExpectWorldAt(w, 7.5f, 7.5f);
}

TEST(MapConversionsWithoutMapTest, TheGroundLiesAtZeroWithoutAHeightQuery) {
  const MapGroundHeightQuery previous = SetMapGroundHeightQuery(nullptr);
  // y and w start at values other than the expected ones, so both must really be written.
  Vector4 w{1.0f, 1.0f, 1.0f, 0.0f};
  const MapPoint square{0, 0};
  CellToWorld(&square, &w);
  EXPECT_FLOAT_EQ(w.y, 0.0f);
  EXPECT_FLOAT_EQ(w.w, 1.0f);
  SetMapGroundHeightQuery(previous);
}

}  // namespace
