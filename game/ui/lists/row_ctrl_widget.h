// row_ctrl_widget: the toolkit's abstract scrolling row list. It owns row records, shows the
// displayed ones as fixed-pitch lines below an optional header band, keeps a vertical scroll
// offset in pixels with an optional scroll bar at its right edge, and draws each visible line
// through a ring of row renderers, one per visible line, reused as the view scrolls. It keeps
// the rows' selection state (selected, locked, drag-marked) against a maximum selection
// weight and reports changes through plain callbacks; the selection rules and the pointer
// handling live in row_ctrl_selection.cpp. Subclasses supply the metrics, the renderers and
// the record cloning.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "game/ui/core/widget.h"
#include "game/ui/core/widget_signal.h"
#include "game/ui/lists/row_record.h"
#include "game/ui/lists/row_renderer.h"

class bar_element;
class draw_element;
class scrollbar;

namespace widget_type {
inline constexpr int32_t kRowCtrlWidget = 12;
}  // namespace widget_type

// Style bits of a row list.
namespace row_style {
// Single selection: selecting a row first deselects the selected one; drags mark no range;
// presses and releases outside the rows are ignored; no capacity state.
inline constexpr uint32_t kSingleSelect = 0x1;
inline constexpr uint32_t kFrozen1 = 0x2;
// With kSingleSelect clear: no check-box column.
inline constexpr uint32_t kNoCheckBox = 0x8;
inline constexpr uint32_t kNoScrollBar = 0x20;
// Selection lock: rows cannot be marked, so releases select nothing; the capacity state is
// kept even with a maximum selection weight of 0.
inline constexpr uint32_t kSelectLock = 0x80;
inline constexpr uint32_t kNoCells = 0x200;
inline constexpr uint32_t kFrozen2 = 0x2000;
// Additive marking: a drag always selects, automatic deselections are not notified, a
// selected row may be selected again and marked rows show as marked.
inline constexpr uint32_t kAdditive = 0x8000;
inline constexpr uint32_t kFrozen3 = 0x10000;
inline constexpr uint32_t kNoCursorBars = 0x20000;
// Drag ranges never extend beyond the anchor row.
inline constexpr uint32_t kAnchorOnly = 0x200000;
}  // namespace row_style

// HitTestRow's codes besides a visible line index.
namespace row_hit {
inline constexpr int32_t kOutside = -2;  // left of the list or past its rows (the bar)
inline constexpr int32_t kAbove = -1;    // over the header band
inline constexpr int32_t kBelow = 0x7FFFFFFE;
}  // namespace row_hit

// Interface sounds of the list.
inline constexpr int32_t kRowClickSound = 35;
inline constexpr int32_t kRowRefusedSound = 41;
inline constexpr int32_t kRowHoverSound = 57;

// The cursor bars by highlight kind {start, middle, end}.
inline constexpr int32_t kRowCursorBarImages[4][3] = {
    {29255, 29256, 29257}, {29258, 29259, 29260}, {29255, 29256, 29257}, {29258, 29259, 29260}};

// A cell element builder: (list, row, column, pass index, pen in/out, layer flags in/out);
// null ends the passes.
using row_cell_builder = std::unique_ptr<draw_element> (*)(row_ctrl_widget* list, row_record* row,
                                                           int32_t column, int32_t index,
                                                           CPoint* pen, uint32_t* layerFlags);
// A text style for the row, or -1 for the default.
using row_style_callback = int32_t (*)(row_ctrl_widget* list, row_record* row);
// A text style for one cell, or -1 for the default.
using row_cell_style_callback = int32_t (*)(row_ctrl_widget* list, row_record* row, int32_t column,
                                            int32_t styleState);
using row_destroyed_callback = void (*)(void* data);
// Replaces the substring test of the admission test: (data, "key=cell text", filter text).
using row_filter_predicate = bool (*)(void* data, const char* text, const char* filter);

class row_ctrl_widget : public widget {
 public:
  row_ctrl_widget(widget* parent, int32_t x, int32_t y, int32_t width, int32_t height);
  ~row_ctrl_widget() override;

  // ---- Widget overrides -----------------------------------------------------------------
  int32_t GetTypeId() const override { return widget_type::kRowCtrlWidget; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kRowCtrlWidget || widget::IsKindOf(id);
  }
  void Initialize() override;
  void Update() override;
  void PostUpdate() override;
  void Draw() override;
  void OnMouseEnter() override;
  void OnMouseLeave() override;
  void OnCaptureCancel() override;
  void OnMouseMove(const input_event& event) override;
  void OnMouseWheel(const input_event& event) override;
  void OnLButtonDown(const input_event& event) override;
  void OnLButtonUp(const input_event& event) override;
  void OnLButtonRepeat() override;
  void MoveBy(CPoint delta, bool moveSelf) override;
  void SetHidden(bool hidden) override;
  void SetAlpha(int32_t alpha) override;

  // ---- Operations subclasses supply or refine --------------------------------------------
  virtual void RefreshHoverRow();
  virtual void SetHoverRow(int32_t row);
  virtual int32_t GetVisibleRowCount() const;
  virtual int32_t GetPageHeight() const;
  virtual int32_t GetViewHeight() const { return height; }
  virtual int32_t GetRowWidth() const;
  virtual int32_t GetRowPitch() const = 0;
  virtual int32_t GetRowHeight() const = 0;
  virtual int32_t GetHeaderHeight() const = 0;
  virtual int32_t GetHeaderBarHeight() const = 0;
  virtual int32_t GetLeftMargin() const = 0;
  virtual int32_t GetRightMargin() const = 0;
  virtual int32_t GetColumnCount() const = 0;
  virtual const char* GetColumnKey(int32_t column) const;
  // The admission test: every row passes an empty filter text.
  virtual bool MatchesFilter(row_record& record);
  // One of the row's "key=cell text" texts contains the text.
  virtual bool RowContainsText(row_record& record, const char* text);
  virtual void OnDragBegin() {}
  virtual void OnDragEnd() {}
  // Empties the list: bar, renderers, scroll state, records (on_row_destroyed for each).
  virtual void Reset();
  // Null: the line has no renderer and is skipped in every pass.
  virtual std::unique_ptr<row_renderer> CreateRenderer() = 0;
  // A new record of this list's kind with the row's flags and data, or null.
  virtual row_record* CloneRow(const row_record& row) = 0;
  virtual void FlushPending();
  // Deletes one record the caller has taken out of the containers; a list whose records live
  // elsewhere overrides it.
  virtual void DestroyRow(row_record* record, bool silent);
  // The row-removal paths, overridable for lists whose records live elsewhere.
  virtual void RemoveRowAt(int32_t index);
  virtual void RemoveRowsOfData(const void* data);

  // ---- Set-up ---------------------------------------------------------------------------
  void Create(int32_t maxSelectionWeight, uint32_t style);
  void SetStyleFlags(uint32_t style) { style_ = style; }
  uint32_t GetStyleFlags() const { return style_; }
  bool HasStyle(uint32_t bits) const { return (style_ & bits) == bits; }
  bool IsAdditiveMarking() const { return HasStyle(row_style::kAdditive); }
  void SetSelectLock(bool on) { SetStyleBit(row_style::kSelectLock, on); }
  void SetSingleSelect(bool on) { SetStyleBit(row_style::kSingleSelect, on); }
  void SetStyleBit(uint32_t bit, bool on) { style_ = on ? (style_ | bit) : (style_ & ~bit); }
  void SetMaxSelectionWeight(int32_t weight) { max_selection_weight_ = weight; }
  int32_t GetMaxSelectionWeight() const { return max_selection_weight_; }
  int32_t GetSelectedWeight() const { return selected_weight_; }
  int32_t GetAlpha() const { return alpha_; }
  void SetClickSound(int32_t sound) { click_sound_ = sound; }

  // ---- Rows -----------------------------------------------------------------------------
  // Takes ownership; the row shows after the next Update or index operation.
  void AddRow(row_record* record);
  // Before the first record whose data is the pointer; without one the record is not taken
  // (and deleted).
  void InsertRowBefore(const void* data, row_record* record);
  void Clear(bool silent);
  bool CopyRowsFrom(row_ctrl_widget& other);
  // Every record marked changed (the texts are fetched and styled again) and the rows bound
  // and drawn again at the next pass.
  void InvalidateRows();
  void SetDrainEnabled(bool on) { drain_enabled_ = on; }
  bool IsDrainPending() const { return drain_pending_; }
  void RequestRecount() { recount_pending_ = true; }
  void SetFilterText(const char* text);
  const std::string& GetFilterText() const { return filter_text_; }

  // ---- Scrolling and geometry -------------------------------------------------------------
  void SetScrollOffset(int32_t pixels);
  void RestoreScrollOffset(int32_t pixels, int32_t hoverRow);
  // The name other screens call RestoreScrollOffset by.
  void SetScrollState(int32_t pixels, int32_t hoverRow) { RestoreScrollOffset(pixels, hoverRow); }
  // Positive deltas scroll toward the top.
  void ScrollBy(int32_t delta);
  void SetSize(int32_t newWidth, int32_t newHeight);
  int32_t GetScrollOffset() const { return scroll_offset_; }
  int32_t GetMaxScrollOffset() const;
  int32_t GetFirstRow() const { return first_row_; }
  int32_t HitTestRow(CPoint point) const;
  // first_row for lines above the view, the last visible line's row for lines at or past
  // the visible count.
  int32_t LineToRow(int32_t line) const;
  int32_t RowToLine(int32_t row) const;
  CPoint GetLineScreenPos(int32_t line) const;
  void GetRowRect(CRect* out) const;
  int32_t GetContentHeight() const { return int32_t(rows_.size()) * GetRowPitch(); }
  scrollbar* GetScrollBar() const { return scroll_bar_; }

  // ---- Queries --------------------------------------------------------------------------
  int32_t GetRowCount() const { return int32_t(rows_.size()); }
  int32_t GetRecordCount() const { return int32_t(all_rows_.size()); }
  row_record* GetRow(int32_t index) const;
  void* GetRowData(int32_t index) const;
  int32_t IndexOfData(const void* data);
  int32_t GetCursorRow() const { return cursor_row_; }
  int32_t GetHoverRow() const { return hover_row_; }
  int32_t GetAnchorRow() const { return anchor_row_; }
  void* GetCurrentData() const;
  int32_t GetSelectedData(std::vector<void*>& out) const;
  int32_t GetSelectedDataInOrder(std::vector<void*>& out);
  int32_t GetFirstSelectedIndex() const;
  int32_t CountLocked() const;
  void SetWeightOfData(const void* data, int32_t weight);
  int32_t GetRendererCount() const { return int32_t(renderers_.size()); }
  // The renderer of ring slot i (null for a line without renderer or outside the ring).
  row_renderer* GetRenderer(int32_t index) const;
  // The cursor bar shown while the pointer is over the list, or null.
  const bar_element* GetCursorBar() const { return cursor_bar_; }

  // ---- Selection (row_ctrl_selection.cpp) -------------------------------------------------
  // The row's flags before the call; 0 for an invalid index.
  uint32_t SetRowSelected(int32_t index, bool select, bool notify);
  uint32_t SelectRow(int32_t index, bool select, bool notify) {
    return SetRowSelected(index, select, notify);
  }
  int32_t FocusRowsOfData(const void* data, bool select, bool notify);
  uint32_t SetRowLocked(int32_t index, bool lock, bool notify);
  int32_t LockRowsOfData(const void* data, bool lock, bool notify);
  int32_t SelectRowsOfData(const void* data, bool lock, bool notify) {
    return LockRowsOfData(data, lock, notify);
  }
  uint32_t SetRowMarked(int32_t index, bool mark);

  // ---- Callbacks and hooks --------------------------------------------------------------
  widget_callback_pair cb_deselect;
  widget_callback_pair cb_select;
  widget_callback_pair cb_selection_changed;
  widget_callback_pair cb_release;
  widget_callback_pair cb_hover;
  widget_callback_pair cb_scroll;
  widget_callback_pair cb_leave;
  row_cell_builder cell_badge_builder = nullptr;
  row_cell_builder cell_builder = nullptr;
  row_style_callback row_style = nullptr;
  row_destroyed_callback on_row_destroyed = nullptr;
  row_filter_predicate filter_predicate = nullptr;
  row_cell_style_callback cell_style = nullptr;

 protected:
  // ---- Row storage shared with the subclasses -----------------------------------------------
  void AdmitRow(row_record* record);
  void ApplyFilter();
  void FlushVisiblePending();
  void DrainRows();
  void BuildRenderers();
  void DestroyRenderers();
  void BindRows();
  void UpdateCapacityState();
  // Clamped into [0, largest scroll offset].
  int32_t ClampScrollOffset(int32_t pixels) const;
  // The bar's range follows the rows (nothing without a bar or with kNoScrollBar).
  void ResetBarRange();
  void MarkLayoutAndRecount();
  // Every record in insertion order (a subclass may reorder it).
  std::vector<row_record*>& AllRows() { return all_rows_; }
  // The displayed rows; a subclass that appends here directly clears the filter mark.
  std::vector<row_record*>& DisplayedRows() { return rows_; }
  void ClearFilterDirty() { filter_dirty_ = false; }
  void SetFilterDirty() { filter_dirty_ = true; }
  void RequestRebind() { rebind_pending_ = true; }
  // The row the pointer is taken to rest on (the column list moves it with its cursor row).
  void SetHoverRowIndex(int32_t row) { hover_row_ = row; }

 private:
  void OnScrollBarChanged();
  void BuildCursorBars();
  void GreyRenderers(bool full);
  void RecountSelectedWeight();
  int32_t SelectedWeightOfAll() const;
  // The row a hit code's line shows, or -1 for a code that is no line or a line past the
  // rows.
  int32_t RowUnderHit(int32_t hit) const;
  // The hover refresh after a scroll or a move: a line under the point becomes the cursor
  // row, anything else leaves its hit code in hover_row.
  void FollowPointer(CPoint point);
  // Selection helpers (row_ctrl_selection.cpp).
  void DeselectRecord(row_record& record, bool notify);
  void SelectRecord(row_record& record, uint32_t flags, int32_t index, bool notify);
  void ScrollRowIntoView(int32_t index);
  void ExtendDrag(CPoint point);
  void ClearMarks();
  bool HoldsCapture() const;

  scrollbar* scroll_bar_ = nullptr;
  int32_t scroll_bar_slot_ = 0;
  std::vector<row_record*> rows_;
  std::deque<row_record*> pending_rows_;
  std::vector<row_record*> all_rows_;
  std::string filter_text_;
  bool filter_dirty_ = true;
  std::vector<std::unique_ptr<row_renderer>> renderers_;
  bool rebind_pending_ = true;
  bool recount_pending_ = true;
  int32_t alpha_ = 128;
  widget* saved_capture_ = nullptr;
  uint32_t style_ = 0;
  int32_t drag_line_ = -1;
  int32_t scroll_offset_ = 0;
  int32_t first_row_ = 0;
  int32_t selected_weight_ = 0;
  int32_t max_selection_weight_ = 0;
  int32_t hover_row_ = 0;
  int32_t anchor_row_ = -1;
  int32_t renderer_count_ = 0;
  int32_t cursor_row_ = -1;
  int32_t announced_row_ = -1;
  bool drain_enabled_ = false;
  bool drain_pending_ = false;
  int32_t click_sound_ = kRowClickSound;
  bar_element* cursor_bar_ = nullptr;
  std::vector<std::unique_ptr<bar_element>> cursor_bars_;
};
