// Parameter ramps: small value records that move a float from a start value to a target over
// a duration on the audio clock (milliseconds, wrapping at 2^32; differences are unsigned).
// They take no lock: their owners change them under their own locks.
#pragma once

#include <cstdint>

namespace obsl {

// A straight-line ramp that can be frozen and resumed, so a paused sound continues its fade
// where it stopped. Started ramps wait (held) until Resume gives them their start time.
struct SLinearRamp {
  std::uint32_t remaining = 0;  // ms still to run; 0 = idle
  std::uint32_t start = 0;      // clock time the current leg began
  float from = 1.0f;
  float to = 1.0f;
  float current = 1.0f;
  bool held = true;

  void Set(float value);
  void Start(std::uint32_t duration, float target);
  void Resume(std::uint32_t now);
  // Moves the value to `now`; true when it changed.
  bool Step(std::uint32_t now);
  void Freeze(std::uint32_t now);
  void Finish();
  float ValueAt(std::uint32_t elapsed) const;
};

enum class ERampCurve : std::int32_t { kLinear = 1, kSine = 2, kSquare = 3, kSCurve = 4 };

// A ramp along one of four curves, with its own time scale: steps pass elapsed units, and
// units × numerator / denominator give milliseconds.
struct SCurveRamp {
  std::uint32_t scale_numerator = 1;
  std::uint32_t scale_denominator = 1;
  std::int32_t curve = 1;
  float duration = 0.0f;  // ms; the ramp runs while above 0
  std::uint32_t start = 0;
  std::uint32_t elapsed = 0;
  float from = 1.0f;
  float to = 1.0f;
  float current = 1.0f;
  bool held = true;
  bool accumulate = false;  // steps add their argument to elapsed instead of now − start

  void SetCurve(std::int32_t c);
  // rate: elapsed units per second, above 0.
  void SetTimeScale(std::uint32_t rate, bool accumulate_steps);
  void Start(std::uint32_t duration_ms, float from_value, float to_value, std::int32_t c);
  void Resume(std::uint32_t now);
  bool Step(std::uint32_t argument);
  void Pause() { held = true; }
  void Finish();
  void Set(float value);
};

// The curve's shape at t in 0..1 (linear, sine, square, S-curve; others as linear).
float RampShape(std::int32_t curve, float t);

}  // namespace obsl
