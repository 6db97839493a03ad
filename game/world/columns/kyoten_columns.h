// kyoten_columns: the base column table, 120 columns addressed by id (0 to 119) and closed by the
// end record, the tabs of the base lists and the getter sets of the main map's base tray. Message
// texts read columns 0 to 67 by id, so their order is fixed.
#pragma once

#include "game/world/columns/column_desc.h"
#include "game/world/columns/list_definition.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

inline constexpr std::int32_t kKyotenColumnCount = 120;

// The descriptor of column id; an id outside 0..119 gives the end record (and a debug assertion).
const column_desc* GetKyotenColumn(std::int32_t id);
// The whole table, the end record last.
std::span<const column_desc> KyotenColumns();
// The ids no family supplies; empty once the table is whole.
std::vector<std::int32_t> FindMissingKyotenColumns();

// The data list's seven tabs, and the one "Basic" tab of the start-up details and lord selection.
const ListDefinition* GetKyotenDataListTabs();
const ListDefinition* GetKyotenBasicTabs();

// The base tray's getters by position: twelve texts (the base's name, its clan's name, then
// columns 115, 13, 91, 92, 39, 64, 35, 84, 85, 86), four (current, maximum) value pairs (columns
// 35/36, 84/87, 85/88, 86/90) and three development flags (columns 81, 82, 83).
struct kyoten_tray_values {
  column_value_fn current;
  column_value_fn maximum;
};
const std::array<column_text_fn, 12>& KyotenTrayTexts();
const std::array<kyoten_tray_values, 4>& KyotenTrayValues();
const std::array<column_value_fn, 3>& KyotenTrayFlags();
