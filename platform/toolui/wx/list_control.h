// A list control of the tools: rows of text cells with an image each, shown as a report
// (columns with titles) or as icons (the images of the normal-size image list), single
// selection that stays shown, full-row selection, and the column clicks and row choices
// reported to callbacks.
#pragma once

#include <wx/listctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/toolui/wx/image_list.h"

namespace plat::toolui {

struct ListColumn {
  std::string title;
  int32_t width = 0;
};

class ToolListControl : public wxListCtrl {
 public:
  ToolListControl(wxWindow* parent, int id);

  // Appends the columns, left-aligned; false when one cannot be inserted.
  bool InsertColumns(const std::vector<ListColumn>& columns);
  void SetColumnWidthOf(int32_t column, int32_t width) { SetColumnWidth(column, width); }
  // The image list whose images the icon display shows (not owned; it must outlive the list).
  void SetNormalImages(ToolImageList* images);

  // A row appended with the first cell's text and its image; false when it cannot be.
  bool AppendRow(const std::string& firstCell, int32_t image);
  // A cell's text (UTF-8); false outside the list.
  bool SetCell(int32_t row, int32_t column, const std::string& text);
  std::string Cell(int32_t row, int32_t column) const;
  bool SetRowImage(int32_t row, int32_t image);
  int32_t RowImage(int32_t row) const;
  // Row `row` selected and focused.
  void SelectRow(int32_t row);
  int32_t SelectedRow() const;
  // Redraws the row now.
  void RedrawRow(int32_t row) { RefreshItem(row); }

  // The report display, or the icon display.
  bool IconDisplay() const { return HasFlag(wxLC_ICON); }
  // From the icon display to the report display, from any other to the icon display.
  void ToggleIconDisplay();

  // A click on a column's title (its index); a row that became selected, or stopped being
  // selected (its index).
  std::function<void(int32_t column)> onColumnClick;
  std::function<void(int32_t row)> onRowChosen;
  std::function<void(int32_t row)> onRowLeft;

 private:
  void OnColumnClick(wxListEvent& event);
  void OnSelected(wxListEvent& event);
  void OnDeselected(wxListEvent& event);
};

}  // namespace plat::toolui
