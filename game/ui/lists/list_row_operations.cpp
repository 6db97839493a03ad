// The row operations over a list control.
#include "game/ui/lists/list_row_operations.h"

#include "game/ui/lists/column_list_widget.h"
#include "game/ui/lists/list_ctrl.h"

// Fills, reads and flags the rows of a list control through the data pointers the rows carry.
// Filling sets the control up first, because which list takes the rows depends on whether it then
// has tabs. Reading and flagging through the control work on the list it currently shows, and
// touch no row when there is none. Filling a control and flagging its rows both end by updating
// its jump button.
void FillListRows(CListCtrlBase& control, const ListDefinition* defs, std::span<void* const> data,
                  column_lookup_fn lookup, std::int32_t tabIndex, bool withTabs,
                  bool withSelectAll) {
  control.Setup(defs, tabIndex, lookup, withTabs, withSelectAll);
  column_list_widget* list = nullptr;
  if (!control.HasTabs())
    list = control.GetList(0);
  else if (tabIndex >= 0 && tabIndex < control.GetListCount())
    list = control.GetList(tabIndex);
  if (list != nullptr) AddRowsForData(*list, data);
  control.UpdateJumpButton();
}

void AddRowsForData(row_ctrl_widget& list, std::span<void* const> data) {
  // Rows are added through column_list_widget, so a list of another kind is left unchanged.
  auto* columns = dynamic_cast<column_list_widget*>(&list);
  if (columns == nullptr) return;
  for (void* item : data) columns->AddRow(item, 0);
}

std::int32_t CollectTickedRowData(row_ctrl_widget& list, std::vector<void*>& out) {
  for (std::int32_t i = 0; i < list.GetRowCount(); ++i)
    if (const row_record* row = list.GetRow(i); row != nullptr && row->IsSelected())
      out.push_back(row->data);
  // The count includes what out held on entry: two old pointers and three ticked rows give 5.
  return static_cast<std::int32_t>(out.size());
}

std::int32_t CollectTickedRowData(const CListCtrlBase& control, std::vector<void*>& out) {
  if (column_list_widget* list = control.GetCurrentList()) return CollectTickedRowData(*list, out);
  return static_cast<std::int32_t>(out.size());
}

std::int32_t MarkRowsOfData(CListCtrlBase& control, std::span<void* const> data, bool on) {
  std::int32_t matched = 0;
  if (column_list_widget* list = control.GetCurrentList())
    for (void* item : data) matched += list->SelectRowsOfData(item, on, true);
  control.UpdateJumpButton();
  return matched;
}

std::int32_t TickRowsOfData(CListCtrlBase& control, std::span<void* const> data, bool on) {
  std::int32_t matched = 0;
  if (column_list_widget* list = control.GetCurrentList())
    for (void* item : data) matched += list->FocusRowsOfData(item, on, true);
  control.UpdateJumpButton();
  return matched;
}
