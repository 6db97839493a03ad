// Colour arithmetic the pixel tests compare read-back frames with: how far two ARGB colours
// are apart, and a linear colour as the sRGB back buffer stores it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace obgl::testing {

// The largest difference of the red, green and blue channels of two colours.
inline int PixelChannelDistance(std::uint32_t a, std::uint32_t b) {
  int worst = 0;
  for (int shift = 0; shift < 24; shift += 8)
    worst = std::max(worst, std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)));
  return worst;
}

// A linear colour encoded as the sRGB back buffer stores it (alpha kept).
inline std::uint32_t SrgbEncoded(std::uint32_t colour) {
  std::uint32_t out = colour & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const double c = double(colour >> shift & 0xFF) / 255.0;
    const double e = c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
    out |= std::uint32_t(std::lround(e * 255.0)) << shift;
  }
  return out;
}

}  // namespace obgl::testing
