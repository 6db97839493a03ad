// SelectColumn: the marker column that a multi-selection list puts first. Its header shows an
// image, its cells are empty and it orders selected rows before the others.
#pragma once

#include "game/world/columns/column_desc.h"

inline constexpr std::int32_t kSelectColumnWidth = 26;
inline constexpr const char* kSelectColumnCaption = "Select";

// True exactly when row a is selected and row b is not.
bool SelectColumnLess(const list_row_state& a, const list_row_state& b);
// The one-column table: the marker column followed by the end record.
const column_desc* SelectColumn();
