// Column cells: the record's texts and the renderer's frames, texts, clipping and drawing.
#include "game/ui/lists/column_row.h"

#include <algorithm>
#include <vector>

#include "game/ui/core/widget_frame.h"
#include "game/ui/elements/bar_element.h"
#include "game/ui/elements/image_element.h"
#include "game/ui/elements/text_element.h"
#include "game/ui/elements/text_style.h"
#include "game/ui/lists/column_list_widget.h"
#include "game/ui/resources/image_catalogue.h"

namespace {

// The text pen of a cell: 2 px into the column, 4 px down; the check box's pen.
constexpr int32_t kCellPenInset = 2;
// Only the cell builders see this 4: Populate sets the pen's y back to 0 before it places the
// cell's text.
constexpr int32_t kCellPenTop = 4;
constexpr CPoint kCheckBoxPen{2, 15};
// Where a badge goes inside its cell, and the gap of a text box to its column's edges.
constexpr CPoint kCellBadgeOffset{16, 22};
// Taken off the column width once. A 100 px column gets a 94 px box; with text flags 2049 it
// starts 3 px in and so ends 3 px before the right edge.
constexpr int32_t kCellTextBoxSlack = 6;

// The cast is unchecked, so this renderer may only be given lists that are column_list_widget
// objects.
column_list_widget& ColumnListOf(row_ctrl_widget& list) {
  return static_cast<column_list_widget&>(list);
}

}  // namespace

// ---- column_row_record -------------------------------------------------------------------

const char* column_row_record::GetColumnText(int32_t column) const {
  const list_column* c = owner_ != nullptr ? owner_->GetColumn(column) : nullptr;
  if (c == nullptr || c->text_getter == nullptr) return "";
  // A getter may return null for an object without a value; the cell then shows an empty text.
  const char* text = c->text_getter(data);
  return text != nullptr ? text : "";
}

uint32_t column_row_record::GetTextFlags(int32_t column) const {
  const list_column* c = owner_ != nullptr ? owner_->GetColumn(column) : nullptr;
  if (c == nullptr) return kCellTextFlags;
  if ((c->flags & column_flag::kTextFlags2056) != 0) return kCellTextFlags2056;
  if ((c->flags & column_flag::kTextFlags2050) != 0) return kCellTextFlags2050;
  return kCellTextFlags;
}

// ---- column_row_renderer -----------------------------------------------------------------

column_row_renderer::~column_row_renderer() { column_row_renderer::Clear(); }

// BuildCells and FileCellElements both ask this, so the frames and the ticks agree only while the
// list's style stays the same between them.
bool column_row_renderer::IsCheckBoxMode(const row_ctrl_widget& list) {
  return (list.GetStyleFlags() & (row_style::kSingleSelect | row_style::kNoCheckBox)) == 0;
}

// For the overlay layer the index is a frame state and is clamped, so -1 reads list 0; for the
// other layers it is a column, or the filler's slot, and passes unchanged.
row_layer_list& column_row_renderer::Layer(int32_t layer, int32_t index) {
  if (layer == row_layer::kOverlay) index = std::clamp(index, 0, row_frame_state::kCount - 1);
  return layers_.At(layer, index);
}

int32_t column_row_renderer::ScrollOffset(const row_ctrl_widget& list) const {
  return static_cast<const column_list_widget&>(list).GetHorizontalOffset();
}

// The column count is remembered here and used by the later passes, so a changed set of columns
// needs another Build. Under kNoCells there are no frames, but Populate still makes the texts.
void column_row_renderer::Build(row_ctrl_widget& list) {
  column_count_ = list.GetColumnCount();
  if (!list.HasStyle(row_style::kNoCells)) BuildCells(list);
}

void column_row_renderer::BuildCells(row_ctrl_widget& rowList) {
  column_list_widget& list = ColumnListOf(rowList);
  const int32_t count = list.GetColumnCount();
  if (count == 0) return;
  const bool checkBox = IsCheckBoxMode(list);
  const int32_t h = list.GetRowHeight();
  for (int32_t i = 0; i < count; ++i) {
    // A filled slot is left alone, which makes repeated calls harmless: only columns without a
    // frame or divider get one.
    if (!Layer(row_frame_state::kNormal, i).empty()) continue;
    const list_column& c = *list.GetColumn(i);
    const int32_t left = c.left;
    int32_t right = c.right;
    // The check-box column's frame covers the first text column too.
    if (checkBox && i == 0 && count > 1) right = list.GetColumn(1)->right;
    // Column 1 lies on column 0's wide frame and gets only a divider. With columns 0..26 and
    // 26..126 the frame is 124 px wide from x 0. The divider also fills the slot, so it counts as
    // the entry that ResetContent keeps.
    if (checkBox && i == 1) {
      auto divider = std::make_unique<image_element>(kCheckBoxDividers[0]);
      divider->SetWidth(2);
      divider->SetHeight(h - kCheckBoxDividerY * 2);
      AddElement(std::move(divider), CPoint(kCheckBoxDividerX, kCheckBoxDividerY),
                 row_layer::kFlagNormal, i);
      continue;
    }
    const auto& ids = i == 0 ? kFirstCellFrames[0] : kOtherCellFrames[0];
    // Each frame ends 2 px before its column's right edge, which leaves a gap between neighbours.
    auto bar = std::make_unique<bar_element>(right - left - 2, h, ids[0], ids[1], ids[2], true);
    bar->SetBarFlags(bar_element::kHorizontal);
    AddElement(std::move(bar), CPoint(left, 0), row_layer::kFlagNormal, i);
  }
  const int32_t lastRight = list.GetColumn(count - 1)->right;
  const int32_t rowWidth = list.GetRowWidth();
  // With a row width of 400, a last column ending at 384 gets no filler (384 < 384 fails), while
  // one ending at 383 gets a filler of 400 - 383 - 2 = 15 px. The filler's slot is the index one
  // past the last column.
  if (lastRight < rowWidth - kColumnFillerSlack) {
    if (Layer(row_frame_state::kNormal, count).empty()) {
      const auto& ids = kOtherCellFrames[0];
      auto bar =
          std::make_unique<bar_element>(rowWidth - lastRight - 2, h, ids[0], ids[1], ids[2], true);
      bar->SetBarFlags(bar_element::kHorizontal);
      AddElement(std::move(bar), CPoint(lastRight, 0), row_layer::kFlagNormal, count);
    }
    // From now on CellCount includes the extra slot, until Clear resets this.
    filler_ = 1;
  }
  // Elements made above have not yet been given the list's alpha.
  SetAlpha(uint8_t(list.GetAlpha()));
}

// Called with index 0, 1, 2 by FileCellElements. Both ticks are made for every row, whatever its
// state; the overlay list chosen at drawing time decides which one shows.
std::unique_ptr<draw_element> column_row_renderer::CheckBoxBuilder(row_ctrl_widget* list,
                                                                   row_record*, int32_t,
                                                                   int32_t index, CPoint* pen,
                                                                   uint32_t* layerFlags) {
  // The closing call makes nothing but moves the pen past the tick, so that column 0's text starts
  // to its right: a 20 px wide image gives x 2 + 20 = 22. Without a catalogue the width stays 0.
  if (index >= 2) {
    int32_t w = 0;
    int32_t h = 0;
    if (const image_catalogue* catalogue = GetImageCatalogue())
      catalogue->GetImageSize(uint32_t(kCheckBoxSelectedImage), &w, &h);
    pen->x += w;
    return nullptr;
  }
  // Overlays of the selected (state 1) and the marked (state 3) frame state.
  static constexpr uint32_t kTickFlags[2] = {row_layer::kFlagOverlay | row_layer::kFlagSelected,
                                             row_layer::kFlagOverlay | row_layer::kFlagMarked};
  static constexpr int32_t kTickImages[2] = {kCheckBoxSelectedImage, kCheckBoxMarkedImage};
  auto tick = std::make_unique<image_element>(kTickImages[index]);
  tick->SetX(float(pen->x));
  tick->SetY(float(pen->y + (list->GetRowPitch() - tick->GetNaturalHeight()) / 2));
  *layerFlags = kTickFlags[index];
  return tick;
}

// Works in three steps: collect the extra elements, take them out of every list, then delete them.
// The lists hold plain pointers, so deleting first would leave dangling entries.
void column_row_renderer::ResetContent() {
  // Before the first Populate there are only frames and dividers, which stay.
  if (!populated_) return;
  // One element may sit in several lists: every list forgets it before it is deleted.
  std::vector<draw_element*> victims;
  // keep is the number of leading entries to spare; a list no longer than that yields nothing.
  auto takeAll = [&victims](row_layer_list& entries, size_t keep) {
    for (size_t k = keep; k < entries.size(); ++k) victims.push_back(entries[k].element);
  };
  for (int32_t c = 0; c < column_count_; ++c) {
    // Only layer 0 holds what BuildCells made (the frame or the divider, its first entry): a
    // builder's element in another state layer would otherwise stay under every later row.
    for (int32_t s = 0; s < row_frame_state::kCount; ++s)
      takeAll(Layer(s, c), s == row_frame_state::kNormal ? 1 : 0);
    takeAll(Layer(row_layer::kDecoration, c), 0);
    // What builders filed in the text layer goes too; the cell's own text (its first entry)
    // stays.
    if (size_t(c) < cell_texts_.size() && cell_texts_[size_t(c)] != nullptr)
      takeAll(Layer(row_layer::kText, c), 1);
  }
  // Overlay lists are indexed by state, not by column, and hold nothing permanent, so they are
  // emptied whole.
  for (int32_t s = 0; s < row_frame_state::kCount; ++s) takeAll(Layer(row_layer::kOverlay, s), 0);
  if (victims.empty()) return;
  auto isVictim = [&victims](const row_layer_entry& e) {
    return std::find(victims.begin(), victims.end(), e.element) != victims.end();
  };
  for (int32_t c = 0; c < CellCount(); ++c)
    for (int32_t l = 0; l < row_layer::kOverlay; ++l) {
      row_layer_list& entries = Layer(l, c);
      // The same first entries that the collection spared are skipped here, so a cell's frame and
      // own text keep their place at the front.
      const bool keepsFirst = l == row_frame_state::kNormal || l == row_layer::kText;
      const auto keep = keepsFirst && !entries.empty() ? entries.begin() + 1 : entries.begin();
      entries.erase(std::remove_if(keep, entries.end(), isVictim), entries.end());
    }
  for (int32_t s = 0; s < row_frame_state::kCount; ++s)
    std::erase_if(Layer(row_layer::kOverlay, s), isVictim);
  // An element filed in several lists was collected once per list; without duplicates removed,
  // RemoveOwned would be handed a pointer it had already deleted.
  std::sort(victims.begin(), victims.end());
  victims.erase(std::unique(victims.begin(), victims.end()), victims.end());
  for (draw_element* e : victims) RemoveOwned(e);
}

// Calls the builder with k = 0, 1, 2 and so on until a pass yields nothing. The check-box column
// uses CheckBoxBuilder instead of the list's own builders, and a badge builder is asked only when
// a cell builder is set.
void column_row_renderer::FileCellElements(column_list_widget& list, int32_t column, CPoint& pen) {
  const bool checkBox = column == 0 && IsCheckBoxMode(list);
  if (!checkBox && list.cell_builder == nullptr) return;
  for (int32_t k = 0;; ++k) {
    uint32_t flags = row_layer::kFlagDecoration;
    bool more = false;
    if (checkBox) {
      // Reset on each pass, so the advance made by the closing call counts from x 2.
      pen = kCheckBoxPen;
      std::unique_ptr<draw_element> e = CheckBoxBuilder(&list, row_, 0, k, &pen, &flags);
      more = e != nullptr;
      AddElement(std::move(e), pen, flags, 0);
    } else {
      // The builder may move the pen past its element, so the place to file it is saved first.
      const CPoint before = pen;
      std::unique_ptr<draw_element> e = list.cell_builder(&list, row_, column, k, &pen, &flags);
      more = e != nullptr;
      if (e != nullptr) {
        // Large rows keep the place the builder gave the element.
        const CPoint at =
            list.IsLarge() != 0 ? CPoint(int32_t(e->GetX()), int32_t(e->GetY())) : before;
        AddElement(std::move(e), at, flags, column);
      }
      // With a badge builder the badge alone decides whether another pass follows, even if the
      // cell builder returned null. The pen is rewound, so where the badge builder leaves it is
      // where the next pass or the text starts; the badge itself goes to a fixed offset.
      if (list.cell_badge_builder != nullptr) {
        pen = before;
        uint32_t badgeFlags = row_layer::kFlagDecoration;
        std::unique_ptr<draw_element> badge =
            list.cell_badge_builder(&list, row_, column, k, &pen, &badgeFlags);
        more = badge != nullptr;
        AddElement(std::move(badge), kCellBadgeOffset, badgeFlags, column);
      }
    }
    if (!more) break;
  }
}

// Fills the line from row_, or blanks it when row_ is null. The builders run before the text
// because they push the pen to where the text begins. Positions are stored relative to the row and
// unscrolled; LayoutColumns and SetTop turn them into element positions, so they must follow.
void column_row_renderer::Populate(row_ctrl_widget& rowList) {
  column_list_widget& list = ColumnListOf(rowList);
  ResetContent();
  populated_ = true;
  bool createdText = false;
  for (int32_t i = 0; i < column_count_; ++i) {
    const list_column* c = list.GetColumn(i);
    // The list may have fewer columns now than at the last Build.
    if (c == nullptr) break;
    // The start comes from the previous column's right edge: if column 0 ends at 26, column 1's
    // pen starts at 28.
    CPoint pen(i == 0 ? kCellPenInset : list.GetColumn(i - 1)->right + kCellPenInset, kCellPenTop);
    if (row_ != nullptr) FileCellElements(list, i, pen);
    // The text box is as tall as the row, so it starts at the top; only the builders' sideways
    // movement is kept.
    pen.y = 0;
    if (list.row_style != nullptr && row_ != nullptr) {
      // -1 leaves text_style_ as it was; another value also holds for the cells after this one.
      const int32_t chosen = list.row_style(&list, row_);
      if (chosen != -1) text_style_ = chosen;
    }
    const char* text = row_ != nullptr ? row_->GetColumnText(i) : "";
    const uint32_t flags = row_ != nullptr ? row_->GetTextFlags(i) : 1;
    // Bit 0 is set in 2049 and in the 1 used for an empty line, but not in 2050 or 2056, so only
    // the first two move 1 px right.
    if ((flags & 0x1) != 0) pen.x += 1;
    if (size_t(i) >= cell_texts_.size()) cell_texts_.resize(size_t(i) + 1, nullptr);
    row_layer_list& texts = Layer(row_layer::kText, i);
    // The label is made once and then reused for each row. Its box size is fixed here, so a new
    // column width reaches it only after Clear.
    if (cell_texts_[size_t(i)] == nullptr) {
      auto label = std::make_unique<text_element>(
          text, CPoint(0, 0), CPoint(c->width - kCellTextBoxSlack, list.GetRowHeight()), flags,
          kCellTextColour);
      ApplyTextStyle(label.get(), text_style_, false);
      // The plain pointer is taken before the move below hands over ownership; Clear drops it
      // together with the layers.
      cell_texts_[size_t(i)] = label.get();
      // The new entry lands at the back, so builder texts A, B and the label become label, A, B
      // after the rotation.
      AddElement(std::move(label), pen, row_layer::kFlagText, i);
      // The cell's own text leads its layer, ahead of any text a builder filed there: it is
      // the one restyled and re-filled.
      std::rotate(texts.begin(), texts.end() - 1, texts.end());
      createdText = true;
    } else {
      // Builders may have left the pen elsewhere for this row, for example after a wider crest, so
      // the stored place is updated along with the text.
      row_layer_entry& first = texts.front();
      first.x = pen.x;
      first.y = pen.y;
      text_element* label = cell_texts_[size_t(i)];
      label->SetText(text);
      label->SetTextFlags(flags);
      ApplyTextStyle(label, text_style_, false);
    }
  }
  if (createdText) SetAlpha(uint8_t(list.GetAlpha()));
}

// The filler lies outside the counted columns and is moved here. Ending the last column at 300,
// with x 10 and offset 40, puts it at 270. The ticks stay put as soon as one column is frozen,
// since column 0 is the first to freeze.
void column_row_renderer::LayoutColumns(int32_t x, row_ctrl_widget& list) {
  layered_row_renderer::LayoutColumns(x, list);
  const int32_t offset = ScrollOffset(list);
  if (filler_ != 0)
    for (int32_t l = 0; l < row_layer::kOverlay; ++l)
      for (const row_layer_entry& e : Layer(l, column_count_))
        e.element->SetX(float(e.x + x - offset));
  // The overlays are the check box's: they follow column 0.
  const int32_t overlayShift = FrozenColumnCount(list) > 0 ? 0 : offset;
  for (int32_t s = 0; s < row_frame_state::kCount; ++s)
    for (const row_layer_entry& e : Layer(row_layer::kOverlay, s))
      e.element->SetX(float(x + e.x - overlayShift));
}

void column_row_renderer::SetTop(int32_t y, row_ctrl_widget&) {
  for (int32_t c = 0; c < CellCount(); ++c)
    for (int32_t l = 0; l < row_layer::kOverlay; ++l)
      for (const row_layer_entry& e : Layer(l, c)) e.element->SetY(float(y + e.y));
  for (int32_t s = 0; s < row_frame_state::kCount; ++s)
    for (const row_layer_entry& e : Layer(row_layer::kOverlay, s)) e.element->SetY(float(y + e.y));
}

// Refreshes the state, gives the frames that state's images, then sets the clip of each element.
// Frames and ticks get the whole row's clip; texts and decorations only their own column's.
void column_row_renderer::Layout(row_ctrl_widget& rowList, const CRect& clip, bool cursor) {
  column_list_widget& list = ColumnListOf(rowList);
  UpdateState(list, cursor);
  const int32_t n = CellCount();
  // state_ can be negative, and the image tables need a valid index.
  const int32_t frame = std::clamp(state_, 0, row_frame_state::kCount - 1);
  for (int32_t c = 0; c < n; ++c)
    for (const row_layer_entry& e : Layer(row_frame_state::kNormal, c)) {
      if (e.element->IsBar() != 0) {
        const auto& ids =
            c == 0 ? kFirstCellFrames[size_t(frame)] : kOtherCellFrames[size_t(frame)];
        // IsBar has just confirmed the type, which the unchecked cast relies on.
        static_cast<bar_element*>(e.element)->SetImageIds(ids[0], ids[1], ids[2]);
      } else if (auto* image = dynamic_cast<image_element*>(e.element)) {
        if (image->GetImageId() != kCheckBoxDividers[size_t(frame)])
          image->SetImage(kCheckBoxDividers[size_t(frame)]);
      }
    }
  CRect all = clip;
  const CRect toolkit = ::GetClipRect();
  // An empty toolkit clip means no extra limit; intersecting with it would hide the whole row.
  if (!toolkit.IsRectEmpty()) all.IntersectRect(&clip, &toolkit);
  for (int32_t c = 0; c < n; ++c)
    for (int32_t l = 0; l < row_frame_state::kCount; ++l)
      for (const row_layer_entry& e : Layer(l, c)) e.element->Layout(&all);
  auto layoutCell = [this](int32_t c, const CRect& cell) {
    for (int32_t l : {row_layer::kText, row_layer::kDecoration})
      for (const row_layer_entry& e : Layer(l, c)) e.element->Layout(&cell);
  };
  // The frozen columns stay in place; the others start at the frozen edge and stop at the
  // list's right edge.
  const int32_t frozen = std::min(FrozenColumnCount(list), column_count_);
  // Each cell starts where the previous one ended. With clip.left 10 and frozen columns ending at
  // 26 and 126, the cells are 10..36 and 36..136.
  int32_t edge = clip.left;
  for (int32_t c = 0; c < frozen; ++c) {
    const int32_t right = clip.left + list.GetColumn(c)->right;
    layoutCell(c, CRect(std::max(edge, 0), clip.top, std::max(right, 0), clip.bottom));
    edge = right;
  }
  // Scrolling cells may not reach left of this. Continuing the example, with offset 40 a column
  // ending at 226 gets 10 - 40 + 226 = 196 as its right edge and is clipped to 136..196, so its
  // text cannot run under the frozen columns.
  const int32_t floor = std::max(edge, 0);
  int32_t previous = edge;
  // A negative first column means that none is visible.
  if (first_visible_column_ >= 0)
    for (int32_t c = first_visible_column_; c <= last_visible_column_ && c < column_count_; ++c) {
      if (c < frozen) continue;
      const int32_t right = clip.left - list.GetHorizontalOffset() + list.GetColumn(c)->right;
      layoutCell(c, CRect(std::max(std::max(previous, 0), floor), clip.top,
                          std::min(std::max(right, 0), int32_t(all.right)), clip.bottom));
      previous = right;
    }
  for (int32_t s = 0; s < row_frame_state::kCount; ++s)
    for (const row_layer_entry& e : Layer(row_layer::kOverlay, s)) e.element->Layout(&all);
}

void column_row_renderer::DrawLayerOf(int32_t layer, row_ctrl_widget& list) {
  if (layer >= 0 && layer < row_frame_state::kCount) {
    // The frames carry the state through their re-skinned images.
    for (int32_t c = 0; c < CellCount(); ++c)
      for (const row_layer_entry& e : Layer(row_frame_state::kNormal, c)) e.element->Draw();
    return;
  }
  if (layer == row_layer::kOverlay) {
    // Without this test Layer would clamp the negative state to 0 and draw that state's overlays.
    if (state_ < 0) return;
    for (const row_layer_entry& e : Layer(row_layer::kOverlay, state_)) e.element->Draw();
    return;
  }
  if (layer != row_layer::kText && layer != row_layer::kDecoration) return;
  const int32_t frozen = std::min(FrozenColumnCount(list), column_count_);
  if (first_visible_column_ >= 0 && last_visible_column_ >= 0)
    for (int32_t c = std::max(first_visible_column_, frozen);
         c <= last_visible_column_ && c < column_count_; ++c)
      for (const row_layer_entry& e : Layer(layer, c)) e.element->Draw();
  // Frozen columns lie outside the visible range's loop, so they are drawn even when no scrolling
  // column is in view, and after those that are.
  for (int32_t c = 0; c < frozen; ++c)
    for (const row_layer_entry& e : Layer(layer, c)) e.element->Draw();
}

// The plain pointers in the layers and in cell_texts_ are dropped before the base class clears.
// Resetting populated_ lets the next Populate skip the removal step and build its texts anew.
void column_row_renderer::Clear() {
  layers_.ClearAll();
  cell_texts_.clear();
  layered_row_renderer::Clear();
  filler_ = 0;
  populated_ = false;
}
