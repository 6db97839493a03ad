// The effect vertex, and the per-frame draw context of the effect builder: what the display list
// writes into each frame record from the camera (the first light direction, the camera's world
// matrix, the view matrix) and the lighting words derived from them that the vertex fills read.
#pragma once

#include <cstdint>

#include "engine/math/matrix_builders.h"

namespace obgl {

// One vertex unit: position (w is a blend weight or a per-kind value), two colours in the
// vertex colour format (B in the lowest byte), texture coordinates.
struct S_EFFECT_VERTEX {
  float x = 0, y = 0, z = 0, w = 0;
  uint32_t colour0 = 0;
  uint32_t colour1 = 0;
  float u = 0, v = 0;
};
static_assert(sizeof(S_EFFECT_VERTEX) == 32);
inline constexpr uint32_t kEffectVertexUnitBytes = 32;

// Primitive codes in the device's numbering.
inline constexpr uint32_t kEffectPrimitiveLineList = 1;
inline constexpr uint32_t kEffectPrimitiveLineStrip = 2;
inline constexpr uint32_t kEffectPrimitiveTriangleList = 3;
inline constexpr uint32_t kEffectPrimitiveTriangleStrip = 4;

// What the display list writes per frame for the builder and the vertex fills: the first
// light direction, the camera's world matrix (rows right, up, forward, eye), the view matrix
// and the lighting words derived from it (SetViewLighting).
struct S_EFFECT_DRAW_CONTEXT {
  Vector4 light{};
  Matrix44 cameraWorld = IdentityMatrix44();
  Matrix44 view = IdentityMatrix44();
  uint32_t forwardWord = 0;       // E(forward)
  uint32_t rightWord = 0;         // E(right)
  uint32_t cornerNormal[4] = {};  // E(n_i), corners top-left, bottom-left, top-right, bottom-right
  uint32_t cornerMirrored[4] = {};  // E(n_i - 2 (n_i . forward) forward)
  uint32_t rightWord2 = 0;          // E(right)
  uint32_t downWord = 0;            // (1 - up) x 127.5
};

// E(v): (v + 1) x 127.5 per component, clamped to 0..255 and truncated; alpha 0.
uint32_t EncodeDirection(float x, float y, float z);

// Fills the context from a view matrix: the camera world matrix (the view's affine inverse),
// the view itself, the lighting words, and the light direction (zero when null).
void FillDrawContext(S_EFFECT_DRAW_CONTEXT* context, const Matrix44& view, const Vector4* light);

}  // namespace obgl
