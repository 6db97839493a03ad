// How well drawn letters read on what they stand on, for the tests that read a frame's texts.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace ui_pixel_test {

// The contrast of two colours (red, green, blue) as a reader sees it: the ratio of their
// relative luminances (each channel made linear), each lightened by 0.05; 4.5 and more reads as
// text.
inline double ContrastRatio(const std::array<uint8_t, 3>& a, const std::array<uint8_t, 3>& b) {
  const auto luminance = [](const std::array<uint8_t, 3>& c) {
    const auto linear = [](uint8_t channel) {
      const double v = channel / 255.0;
      return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c[0]) + 0.7152 * linear(c[1]) + 0.0722 * linear(c[2]);
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The sum of the channels' distances of two colours.
inline int32_t ColourDistance(const std::array<uint8_t, 3>& a, const std::array<uint8_t, 3>& b) {
  return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

}  // namespace ui_pixel_test
