// CKaimei: a rename event.
#include "game/world/records/kaimei.h"

#include "game/save/archive.h"
#include "game/world/record_transfer.h"
#include "lib/owinsys/text/text_buffer_ring.h"

#include <cstring>

// Clears, transfers and names one rename event. The cleared state has no officer and no base,
// which is what makes an event invalid until a load or a caller sets one. Saving and loading share
// a single transfer sequence, so its order is the saved format.
void CKaimei::Reset() {
  std::memset(familyName, 0, sizeof familyName);
  std::memset(givenName, 0, sizeof givenName);
  std::memset(familyReading, 0, sizeof familyReading);
  std::memset(givenReading, 0, sizeof givenReading);
  year = 0;
  kyoten = nullptr;
  bushou = nullptr;
  partner = nullptr;
  context = nullptr;
  prerequisite = nullptr;
  type = -1;
  mode = -1;
  reserved = 0;
  used = 0;
  blocked = 0;
}

std::int32_t CKaimei::GetIndex() const { return RecordIdOf(this); }

bool CKaimei::Serialize(CArchive& archive) {
  // The name fields travel at their full fixed size, so changing an array length shifts everything
  // saved after it.
  TransferBytes(archive, familyName);
  TransferBytes(archive, givenName);
  TransferBytes(archive, familyReading);
  TransferBytes(archive, givenReading);
  archive.Transfer(year);
  TransferBushouRef(archive, bushou);
  TransferKyotenRef(archive, kyoten);
  TransferBushouRef(archive, partner);
  TransferKaimeiRef(archive, context);
  TransferKaimeiRef(archive, prerequisite);
  archive.Transfer(type);
  archive.Transfer(mode);
  archive.Transfer(reserved);
  archive.Transfer(used);
  archive.Transfer(blocked);
  return IsArchiveHealthy(archive);
}

const char* CKaimei::GetName() const {
  // The precision bounds each read to its field: a family name filling all 15 bytes has no
  // terminator, and a plain %s would run on into the given name.
  return ScratchPrintf("%.*s%.*s", static_cast<int>(strnlen(familyName, sizeof familyName)),
                       familyName, static_cast<int>(strnlen(givenName, sizeof givenName)),
                       givenName);
}

void SerializeKaimeiRef(CArchive& archive, CKaimei*& event) { TransferKaimeiRef(archive, event); }
