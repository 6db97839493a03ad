// Cube shadow face focusing.
#include "engine/shadow/cube_shadow_state.h"

#include <algorithm>
#include <cmath>

#include "engine/math/matrix_builders.h"
#include "engine/shadow/convex_volume.h"

namespace obgl {

namespace {

// A caster box's extent as a face sees it: across (u, v) and along the face's depth.
struct S_CUBE_FACE_EXTENT {
  // n and f are signed depths along the face's direction, so n is negative when the box reaches
  // behind the light.
  float ulo, uhi, vlo, vhi, n, f;
};

// Expects a box relative to the light. For the negative faces the depth range is negated and its
// ends swapped, which keeps n <= f: x from -5 to -2 becomes n = 2, f = 5 on face 1.
S_CUBE_FACE_EXTENT CubeFaceExtent(const S_AABB& b, uint32_t face) {
  switch (face) {
    case 0:
      return {b.min.z, b.max.z, b.min.y, b.max.y, b.min.x, b.max.x};
    case 1:
      return {b.min.z, b.max.z, b.min.y, b.max.y, -b.max.x, -b.min.x};
    case 2:
      return {b.min.x, b.max.x, b.min.z, b.max.z, b.min.y, b.max.y};
    case 3:
      return {b.min.x, b.max.x, b.min.z, b.max.z, -b.max.y, -b.min.y};
    case 4:
      return {b.min.x, b.max.x, b.min.y, b.max.y, -b.max.z, -b.min.z};
    default:
      return {b.min.x, b.max.x, b.min.y, b.max.y, b.min.z, b.max.z};
  }
}

// The order the faces are tried in.
constexpr uint32_t kCubeFaceTestOrder[kCubeFaceCount] = {0, 1, 2, 3, 5, 4};

bool CubeIsLightKind(EShadowLightKind kind) {
  return kind == EShadowLightKind::kPoint || kind == EShadowLightKind::kSpot;
}

}  // namespace

// Clears the results before looking at the light kind, so another kind of light is left with no
// faces. The light position and minimumNear are kept.
bool S_CUBE_SHADOW_STATE::ResetForFrame(const S_SHADOW_VIEW& view) {
  receiverDistance = 0.0f;
  receiverBounds.SetEmpty();
  for (S_CUBE_FACE_DEPTH& depth : faceDepths) depth = S_CUBE_FACE_DEPTH{};
  receiverFaces = 0;
  casterFaces = 0;
  return CubeIsLightKind(view.lightKind);
}

// Needs ResetForFrame first. Points are added to receiverBounds in world space, and
// UpdateFaceRanges then makes the same box relative to the light, so a second call without a reset
// would mix the two spaces.
void S_CUBE_SHADOW_STATE::Focus(const S_SHADOW_VIEW& view, const Matrix44* receivers) {
  if (!CubeIsLightKind(view.lightKind)) return;
  lightPosition = view.LightPosition();
  const float range = shadowvec::Sqrt(view.SquaredRange());
  S_CONVEX_VOLUME camera{};
  BuildCameraVolume(&camera, view.camera);
  S_CONVEX_VOLUME box{};
  S_POINT_LIST list{};
  for (uint32_t i = 0; i < view.receiverCount; ++i) {
    box.BuildFromBoxMatrix(receivers[i]);
    box.SetClosed();
    // Only the part of a receiver inside the camera volume counts, which keeps faces and depth
    // range from being spent on receivers out of view.
    IntersectVolumes(&list, box, camera);
    receiverBounds.AddPoint(list.points, list.count);
  }
  UpdateFaceRanges(range);
}

// Rewrites receiverBounds in place, so it may run once per set of bounds. With the light at x =
// 10, a range of 15 and bounds from 4 to 30, x becomes -6 to 15, which sets faces 1 and 0 and a
// distance of 15. Bounds that only touch zero set no face on that side.
void S_CUBE_SHADOW_STATE::UpdateFaceRanges(float range) {
  S_AABB& b = receiverBounds;
  b.min = {std::max(b.min.x - lightPosition.x, -range), std::max(b.min.y - lightPosition.y, -range),
           std::max(b.min.z - lightPosition.z, -range), b.min.w};
  b.max = {std::min(b.max.x - lightPosition.x, range), std::min(b.max.y - lightPosition.y, range),
           std::min(b.max.z - lightPosition.z, range), b.max.w};
  float distance = 0.0f;
  receiverFaces = 0;
  const float lows[3] = {b.min.x, b.min.y, b.min.z};
  const float highs[3] = {b.max.x, b.max.y, b.max.z};
  // The negative and positive face of each axis.
  constexpr uint32_t kLowFace[3] = {1, 3, 4};
  constexpr uint32_t kHighFace[3] = {0, 2, 5};
  for (int axis = 0; axis < 3; ++axis) {
    if (lows[axis] < 0.0f) {
      receiverFaces |= 1u << kLowFace[axis];
      distance = std::max(distance, -lows[axis]);
    }
  }
  for (int axis = 0; axis < 3; ++axis) {
    if (highs[axis] > 0.0f) {
      receiverFaces |= 1u << kHighFace[axis];
      distance = std::max(distance, highs[axis]);
    }
  }
  receiverDistance = std::min(distance, range);
}

S_AABB S_CUBE_SHADOW_STATE::RelativeCasterBox(const Matrix44& caster) const {
  S_AABB box{};
  BoxMatrixToAabb(&box, caster);
  box.min = {box.min.x - lightPosition.x, box.min.y - lightPosition.y, box.min.z - lightPosition.z,
             box.min.w};
  box.max = {box.max.x - lightPosition.x, box.max.y - lightPosition.y, box.max.z - lightPosition.z,
             box.max.w};
  return box;
}

// A caster that starts beyond the receivers' farthest extent on an axis cannot lie between them
// and the light. The face bit guards each test: if all receivers lie below x = -5, a caster at x =
// -2 is past their maximum yet can still shade them, and face 0 being unset keeps it.
bool S_CUBE_SHADOW_STATE::PassesCasterRejection(const Matrix44& caster) const {
  const S_AABB b = RelativeCasterBox(caster);
  const S_AABB& r = receiverBounds;
  const auto has = [this](uint32_t face) { return (receiverFaces >> face & 1u) != 0; };
  if (has(1) && b.max.x <= r.min.x) return false;
  if (has(3) && b.max.y <= r.min.y) return false;
  if (has(4) && b.max.z <= r.min.z) return false;
  if (has(0) && b.min.x >= r.max.x) return false;
  if (has(2) && b.min.y >= r.max.y) return false;
  if (has(5) && b.min.z >= r.max.z) return false;
  return true;
}

uint32_t S_CUBE_SHADOW_STATE::AddCasterBoxToFace(const S_AABB& box, uint32_t face, float* nearOut) {
  const S_CUBE_FACE_EXTENT e = CubeFaceExtent(box, face);
  return AddCasterToFace(e.ulo, e.uhi, e.vlo, e.vhi, e.n, e.f, face, nearOut);
}

// Writes nearOut only for accepted faces, so the caller must fill the array beforehand or read it
// through the returned mask.
uint32_t S_CUBE_SHADOW_STATE::TestCasterBox(const Matrix44& caster, float nearOut[kCubeFaceCount]) {
  if (!PassesCasterRejection(caster)) return 0;
  const S_AABB box = RelativeCasterBox(caster);
  uint32_t mask = 0;
  for (uint32_t face : kCubeFaceTestOrder) mask |= AddCasterBoxToFace(box, face, &nearOut[face]);
  return mask;
}

bool S_CUBE_SHADOW_STATE::TestCasterBoxFace(const Matrix44& caster, float* nearOut, uint32_t face) {
  if (face >= kCubeFaceCount || !PassesCasterRejection(caster)) return false;
  return AddCasterBoxToFace(RelativeCasterBox(caster), face, nearOut) != 0;
}

// A 90-degree pyramid is as wide to each side as it is deep, so its widest section within the box
// is at f. The box must overlap the square from -f to f there: u from 3 to 6 passes with f = 4 and
// fails with f = 2.
bool S_CUBE_SHADOW_STATE::CanFaceTakeCaster(float ulo, float uhi, float vlo, float vhi, float f,
                                            uint32_t face) const {
  if (face >= kCubeFaceCount || (receiverFaces >> face & 1u) == 0) return false;
  return f > 0.0f && ulo < f && -uhi < f && vlo < f && -vhi < f;
}

uint32_t S_CUBE_SHADOW_STATE::AddCasterToFace(float ulo, float uhi, float vlo, float vhi, float n,
                                              float f, uint32_t face, float* nearOut) {
  if (!CanFaceTakeCaster(ulo, uhi, vlo, vhi, f, face)) return 0;
  float e = n;
  // Inside the pyramid the depth is at least |u| and |v|, so a box lying to one side of the axis
  // cannot enter before its smallest offset. With n = 1 and u from 3 to 6 the near moves up to 3.
  // A range that spans or touches zero changes nothing.
  if (ulo * uhi > 0.0f) e = std::max(e, std::min(std::fabs(ulo), std::fabs(uhi)));
  if (vlo * vhi > 0.0f) e = std::max(e, std::min(std::fabs(vlo), std::fabs(vhi)));
  // Keeps the near positive when the light is inside the caster's box and n is negative.
  e = std::max(e, minimumNear);
  *nearOut = e;
  faceDepths[face].nearZ = std::min(faceDepths[face].nearZ, e);
  faceDepths[face].farZ = std::max(faceDepths[face].farZ, f);
  casterFaces |= 1u << face;
  return 1u << face;
}

// Call after all casters are recorded, since the depth ranges and casterFaces are read here. Each
// face gets its own near and far, while the distance normalisation is shared by all faces, so that
// receivers can compare distances across face borders.
void S_CUBE_SHADOW_STATE::BuildFaceMatrices(Matrix44 matrices[kCubeFaceCount],
                                            Matrix44* distanceMatrix,
                                            float constants[kCubeDistanceConstantCount]) {
  float nearAll = FLT_MAX;
  float farAll = FLT_MIN;
  for (uint32_t face = 0; face < kCubeFaceCount; ++face) {
    if ((casterFaces >> face & 1u) == 0) continue;
    S_CUBE_FACE_DEPTH& depth = faceDepths[face];
    depth.nearZ = std::max(minimumNear, depth.nearZ);
    const float nearZ = depth.nearZ;
    nearAll = std::min(nearAll, nearZ);
    farAll = std::max(farAll, depth.farZ);
    // Depth beyond the farthest receiver is of no use, so the far plane stops there.
    const float farZ = std::min(depth.farZ, receiverDistance);
    // A face whose depth range closed up has no projection; it keeps its last matrix.
    if (IsNearZero(farZ - nearZ)) continue;
    Matrix44 projection{};
    projection.m[0][0] = -1.0f;
    projection.m[1][1] = 1.0f;
    // Maps nearZ to 0 and farZ to 1 after the division by w, which is the view depth. For 1 and 8
    // the terms are 8/7 and -8/7: depth 1 gives 0, and depth 8 gives (64/7 - 8/7) / 8 = 1.
    projection.m[2][2] = farZ / (farZ - nearZ);
    projection.m[2][3] = 1.0f;
    projection.m[3][2] = nearZ * farZ / (nearZ - farZ);
    Matrix44 faceView{};
    BuildLookAtDirection(&faceView, kCubeFaces[face].direction, kCubeFaces[face].up, lightPosition);
    matrices[face] = MatrixProduct(faceView, projection);
  }
  farAll = std::min(farAll, receiverDistance);
  // The corner of a 90-degree face at depth f is sqrt(3) times f from the light, so this is the
  // longest distance to cover. A near of 1 and a far of 8 give a span of about 12.86.
  const float span = shadowvec::Sqrt(3.0f) * farAll - nearAll;
  // No span (the receivers end where the casters begin) normalises nothing.
  const float s = IsNearZero(span) ? 0.0f : 1.0f / span;
  *distanceMatrix = Matrix44{};
  distanceMatrix->m[0][0] = s;
  distanceMatrix->m[1][1] = s;
  distanceMatrix->m[2][2] = s;
  distanceMatrix->m[3][0] = -s * lightPosition.x;
  distanceMatrix->m[3][1] = -s * lightPosition.y;
  distanceMatrix->m[3][2] = -s * lightPosition.z;
  // A transformed point has s times its offset from the light in xyz and this value in w. The
  // length of xyz plus w is therefore 0 at nearAll and 1 at sqrt(3) times farAll.
  distanceMatrix->m[3][3] = -s * nearAll;
  constants[0] = -lightPosition.x;
  constants[1] = -lightPosition.y;
  constants[2] = -lightPosition.z;
  constants[3] = s;
  constants[4] = -s * nearAll;
}

}  // namespace obgl
