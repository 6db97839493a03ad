// CButai: an army unit.
#include "game/army/butai.h"

#include "game/world/record_table.h"

std::int32_t CButai::GetIndex() const { return RecordIdOf(this); }

void CButai::Reset() {
  ResetMapObject();
  officers_.clear();
  members_.clear();
  home_.Release();
  groupLink_ = nullptr;
  position_ = {};
  flags_ = 0;
  active_ = false;
}
