// The sound-effect manager's random generator: a linear congruential sequence (seed × 214,013
// + 2,531,011 mod 2^32, 15 bits taken from bit 16 on) and the draws that choose variations,
// volumes, pitches, cut-offs, delays and times.
#pragma once

#include <cstdint>

namespace obsl::impl::se {

struct SSeRandom {
  std::uint32_t seed = 1;

  // The next 15-bit value.
  std::uint32_t Next() {
    seed = seed * 214'013u + 2'531'011u;
    return (seed >> 16) & 0x7FFF;
  }
  // A uniform integer a..b.
  std::int32_t RandomInt(std::int32_t a, std::int32_t b) {
    const float value = static_cast<float>(Next());
    return a +
           static_cast<std::int32_t>(value * (1.0f / 32'768.0f) * static_cast<float>(b - a + 1));
  }
  // A float a..b, both ends reachable.
  float RandomFloat(float a, float b) {
    return static_cast<float>(Next()) * (1.0f / 32'767.0f) * (b - a) + a;
  }
  float RandomUnit() { return static_cast<float>(Next()) / 32'767.0f; }
  // base + a uniform integer 0..range; base alone for a range of 0.
  std::uint32_t RandomAdd(std::uint32_t base, std::uint32_t range) {
    if (range == 0) return base;
    return base + static_cast<std::uint32_t>(RandomInt(0, static_cast<std::int32_t>(range)));
  }
};

}  // namespace obsl::impl::se
