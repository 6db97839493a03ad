// CSeisakuKind: a policy kind name.
#include "game/world/records/seisaku_kind.h"

#include "game/save/archive.h"
#include "game/world/record_names.h"
#include "game/world/record_transfer.h"

#include <algorithm>
#include <cstring>

void CSeisakuKind::Reset() { std::memset(name_, 0, sizeof name_); }
std::int32_t CSeisakuKind::GetIndex() const { return RecordIdOf(this); }

bool CSeisakuKind::Serialize(CArchive& archive) {
  TransferBytes(archive, name_);
  return IsArchiveHealthy(archive);
}

const char* CSeisakuKind::GetName() const { return FieldText(name_); }

// Zeroing all ten bytes first keeps a shorter name from leaving old characters behind. Null leaves
// the name empty, so IsValid turns false; a twelve-character text keeps its first ten and no
// terminator.
void CSeisakuKind::SetName(const char* text) {
  std::memset(name_, 0, sizeof name_);
  if (text != nullptr) std::memcpy(name_, text, std::min(std::strlen(text), sizeof name_));
}
