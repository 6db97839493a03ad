// The officer table's career, personal, family and editor columns.
#include "game/world/columns/bushou_column_rows.h"

std::span<const bushou_column_row> BushouCareerColumnRows() { return {}; }
