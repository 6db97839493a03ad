// column_list_widget: columns, header buttons and their clipped layout, sorting, the rows.
#include "game/ui/lists/column_list_widget.h"

#include <algorithm>

#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/elements/text_element.h"
#include "game/ui/lists/column_row.h"
#include "game/ui/lists/scrollbar.h"
#include "game/ui/resources/image_catalogue.h"

namespace {

namespace ws = widget_state;

// Row metrics: pitch and drawn height of normal and large rows.
constexpr int32_t kColumnRowPitch[2] = {32, 56};
// Both tables are indexed by whether large_ is nonzero. The height is 4 less than the pitch in
// either mode, which leaves a 4 pixel gap between neighbouring rows.
constexpr int32_t kColumnRowHeight[2] = {28, 52};
constexpr CPoint kColumnHeaderLabelOffset{0, -2};

// The frozen columns' style bits: the first freezes under any of them, the second under the
// last two, the third under the last.
constexpr uint32_t kColumnFreezeBits[3] = {
    row_style::kFrozen1 | row_style::kFrozen2 | row_style::kFrozen3,
    row_style::kFrozen2 | row_style::kFrozen3, row_style::kFrozen3};

// Half an image's width or height, used to centre it. Without a catalogue the result is 0, so the
// picture's corner rather than its middle lands on the centre.
int32_t ColumnImageHalf(int32_t id, bool width) {
  int32_t w = 0;
  int32_t h = 0;
  if (const image_catalogue* catalogue = GetImageCatalogue())
    catalogue->GetImageSize(uint32_t(id), &w, &h);
  return (width ? w : h) / 2;
}

}  // namespace

// ---- list_column -------------------------------------------------------------------------

void list_column::BuildHeader(column_list_widget& list, int32_t index) {
  // SetColumn raises the pending bit, so a repeated Setup touches only columns defined again
  // since. A button that already exists is kept and gets just the new caption.
  if ((flags & column_flag::kHeaderPending) == 0) return;
  flags &= ~column_flag::kHeaderPending;
  if (header != nullptr) {
    header->SetText(caption.c_str());
    return;
  }
  const bool image = (flags & column_flag::kImageHeader) != 0;
  state_image_ids images{};
  std::copy(std::begin(kColumnHeaderImages), std::end(kColumnHeaderImages), images.begin());
  // The list becomes the button's parent and owns it through its child list; the column holds a
  // plain pointer. The position is the unscrolled one, which frozen columns keep, while
  // LayoutHeader moves the others.
  header = new image_button(&list, image ? "" : caption.c_str(), left, 0, width,
                            kColumnHeaderBarHeight, image_button_kind::kBar, images, 1, 0);
  if (image) {
    auto* picture = new picture_widget(
        header, kColumnHeaderImage, width / 2 - ColumnImageHalf(kColumnHeaderImage, true),
        kColumnHeaderBarHeight / 2 - ColumnImageHalf(kColumnHeaderImage, false), nullptr);
    // Clicks go through the picture to the button.
    picture->SetVisibleBit(false);
  }
  // The whole bar is the button, whatever the picture's transparent edges.
  header->state |= ws::kRectangleHit;
  header->SetPassEventsToParent(true);
  header->SetTextOffset(kColumnHeaderLabelOffset);
  // OnHeaderClicked reads the column index back from here to know which column to sort by.
  header->user_value = index;
  if (text_element* label = header->GetTextElement()) label->SetTextFlags(kColumnHeaderTextFlags);
  header->SetCallback(button_signal::kClick, &column_list_widget::OnHeaderClicked, &list);
  header->click_sound = kColumnHeaderSound;
}

// Places a scrolling column's button and hides it once it is wholly under the frozen columns or
// beyond the row width. With a frozen edge of 120 and a column at 150..200, offset 90 gives
// 60..110 and hides it; offset 70 gives 80..130, which stays, and HeaderPass clips it to 120..130.
void list_column::LayoutHeader(column_list_widget& list) {
  int32_t frozenEdge = 0;
  static constexpr uint32_t kEdgeBits[3] = {row_style::kFrozen1, row_style::kFrozen2,
                                            row_style::kFrozen3};
  // A later match overwrites an earlier one, so the edge ends up at the right side of the last
  // frozen column. A style bit whose column doesn't exist is ignored.
  for (int32_t i = 0; i < 3; ++i)
    if (list.HasStyle(kEdgeBits[i]))
      if (const list_column* c = list.GetColumn(i)) frozenEdge = c->right;
  const int32_t rowWidth = list.GetRowWidth();
  flags &= ~column_flag::kHeaderHidden;
  const int32_t l = left - list.GetHorizontalOffset();
  const int32_t r = right - list.GetHorizontalOffset();
  const bool hide = frozenEdge > r || rowWidth < l;
  if (hide) flags |= column_flag::kHeaderHidden;
  if (header != nullptr) {
    // SetHidden is called only when the state really changes, as this runs on each layout,
    // including every scroll step.
    const bool hidden = !header->IsActive();
    if (hidden != hide) header->SetHidden(hide);
    header->MoveTo(l, 0);
    // A caption getter takes precedence over the stored caption and is asked again at each layout,
    // so its text can change without a new SetColumn.
    if (caption_getter != nullptr) header->SetText(caption_getter());
  }
}

// ---- column_list_widget ------------------------------------------------------------------

column_list_widget::column_list_widget(widget* parentWidget, int32_t px, int32_t py, int32_t w,
                                       int32_t h, int32_t large)
    : row_ctrl_widget(parentWidget, px, py, w, h), large_(large) {}

// The header buttons and the filler are children: the child list deletes them.
column_list_widget::~column_list_widget() = default;

int32_t column_list_widget::GetRowPitch() const { return kColumnRowPitch[large_ != 0 ? 1 : 0]; }
int32_t column_list_widget::GetRowHeight() const { return kColumnRowHeight[large_ != 0 ? 1 : 0]; }

const char* column_list_widget::GetColumnKey(int32_t column) const {
  const list_column* c = GetColumn(column);
  return c != nullptr ? c->GetCaption() : "";
}

// Null for an index outside the list. The getters, LayoutHeader and SortByColumn rely on this
// instead of checking the range themselves.
list_column* column_list_widget::GetColumn(int32_t index) const {
  if (index < 0 || index >= GetColumnCount()) return nullptr;
  return columns_[size_t(index)].get();
}

column_text_getter column_list_widget::GetColumnTextGetter(int32_t index) const {
  const list_column* c = GetColumn(index);
  return c != nullptr ? c->text_getter : nullptr;
}

uint32_t column_list_widget::GetColumnFlags(int32_t index) const {
  const list_column* c = GetColumn(index);
  return c != nullptr ? c->flags : 0;
}

int32_t column_list_widget::GetTotalColumnWidth() const {
  int32_t total = 0;
  for (const auto& c : columns_) total += c->width;
  return total;
}

// The left edge is the right edge of the column before. The result is 0 for the first column and
// also for a pointer that isn't in the list.
int32_t column_list_widget::GetLeftOf(const list_column* column) const {
  for (size_t i = 1; i < columns_.size(); ++i)
    if (columns_[i].get() == column) return columns_[i - 1]->right;
  return 0;
}

// The freeze masks are nested, so the last match gives the count: kFrozen2 matches columns 0 and 1
// and yields 2. It never exceeds the number of columns, which lets HeaderPass index them
// unchecked.
int32_t column_list_widget::GetFrozenColumnCount() const {
  int32_t frozen = 0;
  for (int32_t i = 0; i < 3 && i < GetColumnCount(); ++i)
    if ((GetStyleFlags() & kColumnFreezeBits[i]) != 0) frozen = i + 1;
  return frozen;
}

int32_t column_list_widget::SetColumn(int32_t index, uint32_t columnFlags, int32_t spare,
                                      const char* caption, int32_t columnWidth,
                                      column_key_getter keyGetter, column_text_getter textGetter,
                                      column_compare less, column_compare greater,
                                      column_caption_getter captionGetter) {
  if (index < 0) return index;
  // Missing columns up to the index are created with the callbacks of this call. Callbacks are
  // stored only on creation: for an existing column the call changes caption, geometry, spare and
  // flags.
  while (GetColumnCount() < index + 1) {
    auto column = std::make_unique<list_column>();
    column->text_getter = textGetter;
    column->less = less;
    column->greater = greater;
    column->key_getter = keyGetter;
    column->caption_getter = captionGetter;
    columns_.push_back(std::move(column));
  }
  list_column& c = *columns_[size_t(index)];
  c.caption = caption != nullptr ? caption : "";
  // Columns are chained by their edges, so define them from left to right: widths 100 and 60 give
  // 0..100 and 100..160. Widening an earlier column later doesn't move those after it.
  c.left = index == 0 ? 0 : columns_[size_t(index - 1)]->right;
  c.width = columnWidth;
  c.right = c.left + columnWidth;
  c.spare = spare;
  c.flags = columnFlags | column_flag::kHeaderPending;
  return index;
}

int32_t column_list_widget::SetColumnSimple(int32_t index, uint32_t columnFlags, int32_t spare,
                                            const char* caption, int32_t columnWidth,
                                            column_key_getter keyGetter,
                                            column_text_getter textGetter, column_compare less,
                                            column_caption_getter captionGetter) {
  // No descending comparison is passed; SortByColumn then uses less with its arguments swapped.
  return SetColumn(index, columnFlags, spare, caption, columnWidth, keyGetter, textGetter, less,
                   nullptr, captionGetter);
}

void column_list_widget::RemoveLastColumn() {
  if (!columns_.empty()) columns_.pop_back();
}

// Call this after the columns are defined, as the headers and the filler are built from them. The
// first column is frozen whatever style is given.
bool column_list_widget::Setup(int32_t maxSelectionWeight, uint32_t style) {
  Reset();
  Create(maxSelectionWeight, style | row_style::kFrozen1);
  for (int32_t i = GetColumnCount() - 1; i >= 0; --i) columns_[size_t(i)]->BuildHeader(*this, i);
  BuildFiller();
  headers_dirty_ = 1;
  SetHoverRow(GetHoverRow());
  return true;
}

// Covers the header bar from the last column to the row width, if the space left is larger than
// the slack. It is built once and keeps that size on later calls.
void column_list_widget::BuildFiller() {
  if (columns_.empty() || filler_ != nullptr) return;
  const int32_t lastRight = columns_.back()->right;
  if (lastRight >= GetRowWidth() - kColumnFillerSlack) return;
  filler_ = new bar_frame_widget(this, lastRight, 0, GetRowWidth() - lastRight,
                                 kColumnHeaderBarHeight, kColumnFillerImages[0],
                                 kColumnFillerImages[1], kColumnFillerImages[2], true);
  filler_->SetPassEventsToParent(true);
}

void column_list_widget::LayoutHeaders() {
  const int32_t frozen = GetFrozenColumnCount();
  // Frozen columns are skipped because they don't scroll; their buttons stay where BuildHeader put
  // them.
  for (int32_t i = frozen; i < GetColumnCount(); ++i) columns_[size_t(i)]->LayoutHeader(*this);
}

void column_list_widget::SetHorizontalOffset(int32_t pixels) {
  // An unchanged offset must not cost a rebind of the rows and a new header layout.
  if (pixels == horizontal_offset_) return;
  horizontal_offset_ = pixels;
  headers_dirty_ = 1;
  RequestRebind();
  state |= ws::kLayoutPending;
}

void column_list_widget::Update() {
  // While the list is inactive the flag stays set, so the layout is made up for on the first
  // update after it becomes active.
  if (IsActive() && headers_dirty_ != 0) {
    headers_dirty_ = 0;
    LayoutHeaders();
  }
  row_ctrl_widget::Update();
}

void column_list_widget::PostUpdate() {
  if (!IsActive() || (state & (ws::kUpdated | ws::kGeometryChanged)) == 0) return;
  HeaderPass();
  row_ctrl_widget::PostUpdate();
}

// Each header is laid out under its column's clip before the tree's pass reaches it, so a
// caption never spills into the next column or over the frozen ones.
void column_list_widget::HeaderPass() {
  // The list's own position is relative to its parent, while clip rectangles are in absolute
  // coordinates.
  CPoint origin(x, y);
  if (parent != nullptr) origin += parent->GetAbsolutePosition();
  const int32_t top = origin.y;
  const int32_t bottom = origin.y + GetHeaderHeight();
  const int32_t bound = origin.x + GetRowWidth();
  // The clip is global state shared with whatever is drawn next, so it is saved here and put back
  // after the last header.
  const CRect saved = ::GetClipRect();
  const int32_t frozen = GetFrozenColumnCount();
  int32_t edge = origin.x;
  for (int32_t i = 0; i < frozen; ++i) {
    const list_column& c = *columns_[size_t(i)];
    // Frozen columns ignore the horizontal offset, and each one's clip starts where the one before
    // ended. After the loop, edge is the line that scrolling headers must not cross.
    SetClipRect(CRect(edge, top, origin.x + c.right, bottom), nullptr);
    if (c.header != nullptr) c.header->PostUpdate();
    edge = origin.x + c.right;
  }
  int32_t previousRight = edge;
  for (int32_t i = frozen; i < GetColumnCount(); ++i) {
    const list_column& c = *columns_[size_t(i)];
    const int32_t right = origin.x + c.right - horizontal_offset_;
    // With the origin at 0, edge 100, offset 80 and columns 100..160 and 160..240, the right sides
    // become 80 and 160. The second column's clip would start at 80, under the frozen one; the
    // maximum moves it to 100, giving 100..160.
    SetClipRect(CRect(std::max(previousRight, edge), top, std::min(right, bound), bottom), nullptr);
    if (c.header != nullptr) c.header->PostUpdate();
    previousRight = right;
  }
  SetClipRect(saved, nullptr);
}

void column_list_widget::Refresh() {
  headers_dirty_ = 1;
  RequestRecount();
  widget::Refresh();
}

void column_list_widget::SetAlpha(int32_t alpha) {
  for (const auto& c : columns_)
    if (c->header != nullptr) c->header->SetAlpha(alpha);
  row_ctrl_widget::SetAlpha(alpha);
}

void column_list_widget::SetHoverRow(int32_t row) {
  // The scroll bar is matched to the scroll offset before the hover row is set. That is why Setup
  // and SortByColumn call SetHoverRow with the unchanged row.
  if (scrollbar* bar = GetScrollBar()) bar->SetScrollPosQuiet(GetScrollOffset());
  row_ctrl_widget::SetHoverRow(row);
}

void column_list_widget::Reset() {
  row_ctrl_widget::Reset();
  // Set directly, without marking the headers; Setup marks them itself after calling this.
  horizontal_offset_ = 0;
}

std::unique_ptr<row_renderer> column_list_widget::CreateRenderer() {
  // An additive list gets no renderer from here, so the result can be null.
  if (HasStyle(row_style::kAdditive)) return nullptr;
  return std::make_unique<column_row_renderer>();
}

row_record* column_list_widget::CloneRow(const row_record& row) {
  return new column_row_record(row.flags, row.data, this);
}

void column_list_widget::OnHeaderClicked(void* user, widget* header) {
  auto* list = static_cast<column_list_widget*>(user);
  // Pending work is flushed before the sort, so that the sort sees the rows up to date. The casts
  // rely on BuildHeader, which registers this callback on an image_button with the list as user
  // pointer.
  list->FlushPending();
  list->SortByColumn(static_cast<image_button*>(header)->user_value);
}

void column_list_widget::SortByColumn(int32_t column) {
  const list_column* c = GetColumn(column);
  // An empty list returns before the sort state changes, so clicking its header doesn't flip the
  // direction.
  if (c == nullptr || GetRowCount() == 0) return;
  // A new column starts in its default direction and each further click on it reverses that: an
  // ascending column goes 1, 0, 1.
  if (column == sort_column_) {
    ascending_ = ascending_ != 0 ? 0 : 1;
  } else {
    sort_column_ = column;
    ascending_ = c->IsDefaultDescending() ? 0 : 1;
  }
  std::vector<row_record*>& rows = AllRows();
  // Rows whose key is kUnsortedRowKey are moved behind `sorted` and left out of the sort, so they
  // stay at the bottom in both directions. Keys 3, unsorted, 1 become 1, 3, unsorted when
  // ascending and 3, 1, unsorted when descending.
  auto sorted = rows.end();
  if (c->key_getter != nullptr)
    sorted = std::stable_partition(rows.begin(), rows.end(), [c](const row_record* r) {
      return c->key_getter(r->data) != kUnsortedRowKey;
    });
  if (c->less != nullptr || c->greater != nullptr) {
    const column_compare less = c->less;
    const column_compare greater = c->greater;
    // With only a greater function, an ascending sort leaves the rows in the order the partition
    // gave them.
    if (ascending_ != 0) {
      if (less != nullptr)
        std::stable_sort(rows.begin(), sorted,
                         [less](const row_record* a, const row_record* b) { return less(*a, *b); });
    } else if (greater != nullptr) {
      std::stable_sort(rows.begin(), sorted, [greater](const row_record* a, const row_record* b) {
        return greater(*a, *b);
      });
    } else {
      // Here less can't be null, since one of the two functions exists and greater doesn't.
      // Swapping the arguments, rather than reversing the sorted rows, keeps equal rows in their
      // previous order.
      std::stable_sort(rows.begin(), sorted,
                       [less](const row_record* a, const row_record* b) { return less(*b, *a); });
    }
  }
  // The displayed rows follow the new order; the view's rows at once, the rest when asked.
  SetFilterDirty();
  FlushVisiblePending();
  for (int32_t i = 0; i < GetRendererCount(); ++i) {
    row_renderer* r = GetRenderer(i);
    // A renderer can be missing, inactive or without a row; only rows now held by an active one
    // are marked as changed.
    if (r != nullptr && r->IsActive() && r->GetRow() != nullptr) r->GetRow()->SetChanged(true);
  }
  RequestRebind();
  SetHoverRow(GetHoverRow());
}

void column_list_widget::AddRow(void* data, uint32_t rowFlags) {
  row_ctrl_widget::AddRow(new column_row_record(rowFlags, data, this));
}

void column_list_widget::InsertRowBefore(const void* before, void* data, uint32_t rowFlags) {
  row_ctrl_widget::InsertRowBefore(before, new column_row_record(rowFlags, data, this));
}

void column_list_widget::CollectAllItems(std::vector<void*>& out) {
  // Appends in the current sort order and doesn't clear `out`, so a caller that reuses the vector
  // must empty it.
  for (const row_record* r : AllRows()) out.push_back(r->data);
}

void column_list_widget::CollectSelectedItems(std::vector<void*>& out) {
  for (const row_record* r : AllRows())
    if (r->IsSelected()) out.push_back(r->data);
}

// Scrolls only if the row is out of view, then puts it at the top, or as near as the last page
// allows. With 100 rows, 10 visible and a pitch of 32, row 40 scrolls to 1280, and row 95 is
// limited to 90 and scrolls to 2880.
void column_list_widget::SetCursorRow(int32_t index) {
  if (index < 0 || index >= GetRowCount()) return;
  const int32_t first = GetFirstRow();
  const int32_t visible = GetVisibleRowCount();
  if (index < first || index >= first + visible) {
    // A list shorter than one page would give a negative value; the maximum keeps the offset at 0.
    const int32_t lastPage = std::max(GetRowCount() - visible, 0);
    SetScrollOffset(std::min(index, lastPage) * GetRowPitch());
  }
  SetHoverRowIndex(index);
  RequestRebind();
  // This must follow SetScrollOffset, because it copies the scroll offset to the scroll bar.
  SetHoverRow(index);
}

void column_list_widget::FocusRowOfData(const void* data) {
  // Flushed first, so that the index is looked up in the current rows. If the data isn't found,
  // the cursor and the scroll position stay as they are.
  FlushPending();
  const int32_t index = IndexOfData(data);
  if (index >= 0) SetCursorRow(index);
}

void column_list_widget::CopyCellText(int32_t index, int32_t column, std::string* out) const {
  const row_record* r = GetRow(index);
  // For a missing row `out` keeps its old content, so the caller should set it beforehand.
  if (r == nullptr) return;
  *out = r->GetColumnText(column);
}

uint32_t column_list_widget::GetRowFlags(int32_t index) const {
  const row_record* r = GetRow(index);
  // A missing row gives 0, the same as a row without flags.
  return r != nullptr ? r->flags : 0;
}
