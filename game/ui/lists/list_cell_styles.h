// The cell colour functions the information lists name in their definitions: per cell a text
// style that overrides the row's, to flag a value (an officer's ability growth complete or
// slowed, an estimated soldier count, a base's popularity low or at its ceiling, hidden
// provisions, an editor entry's state). Each has the column list's cell-style shape (list,
// row, column index counting the marker column, display state) and returns a style of the
// row list's table or -1 for none. The columns are told apart by their header captions.
#pragma once

#include <array>
#include <cstdint>

class row_ctrl_widget;
class row_record;

// The five style sets by display state (0 plain, 1 disabled, 2 highlighted, 3 selected,
// 4 marked).
using cell_style_set = std::array<int32_t, 5>;
inline constexpr cell_style_set kCellStyleSetA = {2, 45, 3, 4, 5};
inline constexpr cell_style_set kCellStyleSetB = {14, 45, 15, 16, 17};
inline constexpr cell_style_set kCellStyleSetC = {10, 45, 11, 12, 13};
inline constexpr cell_style_set kCellStyleSetD = {2, 45, 98, 4, 5};
inline constexpr cell_style_set kCellStyleSetE = {6, 45, 94, 8, 9};
// The set's style for the state; -1 for a state outside 0..4.
int32_t CellStyleOf(const cell_style_set& set, int32_t state);

// An ability's growth experience from which the ability grows no more.
inline constexpr int32_t kGrowthCompleteExperience = 2000;
// Below this a base's popularity is flagged as low.
inline constexpr int32_t kLowPopularity = 40;

// Officers: "LEA", "VAL", "INT", "POL" flag slowed growth (set A) or complete growth (set B);
// "LEA+" and the like complete growth (set B).
int32_t StyleOfficerCell(row_ctrl_widget* list, row_record* row, int32_t column, int32_t state);
// The officer editor's entries: the edited fields while the store has room (set C), the
// entry's state (set D active, else E).
int32_t StyleEditOfficerCell(row_ctrl_widget* list, row_record* row, int32_t column, int32_t state);
// The historical editor: "Condition" by the officer's edit (set D applied, E deferred).
int32_t StyleEditConditionCell(row_ctrl_widget* list, row_record* row, int32_t column,
                               int32_t state);
// Bases: an estimated "Soldiers" count (set C); "Popularity" low (set A) or at its ceiling
// (set B).
int32_t StyleBaseCell(row_ctrl_widget* list, row_record* row, int32_t column, int32_t state);
// Units: an estimated "Soldiers" count, another clan's hidden "Provisions" (set C).
int32_t StyleUnitCell(row_ctrl_widget* list, row_record* row, int32_t column, int32_t state);
