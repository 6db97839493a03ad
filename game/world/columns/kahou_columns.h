// kahou_columns: the treasure column table, 17 columns addressed by id (0 to 16) and closed by
// the end record, and the tabs of the treasure lists.
#pragma once

#include "game/world/columns/column_desc.h"
#include "game/world/columns/list_definition.h"

#include <cstdint>
#include <span>

inline constexpr std::int32_t kKahouColumnCount = 17;

// The descriptor of column id; an id outside 0..16 gives the end record (and a debug assertion).
const column_desc* GetKahouColumn(std::int32_t id);
// The whole table, the end record last.
std::span<const column_desc> KahouColumns();

// The treasure lists' tab sets: 1 the data list's "Basic"; 2 "Main" and "Feature"; 3 the short
// "Main"; 4 the treasure-granting "Main" with "New Loyalty"; 5 the play record's "Condition".
// Null for another set.
const ListDefinition* GetKahouListTabs(std::int32_t set);
inline const ListDefinition* GetKahouDataListTabs() { return GetKahouListTabs(1); }
