// Polynomial sine and cosine: one reduction, one fold and two series for all three entries.
#include "game/core/fast_trig.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace {

constexpr float kTrigTwoPi = 6.2831855f;
constexpr float kTrigPi = 3.1415927f;
constexpr float kTrigHalfPi = 1.5707964f;
// Below this folded angle the sine uses its own series, above it the cosine series of the
// complement; likewise for the cosine at the second limit.
constexpr float kSineSeriesLimit = 0.66831851f;
constexpr float kCosineSeriesLimit = 0.90831852f;
static_assert(std::bit_cast<std::uint32_t>(kSineSeriesLimit) == 0x3F2B16ECu);
static_assert(std::bit_cast<std::uint32_t>(kCosineSeriesLimit) == 0x3F688790u);
static_assert(std::bit_cast<std::uint32_t>(0.6683185f) == 0x3F2B16ECu);
static_assert(std::bit_cast<std::uint32_t>(0.9083185f) == 0x3F688790u);

// Above this magnitude the subtraction loop would take thousands of passes (and from about
// 2^27 on would make no progress at all), so the remainder is taken first. Ordinary angles
// stay far below it and keep the repeated subtraction's exact results.
constexpr float kRemainderFirstLimit = 65536.0f;

// x - x^3/6 + x^5/120 in the factored order.
float SineSeries(float x) {
  const float c = x * x;
  return (c * c + (6.0f - c) * 20.0f) * x * 0.008333334f;
}

// 1 - x^2/2 + x^4/24 - x^6/720 in the factored order.
float CosineSeries(float x) {
  const float c = x * x;
  return ((c * c + 360.0f) * (30.0f - c) - 10080.0f) * 0.0013888889f;
}

// |angle| reduced into [0, 2 pi); NaN for NaN and infinite angles, so that every loop below
// ends.
float ReduceTurns(float angle) {
  float r = std::fabs(angle);
  if (!(r < kRemainderFirstLimit)) r = std::fmod(r, kTrigTwoPi);
  while (r >= kTrigTwoPi) r -= kTrigTwoPi;
  return r;
}

// A reduced angle folded into [0, pi/2], with the two quadrant tests that give the signs.
struct FoldedAngle {
  float q;
  bool pastPi;
  bool pastHalfPi;
};

FoldedAngle Fold(float r) {
  FoldedAngle f{};
  f.pastPi = r >= kTrigPi;
  const float h = f.pastPi ? r - kTrigPi : r;
  f.pastHalfPi = h >= kTrigHalfPi;
  f.q = f.pastHalfPi ? kTrigPi - h : h;
  return f;
}

float FoldedSine(float q) {
  return q < kSineSeriesLimit ? SineSeries(q) : CosineSeries(kTrigHalfPi - q);
}

float FoldedCosine(float q) {
  return q < kCosineSeriesLimit ? CosineSeries(q) : SineSeries(kTrigHalfPi - q);
}

}  // namespace

void SinCos(float angle, float* sine, float* cosine) {
  if (angle == 0.0f) {
    *sine = 0.0f;
    *cosine = 1.0f;
    return;
  }
  const FoldedAngle f = Fold(ReduceTurns(angle));
  const float s = FoldedSine(f.q);
  const float c = FoldedCosine(f.q);
  *sine = ((angle < 0.0f) != f.pastPi) ? -s : s;
  *cosine = (f.pastPi != f.pastHalfPi) ? -c : c;
}

float FastSin(float x) {
  if (x == 0.0f) return 0.0f;
  const FoldedAngle f = Fold(ReduceTurns(x));
  const float s = FoldedSine(f.q);
  return ((x < 0.0f) != f.pastPi) ? -s : s;
}

float FastCos(float x) {
  if (x == 0.0f) return 1.0f;
  const FoldedAngle f = Fold(ReduceTurns(x));
  const float c = FoldedCosine(f.q);
  return (f.pastPi != f.pastHalfPi) ? -c : c;
}
