// The per-caster tests of the plain fits, shared by the mappers (on the render thread) and the
// shadow workers (on their threads): each takes a caster box matrix, tests it against the
// light volume fitted by the focus step, and on success grows the caster bounds and yields the
// caster's depth in the light's frame. The test forms change nothing.
#pragma once

#include "engine/shadow/directional_shadow_focus.h"
#include "engine/shadow/point_shadow_focus.h"

namespace obgl {

// The caster's light-space box under lightView passes when its near z lies before the
// receivers' far z and it overlaps the receivers in x and y (strictly).
bool TestDirectionalCaster(const S_DIRECTIONAL_SHADOW_FOCUS& focus, const Matrix44& lightView,
                           const Matrix44& box, float* depth);
// The test, then the caster bounds grow, has-casters is set and the nearest caster depth
// lowered.
bool CollectDirectionalCaster(S_DIRECTIONAL_SHADOW_FOCUS* focus, const Matrix44& lightView,
                              const Matrix44& box, float* depth);

// A point light's caster passes when its bounding sphere reaches within the light's range;
// the caster frustum grows by its corners in the light's frame.
bool TestPointCaster(const S_SHADOW_VIEW& view, const Matrix44& lightView, const Matrix44& box,
                     float* depth);
bool CollectPointCaster(S_POINT_SHADOW_FOCUS* focus, const S_SHADOW_VIEW& view,
                        const Matrix44& lightView, const Matrix44& box, float* depth);

// A spot light's caster also has to touch the cone of the fitted tangent.
bool TestSpotCaster(const S_SPOT_SHADOW_FOCUS& focus, const S_SHADOW_VIEW& view,
                    const Matrix44& lightView, const Matrix44& box, float* depth);
bool CollectSpotCaster(S_SPOT_SHADOW_FOCUS* focus, const S_SHADOW_VIEW& view,
                       const Matrix44& lightView, const Matrix44& box, float* depth);

}  // namespace obgl
