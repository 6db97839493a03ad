// The codec's compressor: symbol ranking, the match finder over the sliding dictionary
// (the longest match, the newest of equally long ones), the lazy literal/match choice and
// the variable-length integer code.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lwc {

// Element counts of the compressor's working tables (ints are 32-bit).
inline constexpr size_t kWindowBytes = 2 * 8192 + 512;  // 16,896
inline constexpr size_t kLevelInts = 8448;
inline constexpr size_t kChildCountInts = 8448;
inline constexpr size_t kPositionInts = 8448;
inline constexpr size_t kParentInts = 16384;
inline constexpr size_t kPrevInts = 16384;
inline constexpr size_t kNextInts = 28912;

// The seven zero-filled working tables; the caller owns their memory. Their sizes are the
// codec's allocations; the match finder lays out its trees and run lists inside them.
struct EncoderTables {
  uint8_t* window;
  int32_t* level;
  int32_t* childCount;
  int32_t* position;
  int32_t* parent;
  int32_t* prev;
  int32_t* next;
};

// Called after every refill of the dictionary.
using ProgressFn = void (*)(void* context);

// Fills symbols[r] with the byte value of frequency rank r (0 = most frequent).
void RankSymbols(const uint8_t* data, size_t length, uint8_t symbols[256]);

// Writes the bit stream for data into out (at most capacity bytes; bytes past the capacity
// are dropped) and returns the number of bytes the whole stream needs, capped at capacity.
// The caller compares the result with the input length.
size_t EncodeStream(const uint8_t* data, size_t length, const uint8_t symbols[256],
                    const EncoderTables& tables, uint8_t* out, size_t capacity, ProgressFn progress,
                    void* progressContext);

}  // namespace lwc
