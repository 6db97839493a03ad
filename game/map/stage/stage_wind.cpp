/*
 * Computes a gust that swings steadily and a wind that follows it. CGust::Advance has to run
 * before CWind::Follow in a frame, since Follow reads the strength and direction the last Advance
 * left.
 */
#include "game/map/stage/stage_wind.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/math/fast_trig.h"

namespace {

constexpr float kWindTwoPi = 2.0f * std::numbers::pi_v<float>;

float WrapWindPhase(float phase) {
  // fmod keeps the sign, so a negative phase is lifted by one turn: -1 becomes about 5.28.
  phase = std::fmod(phase, kWindTwoPi);
  return phase < 0.0f ? phase + kWindTwoPi : phase;
}

float BlendWind(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

namespace obgl {

void CGust::Advance(float step) {
  phase_ = WrapWindPhase(phase_ + phaseRate * step);
  const float swing = 0.5f + 0.5f * FastSin(phase_);
  strength_ = BlendWind(strengthMin, strengthMax, swing);
  const float t = std::clamp(directionBlend, 0.0f, 1.0f);
  current_ = Vector4{BlendWind(current_.x, direction.x, t), BlendWind(current_.y, direction.y, t),
                     BlendWind(current_.z, direction.z, t), BlendWind(current_.w, direction.w, t)};
  const float length =
      std::sqrt(current_.x * current_.x + current_.y * current_.y + current_.z * current_.z);
  // Opposite directions blended halfway give length zero, which must not be divided by. The w part
  // is blended but not scaled.
  if (length > 0.0f) {
    current_.x /= length;
    current_.y /= length;
    current_.z /= length;
  }
}

namespace grass {

void CWind::Follow(const CGust& gust) {
  direction_ = gust.CurrentDirection();
  gustValue_ = gust.Strength();
  const float range = gust.strengthMax - gust.strengthMin;
  // Undoes the gust's blend: strength 3 in a range of 2 to 6 gives 0.25. An empty range gives 0,
  // hence the minimum speed and amplitude.
  const float t =
      range > 0.0f ? std::clamp((gustValue_ - gust.strengthMin) / range, 0.0f, 1.0f) : 0.0f;
  speed_ = BlendWind(speedMin, speedMax, t);
  amplitude_ = BlendWind(amplitudeMin, amplitudeMax, t);
  phase_ = WrapWindPhase(phase_ + speed_ * 0.01f);
}

}  // namespace grass
}  // namespace obgl
