/*
 * Checks how a building's shape code gives its width and depth, and how position and angle turn
 * these into corners and bounds.
 */
#include "game/map/render/building_footprint.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

TEST(BuildingFootprint, TheShapeCodeIsThreeWidthStepsPlusTheDepthStep) {
  constexpr float kSmall = 5.0f / 12.0f, kMiddle = 5.0f / 6.0f, kLarge = 5.0f / 4.0f;
  const float expected[9][2] = {{kSmall, kSmall},  {kSmall, kMiddle},  {kSmall, kLarge},
                                {kMiddle, kSmall}, {kMiddle, kMiddle}, {kMiddle, kLarge},
                                {kLarge, kSmall},  {kLarge, kMiddle},  {kLarge, kLarge}};
  // Code 5 is 1 * 3 + 2, so it has the middle width and the large depth.
  for (std::int32_t shape = 0; shape < 9; ++shape) {
    const FootprintSize size = GetFootprintSize(shape);
    EXPECT_FLOAT_EQ(size.width, expected[shape][0]) << shape;
    EXPECT_FLOAT_EQ(size.depth, expected[shape][1]) << shape;
  }
}

TEST(BuildingFootprint, AnUnturnedFootprintRunsFromItsMinimumCornerRoundItsCentre) {
  const Quad2 corners = GetFootprintCorners({10.0f, 20.0f, 0.0f, 4});
  // Half a side: shape 4 is 1 * 3 + 1, which is 5/6 both ways. The corners are compared by index,
  // so their order matters too.
  constexpr float h = 5.0f / 12.0f;
  const Vec2 expected[4] = {{10 - h, 20 - h}, {10 + h, 20 - h}, {10 + h, 20 + h}, {10 - h, 20 + h}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(corners[i].x, expected[i].x) << i;
    EXPECT_FLOAT_EQ(corners[i].y, expected[i].y) << i;
  }
}

TEST(BuildingFootprint, AQuarterTurnSwapsTheBoundsWidthAndDepth) {
  // Shape 2: 5/12 wide and 5/4 deep; turned by a right angle its bounds are the other way.
  const Rect2 bounds = GetFootprintBounds({3.0f, -2.0f, std::numbers::pi_v<float> / 2.0f, 2});
  // A tolerance is needed because the cosine of the float nearest a right angle is not exactly
  // zero. The centre must stay put under the turn.
  EXPECT_NEAR(bounds.x1 - bounds.x0, 1.25f, 1e-5f);
  EXPECT_NEAR(bounds.y1 - bounds.y0, 5.0f / 12.0f, 1e-5f);
  EXPECT_NEAR((bounds.x0 + bounds.x1) * 0.5f, 3.0f, 1e-5f);
  EXPECT_NEAR((bounds.y0 + bounds.y1) * 0.5f, -2.0f, 1e-5f);
}

}  // namespace
