// The portrait variant table.
#include "game/resource/portrait_variant_table.h"

#include <cstring>

#include "lib/owinsys/archive/data_file_loader.h"

// Copies a loaded file into one block on the game heap and answers lookups straight from its raw
// bytes. Load passes what it read to Assign, which empties the table first, so a failed call
// leaves it empty. Lookup tests IsLoaded before ValueAt reads the block.
bool CPortraitVariantTable::Load() {
  Unload();
  void* data = nullptr;
  std::uint32_t size = 0;
  if (!CDataFileLoader::LoadFile(kFileId, &data, &size) || data == nullptr) return false;
  return Assign({static_cast<const std::uint8_t*>(data), size});
}

void CPortraitVariantTable::Unload() { data_ = {}; }

bool CPortraitVariantTable::Assign(std::span<const std::uint8_t> bytes) {
  Unload();
  if (bytes.size() < kFileBytes) return false;
  GameHeapBytes block = AllocateGameHeapBytes(kFileBytes);
  if (!block.data) return false;
  std::memcpy(block.data.get(), bytes.data(), kFileBytes);
  data_ = std::move(block);
  return true;
}

std::int16_t CPortraitVariantTable::ValueAt(std::int32_t index) const {
  const std::uint8_t* p = data_.data.get() + 2 * std::size_t(index);
  // The bytes 0xFF 0xFF join to 65535 and become -1 as a signed value.
  return std::int16_t(std::uint16_t(p[0] | p[1] << 8));
}

std::int32_t CPortraitVariantTable::Lookup(std::int32_t key, std::int32_t kind) const {
  if (key < 0 || kind < 0 || kind >= kKinds || !IsLoaded()) return -1;
  for (std::int32_t position = 0; position < kKeys; ++position) {
    if (ValueAt(position) != key) continue;
    // Column 0 starts after the keys: kind 2 at position 5 reads value 1919 * 3 + 5 = 5762.
    const std::int32_t offset = ValueAt(kKeys * (1 + kind) + position);
    const kind_range& range = kKindRanges[std::size_t(kind)];
    if (offset < 0 || offset > range.last - range.first) return -1;
    return range.first + offset;
  }
  return -1;
}
