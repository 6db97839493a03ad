// meirei_columns: the two small column tables of the information lists: the running orders
// (4 columns) and the facility kinds (8 columns), each closed by the end record, with their tabs.
#pragma once

#include "game/world/columns/column_desc.h"
#include "game/world/columns/list_definition.h"

#include <cstdint>
#include <span>

inline constexpr std::int32_t kMeireiColumnCount = 4;
inline constexpr std::int32_t kShisetsuColumnCount = 8;

// The descriptor of column id; outside the table the end record (and a debug assertion).
const column_desc* GetMeireiColumn(std::int32_t id);
const column_desc* GetShisetsuColumn(std::int32_t id);
std::span<const column_desc> MeireiColumns();
std::span<const column_desc> ShisetsuColumns();

// The order list's "Mission" tab.
const ListDefinition* GetMeireiListTabs();
// The facility kinds' tabs: the details dialog's two "Feature" pages (tall rows, then short
// rows) and the play record's "Condition" list.
const ListDefinition* GetShisetsuFeatureTabs(bool tallRows);
const ListDefinition* GetShisetsuConditionTabs();
