// Integer square root, vector length, scaling and rotation of the battle's ground vectors.
#include "game/core/int_vec.h"

#include <cmath>

namespace battle_math {

namespace {

// The 64-bit quotient truncated toward zero, taken back to 32 bits with wrap-around.
std::int32_t Quotient32(std::int64_t numerator, std::int64_t denominator) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(numerator / denominator));
}

std::int32_t SignOf(std::int32_t v) { return v < 0 ? -1 : 1; }

}  // namespace

std::int32_t IntSqrt(std::int32_t a) {
  if (a <= 0) return 0;
  // A power of two not below the root: doubling x while halving b meets in the middle.
  std::int64_t x = 1;
  std::int64_t b = a;
  if (a > 1) {
    do {
      x <<= 1;
      b >>= 1;
    } while (x < b);
  }
  // Newton steps from above, while they still descend.
  std::int64_t previous = x;
  for (;;) {
    x = (x + a / x) >> 1;
    if (x >= previous) return static_cast<std::int32_t>(previous);
    previous = x;
  }
}

std::int32_t IntVecLength(IntVec v) {
  // Magnitudes in 64 bits, so that the most negative component has one too.
  std::int64_t ax = v.x > 0 ? std::int64_t{v.x} : -std::int64_t{v.x};
  std::int64_t ay = v.y > 0 ? std::int64_t{v.y} : -std::int64_t{v.y};
  int shifts = 0;
  while (ax >= 32767 || ay >= 32767) {
    ax >>= 1;
    ay >>= 1;
    ++shifts;
  }
  const auto squares = static_cast<std::int32_t>(ax * ax + ay * ay);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(IntSqrt(squares)) << shifts);
}

std::int32_t ScaleIntVec(IntVec* out, IntVec s, std::int32_t t, std::int32_t n) {
  if (n == 0 || t == 0) {
    *out = {t, 0};
    return t;
  }
  const std::int32_t x = Quotient32(std::int64_t{t} * s.x, n);
  const std::int32_t y = Quotient32(std::int64_t{s.y} * t, n);
  if (x != 0 || y != 0) {
    *out = {x, y};
    return n;
  }
  const std::int64_t xx = std::int64_t{s.x} * s.x;
  const std::int64_t yy = std::int64_t{s.y} * s.y;
  if (xx > yy && s.x != 0) {
    *out = {SignOf(s.x), 0};
  } else if (s.y != 0) {
    *out = {0, SignOf(s.y)};
  }
  return n;
}

IntVec ScaledIntVec(IntVec s, std::int32_t t, std::int32_t n) {
  IntVec out = s;
  ScaleIntVec(&out, s, t, n);
  return out;
}

std::int32_t IntVecFloatLength(IntVec v) {
  const float x = static_cast<float>(v.x);
  const float y = static_cast<float>(v.y);
  return static_cast<std::int32_t>(std::sqrt(x * x + y * y));
}

std::int32_t NormalizeIntVec(IntVec* out, IntVec s) {
  return ScaleIntVec(out, s, kQ15One, IntVecLength(s));
}

std::int32_t NormalizeIntVecWithLength(IntVec* out, IntVec s, std::int32_t n) {
  return ScaleIntVec(out, s, kQ15One, n);
}

IntVec RotateIntVec(IntVec p, IntVec d) {
  const std::int64_t x = std::int64_t{p.x} * d.x - std::int64_t{p.y} * d.y;
  const std::int64_t y = std::int64_t{p.x} * d.y + std::int64_t{p.y} * d.x;
  return {Quotient32(x, kQ15One), Quotient32(y, kQ15One)};
}

}  // namespace battle_math
