// How a sound effect placed in the world is heard: its gain and its left-right pan from the
// listener's position and orientation and the sound manager's eight 3D settings, and whether a
// position can be heard at all (the hearing range is the distance scale the map view sets
// from its camera, bounded by the largest distance setting).
#pragma once

#include "sound/emitter.h"

// The eight 3D settings in the order the map view sets them. Defaults are the map view's.
struct SSe3DSettings {
  float max_distance = 1e9f;   // nothing farther is heard, whatever the distance scale
  float min_distance = 5.0f;   // full gain up to this distance
  float falloff_limit = 1e9f;  // the gain stops falling beyond this distance
  float rolloff = 0.025f;      // gain = min / (min + rolloff × (distance - min))
  float volume = 1.0f;         // the gain of every placed effect
  float pan_right = 0.7f;      // the pan of an effect straight to the right
  float pan_left = -0.7f;      // the pan of an effect straight to the left
  float min_gain = 0.3f;       // no audible effect is quieter than this (before volume)
};

// Where the listener is and which way it faces (front and up, both unit length).
struct SSeListener {
  obsl::SVector4 position;
  obsl::SVector4 front{0.0f, 0.0f, 1.0f, 0.0f};
  obsl::SVector4 up{0.0f, 1.0f, 0.0f, 0.0f};
};

struct SSePlacement {
  bool audible = false;
  float gain = 0.0f;  // 0 when not audible
  float pan = 0.0f;   // -1 left .. 1 right
};

// `hearing_range` 0 leaves only the largest distance setting.
bool IsAudibleFrom(const SSeListener& listener, const SSe3DSettings& settings, float hearing_range,
                   const obsl::SVector4& position);
SSePlacement PlaceSe(const SSeListener& listener, const SSe3DSettings& settings,
                     float hearing_range, const obsl::SVector4& position);
