// The event log.
#include "game/screens/event/event_log.h"

#include <string>

#include "game/resource/wrap_text.h"
#include "game/screens/event/event_window.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/elements/fill_element.h"
#include "game/ui/lists/scrollbar.h"

namespace {

constexpr uint32_t kBackdropColour = 0xC0000000u;
constexpr CSize kPanelSize{840, 569};
constexpr CPoint kPanelFromCentre{-420, -284};
constexpr layout_rect kFrameRect{0, 0, 840, 508};
constexpr int32_t kFrameImage = 29907;
// Relative to the panel, as is the close button's rectangle, which starts 15 px below the 508 px
// frame.
constexpr layout_rect kListRect{24, 26, 810, 456};
constexpr int32_t kRowHeight = 120;
constexpr layout_rect kCloseRect{368, 523, 104, 48};
constexpr button_record kCloseImages{31031, 31032, 31033, 31034, 31034, nullptr};
constexpr int32_t kLogSound = 35;
// Kept free at the right of each row for the scrollbar: 810 - 22 leaves rows of 788, just wider
// than the 780 px wrap width.
constexpr int32_t kRowInset = 22;
constexpr layout_rect kNameRect{0, 0, 120, 20};
constexpr layout_rect kTextRect{0, 28, 420, 68};
constexpr label_record kNameLabel{"", 1, 87};
constexpr label_record kTextLabel{"", 65, 0};
constexpr int32_t kWrapWidth = 780;
constexpr int32_t kWrapSize = 18;

}  // namespace

// ---- CEventLogRow ---------------------------------------------------------------------------

CEventLogRow::CEventLogRow(widget* parentWidget, int32_t px, int32_t py, int32_t w, int32_t h)
    : widget(parentWidget, px, py, w, h, 1) {
  SetPassEventsToParent(true);
}

// The null checks keep a repeated call from making a second pair of labels.
void CEventLogRow::Initialize() {
  if (name_ == nullptr) name_ = CreateTextLabel(this, kNameLabel, kNameRect);
  if (text_ == nullptr) text_ = CreateTextLabel(this, kTextLabel, kTextRect);
  widget::Initialize();
}

// Rows are reused while scrolling, so an empty or null text must still reach the label as an empty
// string, or the previous entry would stay visible. Before Initialize there are no labels and the
// call changes nothing.
void CEventLogRow::SetTexts(const char* name, const char* text) {
  if (name_ != nullptr) name_->SetText(name);
  std::string wrapped;
  if (text != nullptr && text[0] != '\0') WrapText(text, wrapped, kWrapWidth, kWrapSize);
  if (text_ != nullptr) text_->SetText(wrapped);
}

// ---- CEventLogListCtrl ----------------------------------------------------------------------

CEventLogListCtrl::CEventLogListCtrl(widget* parentWidget, int32_t px, int32_t py, int32_t w,
                                     int32_t h, int32_t rowHeight, const CH07EventWindow* window)
    : widget(parentWidget, px, py, w, h, 1), window_(window), rowHeight_(rowHeight) {}

void CEventLogListCtrl::Initialize() {
  // Without this check a second call would add another scrollbar and another set of rows.
  if ((state & widget_state::kInitialized) != 0) return;
  SetPassEventsToParent(true);
  bar_ = new scrollbar(this, width - kScrollbarWidth, 0);
  bar_->Create(height, 0, 0, 0);
  bar_->sig_changed.Connect([this](widget*) { OnScroll(); });
  // Enough rows for a view that starts in the middle of one: (456 - 2) / 120 + 2 = 5. At an offset
  // of 119 px, the last pixel of the first row, three whole rows and part of a fifth are visible.
  const int32_t made = (height - 2) / rowHeight_ + 2;
  for (int32_t i = 0; i < made; ++i) {
    auto* row = new CEventLogRow(this, 0, i * rowHeight_, width - kRowInset, rowHeight_);
    rows_.push_back(row);
  }
  count_ = 0;
  if (window_ != nullptr)
    for (int32_t i = 0; i <= window_->GetCurrentLine() && i < int32_t(lines_.size()); ++i)
      if (window_->GetLine(i).text[0] != '\0') lines_[size_t(count_++)] = i;
  widget::Initialize();
  bar_->SetRange(0, rowHeight_ * count_, height);
  FillRows();
  // Asks for the end of the content. The position is then read back from the bar, and the rows are
  // filled again, because the first fill showed the top of the list.
  bar_->SetScrollPos(rowHeight_ * count_, 1);
  position_ = bar_->GetPosition();
  firstRow_ = position_ / rowHeight_;
  FillRows();
}

// The row and bar pointers are dropped before the base class finalizes; a wheel or scroll event
// after that finds no bar and does nothing.
void CEventLogListCtrl::Finalize() {
  rows_.clear();
  bar_ = nullptr;
  widget::Finalize();
}

// The list doesn't move its rows here; they follow when the bar's sig_changed calls OnScroll.
void CEventLogListCtrl::OnMouseWheel(const input_event& event) {
  if (bar_ != nullptr) bar_->OnMouseWheel(event);
}

void CEventLogListCtrl::FillRows() {
  for (size_t i = 0; i < rows_.size(); ++i) {
    CEventLogRow* row = rows_[i];
    // The few rows are shifted by the remainder only, and their contents change instead. At
    // position 744 the first entry is 6 and the remainder 24, so row 0 shows entry 6 at y = -24
    // and row 1 shows entry 7 at y = 96.
    row->MoveTo(0, int32_t(i) * rowHeight_ - position_ % rowHeight_);
    const int32_t entry = firstRow_ + int32_t(i);
    if (entry < count_ && window_ != nullptr) {
      const CEventLine& line = window_->GetLine(lines_[size_t(entry)]);
      row->SetTexts(line.name, line.text);
    } else {
      // Rows past the last entry are blanked, which also covers a short or empty log.
      row->SetTexts("", "");
    }
  }
  if (bar_ != nullptr) bar_->SetRange(0, rowHeight_ * count_, height);
}

void CEventLogListCtrl::OnScroll() {
  if (bar_ == nullptr) return;
  position_ = bar_->GetPosition();
  // position_ and firstRow_ must change together, since FillRows takes the pixel offset from one
  // and the entry from the other.
  firstRow_ = position_ / rowHeight_;
  FillRows();
}

// ---- CEventLogDlg ---------------------------------------------------------------------------

CEventLogDlg::CEventLogDlg(const CH07EventWindow* window)
    : dialog_base(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy, false),
      window_(window) {
  cancelable = true;
  cancel_sound_alt = true;
}

CEventLogDlg::~CEventLogDlg() = default;

void CEventLogDlg::Initialize() {
  // The backdrop is an element and not a child widget, so Update and Draw have to handle it
  // themselves.
  backdrop_ = std::make_unique<fill_element>(0.0f, 0.0f, width, height, kBackdropColour);
  panel_ = new part_widget(GetFramePanel(), width / 2 + kPanelFromCentre.x,
                           height / 2 + kPanelFromCentre.y, kPanelSize.cx, kPanelSize.cy);
  // A hit target, so that the close button inside it takes clicks; what the panel itself
  // gets goes on to the dialog.
  panel_->state |= widget_state::kInput;
  panel_->SetPassEventsToParent(true);
  frame_ = new frame_widget(panel_, kFrameImage, kFrameRect.x, kFrameRect.y, kFrameRect.width,
                            kFrameRect.height);
  frame_->SetPassEventsToParent(true);
  // The list keeps the borrowed window pointer and reads names and texts through it at each fill,
  // so the event window must outlive this dialog.
  list_ = new CEventLogListCtrl(panel_, kListRect.x, kListRect.y, kListRect.width, kListRect.height,
                                kRowHeight, window_);
  close_ = CreateImageButton(panel_, kCloseImages, kCloseRect);
  // With no button made, the dialog still opens and is left by its other ways of closing.
  if (close_ != nullptr) {
    close_->click_sound = kLogSound;
    close_->SetPassEventsToParent(true);
    close_->sig_click.Connect([this](widget*) { Close(); });
  }
  dialog_base::Initialize();
}

void CEventLogDlg::Finalize() {
  // Update and Draw test for null, so they may still run after this.
  backdrop_.reset();
  dialog_base::Finalize();
}

void CEventLogDlg::Update() {
  if (backdrop_ != nullptr) backdrop_->Layout(nullptr);
  dialog_base::Update();
}

void CEventLogDlg::Draw() {
  // Drawn first so that it lies behind the panel and the list.
  if (backdrop_ != nullptr) backdrop_->Draw();
  dialog_base::Draw();
}
