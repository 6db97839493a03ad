// Bit sets kept in arrays of 32-bit words, as the saved option and achievement records
// store them; indices outside [0, limit) read as clear and are never written.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace bit_words {

template <size_t N>
bool TestBit(const std::array<uint32_t, N>& words, int32_t index, int32_t limit) {
  if (index < 0 || index >= limit) return false;
  return (words[static_cast<size_t>(index) / 32] >> (index % 32) & 1u) != 0;
}

template <size_t N>
void ChangeBit(std::array<uint32_t, N>& words, int32_t index, int32_t limit, bool on) {
  if (index < 0 || index >= limit) return;
  const uint32_t mask = 1u << (index % 32);
  uint32_t& word = words[static_cast<size_t>(index) / 32];
  word = on ? (word | mask) : (word & ~mask);
}

}  // namespace bit_words
