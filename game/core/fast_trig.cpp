// The cold path of the polynomial sine and cosine: angles beyond the subtraction loop.
#include "game/core/fast_trig.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace fast_trig_detail {

static_assert(std::bit_cast<std::uint32_t>(kSineSeriesLimit) == 0x3F2B16ECu);
static_assert(std::bit_cast<std::uint32_t>(kCosineSeriesLimit) == 0x3F688790u);

float ReduceHugeAngle(float magnitude) { return std::fmod(magnitude, kTwoPi); }

}  // namespace fast_trig_detail
