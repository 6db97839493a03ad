// The name hash every post-effect lookup compares instead of the name itself.
#pragma once

#include <cstdint>

namespace obgl {

// h = c0 + sum of c_i * 31^(i + 1) over the name's characters as signed bytes, wrapping in
// 32 bits; a null or empty name hashes to 0.
constexpr uint32_t PostEffectHash(const char* name) {
  if (!name || !*name) return 0;
  uint32_t hash = static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(name[0])));
  uint32_t power = 1;
  for (const char* c = name; *c; ++c) {
    power *= 31u;
    hash += static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*c))) * power;
  }
  return hash;
}

static_assert(PostEffectHash("abc") == 3046591u);

}  // namespace obgl
