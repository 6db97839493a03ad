// Point and spot light shadow focusing.
#include "engine/shadow/point_shadow_focus.h"

#include <algorithm>
#include <cmath>

#include "engine/math/matrix_builders.h"
#include "engine/shadow/convex_volume.h"

namespace obgl {

namespace {

// The light view takes its right axis from the cross product of up hint and forward, and that
// product vanishes when both lie on the y axis. A direction whose |y| falls within the two axis
// limits therefore gets z as its hint. The limits are compared with the component itself, so the
// direction has to be of unit length.
Vector4 PointUpHintFor(const Vector4& direction) {
  const float ay = std::fabs(direction.y);
  if (ay >= kUnitAxisLow && ay <= kUnitAxisHigh) return {0.0f, 0.0f, 1.0f, 0.0f};
  return {0.0f, 1.0f, 0.0f, 0.0f};
}

// With row vectors this matrix sends a position (x, y, z, 1) to (0, 0, 0, 1), so the whole scene
// collapses to one point at depth 0.
Matrix44 PointNoShadowMatrix() {
  Matrix44 out{};
  out.m[3][3] = 1.0f;
  return out;
}

// out = lightView x perspective(frustum); the light record normalises stored depth to
// 1 / distance.
void PointBuildProjection(Matrix44* out, float* depthRange, const Matrix44& lightView,
                          const S_FRUSTUM_PARAM& frustum, Vector4 lightRecord[2]) {
  // Zeroed first because BuildPerspective returns without writing when a slope or the depth span
  // is near zero. The product, and so *out, is then all zeros rather than indeterminate.
  Matrix44 perspective{};
  frustum.BuildPerspective(&perspective, 1.0f);
  *out = MatrixProduct(lightView, perspective);
  const float n = frustum.nearZ;
  const float f = frustum.farZ;
  *depthRange = f - n;
  lightRecord[0] = {0.0f, 0.0f, 0.0f, -1.0f};
  // Stored depth d gives 1 / distance as d * z + w of this vector, since (n - f) / (n f) equals
  // 1/f - 1/n. With n = 1 and f = 10 the pair is -0.9 and 1: d = 0 yields 1, d = 1 yields 0.1.
  // Near must not be 0, which the minimumNear clamps in the callers ensure.
  lightRecord[1] = {0.0f, 0.0f, (n - f) / (n * f), 1.0f / n};
}

// The frustum of the receivers' common part with the camera volume, under the light view.
S_FRUSTUM_PARAM PointReceiverFrustum(const S_CONVEX_VOLUME& camera, const Matrix44& receiver,
                                     const Matrix44& lightView, S_POINT_LIST* list) {
  S_CONVEX_VOLUME box{};
  box.BuildFromBoxMatrix(receiver);
  box.SetClosed();
  IntersectVolumes(list, box, camera);
  S_FRUSTUM_PARAM frustum{};
  frustum.AddTransformedPoints(list->points, list->count, lightView);
  return frustum;
}

}  // namespace

// Has to run before the focus step. The focus functions set hasFocus but do not clear it, and the
// collectors grow casterFrustum from what it already holds, so earlier results would otherwise
// carry over.
void S_POINT_SHADOW_FOCUS::ResetForFrame() {
  receiverFrustum.SetEmpty();
  casterFrustum.SetEmpty();
  hasFocus = 0;
  hasCasters = 0;
}

void S_SPOT_SHADOW_FOCUS::ResetForFrame() {
  receiverFrustum.SetEmpty();
  casterFrustum.SetEmpty();
  hasFocus = 0;
  hasCasters = 0;
}

// Works in two passes, because the frustum slopes can be measured only under a finished light
// view. The first pass gathers the visible parts into a sphere that fixes the aim; the second
// bounds the same parts under the resulting view.
void FocusPointShadow(S_POINT_SHADOW_FOCUS* focus, Matrix44* lightView, const S_SHADOW_VIEW& view,
                      const Matrix44* receivers) {
  S_CONVEX_VOLUME camera{};
  BuildCameraVolume(&camera, view.camera);
  S_SPHERE sphere{};
  S_CONVEX_VOLUME box{};
  S_POINT_LIST list{};
  for (uint32_t i = 0; i < view.receiverCount; ++i) {
    box.BuildFromBoxMatrix(receivers[i]);
    box.SetClosed();
    IntersectVolumes(&list, box, camera);
    sphere.AddPoint(list.points, list.count);
  }
  const Vector4 position = view.LightPosition();
  Vector4 aim = shadowvec::Normalize3(
      Vector4{sphere.x - position.x, sphere.y - position.y, sphere.z - position.z, 0.0f}, 0.0f);
  // A light standing at the sphere's centre has no direction to aim in.
  if (aim.x == 0.0f && aim.y == 0.0f && aim.z == 0.0f) aim = {0.0f, 0.0f, 1.0f, 0.0f};
  BuildLookAtDirection(lightView, aim, PointUpHintFor(aim), position);

  focus->lightPosition = {position.x, position.y, position.z, 0.0f};
  focus->receiverFrustum.SetEmpty();
  const float range = shadowvec::Sqrt(view.SquaredRange());
  for (uint32_t i = 0; i < view.receiverCount; ++i) {
    const S_FRUSTUM_PARAM part = PointReceiverFrustum(camera, receivers[i], *lightView, &list);
    // A part that starts at or beyond the light's range is left out, so it neither widens the
    // slopes nor sets hasFocus.
    if (part.nearZ < range) {
      focus->receiverFrustum.Merge(part);
      focus->hasFocus = 1;
    }
  }
  // A receiver around or behind the light gives a near of zero or less. The clamp keeps it
  // positive, as the projection divides by it.
  focus->receiverFrustum.nearZ = std::max(focus->minimumNear, focus->receiverFrustum.nearZ);
  focus->receiverFrustum.farZ = std::min(range, focus->receiverFrustum.farZ);
}

void FocusSpotShadow(S_SPOT_SHADOW_FOCUS* focus, Matrix44* lightView, const S_SHADOW_VIEW& view,
                     const Matrix44* receivers) {
  const Vector4 position = view.LightPosition();
  const Vector4 direction = view.SpotDirection();
  S_BASIS frame{};
  frame.BuildWithView(lightView, direction, PointUpHintFor(direction), position);
  const float range = shadowvec::Sqrt(view.SquaredRange());
  const float halfAngle = view.SpotConeHalfAngle();
  // This is the full cone, used for the receiver test in the loop. The last statement replaces it
  // with a tangent derived from the fit, and TestSpotCaster reads that one, so casters are tested
  // after this function has run.
  focus->coneTangent = shadowvec::Tan(halfAngle);
  S_FRUSTUM_PARAM& fit = focus->receiverFrustum;
  fit.SetEmpty();
  S_AABB world{};
  for (uint32_t i = 0; i < view.receiverCount; ++i) {
    const Matrix44 local = MatrixProduct(receivers[i], *lightView);
    // For orthogonal half axes the length of their sum is the half diagonal: half sizes 1, 2 and 2
    // give a radius of 3.
    const Vector4 reach =
        shadowvec::Add4(shadowvec::Add4(shadowvec::Row(local, 0), shadowvec::Row(local, 1)),
                        shadowvec::Row(local, 2));
    S_SPHERE sphere{};
    sphere.x = local.m[3][0];
    sphere.y = local.m[3][1];
    sphere.z = local.m[3][2];
    sphere.radius = shadowvec::Sqrt(shadowvec::Dot3(reach, reach));
    if (!IsSphereInCone(sphere, focus->coneTangent, range)) continue;
    Vector4 corners[8];
    GetBoxMatrixCorners(corners, local);
    fit.AddPoints(corners, 8);
    // Kept in world space, unlike fit, because the clip below intersects it with a cone volume
    // built from the world-space frame.
    world.AddBoxMatrix(receivers[i]);
  }
  fit.nearZ = std::max(focus->minimumNear, fit.nearZ);
  fit.farZ = std::min(range, fit.farZ);
  fit.tanX = std::min(fit.tanX, focus->coneTangent);
  fit.tanY = std::min(fit.tanY, focus->coneTangent);
  // Receivers lying wholly beyond the range end up with near above far. Collapsing the span to
  // zero keeps the frustum built below from being inverted, and IsValid still refuses it because
  // it asks for far greater than near.
  if (fit.nearZ > fit.farZ) fit.nearZ = fit.farZ;

  // The accepted receivers' world box clipped to the light's frustum tightens the fit. With no
  // receiver accepted the box is empty and so is the second frustum.
  S_FRUSTUM_PARAM clipped{};
  if (!world.IsEmpty()) {
    S_CONVEX_VOLUME box{};
    box.BuildFromAabb(world.min, world.max);
    box.SetClosed();
    S_CONVEX_VOLUME cone{};
    cone.BuildFromFrustum(frame.position, frame.forward, frame.up, frame.right, fit.nearZ, fit.farZ,
                          fit.tanX, fit.tanY);
    cone.SetClosed();
    S_POINT_LIST list{};
    IntersectVolumes(&list, cone, box);
    clipped.AddTransformedPoints(list.points, list.count, *lightView);
  }
  // Can only shrink the fit. An empty clipped frustum makes it invalid, and hasFocus then keeps
  // its value.
  fit.Intersect(clipped);
  if (fit.IsValid()) focus->hasFocus = 1;
  focus->coneTangent = shadowvec::Tan(std::min(halfAngle, 2.0f * shadowvec::Atan(fit.tanY)));
}

void BuildPointShadowProjection(S_POINT_SHADOW_FOCUS* focus, Matrix44* out,
                                const Matrix44& lightView, Vector4 lightRecord[2]) {
  if (focus->hasCasters == 0) {
    *out = PointNoShadowMatrix();
    return;
  }
  const S_FRUSTUM_PARAM& r = focus->receiverFrustum;
  S_FRUSTUM_PARAM& c = focus->casterFrustum;
  // The near plane comes from the receivers and is written back into the caster frustum, replacing
  // the near that the collector gathered.
  c.nearZ = std::max(focus->minimumNear, r.nearZ);
  const S_FRUSTUM_PARAM fit{std::min(r.tanX, c.tanX), std::min(r.tanY, c.tanY), c.nearZ,
                            std::min(r.farZ, c.farZ)};
  PointBuildProjection(out, &focus->depthRange, lightView, fit, lightRecord);
}

void BuildSpotShadowProjection(S_SPOT_SHADOW_FOCUS* focus, Matrix44* out, const Matrix44& lightView,
                               Vector4 lightRecord[2]) {
  if (focus->hasCasters == 0) {
    *out = PointNoShadowMatrix();
    return;
  }
  const S_FRUSTUM_PARAM& r = focus->receiverFrustum;
  S_FRUSTUM_PARAM& c = focus->casterFrustum;
  // The casters' own near is kept here, raised to the minimum because a caster corner beside or
  // behind the light has a depth of zero or less.
  c.nearZ = std::max(focus->minimumNear, c.nearZ);
  const S_FRUSTUM_PARAM fit{std::min(r.tanX, c.tanX), std::min(r.tanY, c.tanY), c.nearZ,
                            std::min(r.farZ, c.farZ)};
  PointBuildProjection(out, &focus->depthRange, lightView, fit, lightRecord);
}

}  // namespace obgl
