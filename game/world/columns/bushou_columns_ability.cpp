// The officer table's ability and numeric columns.
#include "game/world/columns/bushou_column_rows.h"

std::span<const bushou_column_row> BushouAbilityColumnRows() { return {}; }
