// kokujin_columns: the tribe column table, 12 columns addressed by id (0 to 11) and closed by
// the end record, the tabs of the tribe lists and the tribe tray's getter. Message texts read
// columns 0 to 4 by id, so their order is fixed.
#pragma once

#include "game/world/columns/column_desc.h"
#include "game/world/columns/list_definition.h"

#include <cstdint>
#include <span>

inline constexpr std::int32_t kKokujinColumnCount = 12;

// The descriptor of column id; an id outside 0..11 gives the end record (and a debug assertion).
const column_desc* GetKokujinColumn(std::int32_t id);
// The whole table, the end record last.
std::span<const column_desc> KokujinColumns();

// The order value of a tribe index that the "Activity" column sorts by; 0 outside 0..15.
std::int32_t KokujinActivityRank(std::int32_t index);

// The data list's tribe list ("Basic") and the selection dialogs' one ("Main").
const ListDefinition* GetKokujinDataListTabs();
const ListDefinition* GetKokujinSelectTabs();

// The main-map tribe tray's getter 1: the tribe's name field, "" for an empty row.
const char* KokujinTrayNameText(void* record);
