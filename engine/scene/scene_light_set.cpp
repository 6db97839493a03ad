// Fog initialisers and the slot-name hash.
#include "engine/scene/scene_light_set.h"

#include <algorithm>

#include "engine/model/create_model_callback.h"

namespace obgl {

namespace {

constexpr uint32_t kSlotNameLimit = 33;

// A null source leaves the four floats as they were, so an initialiser given a null colour or
// coefficient set keeps what the fog already holds.
void Copy4(float to[4], const float* from) {
  if (from) std::copy(from, from + 4, to);
}

}  // namespace

// Writes colour, type, start and end alone; scattering and two-colour words from an earlier use of
// the same fog stay in place.
void InitFog(S_FOG& fog, int32_t type, float start, float end, const float colour[4]) {
  Copy4(fog.colour, colour);
  fog.type = type;
  fog.start = start;
  fog.end = end;
}

void InitFogMode4(S_FOG& fog, float start, float end, const float coefficientsM[4],
                  const float coefficientsR[4], float asymmetry, float scaleR, float intensity) {
  // The fourth float of each coefficient set is written after its copy, so scaleR and asymmetry
  // replace whatever the caller's arrays hold there. The order of copy and store must stay.
  fog.type = kFogScattering;
  fog.start = start;
  fog.end = end;
  fog.intensity = intensity;
  Copy4(fog.coefficientsR, coefficientsR);
  fog.coefficientsR[3] = scaleR;
  Copy4(fog.coefficientsM, coefficientsM);
  fog.coefficientsM[3] = asymmetry;
}

void InitFogMode6(S_FOG& fog, float start, float middle, float end, float blend,
                  const float secondColour[4], const float colour[4]) {
  fog.type = kFogTwoColour;
  fog.start = start;
  fog.end = end;
  fog.middle = middle;
  fog.blend = blend;
  Copy4(fog.secondColour, secondColour);
  Copy4(fog.colour, colour);
}

// The model reader keys mesh entries with the same hash, so both go through its callback.
uint32_t HashName(const char* name, uint32_t limit) {
  return DefaultCreateModelDataCallBack().GetNameHash(name, limit);
}

uint32_t HashName(const char* name) { return HashName(name, kSlotNameLimit); }

}  // namespace obgl
