// The officer table's trait and mark columns.
#include "game/world/columns/bushou_column_rows.h"

std::span<const bushou_column_row> BushouTraitColumnRows() { return {}; }
