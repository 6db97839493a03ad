// The tools' list control.
#include "platform/toolui/wx/list_control.h"

namespace plat::toolui {

// Puts a UTF-8, row-indexed interface over a single-selection wxListCtrl and turns its events into
// optional callbacks. The constructor binds the three events to private handlers, which call a
// callback only if one has been set. Cells and images are stored in the control itself, so they
// survive a switch between report and icon display.
ToolListControl::ToolListControl(wxWindow* parent, int id)
    : wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize,
                 wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_SUNKEN) {
  Bind(wxEVT_LIST_COL_CLICK, &ToolListControl::OnColumnClick, this);
  Bind(wxEVT_LIST_ITEM_SELECTED, &ToolListControl::OnSelected, this);
  Bind(wxEVT_LIST_ITEM_DESELECTED, &ToolListControl::OnDeselected, this);
}

bool ToolListControl::InsertColumns(const std::vector<ListColumn>& columns) {
  // Stops at the first failure; columns added before it remain.
  for (const ListColumn& column : columns)
    if (AppendColumn(wxString::FromUTF8(column.title), wxLIST_FORMAT_LEFT, column.width) < 0)
      return false;
  return true;
}

void ToolListControl::SetNormalImages(ToolImageList* images) {
  // A null list removes the images. SetImageList leaves ownership with the caller.
  SetImageList(images ? images->Images() : nullptr, wxIMAGE_LIST_NORMAL);
}

bool ToolListControl::AppendRow(const std::string& firstCell, int32_t image) {
  // Inserting at the current count puts the row at the end: with 3 rows the new one gets index 3.
  return InsertItem(GetItemCount(), wxString::FromUTF8(firstCell), image) >= 0;
}

bool ToolListControl::SetCell(int32_t row, int32_t column, const std::string& text) {
  // Only the row is checked here; the column must be one that InsertColumns added.
  if (row < 0 || row >= GetItemCount()) return false;
  return SetItem(row, column, wxString::FromUTF8(text));
}

std::string ToolListControl::Cell(int32_t row, int32_t column) const {
  if (row < 0 || row >= GetItemCount()) return {};
  return std::string(GetItemText(row, column).utf8_str());
}

bool ToolListControl::SetRowImage(int32_t row, int32_t image) {
  return row >= 0 && row < GetItemCount() && SetItemImage(row, image);
}

int32_t ToolListControl::RowImage(int32_t row) const {
  wxListItem item;
  item.SetId(row);
  item.SetMask(wxLIST_MASK_IMAGE);
  // A row that cannot be read gives -1.
  return GetItem(item) ? item.GetImage() : -1;
}

void ToolListControl::SelectRow(int32_t row) {
  if (row < 0 || row >= GetItemCount()) return;
  // The first value holds the new states and the second the mask of states to change, so both bits
  // are switched on and others are left alone.
  SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
               wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
  EnsureVisible(row);
}

int32_t ToolListControl::SelectedRow() const {
  // Starting from -1 makes the search include row 0; the result is -1 when nothing is selected.
  return int32_t(GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

void ToolListControl::ToggleIconDisplay() {
  // Adding one display's style takes the other's away; the rows and their cells stay.
  const bool icons = IconDisplay();
  SetSingleStyle(icons ? wxLC_REPORT : wxLC_ICON);
  // Only the move into icon display needs the icons laid out.
  if (!icons) Arrange(wxLIST_ALIGN_TOP);
}

void ToolListControl::OnColumnClick(wxListEvent& event) {
  if (onColumnClick) onColumnClick(event.GetColumn());
}

void ToolListControl::OnSelected(wxListEvent& event) {
  if (onRowChosen) onRowChosen(int32_t(event.GetIndex()));
  // Skipping lets other handlers of the same event run after the callback.
  event.Skip();
}

void ToolListControl::OnDeselected(wxListEvent& event) {
  if (onRowLeft) onRowLeft(int32_t(event.GetIndex()));
  event.Skip();
}

}  // namespace plat::toolui
