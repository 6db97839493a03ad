#include "game/map/geometry/ground_cover.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/scene/camera.h"

namespace {

constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 180;
constexpr float kInfinite = std::numeric_limits<float>::infinity();
const Rect2 kWideGround{-5000.0f, -5000.0f, 5000.0f, 5000.0f};

// Eye 40 above the plane, looking along +z `pitch` radians below the horizon, 60 degrees
// high, depth 1..1000.
obgl::CCamera Camera(float pitch, float height = 40.0f) {
  obgl::CCamera camera;
  camera.Setup({0, height, 0, 1}, {0, height - 100.0f * std::tan(pitch), 100, 1}, {0, 1, 0, 0},
               0.0f, 1.0471976f, 1.0f, 1000.0f, float(kWidth) / float(kHeight), 0.0f);
  return camera;
}

// Whether the ray through the centre of pixel (column, row) meets the level plane at 0 inside
// the rectangle and the disc, no deeper than `depth`: by unprojecting, not by clipping.
bool PixelOnGround(const Matrix44& viewProjection, int32_t column, int32_t row, const Rect2& ground,
                   const GroundDisc& disc, float depth) {
  Matrix44 inverse{};
  gfx9::D3DXMatrixInverse(&inverse, nullptr, &viewProjection);
  const float x = (float(column) + 0.5f) / float(kWidth) * 2.0f - 1.0f;
  const float y = 1.0f - (float(row) + 0.5f) / float(kHeight) * 2.0f;
  const auto unproject = [&](float z) {
    const Vector4 p = RowTimes(Vector4{x, y, z, 1.0f}, inverse);
    return Vector4{p.x / p.w, p.y / p.w, p.z / p.w, 1.0f};
  };
  const Vector4 nearPoint = unproject(0.0f), deepPoint = unproject(depth);
  if ((nearPoint.y > 0.0f) == (deepPoint.y > 0.0f)) return false;
  const float t = nearPoint.y / (nearPoint.y - deepPoint.y);
  const float gx = nearPoint.x + t * (deepPoint.x - nearPoint.x);
  const float gz = nearPoint.z + t * (deepPoint.z - nearPoint.z);
  const float dx = gx - disc.centre.x, dz = gz - disc.centre.y;
  return gx >= ground.x0 && gx <= ground.x1 && gz >= ground.y0 && gz <= ground.y1 &&
         dx * dx + dz * dz <= disc.radius * disc.radius;
}

// The first row from which every row down to the bottom is ground at both side columns and
// in the middle.
int32_t FirstGroundRow(const Matrix44& viewProjection, const Rect2& ground, const GroundDisc& disc,
                       float depth) {
  int32_t first = kHeight;
  for (int32_t row = kHeight - 1; row >= 0; --row) {
    bool covered = true;
    for (const int32_t column : {0, kWidth / 2, kWidth - 1})
      covered = covered && PixelOnGround(viewProjection, column, row, ground, disc, depth);
    if (!covered) break;
    first = row;
  }
  return first;
}

TEST(GroundCover, TheRowsOpenEndAtTheGroundsTopEdgeAndNeverHideARowTheSkyShowsIn) {
  struct Case {
    const char* what;
    float pitch;
    Rect2 ground;
    GroundDisc disc;
    float depth;
  };
  const Case cases[] = {
      {"the far plane bounds a wide ground", 0.2f, kWideGround, {{}, kInfinite}, 1.0f},
      {"a depth before the far plane lowers the edge", 0.2f, kWideGround, {{}, kInfinite}, 0.999f},
      {"the ground's far side bounds it", 0.2f, {-5000, -10, 5000, 400}, {{}, kInfinite}, 1.0f},
      {"a disc around the eye bounds it", 0.2f, kWideGround, {{0, 0}, 500.0f}, 1.0f},
      {"a disc off the eye's line", 0.3f, kWideGround, {{40, 150}, 300.0f}, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const obgl::CCamera camera = Camera(c.pitch);
    const int32_t first = FirstGroundRow(camera.viewProjectionMatrix, c.ground, c.disc, c.depth);
    ASSERT_GT(first, 0);
    ASSERT_LT(first, kHeight);
    const int32_t rows =
        RowsOpenAboveGround(camera.viewProjectionMatrix, c.ground, c.disc, 0.0f, c.depth, kHeight);
    // Every row that shows something beyond the ground stays open; the disc's inscribed
    // polygon may give a few rows more.
    EXPECT_GE(rows, first + kGroundCoverMarginRows);
    EXPECT_LE(rows, first + kGroundCoverMarginRows + (std::isfinite(c.disc.radius) ? 4 : 1));
  }
}

TEST(GroundCover, TheWholeViewStaysOpenWhereTheGroundLeavesTheLowestRowsOpenOrNoneIsGiven) {
  const obgl::CCamera level = Camera(0.2f);
  // Looking up: the ground lies below the view.
  EXPECT_EQ(RowsOpenAboveGround(Camera(-0.8f).viewProjectionMatrix, kWideGround, {{}, kInfinite},
                                0.0f, 1.0f, kHeight),
            kHeight);
  // A ground beside the view covers no bottom corner.
  EXPECT_EQ(RowsOpenAboveGround(level.viewProjectionMatrix, {2000, 0, 3000, 900}, {{}, kInfinite},
                                0.0f, 1.0f, kHeight),
            kHeight);
  // Behind the eye.
  EXPECT_EQ(RowsOpenAboveGround(level.viewProjectionMatrix, {-100, -900, 100, -10}, {{}, kInfinite},
                                0.0f, 1.0f, kHeight),
            kHeight);
  // No disc: the camera stands outside the sky.
  EXPECT_EQ(
      RowsOpenAboveGround(level.viewProjectionMatrix, kWideGround, {{}, 0.0f}, 0.0f, 1.0f, kHeight),
      kHeight);
}

TEST(GroundCover, AViewFullOfGroundLeavesNoRowOpen) {
  const obgl::CCamera down = Camera(1.2f, 20.0f);
  EXPECT_EQ(RowsOpenAboveGround(down.viewProjectionMatrix, kWideGround, {{}, kInfinite}, 0.0f, 1.0f,
                                kHeight),
            0);
}

}  // namespace
