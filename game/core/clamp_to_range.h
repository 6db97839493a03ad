// The middle of three values, as the command dialogs, the AI, the battle and the statistics
// clamp with it, and the truncation of a float that the map's coordinate conversions keep
// in the 32-bit range.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

// a clamped into the range spanned by b and c, in either order.
inline std::int32_t ClampToRange(std::int32_t a, std::int32_t b, std::int32_t c) {
  const std::int32_t lo = std::min(b, c);
  const std::int32_t hi = std::max(b, c);
  return a < lo ? lo : (a > hi ? hi : a);
}

// The same over signed 64-bit values: min(max(value, min(b1, b2)), max(b1, b2)). Callers
// widen 32-bit operands and keep the low 32 bits of the result.
inline std::int64_t Clamp64(std::int64_t value, std::int64_t bound1, std::int64_t bound2) {
  return std::min(std::max(value, std::min(bound1, bound2)), std::max(bound1, bound2));
}

// v truncated toward zero and kept in the 32-bit range: a value beyond it gives the nearest
// end, and not-a-number gives 0.
inline std::int32_t TruncateToInt32(float v) {
  if (std::isnan(v)) return 0;
  constexpr float kLow = static_cast<float>(std::numeric_limits<std::int32_t>::min());
  constexpr float kHigh = 2147483520.0f;  // the largest float below 2^31
  if (v <= kLow) return std::numeric_limits<std::int32_t>::min();
  if (v >= kHigh) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(v);
}
