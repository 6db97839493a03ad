// The byte scrambler of downloadable-content files. Byte i of a file is XORed with byte i of a
// keystream that depends only on the key and i, so the same call scrambles and unscrambles,
// and a reader can start anywhere in a file. Key 0 leaves the bytes as they are.
//
// Keystream: a block of 4,096 bytes repeated; its 32-bit word j (bytes 4j .. 4j+3, least
// significant byte first) is DlcMix32(key + 0x9E3779B9 * j), j = 0..1023.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace dlc {

// A 32-bit integer hash with good avalanche (every input bit changes about half the output
// bits); shared by the keystream and the key derivation.
constexpr uint32_t DlcMix32(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  x ^= x >> 16;
  return x;
}

inline constexpr uint32_t kKeystreamStep = 0x9E3779B9u;
inline constexpr size_t kKeystreamPeriod = 4096;

// The keystream block of one key, laid out once so that long reads cost an XOR per byte.
class DlcKeystream {
 public:
  explicit DlcKeystream(uint32_t key);

  uint32_t Key() const { return key_; }
  // XORs size bytes at data, which lie at byte `offset` of a file, with the keystream.
  void Apply(uint64_t offset, uint8_t* data, size_t size) const;

 private:
  uint32_t key_;
  std::array<uint8_t, kKeystreamPeriod> block_{};
};

// DlcKeystream(key).Apply(offset, data, size); nothing for key 0.
void ScrambleDlcBytes(uint32_t key, uint64_t offset, uint8_t* data, size_t size);

}  // namespace dlc
