// The engine's transform arithmetic over the row-vector matrices of matrix_builders.h:
// matrices from scale, rotation and translation (quaternion or Euler angles), the
// approximate quaternion slerp that pose blending uses, the quaternion product, the
// rotation-part product, two rotations in sequence, and the inverse of an affine matrix.
// Quaternions are (x, y, z, w) in a Vector4. Sines and cosines come from SinCos.
#pragma once

#include "engine/math/matrix_builders.h"

namespace obgl {

// The 3x3 rotation of the quaternion q with its products multiplied by `two` (2 for a unit
// quaternion, 2 / |q|^2 for one of any length): the rows the matrix builders below write
// before any scale. Inline: palettes take it once a bone.
struct RotationRows {
  float m[3][3];
};
inline RotationRows QuaternionRotationRows(const Vector4& q, float two) {
  const float xx = q.x * q.x * two, yy = q.y * q.y * two, zz = q.z * q.z * two;
  const float xy = q.x * q.y * two, xz = q.x * q.z * two, yz = q.y * q.z * two;
  const float wx = q.w * q.x * two, wy = q.w * q.y * two, wz = q.w * q.z * two;
  return {{{1.0f - yy - zz, xy + wz, xz - wy},
           {xy - wz, 1.0f - xx - zz, yz + wx},
           {xz + wy, yz - wx, 1.0f - xx - yy}}};
}

// Rows 0..2 the rotation rows of the unit quaternion q, each multiplied by the matching
// component of *scale (not multiplied when scale is null); fourth column 0; row 3 =
// (t.x, t.y, t.z, 1).
void MatrixFromTransform(Matrix44* out, const Vector4* scale, const Vector4& q, const Vector4& t);
// The same for a quaternion of any non-zero length: the rotation terms are multiplied by
// 2 / |q|^2 instead of 2, which is the rotation of q / |q|.
void MatrixFromAnyLengthTransform(Matrix44* out, const Vector4* scale, const Vector4& q,
                                  const Vector4& t);
// Scale times RotationX(a.x) x RotationY(a.y) x RotationZ(a.z), rows multiplied by s.x, s.y
// and s.z, translation row (t, 1). The map's world matrices of its objects are this.
void MatrixFromEuler(Matrix44* out, const Vector4& s, const Vector4& angles, const Vector4& t);

namespace transform_math_detail {
// sin(w theta) x 120 / theta for the slerp weight w, by its series: w (w^2 t2 (w^2 t2 - 20)
// + 120) with t2 = theta^2.
inline float SlerpSeries(float w, float thetaSquared) {
  const float u = w * w * thetaSquared;
  return w * (u * (u - 20.0f) + 120.0f);
}
}  // namespace transform_math_detail

// a weighted towards b by x without trigonometric calls: the weights of the exact slerp
// from series in the angle, plain lerp weights for nearly equal (or opposite) rotations;
// takes the shorter arc (b negated when a . b < 0). The result is not normalised. Inline:
// blends take it once a bone.
inline Vector4 QuatSlerp(const Vector4& a, const Vector4& b, float x) {
  constexpr float kPi = 3.1415927f;
  constexpr float kHalfPi = 1.5707964f;
  const float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  float wa = 1.0f - x;
  float wb = x;
  if (d > -0.9f && d < 0.9f) {
    // theta = acos(d) from the arcsine series; the angle between the rotations is that of
    // |d|, so the obtuse angle is folded back.
    const float e = d * d;
    float theta =
        kHalfPi -
        d * (1.0f + e * (0.16666667f + e * (0.075f + e * (0.04464286f + e * 0.041791946f))));
    if (theta >= kHalfPi) theta = kPi - theta;
    const float t2 = theta * theta;
    const float k = 1.0f / ((t2 - 20.0f) * t2 + 120.0f);
    wa = transform_math_detail::SlerpSeries(1.0f - x, t2) * k;
    wb = transform_math_detail::SlerpSeries(x, t2) * k;
  }
  if (d < 0.0f) wb = -wb;
  return {wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w};
}
// The Hamilton product a (x) b: xyz = a.w b.xyz + b.w a.xyz + a.xyz x b.xyz,
// w = a.w b.w - a.xyz . b.xyz. Inline: palettes and poses take it once a bone.
inline Vector4 QuatMultiply(const Vector4& a, const Vector4& b) {
  return {a.w * b.x + b.w * a.x + (a.y * b.z - a.z * b.y),
          a.w * b.y + b.w * a.y + (a.z * b.x - a.x * b.z),
          a.w * b.z + b.w * a.z + (a.x * b.y - a.y * b.x),
          a.w * b.w - (a.x * b.x + a.y * b.y + a.z * b.z)};
}

// out's upper 3x3 = b's upper 3x3 x a's upper 3x3; fourth row and column (0, 0, 0, 1).
// out may be a or b.
void RotationPartProduct(Matrix44* out, const Matrix44& a, const Matrix44& b);
// out = m x RotationX(angles[0]) x RotationY(angles[1]); out may be m.
void RotateXY(Matrix44* out, const Matrix44& m, const float angles[2]);
// The inverse of an affine matrix: the upper 3x3 inverted by cofactors, fourth column
// (0, 0, 0, 1), fourth row -t x the inverse. False (out untouched) when the 3x3 part's
// determinant is 0.
bool AffineInverse(Matrix44* out, const Matrix44& m);

}  // namespace obgl
