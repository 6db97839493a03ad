// Colour arithmetic the pixel tests compare read-back frames with: how far two ARGB colours
// are apart, and linear colours as the sRGB back buffer stores them and back.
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

// Linear light in 0..1 as the sRGB back buffer stores a channel.
inline std::uint8_t SrgbChannel(double c) {
  const double e = c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
  return std::uint8_t(std::lround(std::clamp(e, 0.0, 1.0) * 255.0));
}

// A channel of the sRGB back buffer as linear light in 0..1.
inline double LinearChannel(std::uint8_t stored) {
  const double e = double(stored) / 255.0;
  return e <= 0.04045 ? e / 12.92 : std::pow((e + 0.055) / 1.055, 2.4);
}

// A linear colour encoded as the sRGB back buffer stores it (alpha kept).
inline std::uint32_t SrgbEncoded(std::uint32_t colour) {
  std::uint32_t out = colour & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8)
    out |= std::uint32_t(SrgbChannel(double(colour >> shift & 0xFF) / 255.0)) << shift;
  return out;
}

}  // namespace obgl::testing
