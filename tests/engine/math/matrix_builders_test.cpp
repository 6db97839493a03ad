/*
 * Checks the matrix builders against layouts written out by hand and against a plain 4x4 product.
 * Vectors are rows multiplied from the left, so translation sits in row 3 and an operation applied
 * after m is the right-hand factor. Several combining functions are also run with one matrix as
 * both input and output, which must give the same result.
 */
#include "engine/math/matrix_builders.h"

#include "engine/math/fast_trig.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/math/matrix_test_support.h"

namespace {

using obgl::testing::ExpectMatrixNear;
using obgl::testing::HandProduct;

// Runs from 0.25 to 4 with no two elements alike, so a swapped row or column shows. The last
// column is not 0, 0, 0, 1, so a shortcut for affine matrices would fail the product tests.
Matrix44 SampleMatrix() {
  Matrix44 m{};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) m.m[r][c] = static_cast<float>(r * 4 + c + 1) * 0.25f;
  }
  return m;
}

TEST(MatrixBuildersTest, RotationsUseTheRowVectorLayoutAndSinCos) {
  const float a = 0.7f;
  float s = 0.0f, c = 0.0f;
  // The expected elements come from the same SinCos, which is why the rotations can be compared
  // without a tolerance.
  SinCos(a, &s, &c);
  Matrix44 x{}, y{}, z{};
  MatrixRotationX(&x, a);
  MatrixRotationY(&y, a);
  MatrixRotationZ(&z, a);
  const float expectX[4][4] = {{1, 0, 0, 0}, {0, c, s, 0}, {0, -s, c, 0}, {0, 0, 0, 1}};
  const float expectY[4][4] = {{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {0, 0, 0, 1}};
  const float expectZ[4][4] = {{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  for (int r = 0; r < 4; ++r) {
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(x.m[r][k], expectX[r][k]);
      EXPECT_EQ(y.m[r][k], expectY[r][k]);
      EXPECT_EQ(z.m[r][k], expectZ[r][k]);
    }
  }
}

TEST(MatrixBuildersTest, TranslationAndScalingFillOnlyTheirElements) {
  Matrix44 t{}, s{};
  // The w of 9 must be ignored: the corner element stays 1.
  MatrixTranslation(&t, {2, 3, 4, 9});
  MatrixScaling(&s, {2, 3, 4, 9});
  const float expectT[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {2, 3, 4, 1}};
  const float expectS[4][4] = {{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {0, 0, 0, 1}};
  for (int r = 0; r < 4; ++r) {
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(t.m[r][k], expectT[r][k]);
      EXPECT_EQ(s.m[r][k], expectS[r][k]);
    }
  }
}

TEST(MatrixBuildersTest, TheScaleMatrixOverwritesEveryElement) {
  // Starting from a filled matrix, an element that is not written keeps its old value and fails.
  Matrix44 m = SampleMatrix();
  MakeScaleMatrix(&m, {0.5f, -2.0f, 7.0f});
  const float expect[4][4] = {{0.5f, 0, 0, 0}, {0, -2.0f, 0, 0}, {0, 0, 7.0f, 0}, {0, 0, 0, 1}};
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 4; ++k) EXPECT_EQ(m.m[r][k], expect[r][k]) << r << k;
}

TEST(MatrixBuildersTest, ThenRotationsEqualTheProductAlsoInPlace) {
  using Builder = void (*)(Matrix44*, float);
  using Then = void (*)(Matrix44*, const Matrix44&, float);
  const struct {
    Builder rotation;
    Then then;
  } cases[] = {{MatrixRotationX, MatrixThenRotationX},
               {MatrixRotationY, MatrixThenRotationY},
               {MatrixRotationZ, MatrixThenRotationZ}};
  for (const auto& c : cases) {
    const Matrix44 m = SampleMatrix();
    Matrix44 rotation{};
    c.rotation(&rotation, -1.1f);
    Matrix44 out{};
    c.then(&out, m, -1.1f);
    ExpectMatrixNear(out, HandProduct(m, rotation), 1e-6f);
    Matrix44 inPlace = m;
    // Output and input are one object here, so the function has to read what it needs before
    // overwriting it.
    c.then(&inPlace, inPlace, -1.1f);
    ExpectMatrixNear(inPlace, out, 0.0f);
  }
}

TEST(MatrixBuildersTest, PostScaleAndPostTranslateEqualTheProduct) {
  const Matrix44 m = SampleMatrix();
  const Vector4 v{2.0f, -3.0f, 0.5f, 1.0f};
  Matrix44 scaling{}, translation{}, out{};
  MatrixScaling(&scaling, v);
  MatrixTranslation(&translation, v);
  MatrixPostScale(&out, m, v);
  ExpectMatrixNear(out, HandProduct(m, scaling), 1e-6f);
  // Each row gains its last element times v: row 1 ends in 2, so its first element goes from 1.25
  // to 1.25 + 2 * 2 = 5.25.
  MatrixPostTranslate(&out, m, v);
  ExpectMatrixNear(out, HandProduct(m, translation), 1e-6f);
  Matrix44 inPlace = m;
  MatrixPostTranslate(&inPlace, inPlace, v);
  ExpectMatrixNear(inPlace, out, 0.0f);
}

TEST(MatrixBuildersTest, LookAtBasisPointsZAlongTheDirection) {
  Matrix44 m{};
  // The direction (3, 0, 4) has length 5, giving 0.6 and 0.8. Its w of 1 must stay out of the
  // length, or both would come out smaller.
  LookAtBasis(&m, {3.0f, 0.0f, 4.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f});
  // Row 2 is where local +Z goes, row 1 local +Y.
  EXPECT_NEAR(m.m[2][0], 0.6f, 1e-6f);
  EXPECT_NEAR(m.m[2][2], 0.8f, 1e-6f);
  EXPECT_NEAR(m.m[1][1], 1.0f, 1e-6f);
  // Right = up x forward.
  EXPECT_NEAR(m.m[0][0], 0.8f, 1e-6f);
  EXPECT_NEAR(m.m[0][2], -0.6f, 1e-6f);
  EXPECT_EQ(m.m[3][3], 1.0f);
}

}  // namespace
