// CNameSlot.
#include "game/world/officers/name_slot.h"

#include "game/world/record_table.h"
#include "game/world/record_transfer.h"

#include <cstring>

bool CNameSlot::Serialize(CArchive& archive) {
  TransferBytes(archive, name);
  // A loaded name keeps its terminator whatever the file holds.
  if (archive.IsLoading()) name[kNameSize - 1] = '\0';
  return archive.IsHealthy();
}

void CNameSlot::Clear() { std::memset(name, 0, sizeof name); }

std::int32_t CNameSlot::GetIndex() const { return RecordIdOf(this); }
