// Polynomial sine and cosine in single precision, shared by the whole program: the battle's
// figures and matrices, the map, the widget transitions, the HUD, the effects and the sound.
//
// The angle is reduced by repeated subtraction of the float 2 pi, folded into [0, pi/2] and
// evaluated with the Taylor polynomials of degree 5 (sine) and 6 (cosine): for the sine its
// own series below 0.6683185 and the cosine series of the complement above; for the cosine
// its own series below 0.9083185 and the sine series of the complement above. The absolute
// error stays below about 1.5e-5 on [-20, 20]. Angles too large for the subtraction loop
// (and infinities) are first brought down with a floating remainder; NaN and infinite
// angles give NaN. No state, safe on any thread. The functions are inline because the
// figures and matrices call them hundreds of times per frame.
#pragma once

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace fast_trig_detail {

inline constexpr float kTwoPi = 6.2831855f;
inline constexpr float kPi = 3.1415927f;
inline constexpr float kHalfPi = 1.5707964f;
// Below this folded angle the sine uses its own series, above it the cosine series of the
// complement; likewise for the cosine at the second limit.
inline constexpr float kSineSeriesLimit = 0.66831851f;
inline constexpr float kCosineSeriesLimit = 0.90831852f;
// Above this magnitude the subtraction loop would take thousands of passes (and from about
// 2^27 on would make no progress at all), so the remainder is taken first. Ordinary angles
// stay far below it and keep the repeated subtraction's results.
inline constexpr float kRemainderFirstLimit = 65536.0f;

// A magnitude of a full turn or more (or NaN) reduced into [0, 2 pi) by repeated
// subtraction, after the floating remainder of the float 2 pi for magnitudes beyond the
// limit above; NaN for NaN and infinite angles. Out of line: callers keep their angles near
// the principal range.
float ReduceFullTurns(float magnitude);

// x - x^3/6 + x^5/120 in the factored order.
inline float SineSeries(float x) {
  const float c = x * x;
  return (c * c + (6.0f - c) * 20.0f) * x * 0.008333334f;
}

// 1 - x^2/2 + x^4/24 - x^6/720 in the factored order.
inline float CosineSeries(float x) {
  const float c = x * x;
  return ((c * c + 360.0f) * (30.0f - c) - 10080.0f) * 0.0013888889f;
}

// The two ways of choosing between computed values: plain conditionals, which suit one angle
// at a time, and bit masks, which let the compiler evaluate several angles per instruction.
// Both give the same bits.
struct ChooseByCondition {
  static float Choose(bool choose, float a, float b) { return choose ? a : b; }
  static float FlipSign(bool flip, float v) { return flip ? -v : v; }
};
struct ChooseByMask {
  static float Choose(bool choose, float a, float b) {
    const std::uint32_t mask = 0u - static_cast<std::uint32_t>(choose);
    return std::bit_cast<float>((std::bit_cast<std::uint32_t>(a) & mask) |
                                (std::bit_cast<std::uint32_t>(b) & ~mask));
  }
  static float FlipSign(bool flip, float v) {
    return std::bit_cast<float>(std::bit_cast<std::uint32_t>(v) ^
                                (static_cast<std::uint32_t>(flip) << 31));
  }
};

// |angle| reduced into [0, 2 pi); NaN for NaN and infinite angles, so every loop ends.
inline float ReducedTurn(float angle) {
  const float r = std::fabs(angle);
  return r < kTwoPi ? r : ReduceFullTurns(r);
}

// The reduced angle folded into [0, pi/2]: past pi it is shifted back by pi, past pi/2 it
// is mirrored; the two tests give the signs.
template <class Pick>
float FoldedQuarter(float r, bool pastPi, bool* pastHalfPi) {
  const float h = Pick::Choose(pastPi, r - kPi, r);
  *pastHalfPi = h >= kHalfPi;
  return Pick::Choose(*pastHalfPi, kPi - h, h);
}

template <class Pick>
float FoldedSine(float q) {
  return Pick::Choose(q < kSineSeriesLimit, SineSeries(q), CosineSeries(kHalfPi - q));
}

template <class Pick>
float FoldedCosine(float q) {
  return Pick::Choose(q < kCosineSeriesLimit, CosineSeries(q), SineSeries(kHalfPi - q));
}

// Sine and cosine of `angle` whose magnitude is already reduced to r in [0, 2 pi) (or NaN).
template <class Pick>
void SinCosOfReduced(float angle, float r, float* sine, float* cosine) {
  const bool pastPi = r >= kPi;
  bool pastHalfPi = false;
  const float q = FoldedQuarter<Pick>(r, pastPi, &pastHalfPi);
  *sine = Pick::FlipSign((angle < 0.0f) != pastPi, FoldedSine<Pick>(q));
  *cosine = Pick::FlipSign(pastPi != pastHalfPi, FoldedCosine<Pick>(q));
}

}  // namespace fast_trig_detail

// Sine and cosine of `angle` (radians). An angle of exactly 0 (either sign) gives exactly
// (0, 1): the series give +0 and 720 x 0.0013888889, which rounds to 1, so no test is
// needed for it.
inline void SinCos(float angle, float* sine, float* cosine) {
  using namespace fast_trig_detail;
  SinCosOfReduced<ChooseByCondition>(angle, ReducedTurn(angle), sine, cosine);
}

// SinCos of each of `count` angles, bit for bit, for callers that turn many angles at once:
// written so that the compiler evaluates several angles per instruction. The outputs may not
// overlap the angles.
void SinCosArray(const float* angles, float* sines, float* cosines, std::size_t count);

// The sine of `x` (radians) by the same polynomials; odd-symmetric bit for bit.
inline float FastSin(float x) {
  using namespace fast_trig_detail;
  const float r = ReducedTurn(x);
  const bool pastPi = r >= kPi;
  bool pastHalfPi = false;
  const float q = FoldedQuarter<ChooseByCondition>(r, pastPi, &pastHalfPi);
  return ChooseByCondition::FlipSign((x < 0.0f) != pastPi, FoldedSine<ChooseByCondition>(q));
}

// The cosine of `x` (radians) by the same polynomials; FastCos(0) is exactly 1.
inline float FastCos(float x) {
  using namespace fast_trig_detail;
  const float r = ReducedTurn(x);
  const bool pastPi = r >= kPi;
  bool pastHalfPi = false;
  const float q = FoldedQuarter<ChooseByCondition>(r, pastPi, &pastHalfPi);
  return ChooseByCondition::FlipSign(pastPi != pastHalfPi, FoldedCosine<ChooseByCondition>(q));
}
