// The middle of three values, as the command dialogs, the AI and the battle clamp with it.
#pragma once

#include <algorithm>
#include <cstdint>

// a clamped into the range spanned by b and c, in either order.
inline std::int32_t ClampToRange(std::int32_t a, std::int32_t b, std::int32_t c) {
  const std::int32_t lo = std::min(b, c);
  const std::int32_t hi = std::max(b, c);
  return a < lo ? lo : (a > hi ? hi : a);
}
