// The perspective shadow fit of a point or spot light: the focus step aims the light at what
// the camera sees and bounds the visible receivers as frustum parameters in the light's frame,
// the caster collector grows a second set, and the projection step turns both into the light's
// view-projection and the two vectors the receiving shaders normalise depth with.
#pragma once

#include <cstdint>

#include "engine/shadow/shadow_geometry.h"
#include "engine/shadow/shadow_view.h"

namespace obgl {

// Near is never below this.
inline constexpr float kPointShadowMinimumNear = 1e-5f;

struct S_POINT_SHADOW_FOCUS {
  S_FRUSTUM_PARAM receiverFrustum{};
  S_FRUSTUM_PARAM casterFrustum{};  // grown by the caster collector
  Vector4 lightPosition{};          // w 0
  float minimumNear = kPointShadowMinimumNear;
  int32_t hasFocus = 0;
  int32_t hasCasters = 0;  // set by the caster collector
  float depthRange = 0.0f;

  // Frustums empty, flags 0.
  void ResetForFrame();
};

struct S_SPOT_SHADOW_FOCUS {
  S_FRUSTUM_PARAM receiverFrustum{};
  S_FRUSTUM_PARAM casterFrustum{};
  float minimumNear = kPointShadowMinimumNear;
  float coneTangent = 0.0f;  // for the caster cone test
  int32_t hasFocus = 0;
  int32_t hasCasters = 0;
  float depthRange = 0.0f;

  void ResetForFrame();
};

// Aims the light at the sphere around the receivers' visible parts (a sphere that starts at the
// world origin; with nothing visible the light aims there, along +z from the origin itself),
// writes the light view into *lightView and bounds the visible parts within the range.
void FocusPointShadow(S_POINT_SHADOW_FOCUS* focus, Matrix44* lightView, const S_SHADOW_VIEW& view,
                      const Matrix44* receivers);
// The spot's own frame as light view; the receivers whose spheres may touch the cone, clipped to
// the cone's frustum, bound the receiver frustum; the cone tangent is narrowed to the fit.
void FocusSpotShadow(S_SPOT_SHADOW_FOCUS* focus, Matrix44* lightView, const S_SHADOW_VIEW& view,
                     const Matrix44* receivers);
// out = lightView x the perspective over the receiver and caster frustums (from the receiver
// near); lightRecord = (0, 0, 0, -1) and (0, 0, (near - far) / (near far), 1 / near). Without
// casters out is diag(0, 0, 0, 1) and the record is untouched.
void BuildPointShadowProjection(S_POINT_SHADOW_FOCUS* focus, Matrix44* out,
                                const Matrix44& lightView, Vector4 lightRecord[2]);
// The same from the caster near.
void BuildSpotShadowProjection(S_SPOT_SHADOW_FOCUS* focus, Matrix44* out, const Matrix44& lightView,
                               Vector4 lightRecord[2]);

}  // namespace obgl
