// The slow glow of the renovation pages: a phase that runs through one second and wraps,
// advanced by the frame's milliseconds but never by more than 133 of them, so that a stalled
// frame does not jump it. The part widgets of the condition page keep one each; the cost
// gauges share one.
#pragma once

#include <cstdint>

namespace kaishuu_pulse {
inline constexpr std::uint32_t kMinStepMs = 1;
inline constexpr std::uint32_t kMaxStepMs = 133;
}  // namespace kaishuu_pulse

class KaishuuPulse {
 public:
  // Advances the phase to the time and answers the sine of the new phase, a full wave per
  // second starting at its crest (1 at phase 0).
  float Advance(std::uint32_t nowMs);
  float GetPhase() const { return phase_; }

  // The alphas of a sine value: the part widgets' 0..127, the gauges' 0..255.
  static std::int32_t PartAlpha(float s);
  static std::int32_t GaugeAlpha(float s);

 private:
  std::uint32_t lastMs_ = 0;
  bool started_ = false;
  float phase_ = 0.0f;
};
