// Integer 2D vectors of the field battle and the strategy map's army units.
//
// A vector {x, y} lies on the ground plane in battle ground units (y is world Z). A Q15
// direction is a vector of length 32768 standing for a unit vector. Every function is
// stateless; products are formed in 64 bits and quotients truncate toward zero.
//
// The functions live in a namespace of their own because the framework's IntSqrt (which
// mirrors negative arguments) has the same signature; this one gives 0 for them.
#pragma once

#include <cstdint>

namespace battle_math {

struct IntVec {
  std::int32_t x = 0;
  std::int32_t y = 0;

  bool operator==(const IntVec&) const = default;
};

// The length 32768 of a Q15 direction.
inline constexpr std::int32_t kQ15One = 0x8000;

// |a - b| squared, in 64 bits.
constexpr std::int64_t SquaredDistance(IntVec a, IntVec b) {
  const std::int64_t dx = std::int64_t{a.x} - b.x;
  const std::int64_t dy = std::int64_t{a.y} - b.y;
  return dx * dx + dy * dy;
}

// floor(sqrt(a)); 0 when a <= 0.
std::int32_t IntSqrt(std::int32_t a);

// The length of v. Components of 32767 or more in magnitude are halved together until both
// fit (the low bits they lose are lost in the result), so the squares never pass 32 bits.
std::int32_t IntVecLength(IntVec v);

// Writes s scaled from its length n to the length t into *out and returns n. With n or t of
// 0 writes (t, 0) and returns t. When both scaled components truncate to 0 the result is the
// unit step along the longer axis with its sign (the y axis on a tie); for s = (0, 0) *out
// is left as it was.
std::int32_t ScaleIntVec(IntVec* out, IntVec s, std::int32_t t, std::int32_t n);

// s scaled from its length n to the length t, as ScaleIntVec writes it.
IntVec ScaledIntVec(IntVec s, std::int32_t t, std::int32_t n);

// The length of v measured in single precision and truncated (the figures' and sub-units'
// steps measure so).
std::int32_t IntVecFloatLength(IntVec v);

// The Q15 direction of s.
std::int32_t NormalizeIntVec(IntVec* out, IntVec s);

// The Q15 direction of s whose length the caller already knows.
std::int32_t NormalizeIntVecWithLength(IntVec* out, IntVec s, std::int32_t n);

// p rotated by the angle of the Q15 direction d: a point in a unit's frame (x along the
// facing, y to the side) becomes a ground offset.
IntVec RotateIntVec(IntVec p, IntVec d);

}  // namespace battle_math
