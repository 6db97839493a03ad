// CRengou: a coalition slot.
#include "game/world/clans/rengou.h"

#include "game/world/record_table.h"

std::int32_t CRengou::GetIndex() const { return RecordIdOf(this); }
