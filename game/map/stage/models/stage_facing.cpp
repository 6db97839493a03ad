/*
 * Converts between direction steps, map points and facing vectors, and builds world matrices for
 * row vectors, with the translation in the last row. Build methods chain DirectionToFacing into
 * MakePlacementMatrix.
 */
#include "game/map/stage/models/stage_facing.h"

#include <cmath>

#include "engine/math/fast_trig.h"
#include "game/map/stage/renderer/stage_render.h"

Vector4 DirectionToFacing(std::uint8_t direction) {
  float sine = 0.0f, cosine = 0.0f;
  SinCos(DirectionToAngle(float(direction)), &sine, &cosine);
  return {sine, 0.0f, cosine, 0.0f};
}

std::int32_t DirectionBetweenPoints(const StageMapPoint& from, const StageMapPoint& to) {
  // The differences wrap as 32-bit integers rather than overflow.
  const auto dx = std::int32_t(std::uint32_t(to.x) - std::uint32_t(from.x));
  const auto dz = std::int32_t(std::uint32_t(to.z) - std::uint32_t(from.z));
  // The x difference comes first, so angle zero lies on +z; equal points give atan2(0, 0) = 0.
  float a = float(std::atan2(double(float(dx)), double(float(dz))));
  while (a < 0.0f) a += fast_trig_detail::kTwoPi;
  while (a >= fast_trig_detail::kTwoPi) a -= fast_trig_detail::kTwoPi;
  // The cast truncates: dx = dz = 1 is 45 degrees, or 22.5 steps, and gives 22.
  return std::int32_t(a * 180.0f / fast_trig_detail::kPi * 0.5f);
}

Matrix44 MakePlacementMatrix(const Vector4& facing, const Vector4& position) {
  Matrix44 m{};
  m(0, 0) = facing.z;
  m(0, 2) = -facing.x;
  m(1, 1) = 1.0f;
  m(2, 0) = facing.x;
  m(2, 2) = facing.z;
  m(3, 0) = position.x;
  m(3, 1) = position.y;
  m(3, 2) = position.z;
  m(3, 3) = position.w;
  return m;
}
