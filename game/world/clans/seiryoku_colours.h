// The 256 clan colours, 32 bits each (blue, green, red and alpha bytes in memory, so
// 0xAARRGGBB as a little-endian value). A clan's colour index selects one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace seiryoku_colours {

inline constexpr std::size_t kCount = 256;

// Opaque colour of an integer hue (0..359), saturation and value (0..255).
constexpr std::uint32_t FromHsv(std::uint32_t hue, std::uint32_t sat, std::uint32_t val) {
  const std::uint32_t sector = hue / 60;
  const std::uint32_t f = (hue % 60) * 255 / 60;
  const std::uint32_t p = val * (255 - sat) / 255;
  const std::uint32_t q = val * (255 - sat * f / 255) / 255;
  const std::uint32_t t = val * (255 - sat * (255 - f) / 255) / 255;
  std::uint32_t r = val, g = t, b = p;
  switch (sector) {
    case 1:
      r = q;
      g = val;
      b = p;
      break;
    case 2:
      r = p;
      g = val;
      b = t;
      break;
    case 3:
      r = p;
      g = q;
      b = val;
      break;
    case 4:
      r = t;
      g = p;
      b = val;
      break;
    case 5:
      r = val;
      g = p;
      b = q;
      break;
    default:
      break;
  }
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// Four rings of 64 hues stepped far apart so that neighbouring indexes differ clearly:
// bright, deep, pale and dark.
inline constexpr std::array<std::uint32_t, kCount> kTable = [] {
  constexpr std::uint32_t kSat[4] = {230, 255, 120, 200};
  constexpr std::uint32_t kVal[4] = {240, 190, 250, 120};
  std::array<std::uint32_t, kCount> t{};
  for (std::size_t i = 0; i < kCount; ++i) {
    const std::size_t ring = i / 64;
    const std::uint32_t hue = static_cast<std::uint32_t>((i % 64) * 29 % 64) * 360 / 64;
    t[i] = FromHsv(hue, kSat[ring], kVal[ring]);
  }
  return t;
}();

}  // namespace seiryoku_colours
