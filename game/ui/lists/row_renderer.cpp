/*
 * Turns a record's state bits into a frame state and text styles, and places and draws the
 * elements that show them. BindRow attaches a record and populates the row; LayoutColumns and
 * SetTop position the elements, Layout refreshes the state and lays out the visible columns, and
 * DrawLayer draws a layer. LayoutColumns has to come before Layout, because the visible range
 * starts at -1 and Layout then stops early. The layer lists hold plain pointers into the owned
 * elements, so both must be emptied together. The record's changed bit stays set until UpdateState
 * consumes it.
 */
#include "game/ui/lists/row_renderer.h"

#include <algorithm>

#include "game/ui/elements/bar_element.h"
#include "game/ui/elements/text_element.h"
#include "game/ui/elements/text_style.h"
#include "game/ui/lists/row_ctrl_widget.h"
#include "game/ui/lists/row_record.h"

// The order of the tests is the rule. A locked and marked row gives kLocked here without additive
// marking, whereas UpdateState tests marked before locked.
row_highlight row_record::GetHighlightKind(const row_ctrl_widget& list) const {
  if (list.IsAdditiveMarking() && IsMarked()) return row_highlight::kMarked;
  if (IsSelected()) return row_highlight::kSelected;
  if (IsLocked()) return row_highlight::kLocked;
  if (IsMarked()) return row_highlight::kMarked;
  return row_highlight::kNormal;
}

// ---- row_layer_table ---------------------------------------------------------------------

row_layer_list& row_layer_table::At(int32_t layer, int32_t index) {
  const int32_t column = std::max(index, 0);
  // Growth replaces the storage, so a reference returned by an earlier At is dead afterwards.
  if (column >= columns_) {
    // Re-file the lists under the wider stride; their storage moves with them.
    const int32_t grown = std::max(column + 1, columns_ * 2);
    // With 2 columns, index 2 grows the table to 4 columns and 32 lists; the list of layer 1,
    // column 1 moves from slot 3 to slot 5.
    std::vector<row_layer_list> wider(size_t(row_layer::kCount) * size_t(grown));
    for (int32_t l = 0; l < row_layer::kCount; ++l)
      for (int32_t c = 0; c < columns_; ++c)
        wider[size_t(l * grown + c)] = std::move(lists_[size_t(l * columns_ + c)]);
    lists_ = std::move(wider);
    columns_ = grown;
  }
  // An out-of-range layer falls to the nearest one: -1 reads layer 0 and 9 reads layer 7.
  const int32_t l = std::clamp(layer, 0, row_layer::kCount - 1);
  return lists_[size_t(l * columns_ + column)];
}

void row_layer_table::ClearAll() {
  for (row_layer_list& list : lists_) list.clear();
}

// ---- layered_row_renderer ----------------------------------------------------------------

int32_t layered_row_renderer::FrozenColumnCount(const row_ctrl_widget& list) {
  // Tested from three downward, so the largest count wins when several of the styles are set.
  if (list.HasStyle(row_style::kFrozen3)) return 3;
  if (list.HasStyle(row_style::kFrozen2)) return 2;
  if (list.HasStyle(row_style::kFrozen1)) return 1;
  return 0;
}

// Rebinding the same unchanged record costs nothing, but binding null to an already empty line
// still populates it.
void layered_row_renderer::BindRow(row_record* row, row_ctrl_widget& list) {
  if (row != nullptr && row == row_) {
    if (row->IsChanged()) {
      // The changed bit is left set here, so the next UpdateState restyles the rebuilt content.
      state_ = row_frame_state::kUnknown;
      previous_state_ = row_frame_state::kNormal;
      Populate(list);
    }
    return;
  }
  if (row == nullptr && row_ == nullptr) {
    state_ = row_frame_state::kEmpty;
    Populate(list);
    return;
  }
  state_ = row == nullptr ? row_frame_state::kEmpty : row_frame_state::kUnknown;
  // Stored before Populate, which builds for the bound row.
  row_ = row;
  Populate(list);
  // A new record may end in the same frame state as the last one; the bit forces a restyle of the
  // fresh elements even then.
  if (row != nullptr) row->SetChanged(true);
}

// Greyed outranks marked and locked but not selected. ApplyStyle runs only when the state, the
// cursor or the record changed, when a restyle was requested, or when the line is empty.
void layered_row_renderer::UpdateState(row_ctrl_widget& list, bool cursor) {
  bool changed = false;
  if (row_ != nullptr) {
    const row_record& r = *row_;
    if (list.IsAdditiveMarking() && r.IsMarked())
      state_ = row_frame_state::kMarked;
    else if (r.IsSelected())
      state_ = row_frame_state::kSelected;
    else if (greyed_)
      state_ = row_frame_state::kGreyed;
    else if (r.IsMarked())
      state_ = row_frame_state::kMarked;
    else if (r.IsLocked())
      state_ = row_frame_state::kGreyed;
    else
      state_ = row_frame_state::kNormal;
    if (r.IsChanged()) {
      row_->SetChanged(false);
      changed = true;
    }
  } else {
    state_ = row_frame_state::kEmpty;
    changed = true;
  }
  if (state_ != previous_state_) {
    previous_state_ = state_;
    changed = true;
  }
  if (cursor != cursor_) {
    cursor_ = cursor;
    changed = true;
  }
  if (restyle_) {
    // Cleared before ApplyStyle, so a request made while styling survives to the next update.
    restyle_ = false;
    ApplyStyle(list, cursor);
  } else if (changed) {
    ApplyStyle(list, cursor);
  }
}

// These numbers are not frame states: selected is 3 here but frame state 1. The cursor counts only
// for a row that is otherwise plain.
int32_t layered_row_renderer::StyleState(const row_ctrl_widget& list, bool cursor) const {
  const uint32_t f = row_ != nullptr ? row_->flags : 0;
  const bool marked = (f & row_flag::kMarked) != 0;
  if (list.IsAdditiveMarking() && marked) return 4;
  if ((f & row_flag::kSelected) != 0) return 3;
  if (greyed_) return 1;
  if (marked) return 4;
  if ((f & row_flag::kLocked) != 0) return 1;
  return cursor ? 2 : 0;
}

int32_t layered_row_renderer::StyleForState(int32_t styleState) const {
  return styleState >= 1 && styleState <= 4 ? kRowTextStyleNormal + styleState
                                            : kRowTextStyleNormal;
}

// The cell callback overrides the row callback, which overrides the default; -1 keeps the current
// choice. A selected row starts at 47; if row_style answers 50 and cell_style -1, the cell gets
// 50.
void layered_row_renderer::ApplyStyle(row_ctrl_widget& list, bool cursor) {
  if (row_ == nullptr) return;
  const int32_t styleState = StyleState(list, cursor);
  int32_t style = StyleForState(styleState);
  if (list.row_style != nullptr) {
    const int32_t chosen = list.row_style(&list, row_);
    if (chosen != -1) style = chosen;
  }
  for (int32_t c = 0; c < column_count_; ++c) {
    int32_t cellStyle = style;
    if (list.cell_style != nullptr) {
      const int32_t chosen = list.cell_style(&list, row_, c, styleState);
      if (chosen != -1) cellStyle = chosen;
    }
    // Only the first text element of a column is restyled.
    row_layer_list& text = Layer(row_layer::kText, c);
    if (!text.empty())
      ApplyTextStyle(dynamic_cast<text_element*>(text.front().element), cellStyle, false);
  }
}

void layered_row_renderer::Layout(row_ctrl_widget& list, const CRect& clip, bool cursor) {
  // Must come first: the layer list below reads state_.
  UpdateState(list, cursor);
  if (first_visible_column_ < 0) return;
  const int32_t layers[] = {row_frame_state::kNormal, state_, row_layer::kText,
                            row_layer::kDecoration, row_layer::kOverlay};
  for (int32_t c = first_visible_column_; c <= last_visible_column_; ++c)
    for (size_t i = 0; i < std::size(layers); ++i) {
      // The normal frame is laid out once even when it is the current state's.
      if (i == 1 && (state_ == row_frame_state::kNormal || state_ < 0)) continue;
      for (const row_layer_entry& e : Layer(layers[i], c)) e.element->Layout(&clip);
    }
}

void layered_row_renderer::LayoutColumns(int32_t x, row_ctrl_widget& list) {
  const int32_t frozen = FrozenColumnCount(list);
  int32_t first = -1;
  int32_t last = -1;
  const int32_t rowWidth = list.GetRowWidth();
  const int32_t offset = ScrollOffset(list);
  for (int32_t c = frozen; c < column_count_; ++c)
    for (int32_t l = 0; l < row_layer::kCount; ++l)
      for (const row_layer_entry& e : Layer(l, c)) {
        // With x 10, offset 120 and elements at 0, 100 and 200, the screen positions are -110, -10
        // and 90. Column 2 is the first to start right of the edge, so the range begins at column
        // 1, which the edge cuts.
        const int32_t screenX = e.x + x - offset;
        e.element->SetX(float(screenX));
        if (first < 0 && screenX > x) first = c;
        if (screenX < x + rowWidth) last = c;
      }
  // The column cut by the left edge counts as visible.
  first = std::max(first - 1, frozen);
  // When no scrolling column starts before the right edge, the range shrinks to one column; with
  // no columns at all it is empty.
  if (last < first) last = first < column_count_ ? first : column_count_ - 1;
  for (int32_t c = 0; c < std::min(frozen, column_count_); ++c)
    for (int32_t l = 0; l < row_layer::kCount; ++l)
      for (const row_layer_entry& e : Layer(l, c)) e.element->SetX(float(x + e.x));
  first_visible_column_ = first;
  last_visible_column_ = last;
}

// Computed from the filed offsets, so repeated calls do not add up, unlike MoveBy.
void layered_row_renderer::SetTop(int32_t y, row_ctrl_widget& list) {
  static_cast<void>(list);
  for (int32_t c = 0; c < column_count_; ++c)
    for (int32_t l = 0; l < row_layer::kCount; ++l)
      for (const row_layer_entry& e : Layer(l, c)) e.element->SetY(float(y + e.y));
}

void layered_row_renderer::MoveBy(CPoint delta) {
  // Walks the owned elements instead of the layers: an element filed under several states would
  // otherwise move several times.
  for (const std::unique_ptr<draw_element>& e : owned_) {
    e->SetX(e->GetX() + float(delta.x));
    e->SetY(e->GetY() + float(delta.y));
  }
}

void layered_row_renderer::SetAlpha(uint8_t alpha) {
  for (const std::unique_ptr<draw_element>& e : owned_) e->SetAlpha(alpha);
}

void layered_row_renderer::DrawLayer(row_ctrl_widget& list, int32_t layer) {
  if (layer == row_layer::kCurrentState) {
    // An unknown state has no frame, and its -1 must not reach Layer as an index.
    if (state_ < 0) return;
    layer = state_;
  }
  DrawLayerOf(layer, list);
}

void layered_row_renderer::DrawLayerOf(int32_t layer, row_ctrl_widget& list) {
  static_cast<void>(list);
  // Draws index 0 alone; elements filed under further columns need an override to be drawn.
  for (const row_layer_entry& e : Layer(layer, 0)) e.element->Draw();
}

void layered_row_renderer::SetFrameSize(int32_t width, int32_t height) {
  for (int32_t c = 0; c < column_count_; ++c)
    for (int32_t l = 0; l < row_frame_state::kCount; ++l)
      for (const row_layer_entry& e : Layer(l, c))
        if (e.element->IsBar() != 0)
          static_cast<bar_element*>(e.element)->SetLengthAndThickness(width, height);
}

// Layer entries left behind would point at deleted elements, which Layout and DrawLayer would
// follow.
void layered_row_renderer::Clear() { owned_.clear(); }

void layered_row_renderer::AddElement(std::unique_ptr<draw_element> element, CPoint offset,
                                      uint32_t flags, int32_t column) {
  draw_element* e = element.get();
  if (e == nullptr) return;
  const row_layer_entry entry{e, offset.x, offset.y};
  if ((flags & row_layer::kFlagText) != 0) {
    Layer(row_layer::kText, column).push_back(entry);
  } else if ((flags & row_layer::kFlagDecoration) != 0) {
    Layer(row_layer::kDecoration, column).push_back(entry);
  } else {
    // Flags 0x2 | 0x8 file one element in layers 0 and 1; adding 0x200 files it in overlay lists 0
    // and 1 instead, and the column is then ignored.
    const bool overlay = (flags & row_layer::kFlagOverlay) != 0;
    for (int32_t s = 0; s < row_frame_state::kCount; ++s)
      if ((flags & row_layer::kStateFlags[size_t(s)]) != 0)
        (overlay ? Layer(row_layer::kOverlay, s) : Layer(s, column)).push_back(entry);
  }
  // Reached even when no list took the element, so it is still owned and still follows MoveBy and
  // SetAlpha.
  owned_.push_back(std::move(element));
}

void layered_row_renderer::BuildFromTemplate(row_ctrl_widget& list,
                                             const row_frame_template& frames) {
  const int32_t w = list.GetRowWidth();
  const int32_t h = list.GetRowHeight();
  for (int32_t l = 0; l < row_layer::kCount; ++l) {
    const auto& ids = frames.layers[size_t(l)];
    // A layer that already has content in column 0 is skipped, so a repeated call does not stack a
    // second frame.
    if (ids[0] == 0 || !Layer(l, 0).empty()) continue;
    AddElement(std::make_unique<bar_element>(w, h, ids[0], ids[1], ids[2], true), CPoint(0, 0),
               row_layer::kFlagOfLayer[size_t(l)], 0);
  }
  SetAlpha(uint8_t(list.GetAlpha()));
}

std::unique_ptr<draw_element> layered_row_renderer::RemoveOwned(draw_element* element) {
  std::unique_ptr<draw_element> taken;
  for (std::unique_ptr<draw_element>& e : owned_)
    if (e.get() == element) taken = std::move(e);
  // The move left a null entry behind, which is dropped here. An element that is not owned changes
  // nothing and yields null.
  std::erase_if(owned_, [](const std::unique_ptr<draw_element>& e) { return e == nullptr; });
  return taken;
}
