/*
 * Turns a cut-off and Q into normalised biquad coefficients; DesignFilter scales Hz by the mix
 * rate and picks the shape, and both shapes share DesignPass, which writes nothing when it rejects
 * its input.
 */
#include "sound/filter_design.h"

#include <cmath>

namespace obsl {

namespace {

constexpr float kFilterDesignRate = 48'000.0f;
constexpr double kFilterTwoPi = 6.283185307179586;

// The shared part of both designs: w = 2πf, α = sin w / 2Q, a0 = 1 + α; feedback stored
// negated.
bool DesignPass(float f, float q, bool low, SBiquadParameters* out) {
  // Written as negated ranges so that a NaN fails too.
  if (out == nullptr || !(f >= 0.0f && f < 1.0f) || !(q >= 0.05f && q <= 20.0f)) return false;
  const double w = kFilterTwoPi * f;
  const double cosine = std::cos(w);
  const double alpha = std::sin(w) / (2.0 * q);
  const double a0 = 1.0 + alpha;
  // At f = 0.25 and q = 0.5, cosine is about 0, alpha 1 and a0 2: low-pass gives b = 0.25, 0.5,
  // 0.25, high-pass 0.25, -0.5, 0.25, with a1 and a2 about 0.
  const double edge = low ? (1.0 - cosine) : (1.0 + cosine);
  out->type = 1;
  out->b0 = static_cast<float>(edge / 2.0 / a0);
  out->b1 = static_cast<float>((low ? edge : -edge) / a0);
  out->b2 = out->b0;
  out->a1 = static_cast<float>(2.0 * cosine / a0);
  out->a2 = static_cast<float>(-(1.0 - alpha) / a0);
  return true;
}

}  // namespace

bool DesignLowPass(float f, float q, SBiquadParameters* out) { return DesignPass(f, q, true, out); }

bool DesignHighPass(float f, float q, SBiquadParameters* out) {
  return DesignPass(f, q, false, out);
}

bool DesignFilter(const SFilterDescription* description, SBiquadParameters* out) {
  if (description == nullptr || out == nullptr) return false;
  const float f = description->frequency / kFilterDesignRate;
  switch (description->type) {
    // Frequency and q are not checked for the off block.
    case kFilterOff:
      *out = kBiquadOff;
      return true;
    case kFilterLowPass:
      return DesignLowPass(f, description->q, out);
    case kFilterHighPass:
      return DesignHighPass(f, description->q, out);
    default:
      return false;
  }
}

}  // namespace obsl
