// CKuni and CChihou: provinces and regions.
#include "game/world/bases/kuni.h"

#include "game/world/record_names.h"
#include "game/world/record_table.h"

#include <cstring>

std::int32_t CChihou::GetIndex() const { return RecordIdOf(this); }

const char* CKuni::GetName() const { return FieldText(name); }

void CKuni::Reset() {
  std::memset(name, 0, sizeof name);
  region_ = nullptr;
  bases_.clear();
}

std::int32_t CKuni::GetIndex() const { return RecordIdOf(this); }

void CKuni::SetName(const char* text) {
  std::memset(name, 0, sizeof name);
  if (text != nullptr) std::strncpy(name, text, sizeof name - 1);
}
