// CSeisaku: a policy.
#include "game/world/clans/seisaku.h"

#include "game/world/record_names.h"
#include "game/world/record_table.h"

#include <cstring>

const char* CSeisaku::GetName() const { return FieldText(name); }
void CSeisaku::Reset() { std::memset(name, 0, sizeof name); }
std::int32_t CSeisaku::GetIndex() const { return RecordIdOf(this); }
