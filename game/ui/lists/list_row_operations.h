// The row operations over a list control that the policy page, several information lists and
// dialogs share: filling the rows of one tab page from a range of data pointers, reading the
// ticked rows back in row order, and marking or ticking the rows that hold given data. A row
// is ticked when it is selected and unavailable when it is locked (the player can neither
// tick nor untick it).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "game/world/columns/column_desc.h"
#include "game/world/columns/list_definition.h"

class CListCtrlBase;
class row_ctrl_widget;

// Sets the control up with the definitions, the tab to show, the column lookup and the two
// switches (tabs, select-all button); then one row per data pointer, in order, goes to the tab
// page of the tab index, or to the single list of a control without tabs. A tab index outside
// the pages adds no row.
void FillListRows(CListCtrlBase& control, const ListDefinition* defs, std::span<void* const> data,
                  column_lookup_fn lookup, std::int32_t tabIndex, bool withTabs,
                  bool withSelectAll);
// One row per data pointer, in order, with no flags and the weight 1.
void AddRowsForData(row_ctrl_widget& list, std::span<void* const> data);

// Appends the data of every ticked row, in row order; the out list's size.
std::int32_t CollectTickedRowData(row_ctrl_widget& list, std::vector<void*>& out);
// The same over the control's shown list (nothing without one).
std::int32_t CollectTickedRowData(const CListCtrlBase& control, std::vector<void*>& out);

// Every row holding one of the data pointers made unavailable (on) or available again (off);
// then the select-all button follows. The number of rows matched: data no row holds adds 0.
std::int32_t MarkRowsOfData(CListCtrlBase& control, std::span<void* const> data, bool on);
// Every row holding one of the data pointers ticked (on) or unticked, brought into view; then
// the select-all button follows. The number of rows matched.
std::int32_t TickRowsOfData(CListCtrlBase& control, std::span<void* const> data, bool on);
