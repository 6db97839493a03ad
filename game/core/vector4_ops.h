// Four-component float vector operations the drawing code uses inline (w is carried along
// as each operation says), and the visibility tests over a view-projection matrix.
#pragma once

#include "engine/math/matrix_builders.h"

#include <cmath>

inline Vector4 Vec4Add(const Vector4& a, const Vector4& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
inline Vector4 Vec4Subtract(const Vector4& a, const Vector4& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
inline Vector4 Vec4Scale(const Vector4& a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
inline Vector4 Vec4Divide(const Vector4& a, float s) {
  return {a.x / s, a.y / s, a.z / s, a.w / s};
}
// a + b * s.
inline Vector4 Vec4AddScaled(const Vector4& a, const Vector4& b, float s) {
  return {a.x + b.x * s, a.y + b.y * s, a.z + b.z * s, a.w + b.w * s};
}
// x, y and z interpolated from a (t = 0) to b (t = 1); w of a kept.
inline Vector4 Vec4Lerp(const Vector4& a, const Vector4& b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w};
}
// The cross product of the 3-vectors of a and b, w = 0.
inline Vector4 Vec3Cross(const Vector4& a, const Vector4& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}
inline float Vec3Distance(const Vector4& a, const Vector4& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The row vector p times m (all four components).
Vector4 Vec4Transform(const Vector4& p, const Matrix44& m);
// v rotated about the unit `axis` by `angle` (Rodrigues' formula; w kept).
Vector4 Vec3RotateAboutAxis(const Vector4& v, const Vector4& axis, float angle);
// (x, y, z) / |(x, y, z)| with w unchanged; a zero vector gives (0, 0, 0, w).
Vector4 NormalizeDirection(const Vector4& v);

// Whether the point p (its w is used) lands inside the screen with a 20 % margin (strictly
// inside -1.2 .. 1.2 on both axes) and strictly between the near and far planes.
bool IsPointInView(const Matrix44& viewProjection, const Vector4& p);
// Whether the projected screen point (qx, qy) lies in the screen box (inclusive) of the
// ground square of half-size `half` centred on c.
bool IsPointInProjectedSquare(const Matrix44& viewProjection, float qx, float qy, const Vector4& c,
                              float half);
