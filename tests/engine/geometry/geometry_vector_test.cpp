/*
 * Pins down the small vector, plane and matrix helpers in geom with literal inputs and answers.
 * The cases aim at the conventions callers rely on: which index wins a tie, whether a boundary
 * counts as inside, and what becomes of w. Exact answers are compared with tolerance 0, and only
 * the Normalize3 case that divides gets 1e-6.
 */
#include "engine/geometry/geometry_vector.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/engine/geometry/geometry_test_support.h"

namespace obgl {
namespace {

using testing::ExpectVectorNear;

TEST(GeometryVector, IndexOfTheLargerAndSmallerKeepsItsTieRules) {
  struct Case {
    float a, b, c;
    int larger, smaller, largest, smallest;
  };
  const Case cases[] = {
      {1, 2, 3, 1, 0, 2, 0}, {3, 2, 1, 0, 1, 0, 2},
      {2, 2, 1, 0, 0, 0, 2},  // a tie of two goes to the first
      {1, 1, 1, 0, 0, 2, 2},  // the third wins a tie against the winner
      {1, 3, 3, 1, 0, 2, 0}, {3, 1, 1, 0, 1, 0, 2},
  };
  for (const Case& c : cases) {
    // Prints the inputs as one number, 133 for {1, 3, 3}, so a failure names its row.
    SCOPED_TRACE(c.a * 100 + c.b * 10 + c.c);
    EXPECT_EQ(geom::IndexOfLarger(c.a, c.b), c.larger);
    EXPECT_EQ(geom::IndexOfSmaller(c.a, c.b), c.smaller);
    EXPECT_EQ(geom::IndexOfLargest(c.a, c.b, c.c), c.largest);
    EXPECT_EQ(geom::IndexOfSmallest(c.a, c.b, c.c), c.smallest);
  }
}

TEST(GeometryVector, CubeTestsFlagSignsAndMatrixParts) {
  EXPECT_TRUE(geom::InsideCube({0.5f, -0.5f, 0.9f, 7}, 1.0f));
  // A point on the face is outside here but inside for InsideOrOnCube.
  EXPECT_FALSE(geom::InsideCube({1.0f, 0, 0, 0}, 1.0f));
  EXPECT_TRUE(geom::InsideOrOnCube({1.0f, 0, -1.0f, 0}, 1.0f));
  EXPECT_FALSE(geom::InsideOrOnCube({0, 1.001f, 0, 0}, 1.0f));
  EXPECT_EQ(geom::FlagSign(true), 1);
  EXPECT_EQ(geom::FlagSign(false), -1);
  EXPECT_EQ(geom::FlagSignF(false), -1.0f);

  Matrix44 m = IdentityMatrix44();
  m.m[0][0] = 3.0f;
  m.m[1][0] = 4.0f;  // column 0 gives the scale
  // Off column 0, so it must not count: sqrt(3² + 4²) = 5. The 4 in row 3 is translation and stays
  // out too.
  m.m[0][1] = 9.0f;
  m.m[3][0] = 4.0f;
  EXPECT_EQ(geom::MatrixScale(m), 5.0f);
  ExpectVectorNear(geom::MatrixTranslationRow(m), {4, 0, 0, 0}, 0.0f);
}

TEST(GeometryVector, PlaneAndVectorHelpers) {
  const Vector4 plane{0, 0, 1, -2};
  EXPECT_EQ(geom::PlaneValue(plane, {5, 5, 3, 9}), 1.0f);  // w taken as 1
  // The plane's own w is carried in: -2 - 5 = -7. For a plane through the point, pass w 0, as in
  // the next call.
  ExpectVectorNear(geom::PlaneThrough(plane, {0, 0, 5, 0}), {0, 0, 1, -7}, 0.0f);
  ExpectVectorNear(geom::PlaneThrough({0, 0, 1, 0}, {0, 0, 5, 0}), {0, 0, 1, -5}, 0.0f);
  ExpectVectorNear(geom::Normalize3({3, 0, 4, 7}), {0.6f, 0, 0.8f, 7}, 1e-6f);
  // A zero vector comes back unchanged; dividing by its length would give NaN.
  ExpectVectorNear(geom::Normalize3({0, 0, 0, 2}), {0, 0, 0, 2}, 0.0f);
  ExpectVectorNear(geom::Negate3KeepW({1, -2, 3, 4}), {-1, 2, -3, 4}, 0.0f);
  ExpectVectorNear(geom::Negate3({1, -2, 3, 4}), {-1, 2, -3, 0}, 0.0f);
  ExpectVectorNear(geom::AsPoint({1, 2, 3, 0}), {1, 2, 3, 1}, 0.0f);
  EXPECT_TRUE(geom::Equal4({1, 2, 3, 4}, {1, 2, 3, 4}));
  EXPECT_FALSE(geom::Equal4({1, 2, 3, 4}, {1, 2, 3, 5}));
  EXPECT_TRUE(geom::HasNaN({0, 0, 0, std::numeric_limits<float>::quiet_NaN()}));
  EXPECT_FALSE(geom::HasNaN({0, 0, 0, 0}));
}

}  // namespace
}  // namespace obgl
