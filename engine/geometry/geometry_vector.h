// The float4 and plane arithmetic of the shape toolkit: every vector is a Vector4, a plane is
// (a, b, c, d) with value a·x + b·y + c·z + d, matrices act on row vectors. Helpers that
// say "3" read and write x, y, z only; the others work on all four components.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/math/matrix_builders.h"

namespace obgl {

// Containment, degeneracy and orthogonality tolerance.
inline constexpr float kShapeEpsilon = 1.1920929e-3f;
// Near-zero vectors and parallel directions.
inline constexpr float kShapeZeroEpsilon = 1.1920929e-5f;
// An axis counts as unit when its length lies in this range (1 -/+ kShapeEpsilon).
inline constexpr float kUnitLengthLow = 0.9988079f;
inline constexpr float kUnitLengthHigh = 1.0011921f;

// The plane divided by the length of its normal (all four components).
Vector4 NormalizePlane(const Vector4& plane);
// plane . point over all four components > 0.
bool IsInFrontOfPlane(const Vector4& plane, const Vector4& point);

namespace geom {

inline Vector4 Vec3(float x, float y, float z) { return {x, y, z, 0.0f}; }
// Component k (0 x, 1 y, 2 z, 3 w).
inline float& Component(Vector4& v, int k) { return (&v.x)[k]; }
inline float Component(const Vector4& v, int k) { return (&v.x)[k]; }
inline Vector4 AsPoint(const Vector4& v) { return {v.x, v.y, v.z, 1.0f}; }
inline Vector4 AsDirection(const Vector4& v) { return {v.x, v.y, v.z, 0.0f}; }

inline Vector4 Add(const Vector4& a, const Vector4& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
inline Vector4 Sub(const Vector4& a, const Vector4& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
inline Vector4 Scale(const Vector4& a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
inline Vector4 Divide(const Vector4& a, float s) { return {a.x / s, a.y / s, a.z / s, a.w / s}; }
// a + b·s over four components.
inline Vector4 AddScaled(const Vector4& a, const Vector4& b, float s) {
  return {a.x + b.x * s, a.y + b.y * s, a.z + b.z * s, a.w + b.w * s};
}
// x, y, z negated; w 0, or kept.
inline Vector4 Negate3(const Vector4& a) { return {-a.x, -a.y, -a.z, 0.0f}; }
inline Vector4 Negate3KeepW(const Vector4& a) { return {-a.x, -a.y, -a.z, a.w}; }

inline float Dot3(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float Dot4(const Vector4& a, const Vector4& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
// a x b; w 0.
inline Vector4 Cross3(const Vector4& a, const Vector4& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}
inline float LengthSq3(const Vector4& a) { return Dot3(a, a); }
inline float Length3(const Vector4& a) { return std::sqrt(Dot3(a, a)); }
// x, y, z divided by their length, w kept; a zero vector is returned as it is.
inline Vector4 Normalize3(const Vector4& a) {
  const float length = Length3(a);
  if (length == 0.0f) return a;
  return {a.x / length, a.y / length, a.z / length, a.w};
}

// The value of the plane at (p.x, p.y, p.z, 1).
inline float PlaneValue(const Vector4& plane, const Vector4& p) {
  return plane.x * p.x + plane.y * p.y + plane.z * p.z + plane.w;
}
// d -= normal . p: a plane through the origin moved parallel to itself through p.
inline Vector4 PlaneThrough(const Vector4& plane, const Vector4& p) {
  return {plane.x, plane.y, plane.z, plane.w - Dot3(plane, p)};
}

inline bool Equal4(const Vector4& a, const Vector4& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
inline bool HasNaN(const Vector4& a) {
  return std::isnan(a.x) || std::isnan(a.y) || std::isnan(a.z) || std::isnan(a.w);
}
inline bool WithinZero3(const Vector4& a, float tolerance) {
  return std::fabs(a.x) <= tolerance && std::fabs(a.y) <= tolerance && std::fabs(a.z) <= tolerance;
}

// +1 for a set flag, -1 for a clear one.
inline int FlagSign(bool flag) { return flag ? 1 : -1; }
inline float FlagSignF(bool flag) { return flag ? 1.0f : -1.0f; }
// Index (0 or 1) of the larger / smaller of two values; a tie gives 0.
inline int IndexOfLarger(float a, float b) { return b > a ? 1 : 0; }
inline int IndexOfSmaller(float a, float b) { return b < a ? 1 : 0; }
// Index (0..2) of the largest / smallest of three: the first two compared as above, then the
// third wins a tie against that winner.
inline int IndexOfLargest(float a, float b, float c) {
  const int first = IndexOfLarger(a, b);
  return c >= (first == 0 ? a : b) ? 2 : first;
}
inline int IndexOfSmallest(float a, float b, float c) {
  const int first = IndexOfSmaller(a, b);
  return c <= (first == 0 ? a : b) ? 2 : first;
}

// Whether p lies strictly inside the cube |x|, |y|, |z| < h, or inside or on it (<= h).
inline bool InsideCube(const Vector4& p, float h) {
  return std::fabs(p.x) < h && std::fabs(p.y) < h && std::fabs(p.z) < h;
}
inline bool InsideOrOnCube(const Vector4& p, float h) {
  return std::fabs(p.x) <= h && std::fabs(p.y) <= h && std::fabs(p.z) <= h;
}

// The length of (M00, M10, M20): the scale the shape transforms apply to lengths.
inline float MatrixScale(const Matrix44& m) {
  return std::sqrt(m.m[0][0] * m.m[0][0] + m.m[1][0] * m.m[1][0] + m.m[2][0] * m.m[2][0]);
}
// The translation row (w 0).
inline Vector4 MatrixTranslationRow(const Matrix44& m) {
  return {m.m[3][0], m.m[3][1], m.m[3][2], 0.0f};
}
inline Vector4 MatrixRow(const Matrix44& m, int row) {
  return {m.m[row][0], m.m[row][1], m.m[row][2], m.m[row][3]};
}
// (p.x, p.y, p.z, 1) x M, all four results.
inline Vector4 TransformPoint(const Vector4& p, const Matrix44& m) {
  Vector4 r;
  float* out = &r.x;
  for (int j = 0; j < 4; ++j) {
    out[j] = p.x * m.m[0][j] + p.y * m.m[1][j] + p.z * m.m[2][j] + m.m[3][j];
  }
  return r;
}
// (d.x, d.y, d.z) x the upper 3x3; w 0.
inline Vector4 TransformDirection(const Vector4& d, const Matrix44& m) {
  return {d.x * m.m[0][0] + d.y * m.m[1][0] + d.z * m.m[2][0],
          d.x * m.m[0][1] + d.y * m.m[1][1] + d.z * m.m[2][1],
          d.x * m.m[0][2] + d.y * m.m[1][2] + d.z * m.m[2][2], 0.0f};
}

}  // namespace geom
}  // namespace obgl
