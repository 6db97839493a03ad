// What a scene hands the render-state manager while it is current: the fog description and
// the light set (light counts and records per kind, ambient colour, fog, camera, shadow mapper).
#pragma once

#include <cstdint>

#include "engine/scene/camera.h"

namespace obgl {

class CShadowMapper;

// Fog description, 22 32-bit words copied whole: 0..3 colour, 4 type (0 none), 5 start and
// 6 end distance, 7 scattering intensity, 8..11 and 12..15 the two scattering coefficient
// sets (type 4), 16 middle distance and 17 blend factor (type 6), 18..21 second colour
// (type 6).
struct S_FOG {
  float colour[4] = {};
  int32_t type = 0;
  float start = 0.0f;
  float end = 0.0f;
  float intensity = 0.0f;
  float coefficientsR[4] = {};  // the fourth is the R scale
  float coefficientsM[4] = {};  // the fourth is the asymmetry
  float middle = 0.0f;
  float blend = 0.0f;
  float secondColour[4] = {};
};
static_assert(sizeof(S_FOG) == 22 * 4);

// Light kinds in the order of the light counts and arrays.
enum class LightKind : uint32_t { Directional = 0, Point = 1, Spot = 2, Hemisphere = 3 };
inline constexpr uint32_t kLightKindCount = 4;
// float4 vectors per light record: directional (direction, colour), point (position, colour,
// ambient, attenuation), spot (position, direction, colour, ambient, attenuation, cone),
// hemisphere (axis, colour, ambient).
inline constexpr uint32_t kLightRecordVectors[kLightKindCount] = {2, 4, 6, 3};

struct S_SCENE_LIGHT_SET {
  int32_t counts[kLightKindCount] = {};
  const Vector4* lights[kLightKindCount] = {};
  Vector4 ambient{};
  S_FOG fog;
  const S_CAMERA* camera = nullptr;
  CShadowMapper* shadowMapper = nullptr;
};

}  // namespace obgl
