// Texture container "GT1G": header, descriptors, level reduction, sizes, parameter records.
#include "engine/gfx/texture_file.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/gfx/pixel_format.h"
#include "fixtures/gfx/texture_file_builder.h"

namespace obgl {
namespace {

// Checks the functions that interpret "GT1G" bytes without needing a device, from the header start
// through descriptors, level reduction and byte sizes to parameter records. The header tests build
// a file, damage it where needed and pass it through ParseStart, which hands over only a pointer,
// so the buffer must hold the whole header start. The other tests pack descriptor words, fill
// structures or lay out records by hand. Each test makes its own input, so their order does not
// matter.
TextureHeaderResult ParseStart(const std::vector<uint8_t>& file, S_GT1G_HEADER& h) {
  return ParseTextureFileHeaderStart(file.data(), h);
}

TEST(TextureFileHeader, ShortAndLongVersions) {
  struct Case {
    const char* version;
    TextureHeaderResult result;
    uint32_t expected;
  };
  const Case cases[] = {
      {"0200", TextureHeaderResult::Ok, 20},
      {"0300", TextureHeaderResult::Ok, 20},
      {"0400", TextureHeaderResult::Ok, 20},
      {"0500", TextureHeaderResult::NeedsLongHeader, 28},
      {"0600", TextureHeaderResult::NeedsLongHeader, 28},
      {"1600", TextureHeaderResult::NeedsLongHeader, 28},
      {"2600", TextureHeaderResult::NeedsLongHeader, 28},
      {"0700", TextureHeaderResult::BadVersion, 0},
  };
  for (const Case& c : cases) {
    fixtures::TextureFileContent content;
    content.version = c.version;
    content.textures.push_back({});
    S_GT1G_HEADER h;
    EXPECT_EQ(ParseStart(fixtures::BuildTextureFile(content), h), c.result) << c.version;
    // NeedsLongHeader is not a failure: the expected size and texture count are already filled in,
    // just as for Ok. For a bad version the fields are not looked at.
    if (c.result != TextureHeaderResult::BadVersion) {
      EXPECT_EQ(h.expectedHeaderSize, c.expected) << c.version;
      EXPECT_EQ(h.textureCount, 1u);
    }
  }
}

TEST(TextureFileHeader, RefusesBadMagicShortHeaderSizeAndTooManyTextures) {
  fixtures::TextureFileContent content;
  std::vector<uint8_t> file = fixtures::BuildTextureFile(content);
  S_GT1G_HEADER h;
  file[0] = 'X';
  EXPECT_EQ(ParseStart(file, h), TextureHeaderResult::BadMagic);

  // A fresh file replaces the one with the broken magic, which would otherwise be reported first.
  file = fixtures::BuildTextureFile({});
  // Byte 12 is the low byte of the header size. 16 is below even the short header's 20 bytes.
  file[12] = 16;
  EXPECT_EQ(ParseStart(file, h), TextureHeaderResult::BadHeaderSize);

  fixtures::TextureFileContent many;
  // The override announces one texture more than the limit without the file having to contain
  // them.
  many.textureCountOverride = kMaxTexturesPerFile + 1;
  EXPECT_EQ(ParseStart(fixtures::BuildTextureFile(many), h), TextureHeaderResult::TooManyTextures);
}

TEST(TextureFileHeader, VersionsCompareAsLittleEndianWords) {
  // Read as a little-endian word, the first character is the lowest byte: "0600" is 0x30303630 and
  // "1600" is 0x30303631. The second character therefore outweighs the first, and "0500",
  // 0x30303530, comes before both.
  EXPECT_FALSE(IsTextureFileVersionBefore(static_cast<uint32_t>(TextureFileVersion::V1600),
                                          TextureFileVersion::V0600));
  EXPECT_FALSE(IsTextureFileVersionBefore(static_cast<uint32_t>(TextureFileVersion::V2600),
                                          TextureFileVersion::V1600));
  EXPECT_TRUE(IsTextureFileVersionBefore(static_cast<uint32_t>(TextureFileVersion::V0500),
                                         TextureFileVersion::V0600));
}

TEST(TextureFileDescriptor, ExtensionOnlyFromVersion0600) {
  // The extension field is the top four bits, here all set. It counts only from version 0600 on,
  // and a zero field means no extension even in a later version.
  const S_GT1G_DESC_B b = DecodeDescriptorB(0xF000'0000u);
  EXPECT_FALSE(HasExtension(static_cast<uint32_t>(TextureFileVersion::V0500), b));
  EXPECT_TRUE(HasExtension(static_cast<uint32_t>(TextureFileVersion::V0600), b));
  EXPECT_TRUE(HasExtension(static_cast<uint32_t>(TextureFileVersion::V2600), b));
  EXPECT_FALSE(
      HasExtension(static_cast<uint32_t>(TextureFileVersion::V2600), DecodeDescriptorB(0)));
}

TEST(TextureFileDescriptor, DecodesFields) {
  // Apart from the 8-bit format, each field takes one hex digit, starting from the lowest: kind 1,
  // levels 9, format 06, width 9, height 8, depth 2, parameter count 3.
  const S_GT1G_DESC_A a = DecodeDescriptorA(0x3289'0691u);
  EXPECT_EQ(a.kind, 1u);
  EXPECT_EQ(a.levels, 9u);
  EXPECT_EQ(a.format, 6u);
  EXPECT_EQ(a.log2Width, 9u);
  EXPECT_EQ(a.log2Height, 8u);
  EXPECT_EQ(a.log2Depth, 2u);
  EXPECT_EQ(a.parameterCount, 3u);
  // Read from the lowest digit: addresses 3 and 1, then F, which appears in none of the checked
  // fields, then filters 2, 1 and 2, anisotropy 5 and extension 1.
  const S_GT1G_DESC_B b = DecodeDescriptorB(0x1521'2F13u);
  EXPECT_EQ(b.addressU, 3u);
  EXPECT_EQ(b.addressV, 1u);
  EXPECT_EQ(b.magFilter, 2u);
  EXPECT_EQ(b.minFilter, 1u);
  EXPECT_EQ(b.mipFilter, 2u);
  EXPECT_EQ(b.anisotropy, 5u);
  EXPECT_EQ(b.extension, 1u);
  uint8_t ext[12] = {12, 0, 0, 0};
  const float bias = -0.5f;
  std::memcpy(ext + 4, &bias, 4);
  // Only the low four bits of byte 8 hold the maximum mip level, so 0xF3 gives 3. The sRGB setting
  // is in byte 11.
  ext[8] = 0xF3;
  ext[11] = 1;
  const S_GT1G_EXTENSION e = DecodeExtension(ext);
  EXPECT_EQ(e.size, 12u);
  EXPECT_EQ(e.lodBias, -0.5f);
  EXPECT_EQ(e.maxMipLevel, 3);
  EXPECT_EQ(e.srgb, 1);
}

TEST(TextureFileLevels, DropAndMaximumSize) {
  struct Case {
    uint32_t w, h, levels;
    int drop, maxLog2;
    uint32_t outW, outH, outLevels, dropped;
  };
  const Case cases[] = {
      {8, 8, 9, 2, 0x7FFF'FFFF, 6, 6, 7, 2},  // 256x256, 9 levels, drop 2 -> 64x64, 7 levels
      {10, 9, 3, 0, 8, 8, 7, 1, 2},           // 1024x512, 3 levels, max 8 -> 256x128, 1 level
      {10, 9, 2, 0, 8, 9, 8, 1, 1},           // only 2 levels: drops 1, keeps 512x256
      {4, 4, 1, 3, 0x7FFF'FFFF, 4, 4, 1, 0},  // a single level is never dropped
      {6, 5, 4, -1, -1, 6, 5, 4, 0},          // -1 for both drops nothing
  };
  for (const Case& c : cases) {
    S_GT1G_DESC_A a;
    a.log2Width = c.w;
    a.log2Height = c.h;
    a.levels = c.levels;
    a.format = 6;
    // The descriptor is changed in place and the number of dropped levels returned. Width, height
    // and level count all fall by that number, and one level always stays, even if it is still
    // above the maximum size.
    EXPECT_EQ(ReduceTextureLevels(a, c.drop, c.maxLog2), c.dropped);
    EXPECT_EQ(a.log2Width, c.outW);
    EXPECT_EQ(a.log2Height, c.outH);
    EXPECT_EQ(a.levels, c.outLevels);
  }
}

TEST(TextureFileLevels, SkippedBytesOfDroppedDxt1Levels) {
  S_GT1G_DESC_A a;
  a.format = static_cast<uint32_t>(PixelFormat::DXT1);
  a.log2Width = a.log2Height = 8;
  a.levels = 9;
  // DXT1 stores 8 bytes per 4x4 block: 256x256 has 64 x 64 blocks, or 32768 bytes, and 128x128 has
  // 32 x 32, or 8192. This sum is what a loader has to skip to drop two levels.
  EXPECT_EQ(TextureLevelsBytes(a, 2), 32768u + 8192u);
}

TEST(TextureFileLevels, NarrowBlockLevelsStoreWholeBlockRows) {
  // A DXT5 level 2 texels high still fills one block row of width x 4 bytes.
  EXPECT_EQ(FormatRowCount(static_cast<int>(PixelFormat::DXT5), 2), 1u);
  // Width is not rounded up to a block: one block row of 2 x 4 bytes gives 8. The DXT1 case has
  // two block rows of 16 x 2 bytes, 64 in all.
  EXPECT_EQ(FormatImageBytes(static_cast<int>(PixelFormat::DXT5), 2, 2), 8u);
  EXPECT_EQ(FormatImageBytes(static_cast<int>(PixelFormat::DXT1), 16, 8), 64u);
  EXPECT_EQ(FormatImageBytes(static_cast<int>(PixelFormat::A8R8G8B8), 3, 2), 24u);
  S_GT1G_DESC_A cube;
  cube.kind = 1;
  cube.format = static_cast<uint32_t>(PixelFormat::A8);
  cube.log2Width = cube.log2Height = 2;
  cube.levels = 3;
  // Kind 1 is a cube, so the 16, 4 and 1 bytes of its 4x4, 2x2 and 1x1 levels count once for each
  // of the six faces.
  EXPECT_EQ(TextureLevelsBytes(cube, 3), 6u * (16 + 4 + 1));
}

TEST(TextureFileLevels, LoadableDescriptors) {
  S_GT1G_DESC_A a;
  a.levels = 1;
  a.format = 1;
  a.log2Width = 12;
  // The maximum is inclusive: log2 width 12 passes a limit of 12 and fails one of 11.
  EXPECT_TRUE(IsLoadableDescriptor(a, 12));
  EXPECT_FALSE(IsLoadableDescriptor(a, 11));
  a.format = 9;  // no Direct3D format
  EXPECT_FALSE(IsLoadableDescriptor(a, 12));
  // The valid format is restored so that the zero level count is the only reason left to refuse.
  a.format = 1;
  a.levels = 0;
  EXPECT_FALSE(IsLoadableDescriptor(a, 12));
}

std::vector<uint8_t> Records(
    std::initializer_list<std::pair<uint16_t, std::vector<uint32_t>>> list) {
  std::vector<uint8_t> out;
  // A record is a 16-bit identifier, low byte first, a word count, a flag byte and then the words,
  // low byte first.
  for (const auto& [id, words] : list) {
    out.push_back(static_cast<uint8_t>(id));
    out.push_back(static_cast<uint8_t>(id >> 8));
    out.push_back(static_cast<uint8_t>(words.size()));
    // The 7 is a filler that lets a test see whether the flag byte was written.
    out.push_back(7);
    for (uint32_t w : words) {
      for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(w >> (8 * i)));
    }
  }
  return out;
}

TEST(TextureFileParameters, FindsSecondRecordAndStopsAfterLastFlag) {
  std::vector<uint8_t> block = Records({{3, {1}}, {0, {1, 0x3F80'0000u}}, {9, {}}, {5, {42}}});
  uint32_t next = 0;
  // Three of the four records are marked, so the third gets the last flag and next points behind
  // it, at byte 24.
  ASSERT_TRUE(MarkParameterRecords(block.data(), static_cast<uint32_t>(block.size()), 0, 3, next));
  EXPECT_EQ(next, 8u + 12u + 4u);
  const void* data = nullptr;
  uint32_t bytes = 0;
  // The search takes no size and relies on the last flag to stop, so the records must be marked
  // first. Record 0 starts at byte 8, and the returned pointer skips its 4-byte head to byte 12.
  ASSERT_TRUE(FindParameterRecord(block.data(), 0, data, bytes));
  EXPECT_EQ(bytes, 8u);
  EXPECT_EQ(static_cast<const uint8_t*>(data), block.data() + 12);
  // Identifier 5 lies behind the record with the last flag: not found.
  EXPECT_FALSE(FindParameterRecord(block.data(), 5, data, bytes));
  EXPECT_FALSE(FindParameterRecord(nullptr, 0, data, bytes));
}

TEST(TextureFileParameters, RecordsPastTheBlockAreRefusedUnchanged) {
  std::vector<uint8_t> block = Records({{1, {1, 2}}});
  block.resize(8);  // the record announces 2 words but only one fits
  uint32_t next = 0;
  EXPECT_FALSE(MarkParameterRecords(block.data(), 8, 0, 1, next));
  // The flag byte still holds 7, so a refused block has not been partly marked.
  EXPECT_EQ(block[3], 7);
  // From byte 4, the word 1 reads as a record with identifier 1 and no words, ending at byte 8.
  // The second record then has no room for its head.
  EXPECT_FALSE(MarkParameterRecords(block.data(), 8, 4, 2, next));
}

}  // namespace
}  // namespace obgl
