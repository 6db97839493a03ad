// Biquad coefficients for the filter effect: the low-pass and high-pass designs (cut-off as
// a fraction of the sample rate, and Q), and the filter descriptions streams and stream
// commands carry (frequency in Hz at the 48 kHz mix rate).
#pragma once

#include <cstdint>

#include "sound/fx/biquad_filter.h"

namespace obsl {

// A filter as a stream command describes it (16 bytes).
struct SFilterDescription {
  std::int32_t type;  // 0 off, 1 low-pass, 2 high-pass
  float frequency;    // Hz
  float q;
  float gain;  // carried along; the low- and high-pass shapes do not use it
};
static_assert(sizeof(SFilterDescription) == 16);

inline constexpr std::int32_t kFilterOff = 0;
inline constexpr std::int32_t kFilterLowPass = 1;
inline constexpr std::int32_t kFilterHighPass = 2;

// False unless 0 <= f < 1 and 0.05 <= q <= 20; otherwise fills an "on" block.
bool DesignLowPass(float f, float q, SBiquadParameters* out);
bool DesignHighPass(float f, float q, SBiquadParameters* out);

// The block for a description, its frequency normalised by 48 kHz: type 0 the off block,
// 1 low-pass, 2 high-pass. False for a null or invalid description and for the shapes
// 3..15, which nothing in the game asks for and which are not built.
bool DesignFilter(const SFilterDescription* description, SBiquadParameters* out);

}  // namespace obsl
