// The edited-portrait store on disk, the one definition the game and the portrait editor share
// (header-only, free of game code, so the editor includes it without linking a game library).
//
// The store lies in "<user folder>/GRP": the management file of 3,000 4-byte entries (byte 0
// the face is in use, byte 1 its LL picture has pixels in its shown region), five slot files
// per file number 0..9 of 300 fixed-size records each (a flag byte, a 256-byte zero name and
// one complete engine texture file), the editor's temporary file of unsaved face blocks and
// its name file. Face n lies in file number n / 300, record n mod 300.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kao_format {

inline constexpr std::int32_t kFaces = 3000;
inline constexpr std::int32_t kRecordsPerFile = 300;
inline constexpr std::int32_t kFileNumbers = kFaces / kRecordsPerFile;
inline constexpr std::int32_t kSizes = 5;
inline constexpr std::int32_t kFirstFaceId = 10000;  // face k is shown for face id 10000 + k

inline constexpr std::string_view kFolderName = "GRP";
inline constexpr std::string_view kManageFileName = "ManageData.h07";
inline constexpr std::string_view kTempFileName = "TempFile.h07";
inline constexpr std::string_view kNameFileName = "NameSetting.txt";

// One size of the portraits: its picture-id band in the game (picture first + k shows face k),
// the slot file's name pattern taking the file number, the texture's size and the shown
// region (its top-left corner; the rest of the texture is zero).
struct Band {
  std::int32_t firstPicture;
  const char* filePattern;
  std::int16_t storageWidth, storageHeight;
  std::int16_t shownWidth, shownHeight;
  std::string_view name;
};

enum class Size : std::int32_t { LL = 0, L = 1, M = 2, S = 3, SS = 4 };

inline constexpr std::array<Band, kSizes> kBands = {{
    {36318, "EDIT_KAO_LL_%d.h07", 512, 1024, 422, 600, "LL"},
    {4048, "EDIT_KAO_L_%d.h07", 256, 256, 240, 240, "L"},
    {11096, "EDIT_KAO_M_%d.h07", 256, 128, 204, 120, "M"},
    {18271, "EDIT_KAO_S_%d.h07", 128, 128, 96, 82, "S"},
    {25318, "EDIT_KAO_SS_%d.h07", 64, 64, 48, 48, "SS"},
}};

constexpr const Band& BandOf(Size size) { return kBands[static_cast<std::size_t>(size)]; }

constexpr std::uint32_t Log2(std::uint32_t v) {
  std::uint32_t n = 0;
  while (v > 1) v >>= 1, ++n;
  return n;
}

// (log2 h) x 16 + log2 w: 0xA9 for 512 x 1024.
constexpr std::uint8_t DimensionByte(const Band& band) {
  return static_cast<std::uint8_t>(Log2(std::uint32_t(band.storageHeight)) << 4 |
                                   Log2(std::uint32_t(band.storageWidth)));
}

constexpr std::uint32_t PixelBytes(const Band& band) {
  return std::uint32_t(band.storageWidth) * std::uint32_t(band.storageHeight) * 4;
}

// ---- a slot record
inline constexpr std::uint32_t kRecordFlagOffset = 0;
inline constexpr std::uint32_t kRecordNameOffset = 1;
inline constexpr std::uint32_t kRecordNameBytes = 256;
inline constexpr std::uint32_t kRecordTextureOffset = 257;  // the embedded texture file
inline constexpr std::uint32_t kTextureHeadBytes = 40;
inline constexpr std::uint32_t kRecordPixelsOffset = kRecordTextureOffset + kTextureHeadBytes;

// The texture head's fields: magic, version, file size, the table's offset (28), the texture
// count (1), two zero words, the texture's offset from the table (4) and its 8-byte header.
inline constexpr std::string_view kTextureMagic = "GT1G";
inline constexpr std::string_view kTextureVersion = "0600";
inline constexpr std::uint32_t kTextureTableOffset = 28;
inline constexpr std::uint32_t kTextureEntryOffset = 4;
inline constexpr std::uint32_t kTextureHeaderDimensionByte = 2;  // within the 8-byte header
inline constexpr std::array<std::uint8_t, 8> kTextureHeaderTemplate = {0x10, 0x01, 0x00, 0x01,
                                                                       0x11, 0x11, 0x21, 0x00};

constexpr std::uint32_t TextureFileBytes(const Band& band) {
  return kTextureHeadBytes + PixelBytes(band);
}
constexpr std::uint32_t RecordBytes(const Band& band) {
  return kRecordPixelsOffset + PixelBytes(band);
}
constexpr std::uint64_t RecordOffset(const Band& band, std::int32_t record) {
  return std::uint64_t(record) * RecordBytes(band);
}
constexpr std::uint64_t SlotFileBytes(const Band& band) {
  return RecordOffset(band, kRecordsPerFile);
}

constexpr void PutLe32(std::uint8_t* out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The 40 bytes at record offset 257 that make the record's texture file (before its pixels).
constexpr std::array<std::uint8_t, kTextureHeadBytes> TextureHead(const Band& band) {
  std::array<std::uint8_t, kTextureHeadBytes> head{};
  for (std::size_t i = 0; i < 4; ++i) {
    head[i] = static_cast<std::uint8_t>(kTextureMagic[i]);
    head[4 + i] = static_cast<std::uint8_t>(kTextureVersion[i]);
  }
  PutLe32(&head[8], TextureFileBytes(band));
  PutLe32(&head[12], kTextureTableOffset);
  PutLe32(&head[16], 1);  // texture count
  PutLe32(&head[28], kTextureEntryOffset);
  for (std::size_t i = 0; i < kTextureHeaderTemplate.size(); ++i)
    head[32 + i] = kTextureHeaderTemplate[i];
  head[32 + kTextureHeaderDimensionByte] = DimensionByte(band);
  return head;
}

// ---- faces in files
constexpr std::int32_t FileNumberOf(std::int32_t face) { return face / kRecordsPerFile; }
constexpr std::int32_t RecordOf(std::int32_t face) { return face % kRecordsPerFile; }

// ---- the management file: entry n at n x 4
inline constexpr std::uint32_t kManageEntryBytes = 4;
inline constexpr std::uint32_t kManageFileBytes = kFaces * kManageEntryBytes;
inline constexpr std::uint32_t kManageInUseByte = 0;
inline constexpr std::uint32_t kManageLLByte = 1;

// ---- the editor's temporary file: face blocks of five entries in size order, each a size
// index and a face id (int32 little-endian) and the texture-size pixels.
inline constexpr std::uint32_t kTempEntryHeadBytes = 8;
inline constexpr std::int32_t kMaxEditedFaces = 500;
constexpr std::uint64_t TempEntryBytes(const Band& band) {
  return kTempEntryHeadBytes + PixelBytes(band);
}
constexpr std::uint64_t TempFaceBlockBytes() {
  std::uint64_t bytes = 0;
  for (const Band& band : kBands) bytes += TempEntryBytes(band);
  return bytes;
}
// Where the entry of a size begins within a face block.
constexpr std::uint64_t TempEntryOffsetInBlock(std::int32_t sizeIndex) {
  std::uint64_t bytes = 0;
  for (std::int32_t s = 0; s < sizeIndex; ++s) bytes += TempEntryBytes(kBands[std::size_t(s)]);
  return bytes;
}

// ---- the name file: line n names face n, CR LF ended, CP932 bytes
inline constexpr std::size_t kNameLineLimit = 1024;

static_assert(DimensionByte(kBands[0]) == 0xA9 && DimensionByte(kBands[4]) == 0x66);
static_assert(RecordBytes(kBands[0]) == 2'097'449 && SlotFileBytes(kBands[0]) == 629'234'700);
static_assert(SlotFileBytes(kBands[4]) == 5'004'300);
static_assert(TempFaceBlockBytes() == 2'572'328);

}  // namespace kao_format
