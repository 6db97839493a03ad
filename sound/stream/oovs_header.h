// The "OOVS" wrapper of Ogg Vorbis streams: a 32-byte header (payload size, loop start,
// channel mask, flags, layer count) before the Ogg data, whose first 256 bytes are stored
// scrambled.
//
// The scramble is this project's own: byte i (0..255) of the payload is stored XORed with
// (i × 0x9D + 0x3B) mod 256, so one function both scrambles and restores. Files made by
// other programs with another transform cannot be read.
#pragma once

#include <cstdint>

namespace obsl {

inline constexpr std::uint32_t kOovsHeaderBytes = 32;
inline constexpr std::uint32_t kOovsScrambledBytes = 256;

// Header flags.
inline constexpr std::uint32_t kOovsNoLoop = 0x1;
inline constexpr std::uint32_t kOovsSurround = 0x10;
inline constexpr std::uint32_t kOovsLayerCountValid = 0x100;

struct SOovsHeader {
  std::uint32_t payload_size = 0;  // bytes of Ogg data after the header
  std::uint32_t loop_start = 0;    // frame
  std::uint32_t channel_mask = 0;  // for more than two channels; 0 takes the default
  std::uint32_t flags = 0;
  std::uint8_t layer_count = 0;  // 0 stands for 2; read only with kOovsLayerCountValid
};

// False unless the bytes start with "OOVS".
bool ParseOovsHeader(const std::uint8_t (&bytes)[kOovsHeaderBytes], SOovsHeader* header);
void WriteOovsHeader(const SOovsHeader& header, std::uint8_t (&bytes)[kOovsHeaderBytes]);

// Scrambles or restores `count` payload bytes that start at payload offset `at`; bytes from
// offset 256 on are left alone.
void OovsTransform(std::uint8_t* bytes, std::uint32_t count, std::uint64_t at);

}  // namespace obsl
