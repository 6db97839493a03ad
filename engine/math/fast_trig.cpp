// The out-of-line parts of the polynomial sine and cosine: angles of a full turn or more, and
// the array form.
#include "engine/math/fast_trig.h"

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

void SinCosArray(const float* angles, float* sines, float* cosines, std::size_t count) {
  using namespace fast_trig_detail;
  // Blocks small enough for the stack: first the magnitudes (and whether any needs the
  // out-of-line reduction), then the polynomials, chosen by masks.
  constexpr std::size_t kBlock = 256;
  float reduced[kBlock];
  for (std::size_t start = 0; start < count; start += kBlock) {
    const std::size_t n = count - start < kBlock ? count - start : kBlock;
    const float* a = angles + start;
    unsigned wide = 0;
    for (std::size_t i = 0; i < n; ++i) {
      reduced[i] = std::fabs(a[i]);
      wide |= reduced[i] < kTwoPi ? 0u : 1u;
    }
    if (wide != 0) {
      for (std::size_t i = 0; i < n; ++i) {
        if (!(reduced[i] < kTwoPi)) reduced[i] = ReduceFullTurns(reduced[i]);
      }
    }
    for (std::size_t i = 0; i < n; ++i) {
      SinCosOfReduced<ChooseByMask>(a[i], reduced[i], sines + start + i, cosines + start + i);
    }
  }
}
