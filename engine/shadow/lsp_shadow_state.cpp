// The light-space perspective focusing: light views, warp frustum, receiver and caster bounds.
#include "engine/shadow/lsp_shadow_state.h"

#include <algorithm>
#include <cmath>

#include "engine/math/matrix_builders.h"

namespace obgl {

namespace {

using shadowvec::Dot3;
using shadowvec::Normalize3;
using shadowvec::Row;
using shadowvec::Scale4;
using shadowvec::Sub4;

// The up hint of a light looking along `direction`: world up, or +z when the direction is
// (almost) vertical.
Vector4 LspUpHintFor(const Vector4& direction) {
  // An up hint parallel to the viewing direction leaves a look-at matrix without a defined side
  // axis, so a vertical light such as (0, -1, 0), where ay is 1, takes +z instead.
  const float ay = std::fabs(direction.y);
  if (ay >= kUnitAxisLow && ay <= kUnitAxisHigh) return {0.0f, 0.0f, 1.0f, 0.0f};
  return {0.0f, 1.0f, 0.0f, 0.0f};
}

Matrix44 LspTranslation(float x, float y, float z) {
  Matrix44 out{};
  MatrixTranslation(&out, Vector4{x, y, z, 1.0f});
  return out;
}

Matrix44 LspTranspose(const Matrix44& m) {
  Matrix44 out{};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) out.m[r][c] = m.m[c][r];
  }
  return out;
}

// The comparison is strict, so ranges that merely touch do not overlap: [0, 1] and [1, 2] give 1 <
// 1, which is false. A range of zero width overlaps nothing either.
bool LspRangesOverlap(float minA, float maxA, float minB, float maxB) {
  return std::max(minA, minB) < std::min(maxA, maxB);
}

// Grows `bounds` by all four components of `by`'s min and max.
void LspGrowAllComponents(S_AABB* bounds, const S_AABB& by) {
  bounds->min = {std::min(bounds->min.x, by.min.x), std::min(bounds->min.y, by.min.y),
                 std::min(bounds->min.z, by.min.z), std::min(bounds->min.w, by.min.w)};
  bounds->max = {std::max(bounds->max.x, by.max.x), std::max(bounds->max.y, by.max.y),
                 std::max(bounds->max.z, by.max.z), std::max(bounds->max.w, by.max.w)};
}

}  // namespace

// Points are row vectors, so row 3 is scaled by w and the matrix also works before the divide: (x,
// y, z, w) becomes (-x, z - 0.5w, w - y, w). For example (0.2, 0.5, 0.75, 1) becomes (-0.2, 0.25,
// 0.5, 1).
Matrix44 ShadowFixupMatrix() {
  Matrix44 out{};
  out.m[0][0] = -1.0f;
  out.m[1][2] = -1.0f;
  out.m[2][1] = 1.0f;
  out.m[3][1] = -0.5f;
  out.m[3][2] = 1.0f;
  out.m[3][3] = 1.0f;
  return out;
}

void InvertRigidView(Matrix44* out, const Matrix44& view) {
  // The result is built in a local because `out` may be the same matrix as `view`, whose rows are
  // still being read below.
  Matrix44 inverse{};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) inverse.m[r][c] = view.m[c][r];
  }
  const Vector4 t = Row(view, 3);
  // Component k of t times the transposed rotation is the dot product of t with row k of the
  // rotation. This holds for orthonormal rows; a view with scale in it would not be inverted.
  for (int k = 0; k < 3; ++k) inverse.m[3][k] = -Dot3(t, Row(view, k));
  inverse.m[3][3] = 1.0f;
  *out = inverse;
}

void S_LSP_SHADOW_SETTING::UpdateWarpFlags(float c) {
  const float absC = std::fabs(c);
  warpOn = absC < warpThreshold ? 1 : 0;
  closedFormN = absC < closedFormThreshold ? 1 : 0;
  // With the warp off, sinGamma keeps the value of an earlier frame, so it may be read only when
  // warpOn is set. For c = 0.6 it becomes 0.8. The default threshold of 0.99 keeps the argument
  // above 0.0199, so the later division by sinGamma stays finite.
  if (warpOn != 0) sinGamma = shadowvec::Sqrt(1.0f - c * c);
}

float S_LSP_SHADOW_SETTING::GetWarpDistance(float nearZ, float farZ, float depthRange) const {
  // With near 1, far 100 and sin gamma 0.8 the closed form gives (1 + 10) / 0.8 = 13.75. The other
  // form, with a depth range of 50, gives 50 * 0.8 + 1 = 41.
  if (closedFormN != 0 && !IsNearZero(sinGamma)) {
    return (nearZ + shadowvec::Sqrt(nearZ * farZ)) / sinGamma;
  }
  return depthRange * sinGamma + nearZ;
}

void S_LSP_SHADOW_STATE::SetLinks(S_SHADOW_VIEW* viewCopy, S_LSP_SHADOW_SETTING* setting) {
  view = viewCopy;
  settings = setting;
}

bool S_LSP_SHADOW_STATE::ResetForFrame() {
  // The light views, the warp distance and the caster storage are not touched here; the storage
  // outlives the frame and only its fill counts go back to zero.
  if (view == nullptr || settings == nullptr) return false;
  receiverBounds.SetEmpty();
  receiverLightBounds.SetEmpty();
  casterBounds.SetEmpty();
  focused = 0;
  hasCasters = 0;
  std::fill(std::begin(centreSums), std::end(centreSums), 0.0f);
  casterPointCount = 0;
  casterCount = 0;
  refusedCasters = 0;
  nearestCasterDepth = FLT_MAX;
  return true;
}

void S_LSP_SHADOW_STATE::SetCasterStorage(Vector4* points, uint32_t capacity) {
  casterPoints = points;
  // A null buffer forces the capacity to 0, which makes StoreCaster refuse every caster before it
  // writes through the pointer. The buffer stays the property of whoever handed it in.
  casterCapacity = points != nullptr ? capacity : 0;
  casterPointCapacity = casterCapacity * kCasterPointsPerCaster;
  casterPointCount = 0;
  casterCount = 0;
}

// Both links are dereferenced unchecked, so ResetForFrame must have returned true first. The flags
// are updated before the branch because OfferCaster later reads the same warpOn to pick the caster
// test that matches the light view and bounds made here.
bool S_LSP_SHADOW_STATE::Focus(const Matrix44* receivers) {
  const S_CAMERA& camera = view->camera;
  const Vector4 v = Normalize3(Sub4(camera.target, camera.eye), 0.0f);
  const float c = Dot3(v, view->LightDirection());
  settings->UpdateWarpFlags(c);
  if (settings->warpOn != 0) {
    SetupWarpLightView(v, c);
    return FocusWarp(receivers);
  }
  SetupUniformLightView(v);
  return FocusUniform(receivers);
}

// Call this after Focus, since each path tests against the receiver bounds it left. The depth
// returned is in the fix-up space with the warp on and in light space with it off, so depths from
// the two cases cannot be compared.
bool S_LSP_SHADOW_STATE::OfferCaster(const Matrix44& caster, float* depth) {
  if (settings->warpOn == 0) return AddUniformCaster(caster, depth);
  if (settings->IsMasked()) return AddCaster(caster, depth);
  return AddWeightedCaster(caster, depth);
}

void S_LSP_SHADOW_STATE::SetupWarpLightView(const Vector4& v, float c) {
  S_CAMERA& camera = view->camera;
  settings->cameraFrame.BuildWithView(&camera.viewMatrix, v, camera.up, camera.eye);
  const Vector4 light = view->LightDirection();
  // Removing the part of v along the light leaves an axis perpendicular to it. With v = (0.8,
  // -0.6, 0) and light (0, -1, 0), c is 0.6 and the difference (0.8, 0, 0) normalises to (1, 0,
  // 0). Its length before that is sin gamma, which is why this path needs the warp flag.
  const Vector4 axis = Normalize3(Sub4(v, Scale4(light, c)), 0.0f);
  const Vector4 towardsLight{-light.x, -light.y, -light.z, 0.0f};
  BuildLookAtDirection(&lightView, axis, towardsLight, camera.eye);
  // The inverse is taken before SetupWarpFrustum translates lightView, so on the warp path
  // lightToWorld stops matching lightView once that has run.
  InvertRigidView(&lightToWorld, lightView);
  warpPlane = {axis.x, axis.y, axis.z, -Dot3(axis, camera.eye)};
}

void S_LSP_SHADOW_STATE::SetupUniformLightView(const Vector4& v) {
  S_CAMERA& camera = view->camera;
  settings->cameraFrame.BuildFromDirection(v, camera.up, camera.eye);
  BuildLookAtDirection(&camera.viewMatrix, v, camera.up, camera.eye);
  const Vector4 light = view->LightDirection();
  BuildLookAtDirection(&lightView, light, LspUpHintFor(light), camera.eye);
  InvertRigidView(&lightToWorld, lightView);
}

S_FRUSTUM_PARAM S_LSP_SHADOW_STATE::CameraFrustum() const {
  const S_CAMERA& camera = view->camera;
  S_FRUSTUM_PARAM f{};
  // fovY is the full vertical angle, so half of it gives the tangent: 90 degrees with an aspect of
  // 1.5 gives tanY = 1 and tanX = 1.5.
  const float tanY = shadowvec::Tan(camera.fovY * 0.5f);
  f.tanX = tanY * camera.aspect;
  f.tanY = tanY;
  f.nearZ = camera.nearZ;
  f.farZ = camera.farZ;
  return f;
}

Vector4 S_LSP_SHADOW_STATE::CentreVector() const {
  Vector4 centre{};
  TransformVector4(&centre, lightView, settings->cameraFrame.forward);
  centre.x *= centreOffset;
  centre.y *= centreOffset;
  centre.z *= centreOffset;
  return centre;
}

// The camera volume and the receivers meet in world space, the warp frustum is fitted in light
// space, and the visible receivers are then bounded under the resulting projection. The order
// matters, because SetupWarpFrustum changes lightView and everything after it uses the translated
// matrix.
bool S_LSP_SHADOW_STATE::FocusWarp(const Matrix44* receivers) {
  Vector4 centre = CentreVector();
  S_FRUSTUM_PARAM frustum = CameraFrustum();
  S_CONVEX_VOLUME camera{};
  camera.BuildFromBasis(settings->cameraFrame, frustum);
  camera.SetClosed();
  bool visible = false;
  if (settings->Mode() == ELspMode::kWeightedFitted) {
    // In the fitted mode the camera's own frustum is discarded and grown again from the visible
    // receiver points in camera space, so empty parts of the view do not influence the warp.
    frustum.SetEmpty();
    S_CONVEX_VOLUME box{};
    S_POINT_LIST list{};
    for (uint32_t i = 0; i < view->receiverCount; ++i) {
      box.BuildFromBoxMatrix(receivers[i]);
      box.SetClosed();
      IntersectVolumes(&list, box, camera);
      frustum.AddTransformedPoints(list.points, list.count, view->camera.viewMatrix);
      visible = visible || list.count > 0;
    }
    // Nothing to fit the warp to: the frustum would stay empty.
    if (!visible) {
      receiverBounds.SetEmpty();
      return false;
    }
  }
  SetupWarpFrustum(&centre, frustum, false);
  warpFrustum.tanY = std::min(warpFrustum.tanY, kWarpTangentCap);
  Matrix44 perspective{};
  warpFrustum.BuildPerspective(&perspective, 1.0f);
  shadowProjection = MatrixProduct(perspective, ShadowFixupMatrix());
  // This product leaves out the fix-up, so the receiver bounds are first gathered in plain
  // projected space. ClipBoundsToUnitCube needs them in that form and converts them itself.
  const Matrix44 w = MatrixProduct(lightView, perspective);
  receiverBounds.SetEmpty();
  if (BoundVisibleReceivers(camera, w, receivers, settings->IsMasked())) visible = true;
  // Without a visible receiver the bounds stay empty: nothing is to be shadowed and the
  // mapper builds its projection without casters.
  if (!visible) return false;
  focused = 1;
  ClipBoundsToUnitCube(perspective);
  return true;
}

void S_LSP_SHADOW_STATE::SetupWarpFrustum(Vector4* centre, const S_FRUSTUM_PARAM& camera,
                                          bool useCasters) {
  // The corners start in camera space; the camera frame takes them to world space and lightView to
  // light space, whose origin is still the camera eye at this point.
  Vector4 corners[8];
  camera.GetCorners(corners);
  const Matrix44 frame = settings->cameraFrame.AsMatrix();
  S_AABB box{};
  box.AddTransformedPoints(corners, 8, MatrixProduct(frame, lightView));
  float z0 = box.min.z;
  if (useCasters) z0 = std::min(z0, casterBounds.min.z);
  if (settings->automaticN != 0) {
    warpDistance = settings->GetWarpDistance(camera.nearZ, camera.farZ, box.max.z - z0);
  }
  // The shift puts the nearest depth z0 at distance n in front of the warp centre. With z0 = -2
  // and n = 13.75, d is 15.75 and the corner at -2 moves to 13.75. Only x and y of the incoming
  // centre are used; d replaces its z.
  const float d = std::max(minimumN, warpDistance) - z0;
  lightView = MatrixProduct(lightView, LspTranslation(-centre->x, -centre->y, d));
  *centre = {-centre->x, -centre->y, d, 0.0f};
  warpFrustum.SetEmpty();
  // The corners are measured again because the frustum's tangents and near and far distances
  // depend on the centre just chosen.
  warpFrustum.AddTransformedPoints(corners, 8, MatrixProduct(frame, lightView));
  float q = d;
  if (useCasters) {
    const float r = casterBounds.min.z + d;
    const float nearZ = std::min(warpFrustum.nearZ, r);
    q = d + (nearZ - warpFrustum.nearZ);
    warpFrustum.nearZ = nearZ;
  }
  warpPlane.w -= q;
}

// The receiver bounds are grown, not reset, so the caller must empty them first. A receiver
// outside the camera volume yields no points and adds nothing, and the result tells whether at
// least one yielded some.
bool S_LSP_SHADOW_STATE::BoundVisibleReceivers(const S_CONVEX_VOLUME& camera, const Matrix44& w,
                                               const Matrix44* receivers, bool masked) {
  if (view->receiverCount == 0) return false;
  if (masked) receiverLightBounds.SetEmpty();
  bool any = false;
  S_CONVEX_VOLUME box{};
  S_POINT_LIST list{};
  for (uint32_t i = 0; i < view->receiverCount; ++i) {
    box.BuildFromBoxMatrix(receivers[i]);
    box.SetClosed();
    if (masked) {
      IntersectVolumes(&list, box, camera);
      receiverLightBounds.AddTransformedPoints(list.points, list.count, lightView);
    } else {
      IntersectClosedVolumes(&list, box, camera);
    }
    receiverBounds.AddProjectedPoints(list.points, list.count, w);
    any = any || list.count > 0;
  }
  return any;
}

void S_LSP_SHADOW_STATE::ClipBoundsToUnitCube(const Matrix44& perspective) {
  Matrix44 inverse{};
  InvertPerspective(&inverse, perspective);
  // The volume must be built before receiverBounds is overwritten below, since it needs the bounds
  // in projected space. The inverse brings the corners back to light space, while planes going the
  // same way take the transpose of the forward matrix.
  receiverVolume.BuildFromProjectedAabb(receiverBounds.min, receiverBounds.max, inverse,
                                        LspTranspose(perspective));
  receiverVolume.SetPlaneMask(kOpenTowardsLightPlaneMask);

  const Vector4 e = Scale4(Sub4(receiverBounds.max, receiverBounds.min), 0.5f);
  const Vector4 c{receiverBounds.min.x + e.x, receiverBounds.min.y + e.y,
                  receiverBounds.min.z + e.z, 1.0f};
  Matrix44 box{};
  // These rows are the box's half axes and centre already multiplied by ShadowFixupMatrix. Bounds
  // from (-0.5, -1, 0.2) to (0.5, 1, 1) have half extents (0.5, 1, 0.4) and centre (0, 0, 0.6),
  // and come out as x in [-0.5, 0.5], y in [-0.3, 0.5] and z in [0, 2].
  box.m[0][0] = -e.x;
  box.m[1][2] = -e.y;
  box.m[2][1] = e.z;
  box.m[3][0] = -c.x;
  box.m[3][1] = c.z - 0.5f;
  box.m[3][2] = 1.0f - c.y;
  box.m[3][3] = 1.0f;
  BoxMatrixToAabb(&receiverBounds, box);
  // Only x and y are clamped, as they address the map; z, the depth along the light, keeps its
  // full range.
  receiverBounds.min.x = std::max(receiverBounds.min.x, -1.0f);
  receiverBounds.min.y = std::max(receiverBounds.min.y, -0.5f);
  receiverBounds.max.x = std::min(receiverBounds.max.x, 1.0f);
  receiverBounds.max.y = std::min(receiverBounds.max.y, 0.5f);
  receiverBounds.min.w = 1.0f;
  receiverBounds.max.w = 1.0f;
}

bool S_LSP_SHADOW_STATE::ClipCasterBox(S_POINT_LIST* list, S_AABB* bounds,
                                       const Matrix44& caster) const {
  S_CONVEX_VOLUME box{};
  // The caster is taken to light space because receiverVolume lies there, so lightView must still
  // be the one that volume was built with.
  box.BuildFromMatrixProduct(caster, lightView);
  box.SetClosed();
  IntersectVolumes(list, box, receiverVolume);
  if (list->count == 0) return false;
  bounds->AddProjectedPoints(list->points, list->count, shadowProjection);
  // Depth grows away from the light, so a caster that begins at or beyond the farthest receiver
  // cannot shadow one: a nearest depth of 1.4 against a receiver maximum of 1.2 is rejected.
  if (bounds->min.z >= receiverBounds.max.z) return false;
  if (!LspRangesOverlap(bounds->min.x, bounds->max.x, receiverBounds.min.x, receiverBounds.max.x)) {
    return false;
  }
  return LspRangesOverlap(bounds->min.y, bounds->max.y, receiverBounds.min.y, receiverBounds.max.y);
}

bool S_LSP_SHADOW_STATE::StoreCaster(const S_POINT_LIST& list, const S_AABB& bounds, float* depth,
                                     bool weighted) {
  // The buffer was handed out for casterCapacity casters: anything beyond would be written
  // past it.
  if (casterCount >= casterCapacity || list.count > casterPointCapacity - casterPointCount) {
    ++refusedCasters;
    return false;
  }
  Vector4* stored = casterPoints + casterPointCount;
  std::copy(list.points, list.points + list.count, stored);
  casterPointCount += list.count;
  ++casterCount;
  if (weighted) {
    for (uint32_t i = 0; i < list.count; ++i) {
      const Vector4& p = stored[i];
      // A point on the warp centre's plane has no finite weight; it cannot occur for a caster
      // inside the receiver volume, which lies wholly in front of the centre.
      if (IsNearZero(p.z)) continue;
      // The points are in light space, so z is the distance from the warp centre and near points
      // count most. The point (2, 1, 4) has weight 0.0625 and adds 0.125 to the x sum and 0.0625
      // to the y sum.
      const float weight = 1.0f / (p.z * p.z);
      centreSums[0] += p.x * weight;
      centreSums[1] += p.y * weight;
      centreSums[3] += weight;
      centreSums[4] += weight;
    }
  }
  LspGrowAllComponents(&casterBounds, bounds);
  *depth = bounds.min.z;
  hasCasters = 1;
  return true;
}

bool S_LSP_SHADOW_STATE::AddCaster(const Matrix44& caster, float* depth) {
  S_POINT_LIST list{};
  // ClipCasterBox grows the bounds it is given, so each caster starts with its own.
  S_AABB bounds{};
  if (!ClipCasterBox(&list, &bounds, caster)) return false;
  return StoreCaster(list, bounds, depth, false);
}

bool S_LSP_SHADOW_STATE::AddWeightedCaster(const Matrix44& caster, float* depth) {
  S_POINT_LIST list{};
  S_AABB bounds{};
  if (!ClipCasterBox(&list, &bounds, caster)) return false;
  return StoreCaster(list, bounds, depth, true);
}

bool S_LSP_SHADOW_STATE::TestCasterBox(S_AABB* bounds, const Matrix44& caster) const {
  // This passes lightToWorld as the inverse of lightView, which holds after SetupUniformLightView
  // but not after the warp's translation. The caster is not clipped, so its whole box is compared.
  TransformBoxMatrixToAabb(bounds, caster, lightView, lightToWorld);
  if (bounds->min.z >= receiverBounds.max.z) return false;
  return LspRangesOverlap(bounds->min.x, bounds->max.x, receiverBounds.min.x,
                          receiverBounds.max.x) &&
         LspRangesOverlap(bounds->min.y, bounds->max.y, receiverBounds.min.y, receiverBounds.max.y);
}

// No points are stored here, so the buffer's capacity does not limit the fallback and casterCount
// stays unchanged.
bool S_LSP_SHADOW_STATE::AddUniformCaster(const Matrix44& caster, float* depth) {
  S_AABB bounds{};
  if (!TestCasterBox(&bounds, caster)) return false;
  LspGrowAllComponents(&casterBounds, bounds);
  if (settings->wholeFrustum != 0) {
    nearestCasterDepth = std::min(nearestCasterDepth, bounds.min.z);
  }
  *depth = bounds.min.z;
  hasCasters = 1;
  return true;
}

bool S_LSP_SHADOW_STATE::FocusUniform(const Matrix44* receivers) {
  S_CONVEX_VOLUME camera{};
  camera.BuildFromBasis(settings->cameraFrame, CameraFrustum());
  camera.SetClosed();
  receiverBounds.SetEmpty();
  // This case succeeds without looking at the receivers, even when there are none.
  if (settings->wholeFrustum != 0) {
    receiverBounds.AddTransformedPoints(camera.corners, 8, lightView);
    focused = 1;
    return true;
  }
  if (view->receiverCount == 0) return false;
  bool any = false;
  S_CONVEX_VOLUME box{};
  S_POINT_LIST list{};
  for (uint32_t i = 0; i < view->receiverCount; ++i) {
    box.BuildFromBoxMatrix(receivers[i]);
    box.SetClosed();
    IntersectClosedVolumes(&list, box, camera);
    receiverBounds.AddTransformedPoints(list.points, list.count, lightView);
    any = any || list.count > 0;
  }
  if (!any) return false;
  focused = 1;
  return true;
}

void S_LSP_SHADOW_STATE::AddReceiverPoint(S_AABB* bounds, S_AABB* cameraBounds, const Vector4& p,
                                          const Matrix44& m) const {
  bounds->AddProjectedPoints(&p, 1, m);
  cameraBounds->AddProjectedPoints(&p, 1, view->camera.viewProjectionMatrix);
}

bool S_LSP_SHADOW_STATE::AddReceiverBox(S_AABB* bounds, S_AABB* cameraBounds, const Matrix44& box,
                                        const Matrix44& m) const {
  // The receiver volume lies in light space, the warp plane in world space.
  const Matrix44 lightBox = MatrixProduct(box, lightView);
  // Each plane is tested against the box in the plane's own space, and a box wholly behind either
  // one is dropped before the bounds are touched.
  const EBoxPlaneSide nearSide = ClassifyBoxMatrixByPlane(receiverVolume.planes[4], lightBox);
  const EBoxPlaneSide warpSide = ClassifyBoxMatrixByPlane(warpPlane, box);
  if (nearSide == EBoxPlaneSide::kOutside || warpSide == EBoxPlaneSide::kOutside) return false;
  if (nearSide == EBoxPlaneSide::kInside && warpSide == EBoxPlaneSide::kInside) {
    Vector4 corners[8];
    GetBoxMatrixCorners(corners, box);
    for (const Vector4& corner : corners) AddReceiverPoint(bounds, cameraBounds, corner, m);
    return true;
  }
  S_CONVEX_VOLUME volume{};
  volume.BuildFromBoxMatrix(lightBox);
  volume.SetClosed();
  S_POINT_LIST list{};
  IntersectVolumes(&list, volume, receiverVolume);
  Matrix44 toWorld{};
  // The clipped points are in light space but AddReceiverPoint expects world space. The inverse is
  // computed from the current lightView because lightToWorld lacks the warp translation.
  InvertRigidView(&toWorld, lightView);
  for (uint32_t i = 0; i < list.count; ++i) {
    Vector4 world{};
    TransformVector4(&world, toWorld, list.points[i]);
    AddReceiverPoint(bounds, cameraBounds, world, m);
  }
  return list.count > 0;
}

}  // namespace obgl
