// Transform, axis rotation, normalisation and the two visibility tests.
#include "game/core/vector4_ops.h"

#include "engine/math/fast_trig.h"

#include <algorithm>

// Multiplies row vectors by a 4x4 matrix, turns and normalises the xyz part of vectors, and tests
// whether points reach the screen. Both visibility tests send their points through Vec4Transform
// and then divide by the resulting w themselves, because the transform leaves the perspective
// divide to its caller. Nothing is kept between calls.
Vector4 Vec4Transform(const Vector4& p, const Matrix44& m) {
  const float in[4] = {p.x, p.y, p.z, p.w};
  float out[4] = {};
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) out[c] += in[r] * m.m[r][c];
  }
  return {out[0], out[1], out[2], out[3]};
}

Vector4 Vec3RotateAboutAxis(const Vector4& v, const Vector4& axis, float angle) {
  float s = 0.0f, c = 1.0f;
  SinCos(angle, &s, &c);
  // v cos + (k x v) sin + k (k . v)(1 - cos).
  const Vector4 kv = Vec3Cross(axis, v);
  const float dot = (axis.x * v.x + axis.y * v.y + axis.z * v.z) * (1.0f - c);
  return {v.x * c + kv.x * s + axis.x * dot, v.y * c + kv.y * s + axis.y * dot,
          v.z * c + kv.z * s + axis.z * dot, v.w};
}

Vector4 NormalizeDirection(const Vector4& v) {
  const float squared = v.x * v.x + v.y * v.y + v.z * v.z;
  // Written as a negated comparison so that a NaN sum also takes the zero result instead of
  // reaching the division.
  if (!(squared > 0.0f)) return {0.0f, 0.0f, 0.0f, v.w};
  const float inverse = 1.0f / std::sqrt(squared);
  return {v.x * inverse, v.y * inverse, v.z * inverse, v.w};
}

bool IsPointInView(const Matrix44& m, const Vector4& p) {
  const Vector4 t = Vec4Transform(p, m);
  const float x = t.x / t.w;
  const float y = t.y / t.w;
  if (!(x > -1.2f && x < 1.2f && y > -1.2f && y < 1.2f)) return false;
  const float z = t.z / t.w;
  return z > 0.0f && z < 1.0f;
}

bool IsPointInProjectedSquare(const Matrix44& m, float qx, float qy, const Vector4& c, float half) {
  const float corners[4][2] = {{-half, -half}, {-half, half}, {half, -half}, {half, half}};
  float minX = 0.0f, maxX = 0.0f, minY = 0.0f, maxY = 0.0f;
  for (int i = 0; i < 4; ++i) {
    const Vector4 corner{c.x + corners[i][0], c.y, c.z + corners[i][1], 1.0f};
    const Vector4 t = Vec4Transform(corner, m);
    const float x = t.x / t.w;
    const float y = t.y / t.w;
    // The first corner seeds all four bounds; starting from the zeros would stretch the box to the
    // screen's origin for a square that lies wholly to one side.
    minX = i == 0 ? x : std::min(minX, x);
    maxX = i == 0 ? x : std::max(maxX, x);
    minY = i == 0 ? y : std::min(minY, y);
    maxY = i == 0 ? y : std::max(maxY, y);
  }
  return minX <= qx && qx <= maxX && minY <= qy && qy <= maxY;
}
