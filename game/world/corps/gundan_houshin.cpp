// Corps policies and their effect levels: fixed-data forms.
#include "game/world/corps/gundan_houshin.h"

#include "game/save/archive.h"
#include "game/world/record_table.h"

#include <cstring>

namespace {

// N is deduced from the array itself, so the field passes whole, one Transfer per character; a
// pointer would not compile.
template <std::size_t N>
void TransferHoushinText(CArchive& archive, char (&text)[N]) {
  for (char& c : text) archive.Transfer(c);
  // The last byte becomes zero whatever was transferred: an 18-byte name holds at most 17
  // characters.
  text[N - 1] = '\0';
}

}  // namespace

// The order of the transfers is the record's layout.
bool CGundanHoushin::SerializeFixed(CArchive& archive) {
  TransferHoushinText(archive, name);
  archive.Transfer(domesticStyle);
  archive.Transfer(militaryStyle);
  archive.Transfer(behaviourBits);
  return archive.IsHealthy();
}

// Styles of -1 make IsValid false until a record is loaded.
void CGundanHoushin::Reset() {
  std::memset(name, 0, sizeof name);
  domesticStyle = -1;
  militaryStyle = -1;
  behaviourBits = 0;
}

std::int32_t CGundanHoushin::GetIndex() const { return RecordIdOf(this); }

bool CGundanHoushinKouka::SerializeFixed(CArchive& archive) {
  archive.Transfer(effectId);
  archive.Transfer(amount);
  TransferHoushinText(archive, name);
  TransferHoushinText(archive, description);
  return archive.IsHealthy();
}

// kNoEffect marks the record invalid again.
void CGundanHoushinKouka::Reset() {
  effectId = kNoEffect;
  amount = 0;
  std::memset(name, 0, sizeof name);
  std::memset(description, 0, sizeof description);
}

std::int32_t CGundanHoushinKouka::GetIndex() const { return RecordIdOf(this); }
