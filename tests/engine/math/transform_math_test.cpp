/*
 * Checks the transform routines against slow references built here from single-axis rotations,
 * HandProduct and exact trigonometry. Translation sits in row 3 and vectors act as rows, so in a
 * product the left matrix applies first; the expected products depend on that order. AxisAngleQuat
 * supplies unit quaternions, ScaledRows puts a scale in front of a rotation, and ExactSlerp is the
 * reference for QuatSlerp. Several calls pass an output that is also an input, or stray values in
 * components the routine must ignore.
 */
#include "engine/math/transform_math.h"

#include "engine/math/fast_trig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "tests/engine/math/matrix_test_support.h"

namespace obgl {
namespace {

using testing::ExpectMatrixNear;
using testing::HandProduct;

// The axis may have any nonzero length, because dividing the sine by n normalises it: (1, 1, 0)
// has n = 1.414. A zero axis would divide by zero.
Vector4 AxisAngleQuat(float x, float y, float z, float angle) {
  const float n = std::sqrt(x * x + y * y + z * z);
  const float s = std::sin(angle * 0.5f) / n;
  return {x * s, y * s, z * s, std::cos(angle * 0.5f)};
}

// Scales all four columns of rows 0 to 2 and leaves row 3 alone. With row vectors this is a scale
// applied before the matrix, so the translation stays unscaled.
Matrix44 ScaledRows(const Matrix44& m, float sx, float sy, float sz) {
  Matrix44 out = m;
  const float s[3] = {sx, sy, sz};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) out.m[r][c] *= s[r];
  }
  return out;
}

TEST(TransformMathTest, QuaternionMatrixIsTheRotationScaledByRowWithTheTranslationRow) {
  const float angle = 0.8f;
  Matrix44 rotation{};
  MatrixRotationZ(&rotation, angle);
  rotation.m[3][0] = 1.0f;
  rotation.m[3][1] = 2.0f;
  rotation.m[3][2] = 3.0f;
  const Vector4 q = AxisAngleQuat(0, 0, 1, angle);
  // The w of 7 is a stray value: m[3][3] must still come out as 1.
  const Vector4 t{1, 2, 3, 7};
  Matrix44 plain{};
  MatrixFromTransform(&plain, nullptr, q, t);
  ExpectMatrixNear(plain, rotation, 2e-5f);
  EXPECT_EQ(plain.m[3][3], 1.0f);
  const Vector4 s{2, 3, 4, 0};
  Matrix44 scaled{};
  MatrixFromTransform(&scaled, &s, q, t);
  ExpectMatrixNear(scaled, ScaledRows(rotation, 2, 3, 4), 1e-4f);
  // A quaternion of length 2 gives the rotation of its unit form.
  Matrix44 doubled{};
  MatrixFromAnyLengthTransform(&doubled, &s, {2 * q.x, 2 * q.y, 2 * q.z, 2 * q.w}, t);
  ExpectMatrixNear(doubled, scaled, 1e-5f);
}

TEST(TransformMathTest, EulerMatrixIsScaleThenXThenYThenZ) {
  const Vector4 angles{0.3f, -1.2f, 2.5f, 0.0f};
  Matrix44 x{}, y{}, z{};
  MatrixRotationX(&x, angles.x);
  MatrixRotationY(&y, angles.y);
  MatrixRotationZ(&z, angles.z);
  // The scale goes on the rows of the finished rotation product, which puts it ahead of X, Y and
  // Z. The translation is written afterwards, so neither scale nor rotation touches it.
  Matrix44 expect = ScaledRows(HandProduct(HandProduct(x, y), z), 2, 0.5f, 3);
  expect.m[3][0] = -4;
  expect.m[3][1] = 5;
  expect.m[3][2] = 6;
  Matrix44 out{};
  MatrixFromEuler(&out, {2, 0.5f, 3, 9}, angles, {-4, 5, 6, 9});
  ExpectMatrixNear(out, expect, 1e-5f);
  EXPECT_EQ(out.m[3][3], 1.0f);
}

// Weights both ends by sines of the arc between them, negating b when the dot product is negative
// to take the short way round. For perpendicular inputs and x = 0.5, theta is 90 degrees and both
// weights are sin 45 = 0.707.
Vector4 ExactSlerp(const Vector4& a, Vector4 b, float x) {
  float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // Rounding can push the dot product of two unit quaternions just above 1, where acos gives NaN.
  const float theta = std::acos(std::fmin(d, 1.0f));
  // Nearly equal ends would make both weights 0/0, so a stands for the whole arc.
  if (theta < 1e-6f) return a;
  const float wa = std::sin((1 - x) * theta) / std::sin(theta);
  const float wb = std::sin(x * theta) / std::sin(theta);
  return {wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w};
}

Vector4 Normalised(const Vector4& q) {
  const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  return {q.x / n, q.y / n, q.z / n, q.w / n};
}

TEST(TransformMathTest, SlerpFollowsTheExactSlerpAndTakesTheShortArc) {
  std::mt19937 random(92);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  std::uniform_real_distribution<float> weight(0.0f, 1.0f);
  for (int i = 0; i < 1000; ++i) {
    const Vector4 a = Normalised({unit(random), unit(random), unit(random), unit(random)});
    const Vector4 b = Normalised({unit(random), unit(random), unit(random), unit(random)});
    const float x = weight(random);
    // Bringing the result to unit length means the comparison tests its direction, not its length.
    // The 2e-3 tolerance leaves room for an approximate slerp.
    const Vector4 got = Normalised(QuatSlerp(a, b, x));
    const Vector4 expect = ExactSlerp(a, b, x);
    EXPECT_NEAR(got.x, expect.x, 2e-3f) << i;
    EXPECT_NEAR(got.y, expect.y, 2e-3f) << i;
    EXPECT_NEAR(got.z, expect.z, 2e-3f) << i;
    EXPECT_NEAR(got.w, expect.w, 2e-3f) << i;
  }
  // q and -q are the same rotation: halfway between them is q itself, not zero.
  const Vector4 q = AxisAngleQuat(1, 2, 3, 1.0f);
  const Vector4 half = QuatSlerp(q, {-q.x, -q.y, -q.z, -q.w}, 0.5f);
  EXPECT_NEAR(half.x, q.x, 1e-6f);
  EXPECT_NEAR(half.w, q.w, 1e-6f);
}

TEST(TransformMathTest, QuaternionProductAppliesTheRightFactorFirst) {
  const Vector4 a = AxisAngleQuat(0, 0, 1, 0.7f);
  const Vector4 b = AxisAngleQuat(1, 1, 0, -0.4f);
  Matrix44 ma{}, mb{}, mab{};
  const Vector4 zero{0, 0, 0, 1};
  MatrixFromTransform(&ma, nullptr, a, zero);
  MatrixFromTransform(&mb, nullptr, b, zero);
  MatrixFromTransform(&mab, nullptr, QuatMultiply(a, b), zero);
  // The matrix of a times b equals mb times ma, so b's rotation reaches a row vector first.
  ExpectMatrixNear(mab, HandProduct(mb, ma), 1e-5f);
}

TEST(TransformMathTest, RotationPartProductMultipliesTheThreeByThreesAndDropsTheRest) {
  Matrix44 a{}, b{};
  MatrixRotationX(&a, 0.5f);
  MatrixRotationY(&b, -0.9f);
  // Taken before the stray values go into a and b, so it holds the pure rotation product that must
  // survive them.
  const Matrix44 expect = HandProduct(b, a);
  a.m[3][0] = 5;
  b.m[0][3] = 2;
  Matrix44 out = a;
  // The output is also the first input, so the routine must not read elements it has already
  // overwritten.
  RotationPartProduct(&out, out, b);
  ExpectMatrixNear(out, expect, 1e-6f);
}

TEST(TransformMathTest, RotateXYAppliesXThenY) {
  Matrix44 m{};
  MatrixFromEuler(&m, {1, 2, 1, 0}, {0.2f, 0.4f, 0.6f, 0}, {1, 2, 3, 1});
  Matrix44 x{}, y{};
  MatrixRotationX(&x, 1.1f);
  MatrixRotationY(&y, -0.3f);
  const float angles[2] = {1.1f, -0.3f};
  Matrix44 out = m;
  // This also runs in place, on a matrix with uneven scale and a translation, so the two rotations
  // must act on row 3 as well.
  RotateXY(&out, out, angles);
  ExpectMatrixNear(out, HandProduct(HandProduct(m, x), y), 1e-5f);
}

TEST(TransformMathTest, AffineInverseUndoesTheMatrixAndRefusesASingularOne) {
  Matrix44 m{};
  // Uneven scales make the transposed rotation differ from the inverse, so a transpose shortcut
  // would fail here.
  MatrixFromEuler(&m, {2, 0.5f, 3, 0}, {0.3f, -1.2f, 2.5f, 0}, {-4, 5, 6, 1});
  Matrix44 inverse{};
  ASSERT_TRUE(AffineInverse(&inverse, m));
  Matrix44 identity{};
  MatrixScaling(&identity, {1, 1, 1, 1});
  ExpectMatrixNear(HandProduct(m, inverse), identity, 1e-5f);
  EXPECT_EQ(inverse.m[0][3], 0.0f);
  EXPECT_EQ(inverse.m[3][3], 1.0f);
  // The upper 3x3 is all zero, so its determinant is 0 and no inverse exists.
  Matrix44 flat{};
  flat.m[3][0] = 1;
  flat.m[3][3] = 1;
  Matrix44 untouched = identity;
  EXPECT_FALSE(AffineInverse(&untouched, flat));
  // Zero tolerance: a refused inverse must leave the output exactly as it was.
  ExpectMatrixNear(untouched, identity, 0.0f);
}

}  // namespace
}  // namespace obgl
