/*
 * Turns an emitter's offset from the listener into distance, gain, cut-off, doppler factor and
 * pan, written back into the emitter. One falloff value drives both gain and cut-off, while
 * doppler and pan share the unit vector towards the emitter. No state is kept between calls.
 */
#include "sound/emitter.h"

#include <algorithm>
#include <cmath>

namespace obsl {

namespace {

constexpr float kNearCutoff = 24'000.0f;

float Dot3(const SVector4& a, const SVector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

SVector4 Cross3(const SVector4& a, const SVector4& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

}  // namespace

void Compute3D(const SListener& listener, SEmitter* emitter) {
  const SVector4 offset{emitter->position.x - listener.position.x,
                        emitter->position.y - listener.position.y,
                        emitter->position.z - listener.position.z, 0.0f};
  const float distance = std::sqrt(Dot3(offset, offset));
  const float scale = emitter->scale_flag ? 1.0f : listener.unit_scale;
  const float inner = std::max(emitter->inner_distance * scale, 0.0f);
  // Raised to at least inner, so the division below runs only on a span above zero.
  const float outer = std::max(emitter->outer_distance * scale, inner);
  emitter->distance = distance;

  // How far between the inner and the outer distance: 0 inside, 1 at and beyond the outer.
  float falloff = 0.0f;
  if (distance >= outer) {
    // With inner equal to outer, a sound exactly at that distance keeps full gain.
    falloff = distance > inner ? 1.0f : 0.0f;
  } else if (distance > inner) {
    falloff = (distance - inner) / (outer - inner);
  }
  emitter->gain = 1.0f - falloff;
  emitter->cutoff = 0;
  if (listener.far_cutoff != 0 && falloff > 0.0f) {
    const float far = static_cast<float>(listener.far_cutoff);
    // With a far cut-off of 4,000 Hz and falloff 0.5: 24,000 - 20,000 × 0.5 = 14,000 Hz.
    emitter->cutoff = static_cast<std::uint32_t>(kNearCutoff + (far - kNearCutoff) * falloff);
  }

  emitter->frequency = 1.0f;
  if (distance > 0.0f && listener.speed_of_sound > 0.0f) {
    const SVector4 towards{offset.x / distance, offset.y / distance, offset.z / distance, 0.0f};
    const float c = listener.speed_of_sound;
    // Holding both speeds to c / 2 keeps the divisor at c / 2 or more and the factor between 1/3
    // and 3.
    const float limit = c * 0.5f;
    const float heard = std::clamp(Dot3(listener.velocity, towards), -limit, limit);
    const float away = std::clamp(Dot3(emitter->velocity, towards), -limit, limit);
    emitter->frequency = (c + heard) / (c + away);
    if (emitter->direct_pan) {
      const SVector4 right = Cross3(listener.top, listener.front);
      emitter->pan_x = std::clamp(Dot3(towards, right), -1.0f, 1.0f);
      emitter->pan_y = std::clamp(-Dot3(towards, listener.front), -1.0f, 1.0f);
    }
  } else if (emitter->direct_pan) {
    emitter->pan_x = 0.0f;
    emitter->pan_y = 0.0f;
  }
}

}  // namespace obsl
