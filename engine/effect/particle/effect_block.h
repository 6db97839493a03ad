// A bounded view of effect bytes: the data block a program reads (a particle record, an
// argument block, a state record) or a whole effect data image a verifier walks. Every read
// is checked against the size, and self-relative links resolve only inside the view.
#pragma once

#include <cstdint>
#include <cstring>

namespace obgl {

struct S_EFFECT_BLOCK {
  const uint8_t* bytes = nullptr;
  uint32_t size = 0;

  bool Holds(uint32_t offset, uint32_t length) const {
    return offset <= size && length <= size - offset;
  }
  // Reads a value at offset; false (nothing read) when it does not fit.
  template <typename T>
  bool Read(uint32_t offset, T* out) const {
    if (!Holds(offset, sizeof(T))) return false;
    std::memcpy(out, bytes + offset, sizeof(T));
    return true;
  }
  // The offset that the self-relative int32 at `offset` names (its own address + its value);
  // false when the word or its target lies outside the view. A zero link names the word
  // itself; callers that treat 0 as none test it first.
  bool Link(uint32_t offset, uint32_t* target) const {
    int32_t delta = 0;
    if (!Read(offset, &delta)) return false;
    const int64_t at = static_cast<int64_t>(offset) + delta;
    if (at < 0 || at > static_cast<int64_t>(size)) return false;
    *target = static_cast<uint32_t>(at);
    return true;
  }
  // The view from offset to the end (empty when outside).
  S_EFFECT_BLOCK From(uint32_t offset) const {
    if (offset > size) return {};
    return {bytes + offset, size - offset};
  }
};

}  // namespace obgl
