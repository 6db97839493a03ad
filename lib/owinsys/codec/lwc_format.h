// Layout of the program's compressed block: magic, sizes, symbol table, bit stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Result codes of every codec entry point; the values are part of the interface.
enum class LwcResult : int32_t {
  Ok = 0,           // LWC_OK
  NotSmaller = 1,   // LWC_NOT_SMALLER: compressing would not shrink the data
  NoMemory = 2,     // LWC_NO_MEMORY: allocation failed or destination too small
  BadMagic = 3,     // LWC_BAD_MAGIC: data does not start with the magic
  ReadError = 4,    // LWC_READ_ERROR: a file could not be opened, sized or read
  WriteError = 5,   // LWC_WRITE_ERROR: a file could not be created or written
  BadArgument = 6,  // LWC_BAD_ARGUMENT: null pointer, zero length, length mismatch
};

namespace lwc {

inline constexpr uint32_t kMagic = 0x1A43574Cu;  // bytes 4C 57 43 1A
inline constexpr size_t kHeaderSize = 268;       // magic, unpacked, packed, 256-byte table
inline constexpr size_t kSymbolTableOffset = 12;
inline constexpr uint32_t kAllocationTag = 43;  // game-heap tag used for codec blocks

inline constexpr int kDictionarySize = 8192;  // sliding dictionary
inline constexpr int kMaxMatch = 512;         // longest match
inline constexpr int kMinMatch = 3;           // shortest match
inline constexpr int kLiteralLimit = 256;     // token values below this are literals
// Most bytes one packed byte can give: the longest match (512 bytes) costs at least 32 bits,
// a 16-bit distance code (every distance token is 256 or more) and a 16-bit length code
// (length 512 is code 509). A header that claims more is damaged, and is refused before
// its unpacked size is allocated.
inline constexpr uint64_t kMaxExpansion = 128;

inline uint32_t ReadLe32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline void WriteLe32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

// The three header integers of a block.
struct BlockHeader {
  uint32_t magic;
  uint32_t unpackedSize;
  uint32_t packedSize;
};

inline BlockHeader ReadBlockHeader(const uint8_t* block) {
  return {ReadLe32(block), ReadLe32(block + 4), ReadLe32(block + 8)};
}

}  // namespace lwc
