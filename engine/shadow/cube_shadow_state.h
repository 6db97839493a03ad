// The six 90-degree faces of a point or spot light's cube shadow map: which faces see
// receivers, the depth range of each face from the receivers and the casters, the casters'
// face tests, and the face view-projections with the distance normalisation of the receiving
// shaders.
#pragma once

#include <array>
#include <cfloat>
#include <cstdint>

#include "engine/shadow/shadow_geometry.h"
#include "engine/shadow/shadow_view.h"

namespace obgl {

inline constexpr uint32_t kCubeFaceCount = 6;
inline constexpr float kCubeShadowMinimumNear = 1e-4f;

struct S_CUBE_FACE {
  Vector4 direction;
  Vector4 up;
};
// Face i looks along direction with the up vector; its bit is 1 << i.
inline constexpr std::array<S_CUBE_FACE, kCubeFaceCount> kCubeFaces{{
    {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}},
    {{-1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}},
    {{0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}},
    {{0.0f, -1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f, 0.0f}},
    {{0.0f, 0.0f, -1.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}},
    {{0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}},
}};

// Five floats: the negated light position, s and -s x the nearest face near.
inline constexpr uint32_t kCubeDistanceConstantCount = 5;

struct S_CUBE_FACE_DEPTH {
  float nearZ = FLT_MAX;
  float farZ = FLT_MIN;
};

struct S_CUBE_SHADOW_STATE {
  S_AABB reservedBox{};
  // World bounds of the visible receiver parts; after UpdateFaceRanges relative to the light
  // and clamped to the range.
  S_AABB receiverBounds{};
  S_CUBE_FACE_DEPTH faceDepths[kCubeFaceCount]{};
  Vector4 lightPosition{};
  float minimumNear = kCubeShadowMinimumNear;
  float receiverDistance = 0.0f;  // largest extent of the receivers from the light, <= range
  uint32_t receiverFaces = 0;
  uint32_t casterFaces = 0;

  // The per-frame reset; true when the view's light is a point or spot light.
  bool ResetForFrame(const S_SHADOW_VIEW& view);
  // Bounds the receivers' visible parts and derives the faces that see them; other light kinds
  // leave the state untouched.
  void Focus(const S_SHADOW_VIEW& view, const Matrix44* receivers);
  void UpdateFaceRanges(float range);
  // The mask of faces the caster reaches, each face's near candidate in nearOut[face].
  uint32_t TestCasterBox(const Matrix44& caster, float nearOut[kCubeFaceCount]);
  // Whether the caster reaches that face (recorded as TestCasterBox records it).
  bool TestCasterBoxFace(const Matrix44& caster, float* nearOut, uint32_t face);
  // Records a caster's extent (u, v ranges across the face, depth n to f) on a face: the face
  // bit when the box reaches into the face's pyramid, else 0.
  uint32_t AddCasterToFace(float ulo, float uhi, float vlo, float vhi, float n, float f,
                           uint32_t face, float* nearOut);
  // AddCasterToFace's acceptance alone, recording nothing.
  bool CanFaceTakeCaster(float ulo, float uhi, float vlo, float vhi, float f, uint32_t face) const;
  // TestCasterBox's rejection rules alone: true when the caster is not rejected.
  bool PassesCasterRejection(const Matrix44& caster) const;
  // The view-projection of every face that received a caster (the others keep theirs), the
  // distance matrix and the distance constants.
  void BuildFaceMatrices(Matrix44 matrices[kCubeFaceCount], Matrix44* distanceMatrix,
                         float constants[kCubeDistanceConstantCount]);

 private:
  S_AABB RelativeCasterBox(const Matrix44& caster) const;
  uint32_t AddCasterBoxToFace(const S_AABB& box, uint32_t face, float* nearOut);
};

}  // namespace obgl
