#include "engine/shadow/directional_shadow_focus.h"

#include <algorithm>
#include <cmath>

#include "engine/shadow/convex_volume.h"

namespace obgl {

namespace {

// The light looks along L; straight up or down the world y axis is no up hint, so z is.
Vector4 DirectionalUpHint(const Vector4& light) {
  const float y = std::fabs(light.y);
  if (y >= kUnitAxisLow && y <= kUnitAxisHigh) return {0.0f, 0.0f, 1.0f, 0.0f};
  return {0.0f, 1.0f, 0.0f, 0.0f};
}

// The inverse of a view whose upper 3x3 is a rotation: transposed rotation, fourth row
// -(t . row k of the rotation).
Matrix44 DirectionalLightToWorld(const Matrix44& v) {
  Matrix44 inverse{};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) inverse.m[r][c] = v.m[c][r];
  }
  for (int k = 0; k < 3; ++k) {
    inverse.m[3][k] = -(v.m[3][0] * v.m[k][0] + v.m[3][1] * v.m[k][1] + v.m[3][2] * v.m[k][2]);
  }
  inverse.m[3][3] = 1.0f;
  return inverse;
}

// A range [low, high] whose upper end lies below its lower end collapses to the lower end.
struct S_FIT_RANGE {
  float low;
  float high;
  float Size() const { return high - low; }
  float Centre() const { return (low + high) * 0.5f; }
};
S_FIT_RANGE OverlapRange(float low, float high) { return {low, std::max(low, high)}; }

// D, halved while it exceeds twice the range; a range too small to be reached gives 0.
float HalveToRange(float d, float range) {
  float extent = d;
  while (std::isfinite(extent) && extent > 0.0f && extent > 2.0f * range) extent *= 0.5f;
  return std::isfinite(extent) ? extent : 0.0f;
}

}  // namespace

void S_DIRECTIONAL_SHADOW_FOCUS::ResetForFrame() {
  receiverBounds.SetEmpty();
  casterBounds.SetEmpty();
  hasFocus = 0;
  hasCasters = 0;
  nearestCasterDepth = FLT_MAX;
}

bool FocusDirectionalShadow(S_DIRECTIONAL_SHADOW_FOCUS* focus, Matrix44* lightView,
                            const S_SHADOW_VIEW& view, const Matrix44* receivers) {
  focus->receiverBounds.SetEmpty();
  const bool hasReceivers = receivers != nullptr && view.receiverCount != 0;
  if (!hasReceivers && focus->stabilise == 0) return false;

  const Vector4 light = view.LightDirection();
  Matrix44 v{};
  BuildLookAtDirection(&v, light, DirectionalUpHint(light), view.camera.eye);
  *lightView = v;
  focus->lightToWorld = DirectionalLightToWorld(v);

  bool found = false;
  if (hasReceivers) {
    S_CONVEX_VOLUME cameraVolume;
    BuildCameraVolume(&cameraVolume, view.camera);
    S_CONVEX_VOLUME box;
    S_POINT_LIST points;
    for (uint32_t i = 0; i < view.receiverCount; ++i) {
      box.BuildFromBoxMatrix(receivers[i]);
      box.SetClosed();
      IntersectClosedVolumes(&points, box, cameraVolume);
      if (points.count == 0) continue;
      focus->receiverBounds.AddTransformedPoints(points.points, points.count, v);
      found = true;
    }
  }
  if (found) focus->hasFocus = 1;
  focus->receiverBounds.Repair();
  return found;
}

void BuildDirectionalShadowProjection(S_DIRECTIONAL_SHADOW_FOCUS* focus, Matrix44* out,
                                      Matrix44* lightView, Vector4 lightRecord[2],
                                      const S_SHADOW_VIEW* view) {
  const S_AABB& receivers = focus->receiverBounds;
  const S_AABB& casters = focus->casterBounds;
  S_FIT_RANGE x{};
  S_FIT_RANGE y{};
  S_FIT_RANGE z{};
  if (focus->hasCasters == 0) {
    if (view == nullptr) {
      *out = Matrix44{};
      out->m[3][3] = 1.0f;
      return;
    }
    if (focus->hasFocus == 0) {
      *out = view->camera.viewMatrix;
      out->m[3][3] = 2.0f * view->camera.farZ;
      return;
    }
    x = {receivers.min.x, receivers.max.x};
    y = {receivers.min.y, receivers.max.y};
    z = {receivers.min.z, receivers.max.z};
  } else {
    x = OverlapRange(std::max(receivers.min.x, casters.min.x),
                     std::min(receivers.max.x, casters.max.x));
    y = OverlapRange(std::max(receivers.min.y, casters.min.y),
                     std::min(receivers.max.y, casters.max.y));
    z = OverlapRange(casters.min.z, std::min(receivers.max.z, casters.max.z));
  }

  float width = x.Size();
  float height = y.Size();
  float depth = z.Size();
  const float nearZ = z.low;

  if (focus->stabilise != 0 && view != nullptr && focus->hasCasters != 0) {
    S_CONVEX_VOLUME cameraVolume;
    BuildCameraVolume(&cameraVolume, view->camera);
    S_AABB cameraInLight;
    cameraInLight.AddTransformedPoints(cameraVolume.corners, 8, *lightView);
    depth = std::max(cameraInLight.max.z, casters.min.z) - casters.min.z;
    const Vector4* c = cameraVolume.corners;
    // Both body diagonals and the far face's diagonal: none changes as the camera turns.
    const float diagonal = shadowvec::Sqrt(std::max(
        {DistanceSquared(c[5], c[2]), DistanceSquared(c[3], c[4]), DistanceSquared(c[5], c[3])}));
    width = HalveToRange(diagonal, x.Size());
    height = HalveToRange(diagonal, y.Size());
  }

  MatrixPostTranslate(lightView, *lightView, {-x.Centre(), -y.Centre(), 0.0f, 0.0f});

  if (focus->stabilise != 0 && focus->texelWidth > 0 && focus->texelHeight > 0) {
    const float texelX = width / static_cast<float>(focus->texelWidth);
    const float texelY = height / static_cast<float>(focus->texelHeight);
    lightView->m[3][0] -= FloatMod(lightView->m[3][0], texelX);
    lightView->m[3][1] -= FloatMod(lightView->m[3][1], texelY);
  }

  const float farZ = nearZ + depth;
  const float halfWidth = width * 0.5f;
  const float halfHeight = height * 0.5f;
  // A half size the projection refuses counts as none: the output stays as it was.
  if (!(halfWidth > 0.0f && halfHeight > 0.0f && farZ > nearZ) || IsNearZero(halfWidth) ||
      IsNearZero(halfHeight)) {
    return;
  }
  Matrix44 ortho{};
  BuildShadowOrtho(&ortho, halfWidth, halfHeight, nearZ, farZ);
  *out = MatrixProduct(*lightView, ortho);
  focus->depthRange = farZ - nearZ;
  lightRecord[0] = {0.0f, 0.0f, nearZ - farZ, -nearZ};
  lightRecord[1] = {0.0f, 0.0f, 0.0f, 1.0f};
}

}  // namespace obgl
