// What the shape toolkit's tests share: component-wise comparisons of four-float vectors
// with a message naming the component.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/matrix_builders.h"

namespace obgl::testing {

inline void ExpectVectorNear(const Vector4& actual, const Vector4& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
  EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
  EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
  EXPECT_NEAR(actual.w, expected.w, tolerance) << "w";
}

// x, y, z only.
inline void ExpectPointNear(const Vector4& actual, const Vector4& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
  EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
  EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

// q and -q are the same rotation.
inline void ExpectSameRotation(const Vector4& a, const Vector4& b, float tolerance) {
  const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  EXPECT_NEAR(std::fabs(dot), 1.0f, tolerance)
      << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs (" << b.x << ", " << b.y
      << ", " << b.z << ", " << b.w << ")";
}

}  // namespace obgl::testing
