/*
 * Moves values towards a target over time, linearly in SLinearRamp and along a chosen curve in
 * SCurveRamp. Start loads a ramp in the held state, Resume ties it to the clock, and Step then
 * updates `current` and reports whether it changed. Step does nothing while a ramp is held or
 * finished, so Start without Resume leaves the value standing.
 */
#include "sound/ramp.h"

#include <cmath>

namespace obsl {

void SLinearRamp::Set(float value) {
  from = to = current = value;
  remaining = 0;
  start = 0;
  held = true;
}

// Begins from the present value, so a ramp can be redirected midway without a jump; a zero
// duration or an equal target completes at once.
void SLinearRamp::Start(std::uint32_t duration, float target) {
  held = true;
  if (target == current) duration = 0;
  from = current;
  to = target;
  if (duration == 0) current = target;
  remaining = duration;
}

void SLinearRamp::Resume(std::uint32_t now) {
  if (!held) return;
  start = now;
  held = false;
}

float SLinearRamp::ValueAt(std::uint32_t elapsed) const {
  return from + (to - from) * static_cast<float>(elapsed) / static_cast<float>(remaining);
}

bool SLinearRamp::Step(std::uint32_t now) {
  if (remaining == 0 || held) return false;
  // Unsigned subtraction survives a clock wrap: start 0xFFFFFFF0 and now 0x10 give 32.
  const std::uint32_t elapsed = now - start;
  float value;
  if (elapsed < remaining) {
    value = ValueAt(elapsed);
  } else {
    value = to;
    remaining = 0;
  }
  const bool changed = value != current;
  current = value;
  return changed;
}

void SLinearRamp::Freeze(std::uint32_t now) {
  if (held) return;
  held = true;
  const std::uint32_t elapsed = now - start;
  if (elapsed < remaining) {
    // Rebases the rest of the ramp: 0 to 1 over 100, frozen at 25, becomes 0.25 to 1 over 75, so
    // Resume continues at the same slope.
    const float value = ValueAt(elapsed);
    from = current = value;
    remaining -= elapsed;
  } else {
    current = to;
    remaining = 0;
  }
}

void SLinearRamp::Finish() {
  if (remaining == 0) return;
  current = to;
  start = 0;
  remaining = 0;
  held = true;
}

// Maps 0..1 onto 0..1: at t = 0.5 curves 2, 3 and 4 give about 0.707, 0.25 and 0.5, and any other
// number is linear.
float RampShape(std::int32_t curve, float t) {
  switch (curve) {
    case 2:
      return std::sin(t * 1.5707964f);
    case 3:
      return t * t;
    case 4:
      return (std::sin((t - 0.5f) * 3.1415927f) + 1.0f) * 0.5f;
    default:
      return t;
  }
}

void SCurveRamp::SetCurve(std::int32_t c) { curve = (c >= 1 && c <= 4) ? c : 1; }

// Divides 1000 and the rate by their greatest common divisor, which keeps the 32-bit product in
// Step small: 48000 gives 1/48, 44100 gives 10/441.
void SCurveRamp::SetTimeScale(std::uint32_t rate, bool accumulate_steps) {
  if (rate == 0) return;
  std::uint32_t a = rate;
  std::uint32_t b = 1000;
  while (b != 0) {
    const std::uint32_t r = a % b;
    a = b;
    b = r;
  }
  scale_numerator = 1000 / a;
  scale_denominator = rate / a;
  accumulate = accumulate_steps;
}

void SCurveRamp::Start(std::uint32_t duration_ms, float from_value, float to_value,
                       std::int32_t c) {
  held = true;
  from = from_value;
  to = to_value;
  current = duration_ms != 0 ? from_value : to_value;
  SetCurve(c);
  elapsed = 0;
  duration = static_cast<float>(duration_ms);
}

void SCurveRamp::Resume(std::uint32_t now) {
  if (!held) return;
  // Back-dates the start by the time already run, so the ramp continues where it stood.
  if (!accumulate && duration > 0.0f) start = now - elapsed;
  held = false;
}

bool SCurveRamp::Step(std::uint32_t argument) {
  if (!(duration > 0.0f) || held) return false;
  // The argument is an increment when accumulating, otherwise the current clock. At a scale of
  // 1/48, 1000 elapsed units make 20 ms.
  elapsed = accumulate ? elapsed + argument : argument - start;
  // Whole milliseconds on purpose: the time scale is applied in 32-bit integers.
  // NOLINTNEXTLINE(bugprone-integer-division)
  const float ms = static_cast<float>(scale_numerator * elapsed / scale_denominator);
  float value;
  if (ms < duration) {
    const float t = ms / duration;
    // Falling ramps run the curve backwards, mirroring the rise: curve 3 from 1 to 0 at t = 0.25
    // gives 0.75 * 0.75 = 0.5625.
    value = from > to ? to + (from - to) * RampShape(curve, 1.0f - t)
                      : from + (to - from) * RampShape(curve, t);
  } else {
    value = to;
    duration = 0.0f;
  }
  const bool changed = value != current;
  current = value;
  return changed;
}

void SCurveRamp::Finish() {
  if (!(duration > 0.0f)) return;
  current = to;
  duration = 0.0f;
  elapsed = 0;
  held = true;
}

void SCurveRamp::Set(float value) {
  from = to = current = value;
  duration = 0.0f;
  start = 0;
  held = true;
}

}  // namespace obsl
