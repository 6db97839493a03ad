// The column tables of two kinds of fixed game data: the policies (13 columns, ids 0 to 12)
// and the tactics (6 columns, ids 0 to 5), each closed by the end record.
#pragma once

#include "game/world/columns/column_desc.h"
#include "game/world/columns/list_definition.h"

#include <cstdint>
#include <span>

inline constexpr std::int32_t kSeisakuColumnCount = 13;
inline constexpr std::int32_t kSenpouColumnCount = 6;

// The descriptor of column id; an id outside the table gives the end record (and a debug
// assertion).
const column_desc* GetSeisakuColumn(std::int32_t id);
const column_desc* GetSenpouColumn(std::int32_t id);
// The whole tables, the end record last.
std::span<const column_desc> SeisakuColumns();
std::span<const column_desc> SenpouColumns();

// The policy lists' tab sets: 1 "Feature" with the numbers, 2 "Feature" alone, 3 "Main" and
// "Feature", 4 "Condition" with the record marks; the tactic lists' one set ("Basic"). Null
// for another set.
const ListDefinition* GetSeisakuListTabs(std::int32_t set);
const ListDefinition* GetSenpouListTabs(std::int32_t set);
