// Halton points from the radical inverses of the index.
#include "game/core/halton_sequence.h"

namespace {

// The radical inverse of n in base b: its digits mirrored behind the point.
float HaltonRadicalInverse(std::uint32_t n, std::uint32_t base) {
  double inverse = 0.0;
  double scale = 1.0 / base;
  for (; n > 0; n /= base, scale /= base) inverse += static_cast<double>(n % base) * scale;
  return static_cast<float>(inverse);
}

}  // namespace

void CHaltonSequence::Step() {
  ++index_;
  h2_ = HaltonRadicalInverse(index_, 2);
  h3_ = HaltonRadicalInverse(index_, 3);
  h5_ = HaltonRadicalInverse(index_, 5);
}
