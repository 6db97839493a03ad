// The texture container format "GT1G": header, texture descriptors, level reduction,
// level sizes and the parameter records of the extra data block. Pure format logic;
// the graphics device's loader reads a stream with it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace obgl {

inline constexpr uint32_t FourCC(char a, char b, char c, char d) {
  return static_cast<uint32_t>(static_cast<uint8_t>(a)) |
         static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24;
}

inline constexpr uint32_t kTextureFileMagic = FourCC('G', 'T', '1', 'G');

// Versions of the texture file. They compare as little-endian integers of their four
// characters, so "1600" and "2600" rank above "0600".
enum class TextureFileVersion : uint32_t {
  V0200 = FourCC('0', '2', '0', '0'),  // first version: 20-byte header, no extra data
  V0300 = FourCC('0', '3', '0', '0'),  // same layout
  V0400 = FourCC('0', '4', '0', '0'),  // same layout
  V0500 = FourCC('0', '5', '0', '0'),  // 28-byte header with the extra data block
  V0600 = FourCC('0', '6', '0', '0'),  // descriptor B may announce a 12-byte extension
  V1600 = FourCC('1', '6', '0', '0'),  // same layout as 0600
  V2600 = FourCC('2', '6', '0', '0'),  // same layout as 0600
};

inline constexpr bool IsTextureFileVersionBefore(uint32_t version, TextureFileVersion v) {
  return version < static_cast<uint32_t>(v);
}

inline constexpr uint32_t kTextureFileShortHeaderSize = 20;
inline constexpr uint32_t kTextureFileLongHeaderSize = 28;
inline constexpr uint32_t kTextureExtensionSize = 12;
// Bound on the number of textures one file may hold.
inline constexpr uint32_t kMaxTexturesPerFile = 4096;

enum class TextureKind : uint32_t { Texture2D = 0, Cube = 1, Volume = 2 };

struct S_GT1G_HEADER {
  uint32_t version = 0;
  uint32_t headerSize = 0;  // as stored
  uint32_t textureCount = 0;
  uint32_t extraDataSize = 0;       // 0 before version 0500
  uint32_t expectedHeaderSize = 0;  // 20 or 28 by version
};

enum class TextureHeaderResult {
  Ok,
  NeedsLongHeader,
  BadMagic,
  BadVersion,
  BadHeaderSize,
  TooManyTextures
};

// First 20 bytes: magic, version, header size, texture count. Returns NeedsLongHeader
// for versions 0500 and later (ParseTextureFileHeaderTail then reads 8 more bytes).
TextureHeaderResult ParseTextureFileHeaderStart(const uint8_t* bytes20, S_GT1G_HEADER& header);
// Bytes 20..27 of a long header: reserved word and extra data size.
void ParseTextureFileHeaderTail(const uint8_t* bytes8, S_GT1G_HEADER& header);

// Descriptor A: kind, levels, format, log2 sizes and the number of parameter records.
struct S_GT1G_DESC_A {
  uint32_t kind = 0;
  uint32_t levels = 0;
  uint32_t format = 0;
  uint32_t log2Width = 0;
  uint32_t log2Height = 0;
  uint32_t log2Depth = 0;
  uint32_t parameterCount = 0;
};
// Descriptor B: sampler settings and the extension bit.
struct S_GT1G_DESC_B {
  uint32_t addressU = 0;
  uint32_t addressV = 0;
  uint32_t magFilter = 0;
  uint32_t minFilter = 0;
  uint32_t mipFilter = 0;
  uint32_t anisotropy = 0;
  uint32_t extension = 0;  // non-zero: an extension follows (versions 0600 and above)
};
struct S_GT1G_EXTENSION {
  uint32_t size = kTextureExtensionSize;
  float lodBias = 0.0f;
  uint8_t maxMipLevel = 0;
  uint8_t srgb = 0;
};

S_GT1G_DESC_A DecodeDescriptorA(uint32_t word);
S_GT1G_DESC_B DecodeDescriptorB(uint32_t word);
S_GT1G_EXTENSION DecodeExtension(const uint8_t* bytes12);
// Whether a texture with this descriptor B carries an extension in a file of this version.
bool HasExtension(uint32_t version, const S_GT1G_DESC_B& b);

// Level reduction at load: drop `drop` top levels (while 2 or more remain), then cut the
// larger of log2 width / height down to maxLog2. Returns the number of levels dropped;
// -1 for both arguments drops nothing.
uint32_t ReduceTextureLevels(S_GT1G_DESC_A& desc, int drop, int maxLog2);

// Bytes of one level in the file: one image (2D), six face images (cube) or `depth`
// slices (volume) of width x height.
uint64_t TextureLevelBytes(const S_GT1G_DESC_A& desc, uint32_t width, uint32_t height,
                           uint32_t depth);
// Bytes of the first `levelCount` levels of a texture, starting at the full size of desc.
uint64_t TextureLevelsBytes(const S_GT1G_DESC_A& desc, uint32_t levelCount);

// Checks a descriptor against what the loader can hold: a known kind with 1..15 levels,
// a format with a Direct3D format, log2 sizes within maxLog2Dimension and, for a cube,
// square faces.
bool IsLoadableDescriptor(const S_GT1G_DESC_A& desc, uint32_t maxLog2Dimension);

// Parameter records inside the extra data block: identifier (uint16), word count n (uint8),
// last flag (uint8), then n x uint32, each record 4-byte aligned by construction.
inline constexpr uint32_t kParameterRecordHeaderSize = 4;

// Marks `count` records starting at `offset` inside an extra data block of `size` bytes:
// last flag 1 on the final one, 0 on the others. False (nothing changed) when the records
// do not fit the block; otherwise `next` receives the offset after them.
bool MarkParameterRecords(uint8_t* extra, uint32_t size, uint32_t offset, uint32_t count,
                          uint32_t& next);

// Walks parameter records from `records` until the identifier matches (data and byte size
// returned) or a record with the last flag ends the search (false).
bool FindParameterRecord(const uint8_t* records, uint16_t identifier, const void*& data,
                         uint32_t& byteSize);

// The extent of the next smaller mip level: half, but never below 1.
constexpr uint32_t HalveMipExtent(uint32_t v) { return v > 1 ? v >> 1 : 1; }

}  // namespace obgl
