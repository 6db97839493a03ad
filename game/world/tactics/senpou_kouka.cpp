// CSenpouKouka: a tactic effect.
#include "game/world/tactics/senpou_kouka.h"

#include "game/save/archive.h"
#include "game/world/record_names.h"
#include "game/world/record_table.h"

#include <cstring>

// Stores a tactic effect as two fixed-size texts and a value byte, with Serialize moving them in
// one order for loading and saving, and Reset emptying the name so that the slot counts as free.
bool CSenpouKouka::Serialize(CArchive& archive) {
  archive.TransferArray(name);
  archive.TransferArray(description);
  archive.Transfer(effectValue);
  for (int i = 0; i < 2; ++i) {
    // The two bytes belong to the format; leaving them out would shift everything read after this
    // record.
    std::uint8_t padding = 0;
    archive.Transfer(padding);
  }
  return IsArchiveHealthy(archive);
}

const char* CSenpouKouka::GetName() const { return FieldText(name); }

void CSenpouKouka::Reset() {
  std::memset(name, 0, sizeof name);
  std::memset(description, 0, sizeof description);
  effectValue = 0;
}

std::int32_t CSenpouKouka::GetIndex() const { return RecordIdOf(this); }
