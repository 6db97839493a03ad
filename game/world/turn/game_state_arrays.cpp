// The game state's array transfers.
#include "game/world/turn/game_state_arrays.h"

#include "game/save/archive.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/record_table.h"
#include "game/world/record_transfer.h"

#include <algorithm>

// Moves the game state's arrays and map-object references to or from an archive one element at a
// time, so the same loops serve saving and loading. The order of the loops is the save layout.
void TransferBytePairs11(CArchive& archive, std::uint8_t (&pairs)[11][2]) {
  for (auto& pair : pairs) {
    archive.Transfer(pair[0]);
    archive.Transfer(pair[1]);
  }
}

void TransferMapObjectSlots(CArchive& archive, CMapObject* (&slots)[10]) {
  for (CMapObject*& slot : slots) SerializeMapObjectRef(archive, slot);
}

void TransferMapObjectList(CArchive& archive, std::vector<CMapObject*>& list) {
  // The smallest saved reference is its kind byte alone.
  constexpr std::int32_t kSmallestReferenceBytes = 1;
  // A list that names each base and unit once cannot be longer than both tables together.
  const std::int32_t bound =
      GetRecordTableCount(RecordTable::Kyoten) + GetRecordTableCount(RecordTable::Butai);
  const std::int32_t count = TransferBoundedCount(archive, static_cast<std::int32_t>(list.size()),
                                                  bound, kSmallestReferenceBytes);
  // Loading drops the old elements and makes null slots first, so a count of 3 gives the loop
  // below three references to fill. A negative count becomes an empty list instead of a huge
  // unsigned size.
  if (archive.IsLoading()) list.assign(static_cast<std::size_t>(std::max(count, 0)), nullptr);
  for (CMapObject*& object : list) SerializeMapObjectRef(archive, object);
}

void TransferIntArray120(CArchive& archive, std::int32_t (&values)[120]) {
  for (std::int32_t& value : values) archive.Transfer(value);
}
