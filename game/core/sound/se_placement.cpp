/*
 * Works out how loud and how far to one side an effect sounds for one listener. PlaceSe first asks
 * IsAudibleFrom and hands back the silent default placement when the answer is no; otherwise
 * distance gives the gain and direction gives the pan. Nothing is kept between calls, so a moving
 * effect or listener needs a new call.
 */
#include "game/core/sound/se_placement.h"

#include <algorithm>
#include <cmath>

namespace {

obsl::SVector4 OffsetFromListener(const SSeListener& listener, const obsl::SVector4& position) {
  return {position.x - listener.position.x, position.y - listener.position.y,
          position.z - listener.position.z, 0.0f};
}

float LengthOfOffset(const obsl::SVector4& v) {
  return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

}  // namespace

bool IsAudibleFrom(const SSeListener& listener, const SSe3DSettings& settings, float hearing_range,
                   const obsl::SVector4& position) {
  const float distance = LengthOfOffset(OffsetFromListener(listener, position));
  // A hearing range of 0 or less sets no bound of its own.
  const float range =
      hearing_range > 0.0f ? std::min(hearing_range, settings.max_distance) : settings.max_distance;
  return distance <= range;
}

SSePlacement PlaceSe(const SSeListener& listener, const SSe3DSettings& settings,
                     float hearing_range, const obsl::SVector4& position) {
  SSePlacement placement;
  if (!IsAudibleFrom(listener, settings, hearing_range, position)) return placement;
  placement.audible = true;
  const obsl::SVector4 offset = OffsetFromListener(listener, position);
  const float distance = LengthOfOffset(offset);
  float gain = 1.0f;
  const float reach = std::min(distance, settings.falloff_limit);
  if (reach > settings.min_distance) {
    // With min_distance 5 and rolloff 0.025, a reach of 45 gives 5 / (5 + 0.025 × 40) = 0.83.
    const float denominator =
        settings.min_distance + settings.rolloff * (reach - settings.min_distance);
    gain = denominator > 0.0f ? std::clamp(settings.min_distance / denominator, 0.0f, 1.0f) : 1.0f;
  }
  gain = std::max(gain, std::clamp(settings.min_gain, 0.0f, 1.0f));
  placement.gain = gain * std::max(settings.volume, 0.0f);
  // At distance 0 there is no direction to divide by, so the pan stays centred.
  if (distance > 0.0f) {
    // Right = up × front: the listener's frame is left-handed, as the sound device's.
    const obsl::SVector4& f = listener.front;
    const obsl::SVector4& u = listener.up;
    const obsl::SVector4 right{u.y * f.z - u.z * f.y, u.z * f.x - u.x * f.z, u.x * f.y - u.y * f.x,
                               0.0f};
    const float side = std::clamp(
        (offset.x * right.x + offset.y * right.y + offset.z * right.z) / distance, -1.0f, 1.0f);
    // pan_left carries its own sign: side -1 with pan_left -0.7 gives 1 × -0.7 = -0.7.
    placement.pan = std::clamp(side >= 0.0f ? side * settings.pan_right : -side * settings.pan_left,
                               -1.0f, 1.0f);
  }
  return placement;
}
