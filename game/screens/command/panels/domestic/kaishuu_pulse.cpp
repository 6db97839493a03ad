/*
 * Turns frame times into a repeating sine and the sine into alpha values.
 */
#include "game/screens/command/panels/domestic/kaishuu_pulse.h"

#include <algorithm>

#include "engine/math/fast_trig.h"

namespace {
constexpr float kKaishuuPulseTurn = 6.2831855f;
constexpr float kKaishuuPulseCrest = 1.5707964f;
}  // namespace

float KaishuuPulse::Advance(std::uint32_t nowMs) {
  // The first update only starts the clock.
  const std::uint32_t elapsed = started_ ? nowMs - lastMs_ : 0;
  started_ = true;
  lastMs_ = nowMs;
  // The lower bound makes even the first call, with elapsed 0, add 1 ms.
  const std::uint32_t dt =
      std::clamp(elapsed, kaishuu_pulse::kMinStepMs, kaishuu_pulse::kMaxStepMs);
  phase_ += static_cast<float>(dt) / 1000.0f;
  // The excess is dropped, not carried over: 1.05 becomes 0.
  if (phase_ > 1.0f) phase_ = 0.0f;
  return FastSin(phase_ * kKaishuuPulseTurn + kKaishuuPulseCrest);
}

// Truncates: s = 1 gives 127, s = 0 gives 63.
std::int32_t KaishuuPulse::PartAlpha(float s) {
  return static_cast<std::int32_t>((s + 1.0f) * 0.5f * 0.5f * 255.0f);
}

std::int32_t KaishuuPulse::GaugeAlpha(float s) {
  return static_cast<std::int32_t>((s + 1.0f) * 0.5f * 255.0f);
}
