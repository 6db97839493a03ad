// Where a world point lands on a read-back frame under a camera's view-projection matrix
// (row vectors, as the engine's matrices): x to the right and y downwards, in pixels.
#pragma once

#include <cstdint>
#include <utility>

#include "engine/math/matrix_builders.h"

namespace obgl::testing {

inline std::pair<float, float> ProjectToFrame(const Matrix44& viewProjection, const Vector4& point,
                                              std::uint32_t width, std::uint32_t height) {
  const float in[4] = {point.x, point.y, point.z, 1.0f};
  float clip[4] = {};
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) clip[j] += in[i] * viewProjection.m[i][j];
  return {(clip[0] / clip[3] + 1.0f) * 0.5f * float(width),
          (1.0f - clip[1] / clip[3]) * 0.5f * float(height)};
}

}  // namespace obgl::testing
