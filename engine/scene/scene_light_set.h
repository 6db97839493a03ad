// What a scene hands the render-state manager for one frame: the lights in use, the
// ambient colour, the fog description, the camera and the shadow mapper; and the name
// hash that addresses a scene's shader slots.
#pragma once

#include <cstdint>

#include "engine/scene/camera.h"

namespace obgl {

class CShadowMapper;

// Fog types with further words: scattering (4) and two-colour distance blend (6).
inline constexpr int32_t kFogNone = 0;
inline constexpr int32_t kFogScattering = 4;
inline constexpr int32_t kFogTwoColour = 6;

// 22 words: colour (0-3), type (4), start (5), end (6), scattering intensity (7), the R
// coefficients with their scale in word 11 (8-11), the M coefficients with the asymmetry in
// word 15 (12-15), middle distance (16), blend factor (17), second colour (18-21).
struct S_FOG {
  float colour[4] = {};
  int32_t type = kFogNone;
  float start = 0;
  float end = 0;
  float intensity = 0;
  float coefficientsR[4] = {};
  float coefficientsM[4] = {};
  float middle = 0;
  float blend = 0;
  float secondColour[4] = {};
};
static_assert(sizeof(S_FOG) == 22 * 4);

void InitFog(S_FOG& fog, int32_t type, float start, float end, const float colour[4]);
void InitFogMode4(S_FOG& fog, float start, float end, const float coefficientsM[4],
                  const float coefficientsR[4], float asymmetry, float scaleR, float intensity);
void InitFogMode6(S_FOG& fog, float start, float middle, float end, float blend,
                  const float secondColour[4], const float colour[4]);
inline void CopyFog(S_FOG& to, const S_FOG& from) { to = from; }
// The stage's two fog forms: linear fog of a type from start to end in a colour, and the
// extended (scattering) fog whose colour and vector are its two coefficient sets.
inline void SetLinearFog(S_FOG& fog, int32_t type, float start, float end, const float colour[4]) {
  InitFog(fog, type, start, end, colour);
}
inline void SetExtendedFog(S_FOG& fog, float start, float end, const float colour[4],
                           const float vector[4], float asymmetry, float scale, float intensity) {
  InitFogMode4(fog, start, end, colour, vector, asymmetry, scale, intensity);
}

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
  CShadowMapper* shadowMapper = nullptr;  // counted by the scene that owns the set
};

// Key of a slot name: the first character, then each character (signed) x 31^(i+1) up to
// and including the terminating zero, at most 33 characters, in 32-bit arithmetic.
uint32_t HashName(const char* name);
// The same over at most `limit` characters; 0 gives the first character alone.
uint32_t HashName(const char* name, uint32_t limit);

}  // namespace obgl
