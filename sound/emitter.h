// 3D placement of a sound: the emitter record a stream player or a sound-effect sound keeps,
// the listener record of the sound device, and the device's 3D routine that turns the two
// into a distance, a gain, a doppler frequency factor, a two-axis pan and a low-pass cut-off.
#pragma once

#include <cstdint>

namespace obsl {

struct SVector4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;
};

struct SEmitter {
  // Read by the 3D routine.
  SVector4 position;
  SVector4 velocity;
  float inner_distance = 1.0f;  // full gain up to here
  float outer_distance = 1.0f;  // silent from here on
  // Set: the distances are taken as they are (a wave bank's own); clear: they are in game
  // units and multiplied by the listener's unit scale.
  bool scale_flag = false;
  std::uint32_t parameter_3d = 0;  // a wave bank entry's 3D parameter, carried with the sound
  // Written by the 3D routine.
  float distance = 0.0f;
  float gain = 1.0f;
  float frequency = 1.0f;    // doppler factor on the frequency ratio
  float pan_x = 0.0f;        // -1 left .. 1 right; only while direct_pan is set
  float pan_y = 0.0f;        // -1 front .. 1 back; only while direct_pan is set
  std::uint32_t cutoff = 0;  // Hz; 0 = no distance filter
  bool direct_pan = false;   // the emitter's pan places the sound (its owner sets it)
};

// Where the sound is heard from: position, velocity and orientation in game units (a
// left-handed system: right = top × front), the unit scale of game units against the
// emitters' own distances, the speed of sound for the doppler factor, and the cut-off a
// sound reaches at its outer distance (0: no distance filter).
struct SListener {
  SVector4 position;
  SVector4 velocity;
  SVector4 front{0.0f, 0.0f, 1.0f, 0.0f};
  SVector4 top{0.0f, 1.0f, 0.0f, 0.0f};
  float unit_scale = 1.0f;
  float speed_of_sound = 343.0f;
  std::uint32_t far_cutoff = 0;
};

// The 3D routine. Gain falls linearly from 1 at the inner distance to 0 at the outer one;
// the cut-off falls from 24,000 Hz to the listener's far cut-off over the same span (none
// inside the inner distance); the frequency factor is (c + listener speed towards the
// emitter) / (c + emitter speed away from the listener), each speed held within c / 2; the
// pan is the direction to the emitter on the listener's right and front axes, written only while
// the emitter's direct-pan flag is set.
void Compute3D(const SListener& listener, SEmitter* emitter);

}  // namespace obsl
