// The officer table's status, order and relation columns.
#include "game/world/columns/bushou_column_rows.h"

std::span<const bushou_column_row> BushouStatusColumnRows() { return {}; }
