// Key files read into key tables, with every offset and count checked against the file.
#include "game/units/presentation/motion_key_tables.h"

#include "game/core/bucketed_node_pool.h"

#include <cstring>
#include <initializer_list>

namespace {

// The position here is the index for CMotionKeyTables::Table. The ids have gaps, so they cannot be
// computed from the index: table 8 is file 345 and table 11 is file 352.
constexpr std::uint32_t kMotionKeyFileIds[kMotionKeyTableCount] = {
    336, 337, 338, 339, 340, 341, 342, 343, 345, 346, 347, 352, 353};

// Copying the bytes lets the value be read at any alignment.
std::int32_t ReadKeyFileInt(const std::uint8_t* at) {
  std::int32_t v = 0;
  std::memcpy(&v, at, sizeof(v));
  return v;
}

}  // namespace

CMotionKeyTable::~CMotionKeyTable() { Release(); }

// The whole file is checked before any memory is taken. The old table is released first, so a
// failed build leaves the table empty, not with its former contents.
bool CMotionKeyTable::Build(const std::uint8_t* data, std::uint32_t size,
                            obgl::IMemoryAllocator* allocator) {
  Release();
  if (size < 16) return false;
  const std::int32_t rows = ReadKeyFileInt(data + 8);
  const std::int32_t columns = ReadKeyFileInt(data + 12);
  if (rows <= 0 || columns <= 0 || rows > 0xFFFF || columns > 0xFFFF) return false;
  // The arithmetic is 64-bit because 65535 x 65535 cells of 8 bytes would overflow 32 bits and
  // could slip past the size check below.
  const std::uint64_t cellCount = std::uint64_t(rows) * std::uint64_t(columns);
  const std::uint64_t header = 16 + cellCount * 8;
  if (header > size) return false;
  // Every cell's keys must lie in the key area, on record boundaries, inside the file.
  std::uint64_t keyCount = 0;
  for (std::uint64_t c = 0; c < cellCount; ++c) {
    const std::int32_t offset = ReadKeyFileInt(data + 16 + c * 8);
    const std::int32_t count = ReadKeyFileInt(data + 20 + c * 8);
    if (count < 0) return false;
    // The offset of a cell without keys is not checked, so it must not be used. Keys returns null
    // for such a cell before touching it.
    if (count == 0) continue;
    // With 2 rows and 3 columns the header is 16 + 6 * 8 = 64 bytes, so valid offsets are 64, 92,
    // 120 and so on.
    if (offset < 0 || std::uint64_t(offset) < header ||
        (std::uint64_t(offset) - header) % kMotionKeyRecordBytes != 0 ||
        std::uint64_t(offset) + std::uint64_t(count) * kMotionKeyRecordBytes > size) {
      return false;
    }
    keyCount += std::uint64_t(count);
  }
  // Rounds down, so a tail shorter than one record is not copied.
  const std::uint64_t keyArea = (size - header) / kMotionKeyRecordBytes;
  if (keyCount > keyArea) return false;

  // Set before the blocks are taken, because Release frees through it when only some of them could
  // be had.
  allocator_ = allocator;
  cells_ = TakeZeroedManagerBlock<MotionKeyCell>(allocator, static_cast<std::uint32_t>(cellCount));
  // The extra record keeps the block from being empty when the file has no keys.
  keys_ =
      TakeZeroedManagerBlock<MotionKeyRecord>(allocator, static_cast<std::uint32_t>(keyArea + 1));
  lastKeys_ = TakeZeroedManagerBlock<std::int32_t>(allocator, static_cast<std::uint32_t>(rows));
  if (cells_ == nullptr || keys_ == nullptr || lastKeys_ == nullptr) {
    Release();
    return false;
  }
  rows_ = rows;
  columns_ = columns;
  headerSize_ = static_cast<std::int32_t>(header);
  keyCount_ = static_cast<std::int32_t>(keyCount);
  // The cells keep their offsets from the file start, which is why headerSize_ is stored and
  // subtracted at each lookup. The file data is copied and not needed after Build.
  std::memcpy(cells_, data + 16, cellCount * sizeof(MotionKeyCell));
  std::memcpy(keys_, data + header, keyArea * kMotionKeyRecordBytes);
  for (std::int32_t r = 0; r < rows; ++r) {
    const MotionKeyCell& first = cells_[r * columns];
    if (first.count == 0) continue;
    // With a 64-byte header, offset 120 and 3 keys, the last record is (120 - 64) / 28 + 3 - 1 =
    // 4.
    const std::int32_t last = (first.offset - headerSize_) / 28 + first.count - 1;
    lastKeys_[r] = ReadKeyFileInt(keys_[last].bytes);
    lastRowWithKeys_ = r;
  }
  return true;
}

// Calling it again frees nothing, since the pointers are cleared. That also lets it clean up after
// a partial Build.
void CMotionKeyTable::Release() {
  for (void* block :
       {static_cast<void*>(lastKeys_), static_cast<void*>(keys_), static_cast<void*>(cells_)}) {
    if (block != nullptr) allocator_->Free(block);
  }
  allocator_ = nullptr;
  cells_ = nullptr;
  keys_ = nullptr;
  lastKeys_ = nullptr;
  rows_ = columns_ = headerSize_ = keyCount_ = 0;
  lastRowWithKeys_ = -1;
}

// Cells are stored row by row. An empty table has 0 rows, so every lookup gives null.
const MotionKeyCell* CMotionKeyTable::Cell(std::int32_t row, std::int32_t column) const {
  if (row < 0 || column < 0 || row >= rows_ || column >= columns_) return nullptr;
  return &cells_[row * columns_ + column];
}

const MotionKeyRecord* CMotionKeyTable::Keys(std::int32_t row, std::int32_t column) const {
  const MotionKeyCell* cell = Cell(row, column);
  if (cell == nullptr || cell->count == 0) return nullptr;
  return &keys_[(cell->offset - headerSize_) / static_cast<std::int32_t>(kMotionKeyRecordBytes)];
}

// A result of 0 is ambiguous: the row may be out of range, have no keys in its first cell, or have
// a last key that starts with 0.
std::int32_t CMotionKeyTable::LastKeyOfRow(std::int32_t row) const {
  return row >= 0 && row < rows_ ? lastKeys_[row] : 0;
}

// Stops at the first file that fails, leaving the later tables as they were.
int CMotionKeyTables::Load(obgl::IMemoryAllocator* allocator, IResourceFileSource& files) {
  for (int i = 0; i < kMotionKeyTableCount; ++i) {
    const std::uint8_t* data = nullptr;
    std::uint32_t size = 0;
    if (!files.Load(kMotionKeyFileIds[i], &data, &size)) return 0;
    if (!tables_[i].Build(data, size, allocator)) return 0;
  }
  return 1;
}

void CMotionKeyTables::Release() {
  for (CMotionKeyTable& table : tables_) table.Release();
}
