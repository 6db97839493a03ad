// The officer table's identity, affiliation and location columns.
#include "game/world/columns/bushou_column_rows.h"

std::span<const bushou_column_row> BushouIdentityColumnRows() { return {}; }
