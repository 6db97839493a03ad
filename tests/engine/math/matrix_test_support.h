// What the math, pose, model-object and camera tests share: a hand-written 4x4 product to
// compare the engine's matrices with, and an element-wise comparison.
#pragma once

#include <gtest/gtest.h>

#include "engine/math/matrix_builders.h"

namespace obgl::testing {

// a x b, summed in the plain order of the definition.
inline Matrix44 HandProduct(const Matrix44& a, const Matrix44& b) {
  Matrix44 out{};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a.m[r][k] * b.m[k][c];
      out.m[r][c] = sum;
    }
  }
  return out;
}

inline void ExpectMatrixNear(const Matrix44& a, const Matrix44& b, float tolerance) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], tolerance) << r << "," << c;
  }
}

}  // namespace obgl::testing
