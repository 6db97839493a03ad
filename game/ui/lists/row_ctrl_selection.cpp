// The row list's selection rules and pointer input: the cursor row with its bar and tick
// sound, the press-drag-release cycle that marks a range and then selects or deselects it,
// auto-scrolling while a drag holds the pointer above or below the rows, and the wheel.
#include <algorithm>

#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_input.h"
#include "game/ui/elements/bar_element.h"
#include "game/ui/lists/row_ctrl_widget.h"
#include "game/ui/lists/scrollbar.h"

namespace {

// Turns pointer input into row selection. A press marks the anchor row and takes the pointer
// capture, moves and repeats re-mark the range between anchor and pointer, and the release hands
// the marked rows to SetRowSelected, then clears the anchor and the remaining marks. Marks are
// thus a temporary state, while selection also counts towards a weight limit. cursor_row_ holds a
// row index, whereas hover_row_ may also hold a hit result where no row lies under the pointer.
// Selecting or locking rows by their data goes through the same SetRowSelected and SetRowLocked as
// a call by index.
void RowSelectionPlay(int32_t sound) { GetUiHost().PlaySe(sound, 0, 3); }

}  // namespace

bool row_ctrl_widget::HoldsCapture() const { return GetCaptureWidget() == this; }

// ---- The cursor row ------------------------------------------------------------------------

void row_ctrl_widget::SetHoverRow(int32_t row) {
  const int32_t line = RowToLine(row);
  // A row that is missing or has no line leaves the cursor as it was, so callers may pass a
  // negative hit result.
  if (row < 0 || row >= GetRowCount() || line == -1) return;
  if (!cursor_bars_.empty())
    cursor_bar_ = cursor_bars_[size_t(rows_[size_t(row)]->GetHighlightKind(*this))].get();
  if (cursor_bar_ != nullptr) {
    const CPoint p = GetLineScreenPos(line);
    cursor_bar_->SetPosition(float(p.x), float(p.y) - 2.0f);
  }
  cursor_row_ = row;
  if (row == announced_row_) return;
  announced_row_ = row;
  if (GetHoveredWidget() == this) RowSelectionPlay(kRowHoverSound);
  cb_hover.Call(this);
}

void row_ctrl_widget::RefreshHoverRow() {
  if (GetRow(cursor_row_) == nullptr) cursor_bar_ = nullptr;
  SetHoverRow(cursor_row_);
}

void row_ctrl_widget::FollowPointer(CPoint point) {
  const int32_t hit = HitTestRow(point);
  const int32_t row = RowUnderHit(hit);
  if (row >= 0) {
    SetHoverRow(row);
    hover_row_ = row;
  } else {
    hover_row_ = hit;
  }
}

// ---- Selection -----------------------------------------------------------------------------

void row_ctrl_widget::DeselectRecord(row_record& record, bool notify) {
  record.flags &= ~(row_flag::kSelected | row_flag::kMarked);
  SetLayoutPending(true);
  // Callers must pass a selected record, or weight that was never added would be taken off.
  selected_weight_ -= record.weight;
  const auto at = std::find(rows_.begin(), rows_.end(), &record);
  cursor_row_ = int32_t(at - rows_.begin());
  if (notify) cb_deselect.Call(this);
}

void row_ctrl_widget::SelectRecord(row_record& record, uint32_t flags, int32_t index, bool notify) {
  record.flags = (flags & ~row_flag::kMarked) | row_flag::kSelected;
  SetLayoutPending(true);
  selected_weight_ += record.weight;
  cursor_row_ = index;
  if (notify) cb_select.Call(this);
}

void row_ctrl_widget::ScrollRowIntoView(int32_t index) {
  const int32_t top = index * GetRowPitch();
  // Only the row's top edge is tested. With a pitch of 20, a page of 100 and an offset of 40, row
  // 6 (top 120) counts as visible, while row 7 (top 140) scrolls.
  if (top - scroll_offset_ >= 0 && top - scroll_offset_ < GetPageHeight()) return;
  const int32_t offset = std::min(top, GetMaxScrollOffset());
  if (!HasStyle(row_style::kNoScrollBar) && scroll_bar_ != nullptr) {
    scroll_bar_->ScrollTo(offset);
  } else if (offset != scroll_offset_) {
    scroll_offset_ = std::max(offset, 0);
    first_row_ = scroll_offset_ / GetRowPitch();
    MarkLayoutAndRecount();
  }
}

// Returns the flags from before the change, or 0 for a missing row, which a plain row without
// flags gives as well.
uint32_t row_ctrl_widget::SetRowSelected(int32_t index, bool select, bool notify) {
  FlushPending();
  row_record* record = GetRow(index);
  if (record == nullptr) return 0;
  cursor_row_ = index;
  const uint32_t f = record->flags;
  // Automatic deselections are not announced under additive marking.
  const bool quiet = IsAdditiveMarking() ? false : notify;
  if ((f & row_flag::kLocked) != 0) return f;
  bool changed = false;
  if (select) {
    if (HasStyle(row_style::kSingleSelect)) {
      const auto selected = std::find_if(rows_.begin(), rows_.end(),
                                         [](const row_record* r) { return r->IsSelected(); });
      if (selected != rows_.end()) {
        // The second argument is notify, so true calls cb_deselect. The old row goes first so that
        // its weight no longer counts in the limit test below.
        DeselectRecord(**selected, quiet);
        changed = true;
      }
    }
    // With a limit of 5 and a weight of 3 already selected, a row of weight 2 fits and one of
    // weight 3 does not.
    const bool fits = selected_weight_ + record->weight <= max_selection_weight_;
    if (fits && (IsAdditiveMarking() || (f & row_flag::kSelected) == 0)) {
      SelectRecord(*record, f, index, notify);
      changed = true;
    }
    // A single-select list may have dropped its old row although the new one did not fit; that
    // counts as a change and goes on to the steps below.
    if (!changed) return f;
  } else {
    if ((f & row_flag::kSelected) == 0) return f;
    DeselectRecord(*record, quiet);
  }
  cursor_row_ = index;
  hover_row_ = index;
  ScrollRowIntoView(index);
  if (notify) cb_selection_changed.Call(this);
  UpdateCapacityState();
  return f;
}

int32_t row_ctrl_widget::FocusRowsOfData(const void* data, bool select, bool notify) {
  FlushPending();
  int32_t count = 0;
  for (int32_t i = 0; i < GetRowCount(); ++i)
    if (rows_[size_t(i)]->data == data) {
      SetRowSelected(i, select, notify);
      ++count;
    }
  return count;
}

uint32_t row_ctrl_widget::SetRowLocked(int32_t index, bool lock, bool notify) {
  FlushPending();
  row_record* record = GetRow(index);
  if (record == nullptr) return 0;
  cursor_row_ = index;
  const uint32_t f = record->flags;
  if (lock) {
    if ((f & row_flag::kSelected) != 0) {
      // A selected row is only deselected; a second call locks it.
      DeselectRecord(*record, notify);
      cursor_row_ = index;
      if (notify) cb_selection_changed.Call(this);
    } else if ((f & row_flag::kLocked) == 0) {
      record->flags |= row_flag::kLocked;
      SetLayoutPending(true);
    }
  } else if ((f & row_flag::kLocked) != 0) {
    // The mark goes together with the lock, because ClearMarks passes over locked rows and would
    // have left it there.
    record->flags &= ~(row_flag::kLocked | row_flag::kMarked);
    SetLayoutPending(true);
  }
  return f;
}

int32_t row_ctrl_widget::LockRowsOfData(const void* data, bool lock, bool notify) {
  FlushPending();
  int32_t count = 0;
  for (int32_t i = 0; i < GetRowCount(); ++i)
    if (rows_[size_t(i)]->data == data) {
      SetRowLocked(i, lock, notify);
      ++count;
    }
  return count;
}

uint32_t row_ctrl_widget::SetRowMarked(int32_t index, bool mark) {
  FlushPending();
  if (rows_.empty() || HasStyle(row_style::kSelectLock)) return 0;
  row_record* record = GetRow(index);
  if (record == nullptr) return 0;
  const uint32_t f = record->flags;
  if (record->IsLocked()) return f;
  if (mark && !record->IsMarked()) {
    record->flags |= row_flag::kMarked;
    SetLayoutPending(true);
  } else if (!mark && record->IsMarked()) {
    record->flags &= ~row_flag::kMarked;
    SetLayoutPending(true);
  }
  return f;
}

void row_ctrl_widget::ClearMarks() {
  if (HasStyle(row_style::kSelectLock)) return;
  for (row_record* r : rows_)
    if (r->IsMarked() && !r->IsLocked()) {
      r->flags &= ~row_flag::kMarked;
      SetLayoutPending(true);
    }
}

// ---- Pointer input -------------------------------------------------------------------------

void row_ctrl_widget::OnLButtonDown(const input_event& event) {
  const int32_t row = RowUnderHit(HitTestRow(CPoint(event.x, event.y)));
  if (row < 0) {
    widget::OnLButtonDown(event);
    return;
  }
  anchor_row_ = row;
  // A new press starts its own drag: the last drag's line must not swallow the first move.
  drag_line_ = -1;
  const row_record& record = *rows_[size_t(row)];
  // A refusal changes only the sound; the press still sets the anchor and starts a drag.
  bool refused = record.IsLocked();
  if (!refused && !record.IsSelected() && !record.IsMarked()) {
    // Rows map to renderers by remainder: row 13 with 10 renderers looks at renderer 3. That one
    // may be bound to another row, hence the comparison of records below. The max keeps the
    // divisor from being 0.
    const row_renderer* shown = GetRenderer(row % std::max(GetRendererCount(), 1));
    if (shown != nullptr && shown->GetRow() == &record) refused = shown->IsGreyed();
  }
  SetRowMarked(anchor_row_, true);
  SetHoverRow(anchor_row_);
  hover_row_ = anchor_row_;
  // Without this test a repeated press would save the list itself as the previous holder, and the
  // release would hand the capture back to it.
  if (!HoldsCapture()) {
    saved_capture_ = GetCaptureWidget();
    SetCaptureWidget(this);
    OnDragBegin();
  }
  RowSelectionPlay(refused ? kRowRefusedSound : click_sound_);
  widget::OnLButtonDown(event);
}

void row_ctrl_widget::ExtendDrag(CPoint point) {
  const int32_t hit = HitTestRow(point);
  if (hit == row_hit::kOutside) {
    hover_row_ = row_hit::kOutside;
    return;
  }
  // Only hits on a row are compared with the last line. A pointer above or below the rows goes on
  // each time, so the range grows while the list scrolls.
  if (RowUnderHit(hit) >= 0) {
    if (hit == drag_line_) return;
    drag_line_ = hit;
  }
  const int32_t count = GetRowCount();
  if (count == 0) {
    hover_row_ = -1;
    return;
  }
  const int32_t reached = LineToRow(hit);
  // The range is cut to existing rows: anchor 4 and a reached row 9 in a list of 8 rows give 4 to
  // 7.
  int32_t lo = std::clamp(std::min(anchor_row_, reached), 0, count - 1);
  int32_t hi = std::clamp(std::max(anchor_row_, reached), 0, count - 1);
  if (HasStyle(row_style::kAnchorOnly)) lo = hi = std::clamp(anchor_row_, 0, count - 1);
  if (!HasStyle(row_style::kSingleSelect) && !HasStyle(row_style::kSelectLock)) {
    // Marks are rebuilt from nothing so that the range shrinks when the pointer moves back towards
    // the anchor.
    ClearMarks();
    for (int32_t i = lo; i <= hi; ++i) {
      row_record* r = rows_[size_t(i)];
      if (r->IsLocked() || r->IsMarked()) continue;
      r->flags |= row_flag::kMarked;
      SetLayoutPending(true);
    }
  }
  const int32_t line = reached - first_row_;
  if (line >= 0 && line < GetVisibleRowCount()) {
    // Past the rows of a short list the cursor stays on the last row.
    const int32_t r = std::min(reached, count - 1);
    SetHoverRow(r);
    hover_row_ = r;
  } else {
    hover_row_ = -1;
  }
}

void row_ctrl_widget::OnMouseMove(const input_event& event) {
  if (HoldsCapture())
    ExtendDrag(CPoint(event.x, event.y));
  else
    FollowPointer(CPoint(event.x, event.y));
  widget::OnMouseMove(event);
}

void row_ctrl_widget::OnLButtonRepeat() {
  const CPoint pointer = GetMousePosition();
  const int32_t hit = HitTestRow(pointer);
  if (hit == row_hit::kAbove)
    ScrollBy(GetRowPitch());
  else if (hit == row_hit::kBelow)
    ScrollBy(-GetRowPitch());
  if (HoldsCapture()) ExtendDrag(pointer);
  widget::OnLButtonRepeat();
}

void row_ctrl_widget::OnLButtonUp(const input_event& event) {
  // The release that ends a drag of the list's own thumb changes nothing in the list.
  if (scroll_bar_ != nullptr && scroll_bar_->released_this_frame != 0) return;
  if (HoldsCapture()) {
    widget* previous = saved_capture_;
    saved_capture_ = nullptr;
    SetCaptureWidget(previous);
    OnDragEnd();
  }
  const CPoint point(event.x, event.y);
  const int32_t hit = HitTestRow(point);
  const int32_t underRow = RowUnderHit(hit);
  const int32_t count = GetRowCount();
  // A release outside, or off the rows of a single-select list, selects nothing; the clean-up
  // after this block still runs.
  if (hit != row_hit::kOutside && !(HasStyle(row_style::kSingleSelect) && underRow < 0)) {
    int32_t start = anchor_row_;
    int32_t end = LineToRow(hit);
    if (start > end) std::swap(start, end);
    if (count > 0) {
      start = std::clamp(start, 0, count - 1);
      end = std::clamp(end, 0, count - 1);
      if (HasStyle(row_style::kAnchorOnly)) start = end = std::clamp(anchor_row_, 0, count - 1);
      // The anchor decides for the whole range and is read before the loop changes it: pressing on
      // selected row 2 and releasing on row 5 deselects the marked rows from 2 to 5. Additive
      // marking selects in either case.
      const bool target = IsAdditiveMarking() ||
                          !rows_[size_t(std::clamp(anchor_row_, 0, count - 1))]->IsSelected();
      if (underRow >= 0) SetRowMarked(end, true);
      for (int32_t i = start; i <= end; ++i)
        if (rows_[size_t(i)]->IsMarked()) SetRowSelected(i, target, true);
      // A single row that is cut off is scrolled into view. For row 9 with pitch 20, view height
      // 120, header 20 and row height 18, the bottom case gives 180 - 120 + 20 + 18 = 98, which
      // puts the row's lower edge at the end of the view.
      if (start == end && scroll_bar_ != nullptr) {
        const CPoint origin = GetAbsolutePosition();
        const CRect content(origin.x + GetLeftMargin(), origin.y + GetHeaderHeight(),
                            origin.x + GetRowWidth(), origin.y + GetViewHeight());
        const CPoint p = GetLineScreenPos(start - first_row_);
        if (!content.PtInRect(p))
          scroll_bar_->ScrollTo(start * GetRowPitch());
        else if (!content.PtInRect(CPoint(p.x, p.y + GetRowHeight())))
          scroll_bar_->ScrollTo(start * GetRowPitch() - GetViewHeight() + GetHeaderHeight() +
                                GetRowHeight());
      }
    }
    cb_release.Call(this);
  }
  anchor_row_ = -1;
  ClearMarks();
  FollowPointer(point);
  widget::OnLButtonUp(event);
}

void row_ctrl_widget::OnCaptureCancel() {
  anchor_row_ = -1;
  // A cancelled drag drops its marks without passing them to SetRowSelected, so the selection
  // stays as it was.
  ClearMarks();
  OnDragEnd();
  cb_release.Call(this);
  widget::OnCaptureCancel();
}

void row_ctrl_widget::OnMouseEnter() {
  const int32_t hit = HitTestRow(GetMousePosition());
  const int32_t row = RowUnderHit(hit);
  hover_row_ = row >= 0 ? row : hit;
  SetHoverRow(hover_row_);
  SetLayoutPending(true);
  widget::OnMouseEnter();
}

void row_ctrl_widget::OnMouseLeave() {
  SetLayoutPending(true);
  cb_leave.Call(this);
  // The next cursor row is announced again.
  announced_row_ = -1;
  widget::OnMouseLeave();
}

void row_ctrl_widget::OnMouseWheel(const input_event& event) {
  if (scroll_bar_ != nullptr) scroll_bar_->OnMouseWheel(event);
  constexpr uint32_t kShiftOrCtrl = 0x4 | 0x8;
  // The wheel can move the rows under a still pointer, so the move handling runs again, after the
  // bar has had the event, to update the cursor or the drag range.
  if ((event.wparam & kShiftOrCtrl) == 0) OnMouseMove(event);
  widget::OnMouseWheel(event);
}
