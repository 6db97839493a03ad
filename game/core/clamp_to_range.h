// The middle of three values, as the command dialogs, the AI, the battle and the statistics
// clamp with it.
#pragma once

#include <algorithm>
#include <cstdint>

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
