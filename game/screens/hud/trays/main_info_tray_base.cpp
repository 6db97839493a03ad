// The information trays' shared behaviour.
#include "game/screens/hud/trays/main_info_tray_base.h"

#include <cstdlib>

#include "game/screens/hud/widgets/widget_hint.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/elements/image_element.h"
#include "game/world/turn/turn_predicates.h"

namespace {

struct TraySlide {
  std::int32_t kind;
  std::int32_t durationMs;
  std::int32_t distance;
  bool needsShownTray;
};

// ShowHide's modes 0..4.
constexpr TraySlide kTraySlides[] = {
    {transition_kind::kSlideInFromLeft, 200, 40, false},
    {transition_kind::kSlideInFromLeft, 500, 240, false},
    {transition_kind::kSlideOutRight, 125, 40, true},
    {transition_kind::kSlideOutRight, 75, 40, true},
    {transition_kind::kSlideOutRight, 500, 240, true},
};

// The pip counts by the distance |m - p|: below each bound, the count of its row.
constexpr std::int32_t kTrayPipBounds[] = {10, 30, 50};

}  // namespace

CMainInfoTrayBase::CMainInfoTrayBase(widget* parent, std::int32_t homeY, std::int32_t width,
                                     std::int32_t height)
    : transition_widget(parent, GetUiHost().GetScreenSize().cx - tray_layout::kRightInset, homeY,
                        width, height, 1),
      homeY_(homeY) {
  busy_buttons |= widget_busy::kLeft;
}

void CMainInfoTrayBase::PlaceAtHome() {
  const CSize screen = GetUiHost().GetScreenSize();
  std::int32_t y = homeY_;
  if (IsKaisenRunning())
    y = screen.cx >= tray_layout::kBattleWideScreen ? tray_layout::kBattleHomeYWide
                                                    : tray_layout::kBattleHomeYNarrow;
  SetPositionAndHome(CPoint(screen.cx - tray_layout::kRightInset, y));
}

void CMainInfoTrayBase::ShowHide(std::int32_t mode) {
  if (IsRunning()) FinishTransition();
  if (mode < 0 || mode >= std::int32_t(std::size(kTraySlides))) return;
  const TraySlide& slide = kTraySlides[mode];
  if (slide.needsShownTray) {
    if (!IsTrayShown()) return;
  } else {
    PlaceAtHome();
  }
  StartTransition(slide.kind, slide.durationMs, slide.distance);
}

bool CMainInfoTrayBase::IsTrayShown() const {
  return HasState(widget_state::kInitialized) && !HasState(widget_state::kFinalized) &&
         !HasState(widget_state::kHidden);
}

void CMainInfoTrayBase::EnableForSubject() {
  if (!IsTrayShown()) SetDisabled(false);
}

void CMainInfoTrayBase::ConnectHint(button_widget* button) {
  button->sig_enter.Connect([this](widget* w) {
    auto* hovered = static_cast<button_widget*>(w);
    if (hovered == nullptr) return;
    const char* tip = hovered->GetTooltip();
    if (tip != nullptr && *tip != '\0') ShowWidgetHint(this, hovered, tip, 0);
  });
  button->sig_leave.Connect([](widget*) { HideWidgetHint(); });
}

std::int32_t RatingPipCount(std::int32_t m, std::int32_t p) {
  const std::int64_t d = std::llabs(std::int64_t(m) - std::int64_t(p));
  std::int32_t pips = 0;
  for (std::int32_t bound : kTrayPipBounds)
    if (d >= bound) ++pips;
  return pips;
}

std::int32_t RatingPipPicture(std::int32_t m, std::int32_t p) {
  return m < p ? tray_layout::kPipBelow : tray_layout::kPipAbove;
}

void SetRatingPips(part_widget& parts, std::int32_t row, std::int32_t m, std::int32_t p) {
  const std::int32_t first = tray_layout::kFirstPipPart + 3 * row;
  const std::int32_t shown = RatingPipCount(m, p);
  const std::int32_t picture = RatingPipPicture(m, p);
  for (std::int32_t i = 0; i < 3; ++i) {
    if (auto* pip = dynamic_cast<image_element*>(parts.GetPart(first + i))) pip->SetImage(picture);
    parts.SetPartVisible(first + i, i >= 3 - shown);
  }
}
