// A view straight down over the battlefield for the view and selection tests: screen x is
// world x, screen y world z, the depth 0.5 everywhere, the square of 2 x `half` world units
// about the centre filling the screen.
#pragma once

#include <array>

#include "engine/math/matrix_builders.h"
#include "engine/scene/camera.h"

namespace battle_test {

inline obgl::S_CAMERA TopView(const Vector4& centre, float half) {
  obgl::S_CAMERA view{};
  view.eye = {centre.x, centre.y + 30.0f, centre.z + 0.001f, 1.0f};
  view.target = centre;
  Matrix44& m = view.viewProjectionMatrix;
  m = Matrix44{};
  m(0, 0) = 1.0f / half;
  m(3, 0) = -centre.x / half;
  m(2, 1) = 1.0f / half;
  m(3, 1) = -centre.z / half;
  m(3, 2) = 0.5f;
  m(3, 3) = 1.0f;
  return view;
}

// The normalised screen point of a world point in a view.
inline std::array<float, 2> OnView(const obgl::S_CAMERA& view, const Vector4& world) {
  const Vector4 clip = RowTimes({world.x, world.y, world.z, 1.0f}, view.viewProjectionMatrix);
  return {clip.x / clip.w, clip.y / clip.w};
}

}  // namespace battle_test
