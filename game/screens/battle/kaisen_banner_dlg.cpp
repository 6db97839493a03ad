// The field battle's start and end banner.
#include "game/screens/battle/kaisen_banner_dlg.h"

#include <algorithm>

#include "game/screens/battle/kaisen_status_bar.h"
#include "game/screens/hud/main_hud.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_input.h"
#include "game/ui/map/battle_markers.h"

namespace kbanner = kaisen_banner;

namespace {

// Kinds 1 and 2 share the end size, so only the start kind needs telling apart.
CSize BannerSize(std::int32_t kind) {
  return kind == kbanner::kStartKind ? kbanner::kStartSize : kbanner::kEndSize;
}

}  // namespace

// ---- CKaisenBannerWidget ---------------------------------------------------------------------

CKaisenBannerWidget::CKaisenBannerWidget(widget* parent, std::int32_t kind)
    : transition_widget(parent, 0, 0, GetUiHost().GetScreenSize().cx,
                        GetUiHost().GetScreenSize().cy, 0),
      kind_(std::clamp(kind, 0, 2)) {}

// The constructor clamps kind_ to 0..2, so the index stays inside kPictures whatever kind the
// dialog passes.
std::int32_t CKaisenBannerWidget::PictureId() const {
  return kbanner::kPictures[std::size_t(kind_)];
}

// The children are built only on the first call; later calls just disable both again and leave
// step_ as it is. On a 1920 x 1080 screen the start picture lands at ((1920 - 752) / 2, (1080 -
// 232) / 2) = (584, 424).
void CKaisenBannerWidget::Initialize() {
  if (picture_ == nullptr) {
    const CSize size = BannerSize(kind_);
    const CPoint at((width - size.cx) / 2, (height - size.cy) / 2);
    picture_ = new picture_widget(this, PictureId(), at.x, at.y, size.cx, size.cy, nullptr);
    picture_->SetDisabled(true);
    // A second copy of the picture lies exactly over the first inside its own transition widget,
    // so it can zoom and fade while the first stays still at full size.
    zoom_ = new transition_widget(this, at.x, at.y, size.cx, size.cy, 0);
    new picture_widget(zoom_, PictureId(), 0, 0, size.cx, size.cy, nullptr);
    zoom_->SetDisabled(true);
  }
  transition_widget::Initialize();
  picture_->SetDisabled(true);
  zoom_->SetDisabled(true);
}

void CKaisenBannerWidget::Update() {
  transition_widget::Update();
  if (IsTransitionRunning() || step_ >= kbanner::kFinished) return;
  switch (step_) {
    case 0:
      zoom_->SetTargetScale(kbanner::kZoomInFrom, kbanner::kZoomInFrom);
      zoom_->StartTransition(transition_kind::kZoomIn, kbanner::kZoomInMs, -1);
      step_ = 1;
      break;
    case 1:
      picture_->SetDisabled(false);
      if (kind_ == kbanner::kStartKind) {
        zoom_->SetTargetScale(kbanner::kZoomOnTo, kbanner::kZoomOnTo);
        zoom_->StartTransition(transition_kind::kZoomOutFading, kbanner::kZoomOnMs, -1);
      } else {
        zoom_->SetDisabled(true);
      }
      // The hold runs on this widget itself, so the check at the top of Update keeps step 2
      // waiting. The start's 725 ms zoom begins together with it and fits within the 1,250 ms.
      StartTransition(kbanner::kHoldKind, kbanner::kHoldMs, -1);
      step_ = 2;
      break;
    case 2:
      // This step is passed more than once: the first pass starts the fade and leaves step_ at 2,
      // and a later pass that finds the widget hidden finishes.
      if (!HasState(widget_state::kHidden))
        StartTransition(transition_kind::kFadeOut, kbanner::kFadeOutMs, -1);
      else
        step_ = kbanner::kFinished;
      break;
    default:
      break;
  }
}

// ---- CKaisenBannerDlg ------------------------------------------------------------------------

CKaisenBannerDlg::CKaisenBannerDlg(std::int32_t kind, battle_marker_layer* overlay)
    : message_box(true, false), kind_(kind), overlay_(overlay) {
  // Only its own steps end it.
  auto_close_ = 0;
  cancelable_ = 0;
  click_to_close_ = 0;
}

void CKaisenBannerDlg::Initialize() {
  if (banner_ == nullptr) {
    banner_ = new CKaisenBannerWidget(GetPanel(), kind_);
    banner_->Initialize();
  }
  ShowBattleParts(false);
  message_box::Initialize();
  SetDisabled(false);
}

void CKaisenBannerDlg::Update() {
  message_box::Update();
  if (banner_ != nullptr && banner_->Step() >= kbanner::kFinished) EndModal();
}

void CKaisenBannerDlg::Finalize() {
  ShowBattleParts(true);
  message_box::Finalize();
}

// Hiding records what was visible and showing brings back only that, so a part already hidden
// before the banner stays hidden. Two hides in a row would overwrite the record with nulls, so
// each needs its show first.
void CKaisenBannerDlg::ShowBattleParts(bool show) {
  if (!show) {
    CMainHud& hud = GetMainHud();
    const std::array<widget*, 2> parts = {hud.BattleBanner(), hud.Part(HudSlot::kBattleMiniMap)};
    for (std::size_t i = 0; i < parts.size(); ++i) {
      widget* part = parts[i];
      hidden_[i] = part != nullptr && !part->HasState(widget_state::kHidden) ? part : nullptr;
      if (hidden_[i] != nullptr) hidden_[i]->SetDisabled(true);
    }
    overlayHidden_ = overlay_ != nullptr && overlay_->GetRoot() != nullptr &&
                     !overlay_->GetRoot()->HasState(widget_state::kHidden);
    if (overlayHidden_) overlay_->Show(false);
    return;
  }
  for (widget*& part : hidden_) {
    if (part != nullptr) part->SetDisabled(false);
    // Clearing the record makes a repeated show do nothing.
    part = nullptr;
  }
  // overlayHidden_ is set only when overlay_ is not null, so no further null check is needed; the
  // overlay must live until Finalize.
  if (overlayHidden_) overlay_->Show(true);
  overlayHidden_ = false;
}
