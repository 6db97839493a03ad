// The texture container format "GT1G".
#include "engine/gfx/texture_file.h"
#include "platform/little_endian.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "engine/gfx/pixel_format.h"

namespace obgl {
namespace {

// Turns the raw bytes of a texture container into header, descriptor and size values, without
// reading a stream or touching a device. A caller parses the 20 start bytes, adds the tail when
// the result is NeedsLongHeader, then decodes each texture's two descriptor words and, when
// HasExtension agrees, the extension. No state is kept here; results pass through structs the
// caller owns. MarkParameterRecords has to run on the extra data before FindParameterRecord
// searches it, because an unsuccessful search stops only at a last flag.
constexpr TextureFileVersion kShortHeaderVersions[] = {
    TextureFileVersion::V0200, TextureFileVersion::V0300, TextureFileVersion::V0400};
constexpr TextureFileVersion kLongHeaderVersions[] = {
    TextureFileVersion::V0500, TextureFileVersion::V0600, TextureFileVersion::V1600,
    TextureFileVersion::V2600};

template <size_t N>
bool IsOneOf(uint32_t version, const TextureFileVersion (&list)[N]) {
  return std::any_of(std::begin(list), std::end(list), [version](TextureFileVersion v) {
    return static_cast<uint32_t>(v) == version;
  });
}

}  // namespace

TextureHeaderResult ParseTextureFileHeaderStart(const uint8_t* bytes20, S_GT1G_HEADER& header) {
  if (plat::LoadLe32(bytes20) != kTextureFileMagic) return TextureHeaderResult::BadMagic;
  // The reset leaves extraDataSize at 0, so a short header reports no extra data although no tail
  // is read. After BadMagic the caller's header is unchanged; later failures leave it partly
  // filled.
  header = {};
  header.version = plat::LoadLe32(bytes20 + 4);
  header.headerSize = plat::LoadLe32(bytes20 + 12);
  header.textureCount = plat::LoadLe32(bytes20 + 16);
  // The result is held back until the size and count checks pass, so NeedsLongHeader also means
  // those two fields were accepted.
  TextureHeaderResult result;
  if (IsOneOf(header.version, kShortHeaderVersions)) {
    header.expectedHeaderSize = kTextureFileShortHeaderSize;
    result = TextureHeaderResult::Ok;
  } else if (IsOneOf(header.version, kLongHeaderVersions)) {
    header.expectedHeaderSize = kTextureFileLongHeaderSize;
    result = TextureHeaderResult::NeedsLongHeader;
  } else {
    return TextureHeaderResult::BadVersion;
  }
  // A header shorter than its version's fields cannot be skipped backwards.
  if (header.headerSize < header.expectedHeaderSize) return TextureHeaderResult::BadHeaderSize;
  if (header.textureCount > kMaxTexturesPerFile) return TextureHeaderResult::TooManyTextures;
  return result;
}

void ParseTextureFileHeaderTail(const uint8_t* bytes8, S_GT1G_HEADER& header) {
  header.extraDataSize = plat::LoadLe32(bytes8 + 4);
}

// Example: 0x10AA0150 gives kind 0, 5 levels, format 1, log2 sizes 10 x 10 (1024 x 1024), log2
// depth 0 and one parameter record.
S_GT1G_DESC_A DecodeDescriptorA(uint32_t word) {
  S_GT1G_DESC_A a;
  a.kind = word & 15;
  a.levels = word >> 4 & 15;
  a.format = word >> 8 & 255;
  a.log2Width = word >> 16 & 15;
  a.log2Height = word >> 20 & 15;
  a.log2Depth = word >> 24 & 15;
  a.parameterCount = word >> 28 & 15;
  return a;
}

// Bits 8 to 11 are not decoded, so the result carries no W address.
S_GT1G_DESC_B DecodeDescriptorB(uint32_t word) {
  S_GT1G_DESC_B b;
  b.addressU = word & 15;
  b.addressV = word >> 4 & 15;
  b.magFilter = word >> 12 & 15;
  b.minFilter = word >> 16 & 15;
  b.mipFilter = word >> 20 & 15;
  b.anisotropy = word >> 24 & 15;
  b.extension = word >> 28 & 15;
  return b;
}

S_GT1G_EXTENSION DecodeExtension(const uint8_t* bytes12) {
  S_GT1G_EXTENSION e;
  e.size = plat::LoadLe32(bytes12);
  uint32_t biasBits = plat::LoadLe32(bytes12 + 4);
  // The float's bits travel through an integer so that the byte order is settled first; memcpy
  // then reinterprets them without breaking aliasing rules.
  std::memcpy(&e.lodBias, &biasBits, sizeof e.lodBias);
  e.maxMipLevel = bytes12[8] & 15;
  e.srgb = bytes12[11];
  return e;
}

bool HasExtension(uint32_t version, const S_GT1G_DESC_B& b) {
  // Before version 0600 a non-zero nibble is ignored, and no extension bytes may be consumed for
  // it.
  return b.extension != 0 && !IsTextureFileVersionBefore(version, TextureFileVersion::V0600);
}

// Example: log2 sizes 10 x 8 with 11 levels, drop 1 and maxLog2 8. The loop gives 9 x 7 with 10
// levels, the cut then gives 8 x 6 with 9 levels, and 2 is returned.
uint32_t ReduceTextureLevels(S_GT1G_DESC_A& desc, int drop, int maxLog2) {
  const uint32_t originalLevels = desc.levels;
  for (int i = 0; i < drop && desc.levels >= 2; ++i) {
    if (desc.log2Width) --desc.log2Width;
    if (desc.log2Height) --desc.log2Height;
    if (desc.log2Depth) --desc.log2Depth;
    --desc.levels;
  }
  const uint32_t c = std::max(desc.log2Width, desc.log2Height);
  // The sign test comes before the cast; a negative limit means no cut.
  if (maxLog2 >= 0 && static_cast<uint32_t>(maxLog2) < c) {
    uint32_t k = c - static_cast<uint32_t>(maxLog2);
    if (k < desc.levels) {
      desc.levels -= k;
    } else {
      // With too few levels to reach the limit, the smallest stored level is kept even if it is
      // still too large: log2 12 with 2 levels and limit 8 ends at log2 11 with 1 level.
      k = desc.levels > 0 ? desc.levels - 1 : 0;
      desc.levels = 1;
    }
    // The minimum stops a short side at log2 0 instead of letting the unsigned value wrap.
    desc.log2Width -= std::min(k, desc.log2Width);
    desc.log2Height -= std::min(k, desc.log2Height);
    desc.log2Depth -= std::min(k, desc.log2Depth);
  }
  return originalLevels - desc.levels;
}

uint64_t TextureLevelBytes(const S_GT1G_DESC_A& desc, uint32_t width, uint32_t height,
                           uint32_t depth) {
  const uint64_t image = FormatImageBytes(static_cast<int>(desc.format), width, height);
  switch (static_cast<TextureKind>(desc.kind)) {
    case TextureKind::Texture2D:
      return image;
    case TextureKind::Cube:
      return image * 6;
    case TextureKind::Volume:
      return image * depth;
  }
  return 0;
}

// To size the levels that a reduction dropped, pass the descriptor as it was before
// ReduceTextureLevels. Log2 sizes 3 x 1 are summed as 8x2, 4x1, 2x1, 1x1.
uint64_t TextureLevelsBytes(const S_GT1G_DESC_A& desc, uint32_t levelCount) {
  uint32_t w = 1u << desc.log2Width;
  uint32_t h = 1u << desc.log2Height;
  uint32_t d = desc.kind == static_cast<uint32_t>(TextureKind::Volume) ? 1u << desc.log2Depth : 1;
  uint64_t total = 0;
  for (uint32_t i = 0; i < levelCount; ++i) {
    total += TextureLevelBytes(desc, w, h, d);
    w = HalveMipExtent(w);
    h = HalveMipExtent(h);
    d = HalveMipExtent(d);
  }
  return total;
}

bool IsLoadableDescriptor(const S_GT1G_DESC_A& desc, uint32_t maxLog2Dimension) {
  if (desc.kind > static_cast<uint32_t>(TextureKind::Volume)) return false;
  if (desc.levels < 1) return false;
  if (FormatToD3D(static_cast<int>(desc.format)) == gfx9::D3DFORMAT::D3DFMT_UNKNOWN) return false;
  if (desc.log2Width > maxLog2Dimension || desc.log2Height > maxLog2Dimension) return false;
  // A cube's six faces are square: the device makes them from the width alone.
  if (desc.kind == static_cast<uint32_t>(TextureKind::Cube) && desc.log2Height != desc.log2Width)
    return false;
  // Depth is limited for volumes alone; TextureLevelsBytes likewise ignores log2Depth for the
  // other kinds.
  if (desc.kind == static_cast<uint32_t>(TextureKind::Volume) && desc.log2Depth > maxLog2Dimension)
    return false;
  return true;
}

bool MarkParameterRecords(uint8_t* extra, uint32_t size, uint32_t offset, uint32_t count,
                          uint32_t& next) {
  uint32_t pos = offset;
  // Check the whole walk first so a bad block changes nothing.
  for (uint32_t i = 0; i < count; ++i) {
    // Testing pos > size first keeps size - pos from wrapping, and the word count is read only
    // once the header is known to fit.
    if (pos > size || size - pos < kParameterRecordHeaderSize) return false;
    const uint32_t bytes = kParameterRecordHeaderSize + 4u * extra[pos + 2];
    if (size - pos < bytes) return false;
    pos += bytes;
  }
  // The second walk repeats the checked one exactly, since it writes only byte 3 and leaves the
  // word count in byte 2 alone.
  pos = offset;
  for (uint32_t i = 0; i < count; ++i) {
    extra[pos + 3] = i + 1 == count ? 1 : 0;
    pos += kParameterRecordHeaderSize + 4u * extra[pos + 2];
  }
  next = pos;
  return true;
}

// The first match wins among duplicates, and data points into the block rather than at a copy. On
// false the outputs are untouched.
bool FindParameterRecord(const uint8_t* records, uint16_t identifier, const void*& data,
                         uint32_t& byteSize) {
  if (!records) return false;
  // The loop has no bound of its own, so a texture without records must pass null.
  for (const uint8_t* p = records;; p += kParameterRecordHeaderSize + 4u * p[2]) {
    const uint16_t id = static_cast<uint16_t>(p[0] | p[1] << 8);
    if (id == identifier) {
      data = p + kParameterRecordHeaderSize;
      byteSize = 4u * p[2];
      return true;
    }
    // The flag is tested after the identifier, so the final record can still match.
    if (p[3] == 1) return false;
  }
}

}  // namespace obgl
