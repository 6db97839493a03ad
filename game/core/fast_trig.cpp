// The cold path of the polynomial sine and cosine: angles of a full turn or more.
#include "game/core/fast_trig.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace fast_trig_detail {

static_assert(std::bit_cast<std::uint32_t>(kSineSeriesLimit) == 0x3F2B16ECu);
static_assert(std::bit_cast<std::uint32_t>(kCosineSeriesLimit) == 0x3F688790u);

float ReduceFullTurns(float magnitude) {
  float r = magnitude;
  if (!(r < kRemainderFirstLimit)) r = std::fmod(r, kTwoPi);
  while (r >= kTwoPi) r -= kTwoPi;
  return r;
}

}  // namespace fast_trig_detail
