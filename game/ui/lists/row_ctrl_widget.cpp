/*
 * Shows a filtered, scrollable view of row records that the list owns. A record enters all_rows_,
 * waits in pending_rows_ if the filter admits it, and joins the displayed rows_ at a flush; the
 * last two hold borrowed pointers only. Edits and scrolls mostly raise flags. Update then fills
 * the renderer ring, flushes rows and recounts the selection, PostUpdate binds rows to renderers
 * and lays them out, and Draw paints layer by layer. scroll_offset_ in pixels and first_row_
 * describe one position and have to change together.
 */
#include "game/ui/lists/row_ctrl_widget.h"

#include <algorithm>
#include <cstring>

#include "game/ui/core/widget_frame.h"
#include "game/ui/core/widget_input.h"
#include "game/ui/elements/bar_element.h"
#include "game/ui/lists/scrollbar.h"
#include "lib/owinsys/text/text_buffer_ring.h"

namespace {

// The bytes of the game's code page that open a double-byte character.
bool RowFilterIsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || c >= 0xE0; }

// A substring search that steps over double-byte characters as units, so a match never
// starts on a trailing byte.
bool RowFilterContains(const char* text, const char* needle) {
  const size_t n = std::strlen(needle);
  if (n == 0) return true;
  // Stepping by whole characters matters because a trailing byte can equal an ASCII letter: in the
  // bytes 0x83 0x41 a search for "A" (0x41) must not match. A lead byte directly before the
  // terminator advances by one only, so the scan cannot jump past the end.
  for (const char* p = text; *p != '\0';) {
    if (*p == needle[0] && std::strncmp(p, needle, n) == 0) return true;
    p += RowFilterIsLeadByte(static_cast<unsigned char>(*p)) && p[1] != '\0' ? 2 : 1;
  }
  return false;
}

// The formatted text was cut on a byte: a lead byte left without its trailing byte goes too,
// so the search never sees half a character.
void RowFilterDropDanglingLead(char* text) {
  // The scan has to start at the front, since a byte's role depends on what precedes it. In 0x83
  // 0x83 the second byte is a trailing byte and stays, although its value alone would pass the
  // lead-byte test.
  size_t i = 0;
  while (text[i] != '\0') {
    if (RowFilterIsLeadByte(static_cast<unsigned char>(text[i]))) {
      if (text[i + 1] == '\0') {
        text[i] = '\0';
        return;
      }
      ++i;
    }
    ++i;
  }
}

// "key=cell text" in a buffer of the scratch size, cut on a whole character when longer.
void RowFilterFormat(char* out, const char* key, const char* cell) {
  const int full = StrPrintfN(out, TextBufferRing::kChars, "%s=%s", key, cell);
  // A result equal to the buffer size already means a cut, because the terminator takes one of the
  // places.
  if (full >= int(TextBufferRing::kChars)) RowFilterDropDanglingLead(out);
}

}  // namespace

row_ctrl_widget::row_ctrl_widget(widget* parent, int32_t px, int32_t py, int32_t w, int32_t h)
    : widget(parent, px, py, w, h, 1) {}

// The qualified call states what happens anyway: in a destructor, virtual calls no longer reach a
// subclass. Whatever a subclass's own Reset or DestroyRow releases has to be released in that
// subclass's destructor.
row_ctrl_widget::~row_ctrl_widget() { row_ctrl_widget::Reset(); }

// ---- Metrics and geometry ------------------------------------------------------------------

int32_t row_ctrl_widget::GetPageHeight() const {
  // The last row needs no gap below it, so one gap (pitch minus row height) is added to the space
  // under the header. With pitch 20, row height 18, no header and a view of 100, the page is 102.
  return GetRowPitch() - GetRowHeight() - GetHeaderHeight() + GetViewHeight();
}

// One line more than the whole pitches in a page, for the row that is partly scrolled in. A page
// of 102 with pitch 20 gives (102 + 20) / 20 = 6 lines.
int32_t row_ctrl_widget::GetVisibleRowCount() const {
  const int32_t pitch = GetRowPitch();
  return pitch > 0 ? (GetPageHeight() + pitch) / pitch : 0;
}

int32_t row_ctrl_widget::GetRowWidth() const {
  return HasStyle(row_style::kNoScrollBar) ? width : width - 20;
}

const char* row_ctrl_widget::GetColumnKey(int32_t column) const {
  static_cast<void>(column);
  return "";
}

// Counts displayed rows only; rows still pending do not extend the range. Content shorter than the
// page gives 0.
int32_t row_ctrl_widget::GetMaxScrollOffset() const {
  return std::max(GetContentHeight() - GetPageHeight(), 0);
}

int32_t row_ctrl_widget::ClampScrollOffset(int32_t pixels) const {
  return std::max(std::min(pixels, GetMaxScrollOffset()), 0);
}

int32_t row_ctrl_widget::HitTestRow(CPoint point) const {
  const CPoint origin = GetAbsolutePosition();
  if (point.x < origin.x || point.x >= origin.x + GetRowWidth()) return row_hit::kOutside;
  const int32_t dy = point.y - origin.y - GetHeaderHeight();
  if (dy < 0) return row_hit::kAbove;
  if (dy > GetViewHeight() - GetHeaderHeight()) return row_hit::kBelow;
  return (dy + scroll_offset_ % GetRowPitch()) / GetRowPitch();
}

int32_t row_ctrl_widget::LineToRow(int32_t line) const {
  if (line < 0) return first_row_;
  const int32_t count = GetVisibleRowCount();
  if (line >= count) return first_row_ + count - 1;
  return first_row_ + line;
}

int32_t row_ctrl_widget::RowToLine(int32_t row) const {
  const int32_t line = row - first_row_;
  // Unlike LineToRow this does not clamp: a row out of view gives -1.
  return line >= 0 && line < GetVisibleRowCount() ? line : -1;
}

CPoint row_ctrl_widget::GetLineScreenPos(int32_t line) const {
  const CPoint origin = GetAbsolutePosition();
  return {origin.x,
          origin.y + GetHeaderHeight() + line * GetRowPitch() - scroll_offset_ % GetRowPitch()};
}

void row_ctrl_widget::GetRowRect(CRect* out) const {
  *out = CRect(0, 0, GetRowWidth(), GetRowHeight());
}

int32_t row_ctrl_widget::RowUnderHit(int32_t hit) const {
  // These codes must be sorted out before LineToRow, which would clamp them to the first or last
  // visible row and report a hit where there is none.
  if (hit < 0 || hit == row_hit::kBelow) return -1;
  const int32_t row = LineToRow(hit);
  return row < GetRowCount() ? row : -1;
}

// ---- Row storage -------------------------------------------------------------------------

void row_ctrl_widget::MarkLayoutAndRecount() {
  SetLayoutPending(true);
  // The recount also brings the rebind: Update runs RecountSelectedWeight, which sets
  // rebind_pending_, and PostUpdate then calls BindRows. Code that rebuilds the renderers relies
  // on this to get rows into them again.
  recount_pending_ = true;
}

void row_ctrl_widget::ResetBarRange() {
  if (HasStyle(row_style::kNoScrollBar) || scroll_bar_ == nullptr) return;
  scroll_bar_->SetRange(0, GetContentHeight(), GetPageHeight(), -1);
}

void row_ctrl_widget::AddRow(row_record* record) {
  if (record == nullptr) return;
  all_rows_.push_back(record);
  AdmitRow(record);
}

void row_ctrl_widget::AdmitRow(row_record* record) {
  // A record the filter refuses loses its selection and mark, so a row the user cannot see does
  // not use up selection weight. Its lock is left alone.
  if (MatchesFilter(*record))
    pending_rows_.push_back(record);
  else
    record->flags &= ~(row_flag::kSelected | row_flag::kMarked);
}

void row_ctrl_widget::InsertRowBefore(const void* data, row_record* record) {
  if (record == nullptr) return;
  const auto at = std::find_if(all_rows_.begin(), all_rows_.end(),
                               [data](const row_record* r) { return r->data == data; });
  if (at == all_rows_.end()) {
    // Not taken: the caller handed over ownership, so the record goes here.
    delete record;
    return;
  }
  all_rows_.insert(at, record);
  if (!MatchesFilter(*record)) {
    record->flags &= ~(row_flag::kSelected | row_flag::kMarked);
    return;
  }
  // The position is looked up a second time because filtering makes indices in all_rows_ and rows_
  // differ.
  const auto shown = std::find_if(rows_.begin(), rows_.end(),
                                  [data](const row_record* r) { return r->data == data; });
  if (shown == rows_.end()) return;  // waits for the next filter pass
  rows_.insert(shown, record);
  ResetBarRange();
  MarkLayoutAndRecount();
}

void row_ctrl_widget::ApplyFilter() {
  if (!filter_dirty_) return;
  // Starts over from all_rows_ and leaves rows_ empty; the admitted records are only pending
  // afterwards, so a flush has to follow before anything shows.
  rows_.clear();
  pending_rows_.clear();
  for (row_record* r : all_rows_) AdmitRow(r);
  rebind_pending_ = true;
  recount_pending_ = true;
  filter_dirty_ = false;
}

void row_ctrl_widget::FlushPending() {
  // The filter goes first, as it empties both containers and refills pending_rows_. Appending
  // before it would be undone.
  ApplyFilter();
  rows_.insert(rows_.end(), pending_rows_.begin(), pending_rows_.end());
  pending_rows_.clear();
  ResetBarRange();
  MarkLayoutAndRecount();
}

void row_ctrl_widget::FlushVisiblePending() {
  ApplyFilter();
  // Moves only as many rows as reach the bottom of the view, counted from the top of the list:
  // with first_row_ 10 and 6 visible lines, at most 16. The remainder stays pending for a full
  // flush.
  for (int32_t i = first_row_ + GetVisibleRowCount(); i > 0 && !pending_rows_.empty(); --i) {
    rows_.push_back(pending_rows_.front());
    pending_rows_.pop_front();
  }
  ResetBarRange();
  MarkLayoutAndRecount();
}

bool row_ctrl_widget::RowContainsText(row_record& record, const char* text) {
  for (int32_t c = 0; c < GetColumnCount(); ++c) {
    char s[TextBufferRing::kChars];
    RowFilterFormat(s, GetColumnKey(c), record.GetColumnText(c));
    if (RowFilterContains(s, text)) return true;
  }
  return false;
}

// Each column is tested separately, so a filter text cannot match across two cells. A predicate
// replaces the substring search but still sees the same formatted, possibly shortened text.
bool row_ctrl_widget::MatchesFilter(row_record& record) {
  if (filter_text_.empty()) return true;
  if (filter_predicate == nullptr) return RowContainsText(record, filter_text_.c_str());
  for (int32_t c = 0; c < GetColumnCount(); ++c) {
    char s[TextBufferRing::kChars];
    RowFilterFormat(s, GetColumnKey(c), record.GetColumnText(c));
    if (filter_predicate(record.data, s, filter_text_.c_str())) return true;
  }
  return false;
}

// Null and empty both mean no filter. An unchanged text returns early, which spares a complete
// refilter; otherwise the work waits for the next ApplyFilter. Replacing filter_predicate alone
// does not mark the filter dirty.
void row_ctrl_widget::SetFilterText(const char* text) {
  if (text == nullptr || *text == '\0') {
    if (filter_text_.empty()) return;
    filter_text_.clear();
  } else {
    if (filter_text_ == text) return;
    filter_text_ = text;
  }
  filter_dirty_ = true;
}

// Renderers let go of the record before it is deleted, or they would keep a dangling pointer. The
// callback also runs before the delete, while record->data can still be read.
void row_ctrl_widget::DestroyRow(row_record* record, bool silent) {
  for (const std::unique_ptr<row_renderer>& r : renderers_)
    if (r != nullptr && r->IsActive() && r->GetRow() == record) r->BindRow(nullptr, *this);
  if (!silent && on_row_destroyed != nullptr) on_row_destroyed(record->data);
  delete record;
  ResetBarRange();
  MarkLayoutAndRecount();
}

void row_ctrl_widget::RemoveRowAt(int32_t index) {
  // Flushing first means the index counts rows as they stand after the flush, and that no pointer
  // to the record is left in pending_rows_.
  FlushPending();
  if (index < 0 || index >= GetRowCount()) return;
  row_record* record = rows_[size_t(index)];
  rows_.erase(rows_.begin() + index);
  std::erase(all_rows_, record);
  DestroyRow(record, false);
}

void row_ctrl_widget::RemoveRowsOfData(const void* data) {
  FlushPending();
  // Searches again after each removal because the indices shift, and so removes duplicates too. An
  // override of RemoveRowAt must really take the row out of the displayed rows, or this loop does
  // not end.
  for (int32_t i = IndexOfData(data); i >= 0; i = IndexOfData(data)) RemoveRowAt(i);
}

void row_ctrl_widget::Clear(bool silent) {
  // Out of the containers first: DestroyRow may look at the rows.
  std::vector<row_record*> doomed = std::move(all_rows_);
  all_rows_.clear();
  pending_rows_.clear();
  rows_.clear();
  for (row_record* r : doomed) DestroyRow(r, silent);
  selected_weight_ = 0;
}

void row_ctrl_widget::Reset() {
  // The bar has to go before the records. With scroll_bar_ null, ResetBarRange returns early
  // inside DestroyRow; otherwise it would ask for the row pitch, which is pure virtual and has no
  // implementation left when the destructor runs this.
  if (scroll_bar_ != nullptr) {
    if (!scroll_bar_->HasState(widget_state::kFinalized)) scroll_bar_->Finalize();
    delete scroll_bar_;
    scroll_bar_ = nullptr;
  }
  DestroyRenderers();
  scroll_offset_ = 0;
  first_row_ = 0;
  hover_row_ = 0;
  selected_weight_ = 0;
  anchor_row_ = -1;
  cursor_row_ = -1;
  announced_row_ = -1;
  // Not silent, so on_row_destroyed is called for each record, also when the list is being
  // destroyed.
  Clear(false);
}

bool row_ctrl_widget::CopyRowsFrom(row_ctrl_widget& other) {
  drain_pending_ = false;
  Clear(true);
  BuildRenderers();
  selected_weight_ = 0;
  // Makes FlushVisiblePending filter the complete copy again, whatever the loop below has put into
  // pending_rows_.
  filter_dirty_ = true;
  for (const row_record* r : other.all_rows_) {
    row_record* copy = CloneRow(*r);
    if (copy == nullptr) continue;
    all_rows_.push_back(copy);
    AdmitRow(copy);
    copy->SetChanged(true);
  }
  // Has to be set before the flush, which uses first_row_ to decide how many rows to bring in.
  first_row_ = other.first_row_;
  hover_row_ = other.hover_row_;
  scroll_offset_ = other.scroll_offset_;
  FlushVisiblePending();
  // A zero delta moves nothing by itself but clamps the copied offset to the rows now displayed.
  ScrollBy(0);
  UpdateCapacityState();
  // The source is now due to be emptied: with draining enabled, its Update deletes its rows in
  // small batches while it is inactive.
  other.drain_pending_ = true;
  return true;
}

void row_ctrl_widget::InvalidateRows() {
  for (row_record* r : all_rows_) r->SetChanged(true);
  for (row_record* r : pending_rows_) r->SetChanged(true);
  rebind_pending_ = true;
  recount_pending_ = true;
  SetLayoutPending(true);
}

void row_ctrl_widget::DrainRows() {
  if (!drain_pending_) return;
  // Spreads the deletion over several frames. With 25 displayed rows, three calls delete 10, 10
  // and 5, and a fourth finds nothing and clears drain_pending_. The rows go silently, without
  // on_row_destroyed.
  constexpr int32_t kPerFrame = 10;
  if (!pending_rows_.empty()) {
    for (int32_t i = 0; i < kPerFrame && !pending_rows_.empty(); ++i) {
      row_record* r = pending_rows_.front();
      pending_rows_.pop_front();
      std::erase(all_rows_, r);
      DestroyRow(r, true);
    }
  } else if (rows_.empty()) {
    drain_pending_ = false;
  } else {
    for (int32_t i = 0; i < kPerFrame && !rows_.empty(); ++i) {
      row_record* r = rows_.front();
      rows_.erase(rows_.begin());
      std::erase(all_rows_, r);
      DestroyRow(r, true);
    }
  }
  DestroyRenderers();
}

// ---- Creation and scrolling ----------------------------------------------------------------

void row_ctrl_widget::Create(int32_t maxSelectionWeight, uint32_t style) {
  max_selection_weight_ = maxSelectionWeight;
  // Stored before anything else is built, since HasStyle below reads it.
  style_ = style;
  if (!HasStyle(row_style::kNoScrollBar)) {
    if (scroll_bar_ != nullptr) delete scroll_bar_;
    scroll_bar_ = new scrollbar(this, width - kScrollbarWidth, GetHeaderHeight());
    scroll_bar_->Create(GetViewHeight() - GetHeaderHeight(), 0, 0, GetContentHeight());
    scroll_bar_->sig_changed.Connect([this](widget*) { OnScrollBarChanged(); });
    scroll_bar_->line_step = GetRowPitch();
    scroll_bar_->SetPassEventsToParent(true);
  } else if (scroll_bar_ != nullptr) {
    scroll_bar_->RequestClose();
    scroll_bar_ = nullptr;
  }
  if (scroll_bar_ != nullptr) scroll_bar_->SetRange(0, GetContentHeight(), GetPageHeight(), -1);
}

void row_ctrl_widget::SetScrollOffset(int32_t pixels) {
  // Pending rows must be counted in the content height first, or the clamp would cut an offset
  // that is valid for the full list.
  FlushPending();
  scroll_offset_ = ClampScrollOffset(pixels);
  first_row_ = scroll_offset_ / GetRowPitch();
  DestroyRenderers();
  BuildRenderers();
  ScrollBy(0);
}

void row_ctrl_widget::RestoreScrollOffset(int32_t pixels, int32_t hoverRow) {
  first_row_ = ClampScrollOffset(pixels) / GetRowPitch();
  hover_row_ = hoverRow;
  // Snaps to a whole row: with pitch 20, 50 pixels give first_row_ 2 and an offset of 40.
  scroll_offset_ = first_row_ * GetRowPitch();
  if (scroll_bar_ != nullptr) scroll_bar_->SetScrollPosQuiet(scroll_offset_);
}

void row_ctrl_widget::ScrollBy(int32_t delta) {
  // The delta is subtracted, so an offset of 60 and a delta of 20 lead to 40.
  const int32_t target = ClampScrollOffset(scroll_offset_ - delta);
  if (!HasStyle(row_style::kNoScrollBar) && scroll_bar_ != nullptr) {
    // With a bar, the offset is not written here. The bar holds the position, and
    // OnScrollBarChanged copies it back when the bar signals a change.
    scroll_bar_->ScrollTo(target);
  } else if (target != scroll_offset_) {
    scroll_offset_ = target;
    first_row_ = target / GetRowPitch();
    MarkLayoutAndRecount();
  }
  FollowPointer(GetMousePosition());
  // Called even if the offset stayed the same, so a listener must not take it as proof of
  // movement.
  cb_scroll.Call(this);
}

void row_ctrl_widget::OnScrollBarChanged() {
  scroll_offset_ = scroll_bar_->GetPosition();
  first_row_ = scroll_offset_ / GetRowPitch();
  DestroyRenderers();
  BuildRenderers();
  MarkLayoutAndRecount();
  cb_scroll.Call(this);
}

void row_ctrl_widget::SetSize(int32_t newWidth, int32_t newHeight) {
  width = newWidth;
  height = newHeight;
  if (scroll_bar_ != nullptr) {
    scroll_bar_->MoveTo(width - kScrollbarWidth, GetHeaderHeight());
    scroll_bar_->SetLength(height - GetHeaderHeight());
    scroll_bar_->SetRange(0, GetContentHeight(), GetPageHeight(), -1);
  }
  // A resize that leaves the number of visible lines unchanged keeps the existing ring.
  if (GetVisibleRowCount() != renderer_count_) {
    DestroyRenderers();
    BuildRenderers();
    MarkLayoutAndRecount();
  }
}

// ---- Renderers and cursor bars ---------------------------------------------------------------

row_renderer* row_ctrl_widget::GetRenderer(int32_t index) const {
  return index >= 0 && index < GetRendererCount() ? renderers_[size_t(index)].get() : nullptr;
}

void row_ctrl_widget::BuildRenderers() {
  if (!HasStyle(row_style::kNoCursorBars)) BuildCursorBars();
  // An existing ring is kept, which lets Update call this every frame. To get a ring of another
  // size, call DestroyRenderers first.
  if (!renderers_.empty()) return;
  const int32_t count = GetVisibleRowCount();
  renderers_.reserve(size_t(std::max(count, 0)));
  for (int32_t i = 0; i < count; ++i) {
    std::unique_ptr<row_renderer> r = CreateRenderer();
    // A line without renderer stays in the ring so that row r keeps slot r mod n; every
    // pass skips it.
    if (r != nullptr) r->Build(*this);
    renderers_.push_back(std::move(r));
  }
  renderer_count_ = count;
  UpdateCapacityState();
}

void row_ctrl_widget::BuildCursorBars() {
  if (!cursor_bars_.empty() || HasStyle(row_style::kNoCursorBars)) return;
  for (const auto& ids : kRowCursorBarImages)
    cursor_bars_.push_back(std::make_unique<bar_element>(
        CPoint(0, 0), GetRowWidth(), GetRowHeight() + 4, ids[0], ids[1], ids[2], true));
}

void row_ctrl_widget::DestroyRenderers() {
  renderers_.clear();
  cursor_bars_.clear();
  // Points into cursor_bars_, so it must not outlive them.
  cursor_bar_ = nullptr;
}

void row_ctrl_widget::BindRows() {
  const int32_t n = GetRendererCount();
  if (n == 0) return;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t r = first_row_ + i;
    // Row r belongs to slot r mod n, so scrolling by one row changes the binding of one slot. With
    // n = 6, rows 4 to 9 fill slots 4, 5, 0, 1, 2, 3; after one step slot 4 takes row 10 and the
    // others keep theirs. Lines past the last row get null, which unbinds them.
    row_renderer* renderer = renderers_[size_t(r % n)].get();
    if (renderer != nullptr) renderer->BindRow(GetRow(r), *this);
  }
  UpdateCapacityState();
}

void row_ctrl_widget::UpdateCapacityState() {
  if (HasStyle(row_style::kSingleSelect)) return;
  if (max_selection_weight_ == 0 && !HasStyle(row_style::kSelectLock)) return;
  selected_weight_ = SelectedWeightOfAll();
  // Full means exactly at the maximum. With kSelectLock, a maximum of 0 and nothing selected, 0 ==
  // 0 holds and all lines are greyed.
  GreyRenderers(selected_weight_ == max_selection_weight_);
}

void row_ctrl_widget::GreyRenderers(bool full) {
  for (const std::unique_ptr<row_renderer>& r : renderers_) {
    if (r == nullptr) continue;
    bool greyed = full;
    row_record* record = r->IsActive() ? r->GetRow() : nullptr;
    if (record != nullptr) {
      record->SetChanged(true);
      // Below the maximum, a row is greyed when its own weight no longer fits: with 8 of 10
      // selected, a row of weight 3 is greyed and one of weight 2 is not.
      if (!full) greyed = selected_weight_ + record->weight > max_selection_weight_;
    }
    r->SetGreyed(greyed);
  }
}

int32_t row_ctrl_widget::SelectedWeightOfAll() const {
  int32_t sum = 0;
  // Goes over all records, so selected rows that are still pending count as well.
  for (const row_record* r : all_rows_)
    if (r->IsSelected()) sum += r->weight;
  return sum;
}

void row_ctrl_widget::RecountSelectedWeight() {
  if (max_selection_weight_ > 0) selected_weight_ = SelectedWeightOfAll();
  // Set even when no maximum exists and nothing was summed, because other code requests a recount
  // in order to get the rows bound again.
  rebind_pending_ = true;
}

// ---- Frame passes --------------------------------------------------------------------------

void row_ctrl_widget::Initialize() {
  widget::Initialize();
  // Brings in just enough rows for the first view; the first active Update flushes the others.
  FlushVisiblePending();
}

void row_ctrl_widget::Update() {
  if (IsActive()) {
    BuildRenderers();
    ApplyFilter();
    // This class's FlushPending sets recount_pending_ each time, so an active list goes through
    // the recount below, and then a rebind, on every Update.
    FlushPending();
  } else if (drain_enabled_) {
    DrainRows();
  }
  if (recount_pending_) {
    RecountSelectedWeight();
    ResetBarRange();
    recount_pending_ = false;
  }
  widget::Update();
}

void row_ctrl_widget::PostUpdate() {
  if (rebind_pending_) SetLayoutPending(true);
  // Leaving here keeps rebind_pending_ set, so a rebind requested while the list is inactive is
  // carried out in its first full pass later.
  if (!IsActive() || (state & (widget_state::kUpdated | widget_state::kGeometryChanged)) == 0) {
    widget::PostUpdate();
    return;
  }
  if (rebind_pending_) {
    rebind_pending_ = false;
    BindRows();
  }
  const CPoint origin = GetAbsolutePosition();
  const int32_t left = origin.x + GetLeftMargin();
  const int32_t top = origin.y + GetHeaderHeight();
  const CRect content(left, top, left + GetRowWidth(), origin.y + GetViewHeight());
  CRect clip = content;
  const CRect toolkitClip = ::GetClipRect();
  // Before the first screen resize the toolkit has no clip rectangle: the content alone.
  if (!toolkitClip.IsRectNull()) clip.IntersectRect(&content, &toolkitClip);
  // The cursor bars are built 4 pixels taller than a row, so their clip reaches 2 pixels further
  // at the top and at the bottom.
  CRect barClip = clip;
  barClip.top -= 2;
  barClip.bottom += 2;
  for (const std::unique_ptr<bar_element>& bar : cursor_bars_) bar->Layout(&barClip);

  const int32_t n = GetRendererCount();
  if (n > 0) {
    const bool hovered = GetHoveredWidget() == this;
    // hover_row_ can hold a hit code instead of a row. Those codes give a negative or a huge line
    // here, so no line is laid out as hovered.
    const int32_t hoverLine = hover_row_ - first_row_;
    const int32_t pitch = GetRowPitch();
    const int32_t y0 = top - scroll_offset_ % pitch;
    for (int32_t i = 0; i < n; ++i) {
      row_renderer* r = renderers_[size_t((first_row_ + i) % n)].get();
      if (r == nullptr) continue;
      const int32_t lineTop = y0 + i * pitch;
      // Clamping both edges trims a partly scrolled line and reduces one fully outside to zero
      // height. With the clip from 100 to 200 and pitch 20, a line at 90 gets 100 to 110.
      const CRect lineClip(content.left, std::clamp(lineTop, clip.top, clip.bottom), content.right,
                           std::clamp(lineTop + pitch, clip.top, clip.bottom));
      r->LayoutColumns(left, *this);
      r->SetTop(lineTop, *this);
      r->Layout(*this, lineClip, hovered && i == hoverLine);
    }
  }
  widget::PostUpdate();
}

void row_ctrl_widget::Draw() {
  if (!IsActive()) return;
  // Each layer is drawn for all rows before the next one starts, so the state layer and the cursor
  // bar of one row cannot cover the text of its neighbour.
  for (const std::unique_ptr<row_renderer>& r : renderers_)
    if (r != nullptr) r->DrawLayer(*this, row_layer::kCurrentState);
  if (cursor_bar_ != nullptr && GetHoveredWidget() == this) {
    // The pointer is only compared by address until it proves to be one of the present bars; any
    // other value is dropped without being dereferenced.
    const bool ours = std::any_of(cursor_bars_.begin(), cursor_bars_.end(),
                                  [this](const auto& bar) { return bar.get() == cursor_bar_; });
    if (ours)
      cursor_bar_->Draw();
    else
      cursor_bar_ = nullptr;
  }
  for (int32_t layer : {row_layer::kText, row_layer::kDecoration, row_layer::kOverlay})
    for (const std::unique_ptr<row_renderer>& r : renderers_)
      if (r != nullptr) r->DrawLayer(*this, layer);
  widget::Draw();
}

void row_ctrl_widget::MoveBy(CPoint delta, bool moveSelf) {
  // Bars and renderers carry screen positions from the last layout, so they shift by the same
  // delta here instead of waiting for the next PostUpdate. moveSelf concerns the base widget only.
  for (const std::unique_ptr<bar_element>& bar : cursor_bars_) {
    bar->SetX(bar->GetX() + float(delta.x));
    bar->SetY(bar->GetY() + float(delta.y));
  }
  for (const std::unique_ptr<row_renderer>& r : renderers_)
    if (r != nullptr) r->MoveBy(delta);
  widget::MoveBy(delta, moveSelf);
}

void row_ctrl_widget::SetAlpha(int32_t alpha) {
  alpha_ = alpha;
  // Elements receive the low byte only, so 300 would arrive as 44, while alpha_ keeps the full
  // value.
  for (const std::unique_ptr<bar_element>& bar : cursor_bars_) bar->SetAlpha(uint8_t(alpha));
  for (const std::unique_ptr<row_renderer>& r : renderers_)
    if (r != nullptr) r->SetAlpha(uint8_t(alpha));
  widget::SetAlpha(alpha);
}

void row_ctrl_widget::SetHidden(bool hidden) {
  if (hidden) MarkLayoutAndRecount();
  widget::SetHidden(hidden);
}

// ---- Queries -------------------------------------------------------------------------------

row_record* row_ctrl_widget::GetRow(int32_t index) const {
  // BindRows depends on the null for lines beyond the last row.
  return index >= 0 && index < GetRowCount() ? rows_[size_t(index)] : nullptr;
}

void* row_ctrl_widget::GetRowData(int32_t index) const {
  const row_record* r = GetRow(index);
  return r != nullptr ? r->data : nullptr;
}

int32_t row_ctrl_widget::IndexOfData(const void* data) {
  // Flushes so that rows just added are found too. Only displayed rows are searched: data whose
  // row the filter hides gives -1, and of several equal entries the first one counts.
  FlushPending();
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i]->data == data) return int32_t(i);
  return -1;
}

void* row_ctrl_widget::GetCurrentData() const {
  // While the pointer is over a row the answer is the cursor row, even if another row is selected.
  // Elsewhere the first selected record is preferred, and the cursor row is the fallback; a cursor
  // row of -1 gives null.
  if (RowUnderHit(HitTestRow(GetMousePosition())) >= 0) return GetRowData(cursor_row_);
  for (const row_record* r : all_rows_)
    if (r->IsSelected()) return r->data;
  return GetRowData(cursor_row_);
}

int32_t row_ctrl_widget::GetSelectedData(std::vector<void*>& out) const {
  for (const row_record* r : all_rows_)
    if (r->IsSelected()) out.push_back(r->data);
  // The vector is appended to, not cleared, and the result is its total size: 2 old entries and 3
  // selected rows return 5.
  return int32_t(out.size());
}

int32_t row_ctrl_widget::GetSelectedDataInOrder(std::vector<void*>& out) {
  // Results follow the display order, so pending rows must be in place first. GetSelectedData
  // follows all_rows_ instead and needs no flush.
  FlushPending();
  for (const row_record* r : rows_)
    if (r->IsSelected()) out.push_back(r->data);
  return int32_t(out.size());
}

int32_t row_ctrl_widget::GetFirstSelectedIndex() const {
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i]->IsSelected()) return int32_t(i);
  return -1;
}

int32_t row_ctrl_widget::CountLocked() const {
  // Includes locked rows that the filter hides.
  return int32_t(std::count_if(all_rows_.begin(), all_rows_.end(),
                               [](const row_record* r) { return r->IsLocked(); }));
}

void row_ctrl_widget::SetWeightOfData(const void* data, int32_t weight) {
  const int32_t i = IndexOfData(data);
  // Weights below 1 become 1, so a selected row always uses some of the maximum. Only the first
  // displayed row with this data changes, and selected_weight_ follows at a later recount.
  if (i >= 0) rows_[size_t(i)]->weight = weight > 0 ? weight : 1;
}
