// The keystream XOR of downloadable-content files.
#include "game/resource/dlc_scrambler.h"

#include <bit>
#include <cstring>

namespace dlc {

// The word loop reads the keystream's least significant byte first.
static_assert(std::endian::native == std::endian::little);

namespace {

uint32_t KeystreamWord(uint32_t key, uint64_t word) {
  return DlcMix32(key + kKeystreamStep * static_cast<uint32_t>(word));
}

}  // namespace

void ScrambleDlcBytes(uint32_t key, uint64_t offset, uint8_t* data, size_t size) {
  if (key == 0 || size == 0) return;
  size_t i = 0;
  // Bytes before the first whole word.
  while (i < size && ((offset + i) & 3u) != 0) {
    const uint64_t at = offset + i;
    data[i] ^= static_cast<uint8_t>(KeystreamWord(key, at >> 2) >> (8 * (at & 3u)));
    ++i;
  }
  // Whole words: the loop the compiler vectorises.
  const size_t words = (size - i) / 4;
  const uint32_t first = static_cast<uint32_t>((offset + i) >> 2);
  uint8_t* at = data + i;
  for (size_t w = 0; w < words; ++w) {
    uint32_t value;
    std::memcpy(&value, at + 4 * w, 4);
    value ^= DlcMix32(key + kKeystreamStep * (first + static_cast<uint32_t>(w)));
    std::memcpy(at + 4 * w, &value, 4);
  }
  i += 4 * words;
  // The tail.
  for (; i < size; ++i) {
    const uint64_t pos = offset + i;
    data[i] ^= static_cast<uint8_t>(KeystreamWord(key, pos >> 2) >> (8 * (pos & 3u)));
  }
}

}  // namespace dlc
