// CWorldMisc: the world's miscellany record.
#include "game/world/world_misc.h"

#include "game/save/archive.h"
#include "game/world/record_transfer.h"

#include <limits>

// Keeps six lists of cell pointers, of which Serialize saves just list 0. Saving writes a count
// and a marker per entry; loading puts back one null per marker, so the length of list 0 survives
// a save but its pointers do not.
CWorldMisc::~CWorldMisc() {
  for (int i = kListCount - 1; i >= 0; --i) cellLists[i].clear();
}

void CWorldMisc::Reset() {
  for (GameList<CMapCell*>& list : cellLists) list.clear();
}

bool CWorldMisc::Serialize(CArchive& archive) {
  GameList<CMapCell*>& list = cellLists[0];
  if (!archive.IsLoading()) {
    TransferBoundedCount(archive, static_cast<std::int32_t>(list.size()), 0, 4);
    for (CMapCell* cell : list) {
      std::int32_t value = cell != nullptr ? 0 : -1;
      archive.Transfer(value);
    }
    return archive.GetErrorCount() == 0;
  }
  // Emptied before the count is read, so a second load replaces the entries instead of adding to
  // them.
  list.clear();
  const std::int32_t count =
      TransferBoundedCount(archive, 0, std::numeric_limits<std::int32_t>::max(), 4);
  for (std::int32_t i = 0; i < count; ++i) {
    std::int32_t value = 0;
    // The value goes unused but must be read, or the archive would stand at the wrong place for
    // whatever follows.
    archive.Transfer(value);
    // The world's map-cell lookup yields no object for any value.
    list.push_back(nullptr);
  }
  return archive.GetErrorCount() == 0;
}

bool CWorldMisc::SerializeFixed(CArchive& archive) { return archive.GetErrorCount() == 0; }
