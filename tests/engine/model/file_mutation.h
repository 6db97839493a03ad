// Seeded damage for the model layer's loaders: one to four changes a file, each a byte
// flipped or a 32-bit word set to an edge value.
#pragma once

#include <cstdint>
#include <iterator>
#include <random>
#include <vector>

namespace obgl::testing {

inline void MutateFileBytes(std::vector<uint8_t>& bytes, std::mt19937& random) {
  constexpr uint32_t kEdges[] = {0, 1, 2, 17, 31, 0xFFFF, 0x7FFF'FFFF, 0xFFFF'FFFF, 0x8000'0000u};
  const int changes = 1 + static_cast<int>(random() % 4);
  for (int c = 0; c < changes; ++c) {
    const size_t at = random() % bytes.size();
    if (random() % 2 == 0 || at + 4 > bytes.size()) {
      bytes[at] ^= static_cast<uint8_t>(1 + random() % 255);
    } else {
      const uint32_t v = kEdges[random() % std::size(kEdges)];
      for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
  }
}

}  // namespace obgl::testing
