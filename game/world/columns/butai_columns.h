// butai_columns: the army-unit column table, 38 columns addressed by id (0 to 37) and closed by
// an end record of width -2. The unit lists, the details pages and the message texts' unit
// references (columns 0 to 25, whose order is therefore fixed) read it through GetButaiColumn;
// the map's unit tray reads its seven getters by position.
#pragma once

#include "game/world/columns/column_desc.h"
#include "game/world/columns/list_definition.h"

#include <array>
#include <cstdint>
#include <span>

inline constexpr std::int32_t kButaiColumnCount = 38;

// The descriptor of column id; an id outside 0..37 gives the table's end record (and a debug
// assertion), never a read past the table.
const column_desc* GetButaiColumn(std::int32_t id);
// The whole table, the end record last (kButaiColumnCount + 1 records).
std::span<const column_desc> ButaiColumns();

// The unit tray's texts by position: the two-line unit name, soldiers (column 10), provisions
// (28), LEA (6), VAL (7), INT (8) and INT again.
inline constexpr std::int32_t kButaiTrayTextCount = 7;
const std::array<column_text_fn, kButaiTrayTextCount>& ButaiTrayTexts();

// The unit lists' tab sets, "Basic" and "Tactic" each: 1 with the two-line target (the data
// list's), 2 with the single-line target and the camp. Null for another set.
const ListDefinition* GetButaiListTabs(std::int32_t set);
inline const ListDefinition* GetButaiDataListTabs() { return GetButaiListTabs(1); }
