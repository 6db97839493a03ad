// CSiteHistory and CMarchTrail.
#include "game/world/map/site_history.h"

#include "game/world/record_table.h"

std::int32_t CSiteHistory::GetIndex() const { return RecordIdOf(this); }
std::int32_t CMarchTrail::GetIndex() const { return RecordIdOf(this); }
