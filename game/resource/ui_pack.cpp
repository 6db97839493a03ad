// Reading the index of a UI picture pack.
#include "game/resource/ui_pack.h"

#include <cstring>
#include <limits>

#include "lib/owinsys/file/file_object.h"
#include "platform/little_endian.h"

namespace ui_pack {

namespace {

// Succeeds only when all the bytes asked for arrive. The two limits come first because Read takes
// a 32-bit signed size and Seek a 64-bit signed position.
bool ReadUiPackAt(CFileObject& file, uint64_t at, uint8_t* out, uint64_t size) {
  if (size > uint64_t(std::numeric_limits<int32_t>::max())) return false;
  if (at > uint64_t(std::numeric_limits<int64_t>::max())) return false;
  if (file.Seek(static_cast<int64_t>(at), kSeekBegin) < 0) return false;
  // An empty table succeeds without a read, so out may then be null.
  return size == 0 || file.Read(out, static_cast<int32_t>(size)) == static_cast<int32_t>(size);
}

// Reads `count` records of `recordSize` bytes at base + offset when they lie in the file.
bool ReadUiPackTable(CFileObject& file, uint64_t base, uint32_t offset, uint32_t count,
                     uint32_t recordSize, uint64_t fileSize, std::vector<uint8_t>& bytes) {
  // Widening first keeps the product of two 32-bit numbers exact.
  const uint64_t size = uint64_t(count) * recordSize;
  // Comparing with the bytes left avoids a sum that could wrap. In a file of 1000 bytes with base
  // 100 and offset 800, a table may take 100 bytes.
  if (base + offset > fileSize || size > fileSize - (base + offset)) return false;
  // Sized only after the range test, so a false count cannot ask for more memory than the file's
  // length.
  bytes.resize(size);
  return ReadUiPackAt(file, base + offset, bytes.data(), size);
}

}  // namespace

std::string_view PackIndexErrorText(PackIndexError error) {
  switch (error) {
    case PackIndexError::kNone:
      return "ok";
    case PackIndexError::kShort:
      return "shorter than a pack header";
    case PackIndexError::kMagic:
      return "no LINK pack";
    case PackIndexError::kBlockTable:
      return "block table outside the file";
    case PackIndexError::kEntryTable:
      return "entry table outside the file";
  }
  // Reached only by a value that is none of the enumerators.
  return "?";
}

PackIndexError ReadPackHeader(CFileObject& file, uint64_t base, PackHeader& header) {
  const int64_t size = file.GetSize();
  // The order matters: the subtraction is valid only once the size is known to be at least base.
  if (size < 0 || uint64_t(size) < base || uint64_t(size) - base < kHeaderSize)
    return PackIndexError::kShort;
  // A failed seek or read is also reported as kShort.
  if (!ReadUiPackAt(file, base, header.bytes.data(), kHeaderSize)) return PackIndexError::kShort;
  if (std::memcmp(header.bytes.data(), kMagic.data(), kMagic.size()) != 0)
    return PackIndexError::kMagic;
  header.blockCount = plat::LoadLe32(header.bytes.data() + 4);
  header.blockTable = plat::LoadLe32(header.bytes.data() + 8);
  header.entryCount = plat::LoadLe32(header.bytes.data() + 12);
  header.entryTable = plat::LoadLe32(header.bytes.data() + 16);
  return PackIndexError::kNone;
}

PackIndexError ReadPackTables(CFileObject& file, uint64_t base, const PackHeader& header,
                              std::vector<PackBlock>& blocks, std::vector<PackEntry>& entries) {
  // A failed size query counts as an empty file, so a table with records is refused.
  const int64_t size = file.GetSize();
  const uint64_t fileSize = size < 0 ? 0 : uint64_t(size);
  std::vector<uint8_t> bytes;
  if (!ReadUiPackTable(file, base, header.blockTable, header.blockCount, kBlockRecordSize, fileSize,
                       bytes))
    return PackIndexError::kBlockTable;
  blocks.resize(header.blockCount);
  for (uint32_t i = 0; i < header.blockCount; ++i) {
    const uint8_t* at = bytes.data() + size_t(i) * kBlockRecordSize;
    blocks[i] = {plat::LoadLe32(at), plat::LoadLe32(at + 4)};
  }
  // The byte buffer is used again here, since the blocks are already decoded. If this fails,
  // blocks stays filled and entries is unchanged.
  if (!ReadUiPackTable(file, base, header.entryTable, header.entryCount, kEntryRecordSize, fileSize,
                       bytes))
    return PackIndexError::kEntryTable;
  entries.resize(header.entryCount);
  for (uint32_t i = 0; i < header.entryCount; ++i) {
    const uint8_t* at = bytes.data() + size_t(i) * kEntryRecordSize;
    // Four 16-bit fields and one 32-bit field, read at offsets 0, 2, 4, 6 and 8.
    entries[i] = {plat::LoadLe16(at), plat::LoadLe16(at + 2), plat::LoadLe16(at + 4),
                  plat::LoadLe16(at + 6), plat::LoadLe32(at + 8)};
  }
  return PackIndexError::kNone;
}

PackIndexError ReadPackIndex(CFileObject& file, uint64_t base, PackIndex& index) {
  const PackIndexError header = ReadPackHeader(file, base, index.header);
  // The tables are located by the header's counts and offsets, so a bad header ends the read with
  // blocks and entries untouched.
  if (header != PackIndexError::kNone) return header;
  return ReadPackTables(file, base, index.header, index.blocks, index.entries);
}

}  // namespace ui_pack
