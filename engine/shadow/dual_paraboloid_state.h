// The fitting state of a point light's dual-paraboloid shadow: two hemispheres around the
// light, front (+z) and back (-z) in world axes. It bounds the visible receivers around the
// light, decides which hemispheres are needed and how far each reaches, collects casters per
// hemisphere with their nearest and farthest distances, and builds the hemisphere views and
// projections and the depth mapping the shaders use. One thread uses a state at a time.
#pragma once

#include <cfloat>
#include <cstdint>

#include "engine/shadow/shadow_geometry.h"
#include "engine/shadow/shadow_view.h"

namespace obgl {

inline constexpr uint32_t kFrontHemisphereBit = 1;
inline constexpr uint32_t kBackHemisphereBit = 2;

// The light position and the depth mapping d -> (d - near) / (far - near).
struct S_DUAL_PARABOLOID_LIGHT {
  Vector4 position{};
  float depthScale = 0.0f;
  float depthOffset = 0.0f;
};

struct S_DUAL_PARABOLOID_STATE {
  float minimumNear = 0.001f;
  // The world box of the visible receivers, then (after FocusDualParaboloid) relative to the
  // light and clamped to its range.
  Vector4 boundsMin{kEmptyBoxMin, kEmptyBoxMin, kEmptyBoxMin, 1.0f};
  Vector4 boundsMax{kEmptyBoxMax, kEmptyBoxMax, kEmptyBoxMax, 1.0f};
  float frontRadius = 0.0f;  // 0 while the hemisphere is not needed
  float backRadius = 0.0f;
  float frontNearest = FLT_MAX;
  float frontFarthest = 0.0f;
  float backNearest = FLT_MAX;
  float backFarthest = 0.0f;
  uint32_t hemisphereMask = 0;  // hemispheres the receivers need
  uint32_t casterMask = 0;      // hemispheres that received a caster
  Vector4 lightPosition{0.0f, 0.0f, 0.0f, 1.0f};

  // For a point light: masks, bounds, radii and distances as constructed, and true; any other
  // kind changes nothing and gives false.
  bool ResetForPointLight(const S_SHADOW_VIEW& view);
  // Bounds the parts of the first (receiver count) boxes inside the camera frustum, relative
  // to the light, and sets the needed hemispheres and their radii.
  void FocusDualParaboloid(const S_SHADOW_VIEW& view, const Matrix44* boxes);
  // Bounds relative to the light clamped to [-range, range], hemispheres and radii from them.
  void ClampToLightRange(float range);
  // Offers the caster to both hemispheres; distances[h] receives the nearest distance of each
  // hemisphere that accepted. Returns the accepting hemispheres' bits.
  uint32_t CollectCaster(const Matrix44& box, float distances[2]);
  // One hemisphere (0 front, 1 back); false for any other number.
  bool CollectCasterInHemisphere(const Matrix44& box, float* distance, int hemisphere);
  // The bits of the hemispheres that would accept the caster; changes nothing.
  uint32_t TestCaster(const Matrix44& box) const;
  // The hemisphere test of a box relative to the light (z along the hemisphere's axis):
  // true with its nearest and farthest distances when it may cast into the hemisphere.
  bool TestHemisphereCaster(float x0, float x1, float y0, float y1, float z0, float z1,
                            int hemisphere, float* nearest, float* farthest) const;
  // Views and view-projections of the hemispheres that received casters (the others are left
  // as they were), the range pair (near, far + 1), a copy of view-projection 0 and the light.
  void BuildDualParaboloidMatrices(Matrix44 views[2], Matrix44 viewProjections[2],
                                   float rangePair[2], Matrix44* firstViewProjection,
                                   S_DUAL_PARABOLOID_LIGHT* light) const;
};

}  // namespace obgl
