// The save and load screens' slot list and detail panel. CSvLdListCtrl (type 415) shows the
// rows of a SaveList through five row buttons that it re-targets as it scrolls (109 pixels a
// row); CSvLdInfoPanel shows the leader, the clan's strength and the game settings stored in
// the header of the save under the pointer.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/ui/core/widget.h"

class CIconTextBox;
class CInfoRowWidget;
class CSaveHeader;
class CSaveSlotButton;
class part_widget;
class scrollbar;
struct SaveList;

namespace svld_list {
inline constexpr int32_t kTypeId = 415;
inline constexpr int32_t kWidth = 478;
inline constexpr int32_t kHeight = 452;
inline constexpr int32_t kRowHeight = 109;
// The rows sit 4 pixels inside the list and are clipped 4 pixels short of its ends.
inline constexpr int32_t kRowInset = 4;
inline constexpr int32_t kInfoWidth = 484;
inline constexpr int32_t kInfoHeight = 484;
inline constexpr int32_t kInfoFields = 20;
}  // namespace svld_list

class CSvLdListCtrl final : public widget {
 public:
  CSvLdListCtrl(widget* parent, int32_t x, int32_t y);

  int32_t GetTypeId() const override { return svld_list::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == svld_list::kTypeId || widget::IsKindOf(id);
  }
  // The frame and the scroll bar.
  void Initialize() override;
  void OnMouseWheel(const input_event& event) override;
  void GetClipRect(CRect* out) const override;

  // Remembers the list (not owned) and the selection and makes the row buttons.
  void SetRows(const SaveList* list, int32_t selectedRow, bool loadMode);
  // Places every row button for the scroll position and gives it its row, save and highlight.
  void Layout(int32_t selectedRow);
  // Scrolls the selected row to the top (clamped), then lays out.
  void ScrollToSelection();
  int32_t GetRowTotal() const;
  int32_t GetContentHeight() const { return GetRowTotal() * svld_list::kRowHeight; }
  // Row button i, null past the buttons.
  CSaveSlotButton* GetRow(int32_t i) const;
  int32_t GetRowCount() const { return int32_t(rows_.size()); }
  int32_t GetScrollOffset() const { return scrollOffset_; }
  int32_t GetFirstRow() const { return firstRow_; }
  int32_t GetSelectedRow() const { return selectedRow_; }
  scrollbar* ScrollBar() const { return scrollbar_; }

 private:
  void OnScroll();

  std::vector<CSaveSlotButton*> rows_;
  int32_t scrollOffset_ = 0;
  int32_t firstRow_ = 0;
  int32_t selectedRow_ = -1;
  const SaveList* list_ = nullptr;
  scrollbar* scrollbar_ = nullptr;
};

class CSvLdInfoPanel final : public widget {
 public:
  CSvLdInfoPanel(widget* parent, int32_t x, int32_t y);

  void Initialize() override;
  // Shows one save, or clears the panel (null).
  void SetEntry(const CSaveHeader* header);

  const CSaveHeader* GetEntry() const { return entry_; }
  CInfoRowWidget* Field(int32_t i) const { return fields_[std::size_t(i)]; }
  CIconTextBox* NameField() const { return name_; }
  part_widget* Parts() const { return parts_; }

 private:
  const CSaveHeader* entry_ = nullptr;
  part_widget* parts_ = nullptr;
  CIconTextBox* name_ = nullptr;
  std::array<CInfoRowWidget*, svld_list::kInfoFields> fields_{};
};
