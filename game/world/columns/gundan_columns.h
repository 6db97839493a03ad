// gundan_columns: the corps column table, 58 columns addressed by id (0 to 57) and closed by
// the end record. The corps lists, the corps details panels and the message texts read it
// through GetGundanColumn.
#pragma once

#include "game/world/columns/column_desc.h"
#include "game/world/columns/list_definition.h"

#include <cstdint>
#include <span>

inline constexpr std::int32_t kGundanColumnCount = 58;

// The descriptor of column id; an id outside 0..57 gives the end record (and a debug
// assertion), never a read past the table.
const column_desc* GetGundanColumn(std::int32_t id);
// The whole table, the end record last (kGundanColumnCount + 1 records).
std::span<const column_desc> GundanColumns();

// The corps lists' tabs ("Basic", "Property", "Balance", "Military", "Regent"), as the corps
// selection dialog and the data list show them.
const ListDefinition* GetGundanListTabs();
inline const ListDefinition* GetGundanDataListTabs() { return GetGundanListTabs(); }
