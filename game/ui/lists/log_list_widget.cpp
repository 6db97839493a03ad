// log_list_widget: the ring of entries, appending and trimming lines, the line renderer.
#include "game/ui/lists/log_list_widget.h"

#include <algorithm>

#include "game/ui/elements/image_element.h"
#include "game/ui/elements/text_element.h"
#include "game/ui/elements/text_style.h"
#include "game/ui/lists/scrollbar.h"

namespace {

// Keeps the newest lines of a log in a fixed ring of entries and draws each as an optional icon
// and a text. AddEntry picks the slot, takes an old line in it off the display, writes it and
// appends its address to the displayed rows, which therefore run from oldest to newest. The
// renderer builds its elements on the first Populate and afterwards updates them in place. Since
// displayed rows are pointers into the ring, the removal paths drop pointers and leave the entries
// where they are.
constexpr int32_t kLogTextColour = 35;
// The bar's share of the row width.
constexpr int32_t kLogScrollBarWidth = 18;

}  // namespace

// ---- log_row_renderer --------------------------------------------------------------------

log_row_renderer::~log_row_renderer() { log_row_renderer::Clear(); }

row_layer_list& log_row_renderer::Layer(int32_t layer, int32_t) {
  // The column index is ignored, and a layer outside the range lands on the first or last list
  // instead of indexing past the array.
  return layers_[size_t(std::clamp(layer, 0, row_layer::kCount - 1))];
}

void log_row_renderer::Build(row_ctrl_widget& list) {
  // A log line has no state frames.
  if (!list.HasStyle(row_style::kNoCells)) BuildFromTemplate(list, kEmptyRowFrames);
}

int32_t log_row_renderer::StyleForState(int32_t) const { return text_style_; }

void log_row_renderer::ApplyStyle(row_ctrl_widget& list, bool cursor) {
  if (row_ != nullptr) text_style_ = kLogLineTextStyle;
  layered_row_renderer::ApplyStyle(list, cursor);
}

void log_row_renderer::DrawLayerOf(int32_t layer, row_ctrl_widget&) {
  for (const row_layer_entry& e : Layer(layer, 0))
    if (layer != row_layer::kDecoration || e.element->GetImageId() != -1) e.element->Draw();
}

void log_row_renderer::Clear() {
  for (row_layer_list& l : layers_) l.clear();
  layered_row_renderer::Clear();
}

void log_row_renderer::TrimFrames() {
  for (int32_t l = 0; l < row_frame_state::kCount; ++l) {
    row_layer_list& entries = layers_[size_t(l)];
    while (entries.size() > 1) {
      // The element pointer is read before its entry is popped, and the entry goes before the
      // element, so the layer list does not keep a pointer to a removed element.
      draw_element* e = entries.back().element;
      entries.pop_back();
      RemoveOwned(e);
    }
  }
}

void log_row_renderer::Populate(row_ctrl_widget& rowList) {
  auto& list = static_cast<log_list_widget&>(rowList);
  if (list.HasStyle(row_style::kNoCells))
    Clear();
  else
    TrimFrames();
  if (row_ != nullptr) text_style_ = kLogLineTextStyle;
  const char* text = row_ != nullptr ? row_->GetColumnText(0) : "";
  row_layer_list& texts = Layer(row_layer::kText, 0);
  // An empty text layer means that nothing has been built yet or that Clear has run. This branch
  // builds; the code after it updates in place.
  if (texts.empty()) {
    const int32_t icon = row_ != nullptr ? list.IconForData(row_->data) : -1;
    AddElement(std::make_unique<image_element>(icon), kLogIconOffset, row_layer::kFlagDecoration,
               0);
    CRect rect;
    list.GetRowRect(&rect);
    auto label =
        std::make_unique<text_element>(text, CPoint(0, 0), CPoint(rect.Width(), rect.Height()),
                                       row_ != nullptr ? row_->GetTextFlags(0) : 1, kLogTextColour);
    ApplyTextStyle(label.get(), text_style_, false);
    // The text starts at x 20 beside an icon and at x 0 without one, where -1 stands for no icon.
    // A later pass through the refresh code below moves it to 18.
    AddElement(std::move(label), CPoint(icon != -1 ? kLogTextOffsetFirst : 0, 0),
               row_layer::kFlagText, 0);
    return;
  }
  auto* label = static_cast<text_element*>(texts.front().element);
  label->SetText(text);
  ApplyTextStyle(label, text_style_, false);
  const int32_t icon = row_ != nullptr ? list.IconForData(row_->data) : -1;
  row_layer_list& icons = Layer(row_layer::kDecoration, 0);
  if (!icons.empty())
    if (auto* image = dynamic_cast<image_element*>(icons.front().element)) image->SetImage(icon);
  texts.front().x = icon != -1 ? kLogTextOffsetRefresh : 0;
  texts.front().y = 0;
}

// ---- log_list_widget ---------------------------------------------------------------------

log_list_widget::log_list_widget(widget* parentWidget, int32_t px, int32_t py, int32_t w, int32_t h,
                                 int32_t capacity)
    : row_ctrl_widget(parentWidget, px, py, w, h),
      capacity_(std::max(capacity, 1)),
      ring_(std::make_unique<log_entry[]>(size_t(capacity_))) {}

// The displayed rows refer into the ring: they leave the display before the ring goes.
log_list_widget::~log_list_widget() { row_ctrl_widget::Reset(); }

bool log_list_widget::OwnsEntry(const row_record* record) const {
  const log_entry* first = ring_.get();
  const auto* entry = static_cast<const void*>(record);
  // Only addresses are compared, so the record is not read. The end is exclusive: with a capacity
  // of 100, slots 0 to 99 match.
  return entry >= static_cast<const void*>(first) &&
         entry < static_cast<const void*>(first + capacity_);
}

void log_list_widget::DestroyRow(row_record* record, bool silent) {
  if (!OwnsEntry(record)) {
    row_ctrl_widget::DestroyRow(record, silent);
    return;
  }
  // The entry stays in its slot: only the lines that show it let it go.
  for (int32_t i = 0; i < GetRendererCount(); ++i)
    if (row_renderer* r = GetRenderer(i); r != nullptr && r->GetRow() == record)
      r->BindRow(nullptr, *this);
  ResetBarRange();
  MarkLayoutAndRecount();
}

void log_list_widget::RemoveRowAt(int32_t index) {
  std::vector<row_record*>& rows = DisplayedRows();
  if (index < 0 || index >= int32_t(rows.size())) return;
  // The pointer is taken before the erase, since afterwards the same index names the next row.
  row_record* record = rows[size_t(index)];
  rows.erase(rows.begin() + index);
  std::erase(AllRows(), record);
  DestroyRow(record, false);
  RequestRebind();
  ScrollBy(0);
}

void log_list_widget::RemoveRowsOfData(const void* data) {
  std::vector<row_record*>& rows = DisplayedRows();
  // Running from the back keeps the unvisited indexes valid: removing row 5 shifts only the rows
  // after it, which were already checked.
  for (size_t i = rows.size(); i-- > 0;)
    if (rows[i]->data == data) RemoveRowAt(int32_t(i));
}

row_record* log_list_widget::CloneRow(const row_record&) { return nullptr; }

std::unique_ptr<row_renderer> log_list_widget::CreateRenderer() {
  return std::make_unique<log_row_renderer>();
}

int32_t log_list_widget::GetRowWidth() const {
  return GetScrollBar() != nullptr ? width - kLogScrollBarWidth : width;
}

void log_list_widget::Finalize() {
  Reset();
  row_ctrl_widget::Finalize();
}

bool log_list_widget::TrimToCapacity() {
  std::vector<row_record*>& rows = DisplayedRows();
  if (int32_t(rows.size()) <= capacity_) return false;
  // The oldest lines are at the front: 103 rows with a capacity of 100 lose the first 3.
  rows.erase(rows.begin(), rows.end() - capacity_);
  RequestRebind();
  return true;
}

void log_list_widget::Update() {
  if (TrimToCapacity()) ScrollBy(0);
  row_ctrl_widget::Update();
}

void log_list_widget::Refresh() {
  RequestRecount();
  widget::Refresh();
}

void log_list_widget::Restart(uint32_t style) {
  Reset();
  Create(0, style);
  if (scrollbar* bar = GetScrollBar()) bar->SetHidden(true);
  state &= ~widget_state::kInput;
  state |= widget_state::kLayoutPending;
  ScrollBy(-GetContentHeight());
}

void log_list_widget::AddEntry(const char* text, int32_t, void* data) {
  std::vector<row_record*>& rows = DisplayedRows();
  // At capacity one line must go before the new one is added, so the display does not outgrow the
  // ring.
  if (int32_t(rows.size()) >= capacity_) {
    rows.erase(rows.begin());
    RequestRebind();
  }
  // The running count picks the slot: with a capacity of 100, entry 250 (counted from 0) goes to
  // slot 50, overwriting entry 150.
  log_entry& entry = ring_[entry_count_ % uint32_t(capacity_)];
  // A line taken off the display out of order leaves the oldest slot on it: it goes before
  // its slot is written again, so no line shows a rewritten entry twice.
  std::erase(rows, &entry);
  entry.SetChanged(true);
  entry.data = data;
  // A null text is stored as an empty one, because a std::string must not be assigned a null
  // pointer.
  entry.text = text != nullptr ? text : "";
  rows.push_back(&entry);
  if (!HasStyle(row_style::kNoScrollBar))
    if (scrollbar* bar = GetScrollBar()) bar->SetRange(0, GetContentHeight(), GetPageHeight(), -1);
  state |= widget_state::kLayoutPending;
  RequestRecount();
  ScrollBy(-GetRowPitch());
  // The count moves on only after the slot is filled, as it chose that slot above.
  ++entry_count_;
  ClearFilterDirty();
}
