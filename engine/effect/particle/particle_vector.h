// Four-float vectors and row-vector 4x4 matrices as the particle code keeps them in its
// records: plain float arrays read in place, combined through these small helpers.
#pragma once

#include <cmath>

#include "engine/effect/particle/effect_record.h"

namespace obgl {

struct Float4 {
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;

  static Float4 Load(const float* p) { return {p[0], p[1], p[2], p[3]}; }
  void Store(float* p) const {
    p[0] = x;
    p[1] = y;
    p[2] = z;
    p[3] = w;
  }
  friend Float4 operator+(Float4 a, Float4 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
  }
  friend Float4 operator-(Float4 a, Float4 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
  }
  friend Float4 operator*(Float4 a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
  Float4& operator+=(Float4 b) { return *this = *this + b; }
  Float4& operator-=(Float4 b) { return *this = *this - b; }
};

// Dot product and length over x, y, z only.
// The four floats of a record field as a vector.
inline Float4 RecordVector(const void* record, int offset) {
  return Float4::Load(RecordFloats(record, offset));
}
// a / b, or 0 where b vanishes.
inline float SafeRatio(float a, float b) { return b != 0.0f ? a / b : 0.0f; }
inline float Dot3(Float4 a, Float4 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float Length3(Float4 a) { return std::sqrt(Dot3(a, a)); }
// Cross product of x, y, z; w = 0.
inline Float4 Cross3(Float4 a, Float4 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}
// x, y, z divided by their length (the zero vector stays zero); w kept.
inline Float4 Normalized3(Float4 a) {
  const float len = Length3(a);
  if (len == 0.0f) return {0.0f, 0.0f, 0.0f, a.w};
  return {a.x / len, a.y / len, a.z / len, a.w};
}

// p x M over all four components (a point with its fourth component).
inline Float4 TransformRow(Float4 p, const float* m) {
  return {p.x * m[0] + p.y * m[4] + p.z * m[8] + p.w * m[12],
          p.x * m[1] + p.y * m[5] + p.z * m[9] + p.w * m[13],
          p.x * m[2] + p.y * m[6] + p.z * m[10] + p.w * m[14],
          p.x * m[3] + p.y * m[7] + p.z * m[11] + p.w * m[15]};
}
// x, y, z rotated by M's upper 3x3; w kept.
inline Float4 Rotate3(Float4 v, const float* m) {
  return {v.x * m[0] + v.y * m[4] + v.z * m[8], v.x * m[1] + v.y * m[5] + v.z * m[9],
          v.x * m[2] + v.y * m[6] + v.z * m[10], v.w};
}
// out = a x b (a applied first); out may alias either input.
inline void MultiplyMatrix(float* out, const float* a, const float* b) {
  float r[16];
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      r[i * 4 + j] = a[i * 4] * b[j] + a[i * 4 + 1] * b[4 + j] + a[i * 4 + 2] * b[8 + j] +
                     a[i * 4 + 3] * b[12 + j];
    }
  }
  for (int i = 0; i < 16; ++i) out[i] = r[i];
}
inline Float4 MatrixRow(const float* m, int row) { return Float4::Load(m + row * 4); }

inline constexpr float kIdentity44[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Values within this of zero count as zero; the particle code's liveness threshold.
inline constexpr float kParticleEpsilon = 1.1920929e-5f;
// The fade and near-parallel threshold.
inline constexpr float kParticleFadeEpsilon = 0.0011920929f;

}  // namespace obgl
