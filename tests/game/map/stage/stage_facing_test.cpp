// Facings: the facing vector of a direction byte, the direction between two map positions
// and the placement matrix built from them.
#include "game/map/stage/models/stage_facing.h"

#include <gtest/gtest.h>

namespace {

TEST(StageFacing, DirectionToFacingTurnsFromPlusZTowardsPlusX) {
  struct Case {
    std::uint8_t direction;
    float x, z;
  };
  // 90 is the angle -pi after the wrap; 255 wraps to the facing of 75 (150 degrees).
  for (const Case c :
       {Case{0, 0.0f, 1.0f}, Case{45, 1.0f, 0.0f}, Case{90, 0.0f, -1.0f}, Case{135, -1.0f, 0.0f},
        Case{75, 0.5f, -0.8660254f}, Case{255, 0.5f, -0.8660254f}}) {
    const Vector4 d = DirectionToFacing(c.direction);
    EXPECT_NEAR(d.x, c.x, 1e-4f) << int(c.direction);
    EXPECT_EQ(d.y, 0.0f);
    EXPECT_NEAR(d.z, c.z, 1e-4f) << int(c.direction);
    EXPECT_EQ(d.w, 0.0f);
  }
  const Vector4 zero = DirectionToFacing(0);
  EXPECT_EQ(zero.x, 0.0f);
  EXPECT_EQ(zero.z, 1.0f) << "exactly";
}

TEST(StageFacing, DirectionBetweenPointsPointsFromOneTowardsTheOther) {
  struct Case {
    StageMapPoint from, to;
    std::int32_t direction;
  };
  for (const Case c :
       {Case{{5, 5}, {5, 5}, 0}, Case{{0, 0}, {0, 1}, 0}, Case{{0, 0}, {1, 0}, 45},
        Case{{0, 0}, {0, -1}, 90}, Case{{0, 0}, {-1, 0}, 135}, Case{{0, 0}, {-1, 1}, 157},
        Case{{100, 100}, {200, 200}, 22}, Case{{10, 0}, {0, 0}, 135}}) {
    EXPECT_EQ(DirectionBetweenPoints(c.from, c.to), c.direction)
        << c.to.x - c.from.x << ' ' << c.to.z - c.from.z;
  }
  // The result faces the target.
  const std::int32_t d = DirectionBetweenPoints({0, 0}, {300, -120});
  const Vector4 f = DirectionToFacing(std::uint8_t(d));
  EXPECT_GT(f.x * 300.0f - f.z * 120.0f, 0.99f * 323.1f);
}

TEST(StageFacing, ThePlacementMatrixTurnsPlusZOntoTheFacingThenMoves) {
  const Vector4 d = DirectionToFacing(30);  // 60 degrees
  const Matrix44 m = MakePlacementMatrix(d, {3.0f, 4.0f, 5.0f, 1.0f});
  const float rows[4][4] = {
      {d.z, 0, -d.x, 0}, {0, 1, 0, 0}, {d.x, 0, d.z, 0}, {3.0f, 4.0f, 5.0f, 1.0f}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(m(r, c), rows[r][c]) << r << ' ' << c;
}

}  // namespace
