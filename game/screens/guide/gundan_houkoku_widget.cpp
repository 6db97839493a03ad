// The corps report rows.
#include "game/screens/guide/gundan_houkoku_widget.h"

#include "game/map/view/screen_base.h"
#include "game/save/system_config.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/resources/texture_cache.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/map_display_mode.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "game/world/world_record.h"

namespace {

namespace gh = gundan_houkoku;

// Runs a column of report rows, each bound to at most one corps. RefreshGundanHoukokuRows does the
// binding, PostGundanHoukoku hands a text to the corps' row, which stores it with its time, and
// the row's Update works out from that time how far it stands open. A text time of 0 means no
// report. Rows have to be initialised before they are bound or fed, because until then they have
// no parts to fill and SetCorps, Post and Collapse stop short.
constexpr CRect kHoukokuMarker{28, 16, 28 + 8, 16 + 20};
// The marker ends at x = 36, inside the collapsed row's 40 pixels; the label starts at 57 and so
// has room only in an opened row.
constexpr CRect kHoukokuLabel{57, 10, 57 + 420, 10 + 20};
constexpr CPoint kHoukokuPortraitAt{4, 4};
constexpr int32_t kHoukokuPortraitStyle = 2;
constexpr int32_t kHoukokuTextStyle = 88;
constexpr uint32_t kHoukokuTextFlags = 1;

CGundan* PlayerGundan() {
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  return state != nullptr ? state->GetPlayerGundan() : nullptr;
}

bool HoukokuRowsInUse() {
  const GundanHoukokuBinding binding = CurrentGundanHoukokuBinding();
  return binding.option != 0 && binding.mode >= gh::kFirstMode && binding.mode <= gh::kLastMode &&
         binding.playerCorps != nullptr;
}

void SetRowCorps(CGundanHoukokuWidget* row, CGundan* corps) {
  row->SetCorps(corps);
  row->SetDisabled(corps == nullptr);
}

}  // namespace

CGundanHoukokuWidget::CGundanHoukokuWidget(widget* parentWidget, CPoint at)
    : widget(parentWidget, at.x, at.y, gh::kExpanded.cx, gh::kExpanded.cy, 1) {}

void CGundanHoukokuWidget::Initialize() {
  if ((state & widget_state::kInitialized) != 0) return;
  expanded_ = new frame_widget(this, gh::kFrameImage, 0, 0, gh::kExpanded.cx, gh::kExpanded.cy);
  collapsed_ = new frame_widget(this, gh::kFrameImage, 0, 0, gh::kCollapsed.cx, gh::kCollapsed.cy);
  marker_ = new picture_widget(this, gh::kMarkerImage, kHoukokuMarker.left, kHoukokuMarker.top,
                               kHoukokuMarker.Width(), kHoukokuMarker.Height(), nullptr);
  label_ = new framed_text_widget(this, "", kHoukokuLabel.left, kHoukokuLabel.top,
                                  kHoukokuLabel.Width(), kHoukokuLabel.Height(), kHoukokuTextFlags,
                                  kHoukokuTextStyle, kNoLabelIcon);
  portrait_ = new styled_picture_widget(this, gh::kPortraitImage, kHoukokuPortraitAt.x,
                                        kHoukokuPortraitAt.y, kHoukokuPortraitStyle);
  for (widget* part : {static_cast<widget*>(expanded_), static_cast<widget*>(collapsed_),
                       static_cast<widget*>(label_), static_cast<widget*>(portrait_)})
    part->SetPassEventsToParent(true);
  widget::Initialize();
}

void CGundanHoukokuWidget::SetCorps(CGundan* corps) {
  corps_ = corps;
  // An invalid corps is still stored, and a null one unbinds the row; portrait and marker then
  // keep their last look.
  if (!IsValidRecord(corps) || portrait_ == nullptr) return;
  if (const CBushou* commander = corps->GetCommander(); IsValidRecord(commander)) {
    const int32_t face = commander->GetKaoPictureId(0);
    portrait_->SetImage(face);
    GetCachedTexture(face);
  }
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  // Full alpha goes above the three colour bytes: r 0x12, g 0x34, b 0x56 give 0xFF123456. Without
  // a slot colour the marker stays as it was.
  if (corps->GetSlotColour(r, g, b))
    marker_->SetColour(0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b));
}

void CGundanHoukokuWidget::Post(const char* text) {
  if (text == nullptr) {
    Collapse();
    return;
  }
  if (!IsValidRecord(corps_) || label_ == nullptr) return;
  label_->SetText(text);
  // Only text and time change here; the next Update does the opening. A report posted while
  // another is open slides out from 40 pixels again.
  textTime_ = GetUiHost().NowMs();
}

void CGundanHoukokuWidget::Expand(uint32_t now) {
  const uint32_t t = now - textTime_;
  int32_t rowWidth = gh::kExpanded.cx;
  int32_t alpha = gh::kOpenAlpha;
  // At t = 75 the row is halfway: 40 + 441 * 75 / 150 = 260 pixels wide, with alpha 75 * 127 / 150
  // = 63, both rounded down. From t = 150 on it has the full 481 and 127.
  if (t < gh::kSlideMs) {
    rowWidth =
        gh::kCollapsed.cx + int32_t((gh::kExpanded.cx - gh::kCollapsed.cx) * t / gh::kSlideMs);
    alpha = int32_t(t * gh::kOpenAlpha / gh::kSlideMs);
  }
  expanded_->SetSize(CPoint(rowWidth, gh::kExpanded.cy));
  expanded_->SetAlpha(alpha);
  label_->SetAlpha(alpha);
  width = rowWidth;
  height = gh::kExpanded.cy;
  expanded_->SetDisabled(false);
  collapsed_->SetDisabled(true);
  state |= widget_state::kLayoutPending;
}

void CGundanHoukokuWidget::Collapse() {
  if (!IsValidRecord(corps_) || label_ == nullptr) return;
  // Update comes here on every pass without an open report, so text and layout are touched only
  // when they differ.
  if (label_->GetText()[0] != '\0') label_->SetText("");
  expanded_->SetDisabled(true);
  collapsed_->SetDisabled(false);
  if (width != gh::kCollapsed.cx || height != gh::kCollapsed.cy) {
    width = gh::kCollapsed.cx;
    height = gh::kCollapsed.cy;
    state |= widget_state::kLayoutPending;
  }
  // A time of 0 keeps Update from opening the row again after an early close.
  textTime_ = 0;
}

int32_t CGundanHoukokuWidget::ScreenZoomLevel() const {
  for (widget* up = parent; up != nullptr; up = up->GetParent())
    if (auto* screen = dynamic_cast<CScreenBase*>(up))
      return screen->GetActiveCamera().GetZoomLevel();
  // Level 0 lies below the hiding level, so a row without a screen among its parents is not hidden
  // for its zoom.
  return 0;
}

void CGundanHoukokuWidget::Update() {
  if (IsValidRecord(corps_) && label_ != nullptr) {
    const uint32_t now = GetUiHost().NowMs();
    // An unsigned age: the 32-bit clock's wrap neither keeps a report open nor closes a
    // fresh one.
    if (textTime_ == 0 || now - textTime_ > gh::kOpenMs)
      Collapse();
    else
      Expand(now);
  }
  bool hidden = true;
  // The battle test comes first, so a row keeps its corps through a field battle; outside one, a
  // missing player corps unbinds it. At zoom level 5 or more no branch applies and the row stays
  // hidden.
  if (IsKaisenActive()) {
    hidden = true;
  } else if (corps_ != nullptr && PlayerGundan() == nullptr) {
    corps_ = nullptr;
  } else if (ScreenZoomLevel() < gh::kHiddenZoomLevel) {
    hidden = !IsValidRecord(corps_);
  }
  SetDisabled(hidden);
  widget::Update();
}

void CGundanHoukokuWidget::OnRButtonUp(const input_event& event) {
  Collapse();
  widget::OnRButtonUp(event);
}

void ClearGundanHoukokuRows(GundanHoukokuRows& rows) { rows.fill(nullptr); }

void CreateGundanHoukokuRows(GundanHoukokuRows& rows, widget* parent) {
  for (int32_t i = 0; i < gh::kRows; ++i) {
    auto* row = new CGundanHoukokuWidget(
        parent, CPoint(gh::kFirstRowAt.x, gh::kFirstRowAt.y + gh::kRowPitch * i));
    row->Initialize();
    row->SetDisabled(true);
    rows[std::size_t(i)] = row;
  }
}

void RefreshGundanHoukokuRows(GundanHoukokuRows& rows) {
  std::size_t next = 0;
  if (HoukokuRowsInUse()) {
    const CSeiryoku* clan = PlayerGundan()->GetSeiryoku();
    // Empty or inactive slots take no row: with slots 0, 2 and 5 active, rows 0, 1 and 2 are bound
    // and the last loop unbinds rows 3 to 8.
    for (int32_t slot = 0; clan != nullptr && slot < gh::kCorpsSlots && next < rows.size(); ++slot)
      if (CGundan* corps = clan->GetGundan(slot); corps != nullptr && corps->IsActive())
        if (rows[next] != nullptr) SetRowCorps(rows[next++], corps);
  }
  for (; next < rows.size(); ++next)
    if (rows[next] != nullptr) SetRowCorps(rows[next], nullptr);
}

void PostGundanHoukoku(GundanHoukokuRows& rows, const CGundan* corps, const char* text) {
  // Unbound rows hold a null corps, so the last test keeps a null argument from matching them.
  for (CGundanHoukokuWidget* row : rows)
    if (row != nullptr && row->GetCorps() == corps && corps != nullptr) row->Post(text);
}

CGundan* GetGundanHoukokuRowCorps(const GundanHoukokuRows& rows, int32_t index) {
  // Null stands alike for an index outside 0..8, an entry without a row and a row without a corps.
  if (index < 0 || index >= gh::kRows || rows[std::size_t(index)] == nullptr) return nullptr;
  return rows[std::size_t(index)]->GetCorps();
}

GundanHoukokuBinding CurrentGundanHoukokuBinding() {
  const CMapDisplayMode* display = GetMapDisplayMode();
  // Without a display mode the -1 falls outside 16..19, which leaves the rows unbound.
  return {CSystemConfig::GetInstance().GetOptions().Get(gh::kShowOption),
          display != nullptr ? display->GetMode() : -1, PlayerGundan()};
}
