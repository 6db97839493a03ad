/*
 * Fits two opposite hemispheres around a point light to what the camera sees. The visible receiver
 * parts are bounded in world space, moved relative to the light and turned into a mask and a
 * radius per hemisphere. Those radii decide which casters are accepted, and accepted casters widen
 * the distances from which the matrices and depth mapping are built. The order is therefore reset,
 * focus, collect, build; testing a caster needs the focus but changes no state.
 */
#include "engine/shadow/dual_paraboloid_state.h"

#include <algorithm>
#include <cmath>

#include "engine/shadow/convex_volume.h"

namespace obgl {

namespace {

// The axis signs of the hemisphere views: front looks down -z, back down +z.
struct S_HEMISPHERE_AXES {
  float sx;
  float sy;
  float sz;
};
constexpr S_HEMISPHERE_AXES kHemisphereAxes[2] = {{1.0f, 1.0f, -1.0f}, {1.0f, 1.0f, 1.0f}};

// 45 degrees with aspect 1: the cotangent of pi / 8, in double rounded to float.
float HemisphereProjectionScale() {
  return static_cast<float>(1.0 / std::tan(static_cast<double>(0.39269909262657166f)));
}

// The distance to the box's nearest point along one axis: 0 when it straddles the axis.
float NearestOnAxis(float low, float high) {
  return low * high < 0.0f ? 0.0f : std::min(std::fabs(low), std::fabs(high));
}
float FarthestOnAxis(float low, float high) { return std::max(std::fabs(low), std::fabs(high)); }

}  // namespace

bool S_DUAL_PARABOLOID_STATE::ResetForPointLight(const S_SHADOW_VIEW& view) {
  if (view.lightKind != EShadowLightKind::kPoint) return false;
  // The assignment below puts every other field back to its initialiser; a setting that must
  // outlive a reset has to be saved here.
  const float keptMinimumNear = minimumNear;
  const Vector4 keptPosition = lightPosition;
  *this = S_DUAL_PARABOLOID_STATE{};
  minimumNear = keptMinimumNear;
  lightPosition = keptPosition;
  return true;
}

// Expects freshly reset bounds: the box grows from its current values in world space and ends
// relative to the light, so a second call without a reset would mix the two spaces.
void S_DUAL_PARABOLOID_STATE::FocusDualParaboloid(const S_SHADOW_VIEW& view,
                                                  const Matrix44* boxes) {
  lightPosition = view.ReadVector(kLightPositionOffset);
  // A negative squared range is no range at all rather than NaN.
  const float range = shadowvec::Sqrt(std::max(0.0f, view.ReadFloat(kPointSquaredRangeOffset)));

  S_CONVEX_VOLUME frustum;
  BuildCameraVolume(&frustum, view.camera);
  S_CONVEX_VOLUME box;
  S_POINT_LIST points;
  const uint32_t count = boxes != nullptr ? view.receiverCount : 0;
  for (uint32_t i = 0; i < count; ++i) {
    box.BuildFromBoxMatrix(boxes[i]);
    box.SetClosed();
    IntersectVolumes(&points, box, frustum);
    for (uint32_t k = 0; k < points.count; ++k) {
      const Vector4& p = points.points[k];
      boundsMin = {std::min(boundsMin.x, p.x), std::min(boundsMin.y, p.y),
                   std::min(boundsMin.z, p.z), 1.0f};
      boundsMax = {std::max(boundsMax.x, p.x), std::max(boundsMax.y, p.y),
                   std::max(boundsMax.z, p.z), 1.0f};
    }
  }
  ClampToLightRange(range);
}

// range must not be negative, because std::clamp needs its low bound no higher than its high one.
// Mask bits are only added and a radius is set only for a needed side, so both rely on an earlier
// reset.
void S_DUAL_PARABOLOID_STATE::ClampToLightRange(float range) {
  const float* lo = &boundsMin.x;
  const float* hi = &boundsMax.x;
  const float* p = &lightPosition.x;
  float relativeMin[3];
  float relativeMax[3];
  for (int k = 0; k < 3; ++k) {
    // Both ends are held inside [-range, range], so an empty box stays inverted (min at
    // range, max at -range) and needs no hemisphere.
    relativeMin[k] = std::clamp(lo[k] - p[k], -range, range);
    relativeMax[k] = std::clamp(hi[k] - p[k], -range, range);
  }
  boundsMin = {relativeMin[0], relativeMin[1], relativeMin[2], 1.0f};
  boundsMax = {relativeMax[0], relativeMax[1], relativeMax[2], 1.0f};

  const float x = std::max(std::fabs(boundsMin.x), std::fabs(boundsMax.x));
  const float y = std::max(std::fabs(boundsMin.y), std::fabs(boundsMax.y));
  // With range 12.5, a box reaching 3 in x, 4 in y and from -2 to 12 in z needs both sides: the
  // front radius is sqrt(9 + 16 + 144) = 13, cut to 12.5, and the back one sqrt(9 + 16 + 4), about
  // 5.4.
  if (boundsMax.z > 0.0f) {
    hemisphereMask |= kFrontHemisphereBit;
    frontRadius = std::min(range, shadowvec::Sqrt(x * x + y * y + boundsMax.z * boundsMax.z));
  }
  if (boundsMin.z < 0.0f) {
    hemisphereMask |= kBackHemisphereBit;
    backRadius = std::min(range, shadowvec::Sqrt(x * x + y * y + boundsMin.z * boundsMin.z));
  }
}

bool S_DUAL_PARABOLOID_STATE::TestHemisphereCaster(float x0, float x1, float y0, float y1, float z0,
                                                   float z1, int hemisphere, float* nearest,
                                                   float* farthest) const {
  if (hemisphere != 0 && hemisphere != 1) return false;
  const float r = hemisphere == 0 ? frontRadius : backRadius;
  // Rejects boxes behind the dividing plane or outside the cube of half size r; the cube's corners
  // still need the distance test below.
  if (z1 <= 0.0f || z0 >= r || x0 >= r || x1 <= -r || y0 >= r || y1 <= -r) return false;
  const float nx = NearestOnAxis(x0, x1);
  const float ny = NearestOnAxis(y0, y1);
  const float nz = std::max(z0, 0.0f);
  const float d = shadowvec::Sqrt(nx * nx + ny * ny + nz * nz);
  // With r = 10, a box whose nearest corner is (8, 8, 8) passes the cube test but lies about 13.9
  // away. A side that is not needed has r = 0 and fails here at the latest.
  if (d >= r) return false;
  const float fx = FarthestOnAxis(x0, x1);
  const float fy = FarthestOnAxis(y0, y1);
  *nearest = d;
  *farthest = shadowvec::Sqrt(fx * fx + fy * fy + z1 * z1);
  return true;
}

bool S_DUAL_PARABOLOID_STATE::CollectCasterInHemisphere(const Matrix44& box, float* distance,
                                                        int hemisphere) {
  if (hemisphere != 0 && hemisphere != 1) return false;
  S_AABB bounds;
  BoxMatrixToAabb(&bounds, box);
  const Vector4 lo = shadowvec::Sub4(bounds.min, lightPosition);
  const Vector4 hi = shadowvec::Sub4(bounds.max, lightPosition);
  // The back side is mirrored so that z grows away from the light: [-5, -2] becomes [2, 5].
  const float z0 = hemisphere == 0 ? lo.z : -hi.z;
  const float z1 = hemisphere == 0 ? hi.z : -lo.z;
  float nearest = 0.0f;
  float farthest = 0.0f;
  if (!TestHemisphereCaster(lo.x, hi.x, lo.y, hi.y, z0, z1, hemisphere, &nearest, &farthest)) {
    return false;
  }
  *distance = nearest;
  float& hemisphereNearest = hemisphere == 0 ? frontNearest : backNearest;
  float& hemisphereFarthest = hemisphere == 0 ? frontFarthest : backFarthest;
  hemisphereNearest = std::min(hemisphereNearest, nearest);
  hemisphereFarthest = std::max(hemisphereFarthest, farthest);
  casterMask |= hemisphere == 0 ? kFrontHemisphereBit : kBackHemisphereBit;
  return true;
}

uint32_t S_DUAL_PARABOLOID_STATE::CollectCaster(const Matrix44& box, float distances[2]) {
  uint32_t accepted = 0;
  if (CollectCasterInHemisphere(box, &distances[0], 0)) accepted |= kFrontHemisphereBit;
  if (CollectCasterInHemisphere(box, &distances[1], 1)) accepted |= kBackHemisphereBit;
  return accepted;
}

uint32_t S_DUAL_PARABOLOID_STATE::TestCaster(const Matrix44& box) const {
  S_AABB bounds;
  BoxMatrixToAabb(&bounds, box);
  const Vector4 lo = shadowvec::Sub4(bounds.min, lightPosition);
  const Vector4 hi = shadowvec::Sub4(bounds.max, lightPosition);
  uint32_t bits = 0;
  float nearest = 0.0f;
  float farthest = 0.0f;
  if (TestHemisphereCaster(lo.x, hi.x, lo.y, hi.y, lo.z, hi.z, 0, &nearest, &farthest)) {
    bits |= kFrontHemisphereBit;
  }
  if (lo.z < 0.0f &&
      TestHemisphereCaster(lo.x, hi.x, lo.y, hi.y, -hi.z, -lo.z, 1, &nearest, &farthest)) {
    bits |= kBackHemisphereBit;
  }
  return bits;
}

void S_DUAL_PARABOLOID_STATE::BuildDualParaboloidMatrices(Matrix44 views[2],
                                                          Matrix44 viewProjections[2],
                                                          float rangePair[2],
                                                          Matrix44* firstViewProjection,
                                                          S_DUAL_PARABOLOID_LIGHT* light) const {
  // Both hemispheres share one range. A side without casters offers 0 here and FLT_MAX as its
  // nearest distance, so it does not affect the other; minimumNear takes over when a caster
  // encloses the light and its nearest distance is 0.
  const float farthest =
      std::max(std::min(frontFarthest, frontRadius), std::min(backFarthest, backRadius));
  const float nearest = std::max(std::min(frontNearest, backNearest), minimumNear);
  const float n = nearest;
  const float f = farthest + 1.0f;
  rangePair[0] = n;
  rangePair[1] = f;

  const float g = HemisphereProjectionScale();
  Matrix44 projection{};
  projection.m[0][0] = g;
  projection.m[1][1] = g;
  // View z = -n maps to depth 0 and z = -f to 1 after division by w = -z. With n = 1 and f = 11
  // both terms are -1.1, so z = -11 gives (12.1 - 1.1) / 11 = 1.
  projection.m[2][2] = f / (n - f);
  projection.m[2][3] = -1.0f;
  projection.m[3][2] = n * f / (n - f);

  const uint32_t bits[2] = {kFrontHemisphereBit, kBackHemisphereBit};
  for (int h = 0; h < 2; ++h) {
    // A skipped hemisphere keeps the caller's matrices, and slot 0 is copied out afterwards either
    // way, so the arrays must hold values on entry.
    if ((casterMask & bits[h]) == 0) continue;
    const S_HEMISPHERE_AXES& s = kHemisphereAxes[h];
    Matrix44 v{};
    v.m[0][0] = s.sx;
    v.m[1][1] = s.sy;
    v.m[2][2] = s.sz;
    // Puts the light at the origin. A point 5 in front of it gets view z -5 through sz = -1, and a
    // point 5 behind gets -5 through sz = 1, as w = -z requires.
    v.m[3][0] = -s.sx * lightPosition.x;
    v.m[3][1] = -s.sy * lightPosition.y;
    v.m[3][2] = -s.sz * lightPosition.z;
    v.m[3][3] = 1.0f;
    views[h] = v;
    viewProjections[h] = MatrixProduct(v, projection);
  }
  *firstViewProjection = viewProjections[0];
  light->position = lightPosition;
  // n = 1 and f = 11 give scale 0.1 and offset -0.1, so distance 6 maps to 0.5.
  light->depthScale = 1.0f / (f - n);
  light->depthOffset = -n / (f - n);
}

}  // namespace obgl
