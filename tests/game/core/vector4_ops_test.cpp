/*
 * Checks the vector and matrix helpers against results worked out by hand. Vectors are multiplied
 * as rows, so a unit axis with w = 0 reads back one row of a basis matrix. Each test stands alone
 * and shares no state with the others.
 */
#include "game/core/vector4_ops.h"

#include "game/core/ground_dir_basis.h"

#include <gtest/gtest.h>

namespace {

TEST(Vector4OpsTest, GroundDirBasisLooksAlongTheGroundDirection) {
  Matrix44 ground{};
  // The ground direction (3, 4) has length 5, so the basis z axis becomes (0.6, 0, 0.8).
  GroundDirBasis(&ground, {3, 4}, 0.0f);
  const Vector4 z = Vec4Transform({0, 0, 1, 0}, ground);
  EXPECT_NEAR(z.x, 0.6f, 1e-6f);
  EXPECT_NEAR(z.z, 0.8f, 1e-6f);
  const Vector4 y = Vec4Transform({0, 1, 0, 0}, ground);
  EXPECT_NEAR(y.y, 1.0f, 1e-6f);
  Matrix44 look{};
  LookAtBasis(&look, {3.0f, 0.0f, 4.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f});
  // No tolerance here: both functions must yield equal elements for the same direction.
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_EQ(ground.m[r][c], look.m[r][c]) << r << "," << c;
  }
}

TEST(Vector4OpsTest, VectorOperationsKeepWAsDocumented) {
  const Vector4 a{1, 2, 3, 1}, b{5, 6, 7, 3};
  const Vector4 lerp = Vec4Lerp(a, b, 0.5f);
  EXPECT_EQ(lerp.x, 3.0f);
  // w comes from the first operand; blending it would give 2.
  EXPECT_EQ(lerp.w, 1.0f);
  const Vector4 cross = Vec3Cross({1, 0, 0, 1}, {0, 1, 0, 1});
  EXPECT_EQ(cross.z, 1.0f);
  EXPECT_EQ(cross.w, 0.0f);
  // sqrt(4 + 9 + 36) = 7, so the differing w values do not count.
  EXPECT_FLOAT_EQ(Vec3Distance({0, 0, 0, 1}, {2, 3, 6, 9}), 7.0f);
  const Vector4 turned = Vec3RotateAboutAxis({1, 0, 0, 5}, {0, 1, 0, 0}, 1.5707964f);
  EXPECT_NEAR(turned.x, 0.0f, 1e-6f);
  EXPECT_NEAR(turned.z, -1.0f, 1e-6f);
  EXPECT_EQ(turned.w, 5.0f);
  const Vector4 n = NormalizeDirection({0, 3, 4, 7});
  EXPECT_FLOAT_EQ(n.y, 0.6f);
  EXPECT_EQ(n.w, 7.0f);
  // A zero-length direction must come back as zero instead of NaN from a division.
  const Vector4 zero = NormalizeDirection({0, 0, 0, 2});
  EXPECT_EQ(zero.x, 0.0f);
  EXPECT_EQ(zero.w, 2.0f);
}

TEST(Vector4OpsTest, PointInViewIsStrictAtTheMarginAndTheDepthPlanes) {
  Matrix44 identity{};
  MatrixScaling(&identity, {1, 1, 1, 1});
  // The margin scales with w: x = 2.4 at w = 2 lies exactly on 1.2 and fails, while x = 2 at w = 4
  // gives 0.5 and passes.
  const struct {
    Vector4 p;
    bool inside;
  } cases[] = {{{0, 0, 0.5f, 1}, true},     {{1.19f, -1.19f, 0.5f, 1}, true},
               {{1.2f, 0, 0.5f, 1}, false}, {{0, -1.2f, 0.5f, 1}, false},
               {{0, 0, 0.0f, 1}, false},    {{0, 0, 1.0f, 1}, false},
               {{2.4f, 0, 1.0f, 2}, false}, {{2, 0, 1.0f, 4}, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(IsPointInView(identity, c.p), c.inside) << c.p.x << "," << c.p.y << "," << c.p.z;
  }
}

TEST(Vector4OpsTest, ProjectedSquareIsInclusive) {
  // Top view: world x to screen x, world z to screen y.
  Matrix44 top{};
  top.m[0][0] = 1.0f;
  top.m[2][1] = 1.0f;
  top.m[3][3] = 1.0f;
  const Vector4 c{1.0f, 0.0f, 2.0f, 1.0f};
  EXPECT_TRUE(IsPointInProjectedSquare(top, 1.0f, 2.0f, c, 0.2f));
  // Both offsets are 0.2, so 0.25 acts as a half side, not a full one.
  EXPECT_TRUE(IsPointInProjectedSquare(top, 1.2f, 1.8f, c, 0.25f));
  EXPECT_FALSE(IsPointInProjectedSquare(top, 1.3f, 2.0f, c, 0.2f));
  EXPECT_FALSE(IsPointInProjectedSquare(top, 1.0f, 1.7f, c, 0.2f));
}

}  // namespace
