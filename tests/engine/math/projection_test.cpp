/*
 * Checks perspective and orthographic matrices by sending view-space points through them and
 * dividing by w. The view looks down -z, so the planes lie at z = -near and z = -far. The
 * convention decides whether the near plane gets depth 0 or -1, while the far plane gets 1 in both
 * cases.
 */
#include "engine/math/projection.h"

#include <gtest/gtest.h>

#include <cmath>

namespace obgl {
namespace {

// The depth (z / w) and the x, y of a view-space point after the projection.
struct Projected {
  float x, y, depth;
};
// Row vector times matrix. The perspective puts -z into w, so a point at z = 0 would divide by
// zero there.
Projected Project(const Matrix44& p, float x, float y, float z) {
  const float in[4] = {x, y, z, 1.0f};
  float out[4] = {};
  for (int c = 0; c < 4; ++c) {
    for (int k = 0; k < 4; ++k) out[c] += in[k] * p.m[k][c];
  }
  return {out[0] / out[3], out[1] / out[3], out[2] / out[3]};
}

TEST(ProjectionTest, PerspectiveMapsTheNearAndFarPlanesToEitherDepthRange) {
  const struct {
    std::uint32_t convention;
    float nearDepth;
  } cases[] = {{kDepthZeroToOne, 0.0f}, {0, -1.0f}};
  for (const auto& c : cases) {
    Matrix44 p{};
    BuildPerspectiveRH(&p, 1.0f, 2.0f, 1.0f, 100.0f, c.convention, 1.0f);
    EXPECT_NEAR(Project(p, 0, 0, -1.0f).depth, c.nearDepth, 1e-6f);
    EXPECT_NEAR(Project(p, 0, 0, -100.0f).depth, 1.0f, 1e-5f);
    const float yScale = 1.0f / std::tan(0.5f);
    EXPECT_FLOAT_EQ(p.m[1][1], yScale);
    // The aspect of 2 halves the x factor: about 1.83 for y and 0.915 for x.
    EXPECT_FLOAT_EQ(p.m[0][0], yScale / 2.0f);
    EXPECT_EQ(p.m[2][3], -1.0f);
    EXPECT_EQ(p.m[3][3], 0.0f);
  }
  // The scale narrows the view.
  Matrix44 p{};
  BuildPerspectiveRH(&p, 1.0f, 1.0f, 1.0f, 100.0f, kDepthZeroToOne, 2.0f);
  // A scale of 2 halves the y factor, so the same point lands half as far from the centre.
  EXPECT_FLOAT_EQ(p.m[1][1], 0.5f / std::tan(0.5f));
}

TEST(ProjectionTest, OrthographicMapsTheBoxAndDividesByTheZoom) {
  const struct {
    std::uint32_t convention;
    float nearDepth;
  } cases[] = {{kDepthZeroToOne, 0.0f}, {0, -1.0f}};
  for (const auto& c : cases) {
    Matrix44 p{};
    BuildOrthoRH(&p, 4.0f, 2.0f, 0.5f, 10.0f, c.convention, 1.0f);
    const Projected corner = Project(p, 2.0f, -1.0f, -0.5f);
    EXPECT_FLOAT_EQ(corner.x, 1.0f);
    EXPECT_FLOAT_EQ(corner.y, -1.0f);
    EXPECT_NEAR(corner.depth, c.nearDepth, 1e-6f);
    EXPECT_NEAR(Project(p, 0, 0, -10.0f).depth, 1.0f, 1e-6f);
    EXPECT_EQ(p.m[3][3], 1.0f);
  }
  Matrix44 zoomed{};
  BuildOrthoRH(&zoomed, 4.0f, 2.0f, 0.5f, 10.0f, kDepthZeroToOne, 2.0f);
  EXPECT_EQ(zoomed.m[3][3], 0.5f);
  // The zoom acts through w: x = 1 in a box 4 wide gives 0.5, and dividing by w = 0.5 puts it on
  // the edge at 1.
  EXPECT_FLOAT_EQ(Project(zoomed, 1.0f, 0, -0.5f).x, 1.0f);
}

}  // namespace
}  // namespace obgl
