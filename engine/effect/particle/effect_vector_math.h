// The small four-float vector arithmetic the particle code shares: dot and cross products
// over x, y, z, component-wise sums, and the row vector times a matrix.
#pragma once

#include <cmath>

#include "engine/math/matrix_builders.h"

namespace obgl::effect_math {

inline float Dot3(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float Length3(const Vector4& v) { return std::sqrt(Dot3(v, v)); }
inline Vector4 Add(const Vector4& a, const Vector4& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
inline Vector4 Sub(const Vector4& a, const Vector4& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
inline Vector4 Scale(const Vector4& a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
// a x b over x, y, z; w = 0.
inline Vector4 Cross(const Vector4& a, const Vector4& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}
using ::RowTimes;
inline Vector4 MatrixRow(const Matrix44& m, int i) {
  return {m.m[i][0], m.m[i][1], m.m[i][2], m.m[i][3]};
}

}  // namespace obgl::effect_math
