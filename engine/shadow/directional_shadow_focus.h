// The orthographic fit of a directional light's shadow map: the focus step builds the light
// view and bounds the visible parts of the receivers in light space, the caster collector
// grows the caster bounds in the same space, and the projection step turns both into the
// light view-projection, optionally with an extent that does not change as the camera turns
// and a translation snapped to whole texels, so shadow edges do not crawl.
#pragma once

#include <cfloat>
#include <cstdint>

#include "engine/shadow/shadow_geometry.h"
#include "engine/shadow/shadow_view.h"

namespace obgl {

struct S_DIRECTIONAL_SHADOW_FOCUS {
  S_AABB receiverBounds{};  // light space
  S_AABB casterBounds{};    // light space, grown by the caster collector
  int32_t hasFocus = 0;
  int32_t hasCasters = 0;
  int32_t stabilise = 0;  // rotation-stable extent and texel snapping
  int32_t texelWidth = 0;
  int32_t texelHeight = 0;
  float nearestCasterDepth = FLT_MAX;
  Matrix44 lightToWorld{};
  float depthRange = 0.0f;

  // Bounds empty, flags 0, nearest caster depth FLT_MAX; settings and matrices kept.
  void ResetForFrame();
};

// The light view looking along the view's light direction from the camera's eye into
// *lightView, and the light-space bounds of the parts of the receivers (the view's receiver
// count of box matrices, or none) inside the camera frustum. True when any part was visible.
bool FocusDirectionalShadow(S_DIRECTIONAL_SHADOW_FOCUS* focus, Matrix44* lightView,
                            const S_SHADOW_VIEW& view, const Matrix44* receivers);

// The light's view-projection from the bounds into *out; *lightView is recentred (and
// snapped) in place; lightRecord receives (0, 0, near - far, -near) and (0, 0, 0, 1) when a
// projection was built. Without casters and without a view, *out is diag(0, 0, 0, 1); without
// casters and focus it is the camera's view with m33 = 2 far.
void BuildDirectionalShadowProjection(S_DIRECTIONAL_SHADOW_FOCUS* focus, Matrix44* out,
                                      Matrix44* lightView, Vector4 lightRecord[2],
                                      const S_SHADOW_VIEW* view);

}  // namespace obgl
