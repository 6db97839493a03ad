/*
 * Converts the header between its stored bytes and SOovsHeader one field at a time, in
 * little-endian order, so struct padding and the machine's byte order play no part, and applies
 * the payload's XOR.
 */
#include "sound/stream/oovs_header.h"

#include <cstring>

#include "platform/little_endian.h"

namespace obsl {

namespace {

constexpr std::uint8_t kOovsMagic[4] = {'O', 'O', 'V', 'S'};

}  // namespace

bool ParseOovsHeader(const std::uint8_t (&bytes)[kOovsHeaderBytes], SOovsHeader* header) {
  if (std::memcmp(bytes, kOovsMagic, sizeof(kOovsMagic)) != 0) return false;
  header->payload_size = plat::LoadLe32(bytes + 4);
  header->loop_start = plat::LoadLe32(bytes + 8);
  header->channel_mask = plat::LoadLe32(bytes + 12);
  header->flags = plat::LoadLe32(bytes + 16);
  header->layer_count = bytes[20];
  return true;
}

void WriteOovsHeader(const SOovsHeader& header, std::uint8_t (&bytes)[kOovsHeaderBytes]) {
  // Bytes 21 to 31 belong to no field; clearing first makes them zero in the output.
  std::memset(bytes, 0, kOovsHeaderBytes);
  std::memcpy(bytes, kOovsMagic, sizeof(kOovsMagic));
  plat::StoreLe32(bytes + 4, header.payload_size);
  plat::StoreLe32(bytes + 8, header.loop_start);
  plat::StoreLe32(bytes + 12, header.channel_mask);
  plat::StoreLe32(bytes + 16, header.flags);
  bytes[20] = header.layer_count;
}

void OovsTransform(std::uint8_t* bytes, std::uint32_t count, std::uint64_t at) {
  // i counts from the payload's start, so pieces can be handled separately: at 250 with count 10
  // changes six bytes, 250 to 255.
  for (std::uint64_t i = at; i < kOovsScrambledBytes && i - at < count; ++i) {
    bytes[i - at] ^= static_cast<std::uint8_t>(i * 0x9D + 0x3B);
  }
}

}  // namespace obsl
