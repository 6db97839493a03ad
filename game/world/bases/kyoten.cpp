// CKyoten and CKyotenName: the base records.
#include "game/world/bases/kyoten.h"

#include "game/world/bases/shisetsu_obj.h"
#include "game/world/record_table.h"
#include "lib/owinsys/text/text_buffer_ring.h"

#include <cstring>

namespace {

template <std::size_t N>
void CopyKyotenNamePart(char (&field)[N], const char* text) {
  std::memset(field, 0, N);
  if (text != nullptr) std::strncpy(field, text, N - 1);
}

}  // namespace

const char* CKyotenName::GetName() const { return ScratchPrintf("%s %s", name, suffix); }

void CKyotenName::Reset() {
  std::memset(name, 0, sizeof name);
  std::memset(suffix, 0, sizeof suffix);
}

std::int32_t CKyotenName::GetIndex() const { return RecordIdOf(this); }
void CKyotenName::SetName(const char* text) { CopyKyotenNamePart(name, text); }
void CKyotenName::SetSuffix(const char* text) { CopyKyotenNamePart(suffix, text); }

bool CKyoten::IsOnMap() const {
  return nameRecord_ != nullptr && mainBuilding_ != nullptr && GetGundan() != nullptr &&
         mainBuilding_->IsBuilt();
}

std::int32_t CKyoten::GetIndex() const { return RecordIdOf(this); }

const char* CKyoten::GetName() const {
  return nameRecord_ != nullptr ? nameRecord_->GetName() : "";
}

const char* CKyoten::GetNameTwoLines() const {
  return nameRecord_ != nullptr ? ScratchPrintf("%s\n%s", nameRecord_->name, nameRecord_->suffix)
                                : "";
}

void CKyoten::Reset() {
  ResetMapObject();
  butaiList_.clear();
  meireiList_.clear();
  meireiList2_.clear();
  for (GameList<CBushou*>& list : residents_) list.clear();
  nameRecord_ = nullptr;
  joushu_ = nullptr;
  mainBuilding_ = nullptr;
  kaihatsuBushou_ = nullptr;
  nodeIndex_ = -1;
  flags_ = 0;
}

bool CKyoten::IsHonjou() const { return mainBuilding_ != nullptr && mainBuilding_->IsHonjouKind(); }
bool CKyoten::IsShijou() const { return mainBuilding_ != nullptr && mainBuilding_->IsShijouKind(); }

GameList<CBushou*>* CKyoten::Residents(std::int32_t category) {
  return category >= 0 && category < kResidentCategories ? &residents_[category] : nullptr;
}

const GameList<CBushou*>* CKyoten::Residents(std::int32_t category) const {
  return category >= 0 && category < kResidentCategories ? &residents_[category] : nullptr;
}
