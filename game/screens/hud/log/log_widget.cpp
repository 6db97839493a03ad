// The event log widget.
#include "game/screens/hud/log/log_widget.h"

#include <algorithm>
#include <string>

#include "game/resource/get_msg.h"
#include "game/screens/command/hud_actions.h"
#include "game/screens/hud/log/log_landmarks.h"
#include "game/screens/hud/widgets/widget_hint.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/elements/text_element.h"
#include "game/world/records/koudou_log.h"

namespace lw = log_widget;

namespace {

// Construction rectangles, relative to the widget.
constexpr layout_rect kLogFrameRect{0, 0, 377, 267};
// The rectangles are only starting values. Relayout later recomputes the heights of the frame and
// both lists and the tops of the compact list and button, while the x positions and the list width
// stay as given here.
constexpr layout_rect kLogCompactRect{6, 368, lw::kListWidth, 156};
constexpr layout_rect kLogFullRect{6, 4, lw::kListWidth, 520};
constexpr layout_rect kLogToggleRect{354, 268, 47, lw::kButtonHeight};
constexpr button_record kLogToggleImages{30164, 30165, 30166, 30167, 30167};
constexpr std::int32_t kLogLabelColour = 1;
constexpr CPoint kLogLabelOffset{12, 1};
constexpr std::uint32_t kLogLabelFlags = 524300;
constexpr std::int32_t kCompactRowLimit = 3;

// Copies the pointers, not the entries, into the vector type the lists take; the entries still
// belong to the store.
std::vector<KoudouLogEntry*> StoreEntries(const CKoudouLog& log) {
  return {log.Entries().begin(), log.Entries().end()};
}

}  // namespace

// The first row whose minHeight the screen reaches wins, so kCompactRows must run from the tallest
// minHeight to the smallest. A screen below them all gets the last row's count.
std::int32_t log_widget::CompactRowsFor(std::int32_t screenHeight) {
  for (const CompactRowsRow& row : kCompactRows)
    if (screenHeight >= row.minHeight) return row.rows;
  return kCompactRows[std::size(kCompactRows) - 1].rows;
}

CLogWidget::CLogWidget(widget* parent)
    : transition_widget(parent, GetUiHost().GetScreenSize().cx - lw::kRightInset,
                        GetUiHost().GetScreenSize().cy - lw::kBottomInsetAtConstruction, lw::kWidth,
                        lw::kHeight, 1) {
  SetPositionAndHome({x, y});
  SetSizeAndHome({width, height});
  // Hit only where its lists and button are: the rest of its tall rectangle (all but the
  // compact list's rows while collapsed) shows the map, which takes the clicks there.
  hit_options |= widget_hit::kViaChildren;
  // Paired with the destructor's call; the pump is what lets OnPump notice a changed screen size.
  RegisterPumpedWidget(this);
}

CLogWidget::~CLogWidget() { UnregisterPumpedWidget(this); }

// The children are made once, guarded by frame_; a repeated call reuses them but still collapses
// the widget, lays it out again and reapplies the face.
void CLogWidget::Initialize() {
  SetPassEventsToParent(true);
  expanded_ = 0;
  if (frame_ == nullptr) {
    frame_ = new frame_widget(this, lw::kFrameImage, kLogFrameRect.x, kLogFrameRect.y,
                              kLogFrameRect.width, kLogFrameRect.height);
    frame_->SetPassEventsToParent(true);
    // The row limit given here holds only until Relayout calls Resize, which replaces it with the
    // number of rows the new height holds.
    compact_ = new CLogListWidget(
        this, kLogCompactRect.x, kLogCompactRect.y, kLogCompactRect.width, kLogCompactRect.height,
        lw::kRowHeight, {this, nullptr, kCompactRowLimit, log_list::kStyleHud, false, true});
    // The compact face lies over the map without a frame: only its shown rows take the mouse,
    // so that the map under its empty rows still takes clicks and the wheel.
    compact_->hit_options |= widget_hit::kViaChildren;
    // Row limit 0 keeps every entry of the month in this list, so it has a scroll bar and can
    // serve as the source for the count and for GetEntryList.
    full_ = new CLogListWidget(this, kLogFullRect.x, kLogFullRect.y, kLogFullRect.width,
                               kLogFullRect.height, lw::kRowHeight,
                               {this, nullptr, 0, log_list::kStyleHud, true, true});
    toggle_ = CreateImageButton(this, kLogToggleImages, kLogToggleRect);
    // OnToggleClicked ignores a button whose user_value is not 0.
    toggle_->user_value = 0;
    toggle_->state |= widget_state::kRectangleHit;
    toggle_->sig_click.Connect([this](widget* button) { OnToggleClicked(button); });
    toggle_->sig_enter.Connect([this](widget* button) {
      const char* tip = toggle_->GetTooltip();
      if (tip != nullptr && *tip != '\0') ShowWidgetHint(this, button, tip, 0);
    });
    toggle_->sig_leave.Connect([](widget*) { HideWidgetHint(); });
    toggle_->SetText("0");
    toggle_->SetTextColours({kLogLabelColour, kLogLabelColour, kLogLabelColour, kLogLabelColour,
                             kLogLabelColour, kLogLabelColour});
    toggle_->SetTextOffset(kLogLabelOffset);
    if (text_element* label = toggle_->GetTextElement()) label->SetTextFlags(kLogLabelFlags);
    toggle_->SetTooltips(GetMsg(lw::kToggleTooltip), nullptr);
  }
  transition_widget::Initialize();
  // Sizes and fills the lists before ApplyFace refreshes them. Without a log, Relayout returns
  // early and ApplyFace still sets which face is enabled.
  Relayout();
  ApplyFace();
  SetPassEventsToParent(false);
}

void CLogWidget::Finalize() {
  SetDisabled(true);
  transition_widget::Finalize();
}

// One update either handles a pending entry or looks for news, not both. News put off this way is
// not lost, because HasNews compares with what the last Refill recorded.
void CLogWidget::Update() {
  if (IsActive() && compact_ != nullptr && full_ != nullptr) {
    if (pending_ != nullptr) {
      ShowLogLandmark(pending_);
      pending_ = nullptr;
      expanded_ = 0;
      ApplyFace();
    } else if (const CKoudouLog* log = GetKoudouLog(); log != nullptr && HasNews(*log)) {
      Refill();
      RefreshCountLabel();
    }
  }
  transition_widget::Update();
}

// Relayout records the size only once it has a log and its lists, so an early return there is
// tried again at the next pump.
void CLogWidget::OnPump() {
  if (GetUiHost().GetScreenSize() != laidOutFor_) Relayout();
}

// The full list closes only if the view exists, no pan drag is under way and option 43 is set; the
// base class gets the event in every case.
void CLogWidget::OnRButtonUp(const input_event& event) {
  CGameViewScreen* view = CGameViewScreen::Current();
  if (view != nullptr && !view->IsPanDragging() && IsSystemOption43Set() && expanded_ != 0)
    Collapse();
  transition_widget::OnRButtonUp(event);
}

void CLogWidget::Relayout() {
  CKoudouLog* log = GetKoudouLog();
  if (log == nullptr || compact_ == nullptr) return;
  const CSize screen = GetUiHost().GetScreenSize();
  laidOutFor_ = screen;
  // The strategy mini map's place; its standard one until the HUD has the map.
  std::int32_t mapTop = lw::kMiniMapTop;
  std::int32_t mapHeight = lw::kMiniMapHeight;
  if (const widget* map = GetMainHud().Part(HudSlot::kMiniMap)) {
    mapTop = map->GetAbsolutePosition().y;
    mapHeight = map->height;
  }
  // The height left between the map's bottom edge and the bottom inset. With a 1080 high screen
  // and a map ending at 300, hw is 780 less kBottomInset.
  const std::int32_t hw = screen.cy - (mapTop + mapHeight) - lw::kBottomInset;
  SetPositionAndHome({screen.cx - lw::kRightInset, mapTop + mapHeight + lw::kMiniMapGap});
  SetSizeAndHome({width, hw});
  frame_->SetSize({frame_->width, hw - lw::kButtonHeight - 1});
  // The full list starts at y 4, so it ends at hw - kButtonHeight - 2, one pixel above the frame's
  // bottom edge.
  const std::int32_t listHeight = hw - lw::kButtonHeight - 6;
  full_->Resize(lw::kListWidth, listHeight);
  toggle_->MoveTo(toggle_->x, hw - lw::kButtonHeight);
  const std::int32_t rows = lw::CompactRowsFor(screen.cy);
  // Lines up the bottoms of both lists: with 3 rows the compact list starts three row heights
  // above the full list's end.
  compact_->MoveTo(compact_->x, full_->y + listHeight - lw::kRowHeight * rows);
  compact_->Resize(lw::kListWidth, lw::kRowHeight * rows);
  Refill();
  RefreshCountLabel();
  SetLayoutPending(true);
}

// Count alone is not enough: one entry removed and another appended leaves it equal, but the
// newest pointer differs. A null store_ always counts as news.
bool CLogWidget::HasNews(const CKoudouLog& log) const {
  const KoudouLogEntry* newest = log.GetCount() > 0 ? log.Entries().back() : nullptr;
  return &log != store_ || log.GetCount() != storeCount_ || newest != storeNewest_;
}

// Records the store's state for HasNews, then rebuilds both lists. They are cleared first because
// AddThisMonth adds to what is listed. The count label is left to the caller.
void CLogWidget::Refill() {
  const CKoudouLog* log = GetKoudouLog();
  if (log == nullptr) return;
  store_ = log;
  storeCount_ = log->GetCount();
  storeNewest_ = storeCount_ > 0 ? log->Entries().back() : nullptr;
  const std::vector<KoudouLogEntry*> entries = StoreEntries(*log);
  for (CLogListWidget* list : {compact_, full_}) {
    list->Clear();
    list->AddThisMonth(entries);
  }
  ++refills_;
}

// Keeps exactly one list enabled; the frame goes with the full one.
void CLogWidget::ApplyFace() {
  if (compact_ == nullptr) return;
  compact_->SetDisabled(expanded_ != 0);
  compact_->Refresh();
  full_->SetDisabled(expanded_ == 0);
  full_->Refresh();
  frame_->SetDisabled(expanded_ == 0);
  RefreshCountLabel();
}

// Counts from the full list, since the compact one drops its oldest entries at its row limit. Null
// month separators and clan reports are skipped: five entries with two clan reports show "3", and
// kCountCap bounds the number.
void CLogWidget::RefreshCountLabel() {
  if (toggle_ == nullptr) return;
  std::int32_t notices = 0;
  if (full_ != nullptr)
    for (const KoudouLogEntry* entry : full_->Entries())
      if (entry != nullptr && (entry->kind & KoudouLogEntry::kKindClanReport) == 0) ++notices;
  toggle_->SetText(std::to_string(std::min(notices, lw::kCountCap)).c_str());
}

void CLogWidget::OnToggleClicked(widget* button) {
  const auto* clicked = dynamic_cast<const image_button*>(button);
  if (clicked != nullptr && clicked->user_value != 0) return;
  expanded_ = expanded_ != 0 ? 0 : 1;
  ApplyFace();
  GetMainHud().CloseTray();
}

// Repeated calls do nothing. Showing during a fade-out starts a fade-in, and hiding during a
// fade-in starts a fade-out; hiding a widget that is not initialized or already finalized is
// ignored.
void CLogWidget::SetShown(bool show) {
  const bool usable = HasState(widget_state::kInitialized) && !HasState(widget_state::kFinalized);
  const bool shown = usable && !HasState(widget_state::kHidden);
  const bool fadingOut = IsRunning() && kind == transition_kind::kFadeOut;
  if (show) {
    // A fade-out still running is turned back.
    if (shown && !fadingOut) return;
    SetDisabled(false);
    StartTransition(transition_kind::kFadeIn, lw::kFadeMs, -1);
  } else {
    if (!shown || fadingOut) return;
    StartTransition(transition_kind::kFadeOut, lw::kFadeMs, -1);
  }
}

void CLogWidget::Collapse() {
  if (expanded_ == 0) return;
  expanded_ = 0;
  ApplyFace();
}

// Empties both lists at once so that no row keeps a pointer to a removed entry; the label falls to
// 0 until the next Refill.
void CLogWidget::OnEntriesPruned() {
  for (CLogListWidget* list : {compact_, full_})
    if (list != nullptr) list->Clear();
  RefreshCountLabel();
}

void CLogWidget::OnEntryDeleted(const KoudouLogEntry* entry) {
  // Whatever the store holds next (a loaded store may reuse the addresses) is read afresh.
  store_ = nullptr;
  // The entry's address is only compared, never read. The full list stands for both, as the
  // compact one is filled from the same entries.
  const std::vector<KoudouLogEntry*>* shown = GetEntryList();
  if (shown != nullptr && std::find(shown->begin(), shown->end(), entry) != shown->end())
    OnEntriesPruned();
}

// Null until Initialize has made the lists. The vector is the list's own, so its contents change
// with each Refill.
const std::vector<KoudouLogEntry*>* CLogWidget::GetEntryList() const {
  return full_ != nullptr ? &full_->Entries() : nullptr;
}

// The size takes in the toggle button's height below the rows. Without a compact list the outputs
// stay untouched, and either pointer may be null.
void CLogWidget::GetCompactRect(CPoint* position, CSize* size) const {
  if (compact_ == nullptr) return;
  if (position != nullptr) *position = GetAbsolutePosition() + CPoint(compact_->x, compact_->y);
  if (size != nullptr) *size = CSize(compact_->width, compact_->height + lw::kButtonHeight);
}

const char* CLogWidget::CountLabel() const {
  return toggle_ != nullptr ? toggle_->GetLabelText() : "";
}

// Null when the HUD's slot is empty or holds another type of widget, so callers must check.
CLogWidget* GetLogWidget() {
  return dynamic_cast<CLogWidget*>(GetMainHud().Part(HudSlot::kLogWidget));
}

const std::vector<KoudouLogEntry*>* GetLogEntries() {
  const CLogWidget* log = GetLogWidget();
  return log != nullptr ? log->GetEntryList() : nullptr;
}

void RefreshHudLogPanel() {
  if (CLogWidget* log = GetLogWidget()) log->Refresh();
}

// The landmark code and the widget each hold entry pointers of their own, so both are told.
void OnLogEntryPruned(const KoudouLogEntry* entry) {
  ForgetLogLandmarkEntry(entry);
  if (CLogWidget* log = GetLogWidget()) log->OnEntryDeleted(entry);
}
