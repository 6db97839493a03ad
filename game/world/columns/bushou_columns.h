// bushou_columns: the officer column table, 186 columns addressed by id (0 to 185) and closed
// by the end record. Every officer list is built from it through GetBushouColumn.
#pragma once

#include "game/world/columns/column_desc.h"

#include <cstdint>
#include <span>
#include <vector>

inline constexpr std::int32_t kBushouColumnCount = 186;

// The descriptor of column id; an id outside 0..185 gives the end record (and a debug
// assertion), never a read past the table.
const column_desc* GetBushouColumn(std::int32_t id);
// The name other parts of the game use for the same lookup.
inline const column_desc* GetOfficerColumn(std::int32_t id) { return GetBushouColumn(id); }

// The whole table, the end record last (kBushouColumnCount + 1 records).
std::span<const column_desc> BushouColumns();
// The ids no family supplies (they answer like the end record); empty once the table is whole.
std::vector<std::int32_t> FindMissingBushouColumns();
