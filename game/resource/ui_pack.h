// The picture pack format of the user interface: a 32-byte header ("LINK", block count and
// table offset, entry count and table offset, 12 bytes not read), a table of {offset, size}
// blocks and a table of 12-byte picture entries. Packs are resource-archive entries, the
// portrait editor's slot files, or the part of a downloadable face file after its 16-byte
// head. One reader for all of them: the image catalogue and the face-file check use it.
//
// All numbers little-endian; offsets count from the pack's start.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

class CFileObject;

namespace ui_pack {

inline constexpr std::string_view kMagic = "LINK";
inline constexpr uint32_t kHeaderSize = 32;
inline constexpr uint32_t kBlockRecordSize = 8;   // u32 offset, u32 size
inline constexpr uint32_t kEntryRecordSize = 12;  // u16 x, y, width, height; u32 texture

struct PackBlock {
  uint32_t offset = 0;
  uint32_t size = 0;
};

// Where one picture lies: its rectangle in texture `texture` of the pack's texture set.
struct PackEntry {
  uint16_t x = 0, y = 0, width = 0, height = 0;
  uint32_t texture = 0;
};

struct PackHeader {
  std::array<uint8_t, kHeaderSize> bytes{};  // as read
  uint32_t blockCount = 0;
  uint32_t blockTable = 0;
  uint32_t entryCount = 0;
  uint32_t entryTable = 0;
};

enum class PackIndexError {
  kNone,
  kShort,       // fewer than 32 bytes at the pack's start
  kMagic,       // no "LINK"
  kBlockTable,  // the block table lies outside the file, or could not be read
  kEntryTable,  // the entry table lies outside the file, or could not be read
};

// A short text for the log.
std::string_view PackIndexErrorText(PackIndexError error);

// Reads the header of the pack that starts at `base` in the file.
PackIndexError ReadPackHeader(CFileObject& file, uint64_t base, PackHeader& header);
// Reads both tables of a pack whose header was read: a table must lie inside the file (its
// size, in 64 bits), so that a damaged count cannot make the reader allocate or read more
// than the file holds. Replaces what blocks and entries held.
PackIndexError ReadPackTables(CFileObject& file, uint64_t base, const PackHeader& header,
                              std::vector<PackBlock>& blocks, std::vector<PackEntry>& entries);

// A pack's index: its header and both tables.
struct PackIndex {
  PackHeader header;
  std::vector<PackBlock> blocks;
  std::vector<PackEntry> entries;
};
PackIndexError ReadPackIndex(CFileObject& file, uint64_t base, PackIndex& index);

}  // namespace ui_pack
