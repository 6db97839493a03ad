// The RIFF chunk walk the WAV and xWMA readers share: chunk ids as little-endian words, and
// a walk over the chunks of a RIFF form that hands each chunk to the reader's rule.
#pragma once

#include <cstdint>

#include "platform/little_endian.h"

namespace obsl {

constexpr std::uint32_t RiffId(const char (&id)[5]) {
  return static_cast<std::uint32_t>(static_cast<std::uint8_t>(id[0])) |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(id[1])) << 8 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(id[2])) << 16 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(id[3])) << 24;
}

inline constexpr std::uint32_t kRiffHeaderBytes = 12;  // "RIFF", size, form type
inline constexpr std::uint32_t kRiffChunkHeaderBytes = 8;
inline constexpr std::uint32_t kRiffFormatBytes = 40;  // the largest "fmt " chunk read

enum class ERiffStep { kNext, kStop, kFail };

// Walks the chunks from offset + 12 while below the form's end (offset + riff size + 8).
// `read(buffer, count, offset)` returns false on a failed read; `on_chunk(id, data offset,
// size)` decides. False when a chunk header cannot be read or a rule failed.
template <class Read, class OnChunk>
bool WalkRiffChunks(std::uint64_t offset, std::uint32_t riff_size, Read&& read,
                    OnChunk&& on_chunk) {
  const std::uint64_t end = offset + riff_size + 8;
  std::uint64_t position = offset + kRiffHeaderBytes;
  while (position < end) {
    std::uint8_t header[kRiffChunkHeaderBytes];
    if (!read(header, kRiffChunkHeaderBytes, position)) return false;
    const std::uint32_t id = plat::LoadLe32(header);
    const std::uint32_t size = plat::LoadLe32(header + 4);
    switch (on_chunk(id, position + kRiffChunkHeaderBytes, size)) {
      case ERiffStep::kNext:
        break;
      case ERiffStep::kStop:
        return true;
      case ERiffStep::kFail:
        return false;
    }
    position += kRiffChunkHeaderBytes + static_cast<std::uint64_t>(size) + (size & 1u);
  }
  return true;
}

}  // namespace obsl
