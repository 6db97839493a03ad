// Views of the battlefield for the view, selection and drawn-battle tests: one straight down
// (screen x is world x, screen y world z, the depth 0.5 everywhere, the square of 2 x `half`
// world units about the centre filling the screen), and a camera that circles a point while
// it flies in to the soldiers and out over the field.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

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

// The circling camera of frame `frame` about `centre`: its distance swings between a close
// look at the soldiers (8) and a far one (148), the zoom level (0..4) with it.
struct CirclingView {
  obgl::CCamera camera;
  float zoomLevel = 0.0f;
  float distance = 0.0f;
};
inline CirclingView CirclingCamera(std::int32_t frame, const Vector4& centre) {
  CirclingView view;
  const float t = static_cast<float>(frame);
  const float swing = 0.5f + 0.5f * std::sin(t / 45.0f);
  view.distance = 8.0f + 140.0f * swing;
  view.zoomLevel = 4.0f * swing;
  const float angle = t / 120.0f;
  const float reach = view.distance * 0.7f;
  const Vector4 eye{centre.x + std::cos(angle) * reach, centre.y + reach,
                    centre.z + std::sin(angle) * reach, 1.0f};
  view.camera.Setup(eye, centre, {0.0f, 1.0f, 0.0f, 0.0f}, 0.0f, 0.8f, 1.0f, 2000.0f, 16.0f / 9.0f,
                    0.0f);
  return view;
}

}  // namespace battle_test
