/*
 * Decides for one caster box at a time whether it can matter to a light's shadow, and accumulates
 * the bounds of those that do. Each light type has a test that only reads the focus and a collect
 * form that runs the test first, then grows the caster bounds and raises hasCasters in the focus.
 * The focus step must have run before, since directional and spot tests compare against its
 * results; the projection step later reads the grown bounds. Collecting writes to the focus
 * without any locking of its own.
 */
#include "engine/shadow/shadow_caster_collectors.h"

#include <algorithm>

namespace obgl {

namespace {

// Row j of the result is column j of the view's rotation, the form TransformBoxMatrixToAabb
// expects. The translation is dropped, as extents do not depend on it.
Matrix44 CollectorRotationTranspose(const Matrix44& m) {
  Matrix44 t{};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) t.m[r][c] = m.m[c][r];
  }
  t.m[3][3] = 1.0f;
  return t;
}

// The caster's bounding sphere in the light's frame: centre its translation, radius the length
// of the sum of its axis rows.
S_SPHERE CollectorLightSphere(const Matrix44& lightView, const Matrix44& box) {
  // Only the centre goes through the view. The radius is measured on the untransformed axes, which
  // is valid because a rotation and translation keep lengths.
  Vector4 centre{};
  TransformVector4(&centre, lightView, shadowvec::Row(box, 3));
  const Vector4 axes = shadowvec::Add4(
      shadowvec::Add4(shadowvec::Row(box, 0), shadowvec::Row(box, 1)), shadowvec::Row(box, 2));
  return {centre.x, centre.y, centre.z, shadowvec::Sqrt(shadowvec::Dot3(axes, axes))};
}

// Compares the sphere's nearest point with the range, strictly: with range 10 and radius 2 a
// centre at distance 11.9 passes and one at 12 fails. A negative squared range is treated as 0,
// since its root would be NaN.
bool CollectorWithinRange(const S_SPHERE& sphere, float squaredRange) {
  const float distance =
      shadowvec::Sqrt(sphere.x * sphere.x + sphere.y * sphere.y + sphere.z * sphere.z);
  return distance - sphere.radius < shadowvec::Sqrt(std::max(squaredRange, 0.0f));
}

// The caster's corners in the light's frame grow the frustum; its depth is the nearest corner
// in front of the light (0 when it encloses the light).
float CollectorGrowFrustum(S_FRUSTUM_PARAM* frustum, const Matrix44& lightView,
                           const Matrix44& box) {
  Vector4 corners[8];
  GetBoxMatrixCorners(corners, box);
  Vector4 light[8];
  float nearest = FLT_MAX;
  for (int i = 0; i < 8; ++i) {
    ToPoint(corners[i], &light[i]);
    TransformVector4(&light[i], lightView, light[i]);
    nearest = std::min(nearest, light[i].z);
  }
  frustum->AddPoints(light, 8);
  return std::max(nearest, 0.0f);
}

}  // namespace

bool TestDirectionalCaster(const S_DIRECTIONAL_SHADOW_FOCUS& focus, const Matrix44& lightView,
                           const Matrix44& box, float* depth) {
  S_AABB b;
  TransformBoxMatrixToAabb(&b, box, lightView, CollectorRotationTranspose(lightView));
  const S_AABB& r = focus.receiverBounds;
  // There is no matching test against the receivers' near side, because a caster between the light
  // and the receivers still throws its shadow on them.
  if (!(b.min.z < r.max.z)) return false;
  if (!(std::max(b.min.x, r.min.x) < std::min(b.max.x, r.max.x))) return false;
  if (!(std::max(b.min.y, r.min.y) < std::min(b.max.y, r.max.y))) return false;
  if (depth != nullptr) *depth = b.min.z;
  return true;
}

bool CollectDirectionalCaster(S_DIRECTIONAL_SHADOW_FOCUS* focus, const Matrix44& lightView,
                              const Matrix44& box, float* depth) {
  S_AABB b;
  // The box is computed here as well because the test hands back only its near depth, while the
  // bounds need both corners.
  TransformBoxMatrixToAabb(&b, box, lightView, CollectorRotationTranspose(lightView));
  float nearZ = 0.0f;
  if (!TestDirectionalCaster(*focus, lightView, box, &nearZ)) return false;
  focus->casterBounds.AddPoint(b.min);
  focus->casterBounds.AddPoint(b.max);
  focus->hasCasters = 1;
  focus->nearestCasterDepth = std::min(focus->nearestCasterDepth, nearZ);
  if (depth != nullptr) *depth = nearZ;
  return true;
}

bool TestPointCaster(const S_SHADOW_VIEW& view, const Matrix44& lightView, const Matrix44& box,
                     float* depth) {
  const S_SPHERE sphere = CollectorLightSphere(lightView, box);
  if (!CollectorWithinRange(sphere, view.SquaredRange())) return false;
  if (depth != nullptr) *depth = std::max(sphere.z - sphere.radius, 0.0f);
  return true;
}

// The test gets no depth pointer because the two forms measure depth differently: the test takes
// the sphere's front, this one the nearest corner. An axis-aligned cube of half size 1 centred at
// z = 10 gives about 8.27 from the sphere and 9 from the corners.
bool CollectPointCaster(S_POINT_SHADOW_FOCUS* focus, const S_SHADOW_VIEW& view,
                        const Matrix44& lightView, const Matrix44& box, float* depth) {
  if (!TestPointCaster(view, lightView, box, nullptr)) return false;
  const float nearZ = CollectorGrowFrustum(&focus->casterFrustum, lightView, box);
  focus->hasCasters = 1;
  if (depth != nullptr) *depth = nearZ;
  return true;
}

bool TestSpotCaster(const S_SPOT_SHADOW_FOCUS& focus, const S_SHADOW_VIEW& view,
                    const Matrix44& lightView, const Matrix44& box, float* depth) {
  const S_SPHERE sphere = CollectorLightSphere(lightView, box);
  const float range = shadowvec::Sqrt(std::max(view.SquaredRange(), 0.0f));
  if (!CollectorWithinRange(sphere, view.SquaredRange())) return false;
  // The tangent is the one FocusSpotShadow left after fitting, so a caster inside the light's full
  // cone can still be refused here.
  if (!IsSphereInCone(sphere, focus.coneTangent, range)) return false;
  if (depth != nullptr) *depth = std::max(sphere.z - sphere.radius, 0.0f);
  return true;
}

bool CollectSpotCaster(S_SPOT_SHADOW_FOCUS* focus, const S_SHADOW_VIEW& view,
                       const Matrix44& lightView, const Matrix44& box, float* depth) {
  if (!TestSpotCaster(*focus, view, lightView, box, nullptr)) return false;
  const float nearZ = CollectorGrowFrustum(&focus->casterFrustum, lightView, box);
  focus->hasCasters = 1;
  if (depth != nullptr) *depth = nearZ;
  return true;
}

}  // namespace obgl
