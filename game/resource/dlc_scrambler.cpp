// The keystream XOR of downloadable-content files.
#include "game/resource/dlc_scrambler.h"

#include <algorithm>

namespace dlc {

namespace {

// A plain byte loop: the optimiser turns it into vector XORs.
void XorKeystreamBytes(uint8_t* data, const uint8_t* stream, size_t size) {
  for (size_t k = 0; k < size; ++k) data[k] ^= stream[k];
}

}  // namespace

DlcKeystream::DlcKeystream(uint32_t key) : key_(key) {
  if (key == 0) return;
  for (size_t j = 0; j < kKeystreamPeriod / 4; ++j) {
    const uint32_t word = DlcMix32(key + kKeystreamStep * static_cast<uint32_t>(j));
    for (size_t b = 0; b < 4; ++b) block_[4 * j + b] = static_cast<uint8_t>(word >> (8 * b));
  }
}

void DlcKeystream::Apply(uint64_t offset, uint8_t* data, size_t size) const {
  if (key_ == 0) return;
  size_t at = static_cast<size_t>(offset % kKeystreamPeriod);
  while (size > 0) {
    const size_t n = std::min(size, kKeystreamPeriod - at);
    XorKeystreamBytes(data, block_.data() + at, n);
    data += n;
    size -= n;
    at = 0;
  }
}

void ScrambleDlcBytes(uint32_t key, uint64_t offset, uint8_t* data, size_t size) {
  if (key == 0 || size == 0) return;
  DlcKeystream(key).Apply(offset, data, size);
}

}  // namespace dlc
