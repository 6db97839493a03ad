// The stratagem commands' map pick of a place.
#include "game/screens/command/panels/stratagem/place_pick.h"

#include "game/map/view/map_object_effects.h"
#include "game/screens/command/panels/panel_routines.h"
#include "game/screens/command/panels/panel_wizard.h"
#include "game/screens/command/wizard/strategy_wizard_cmd_ctrl.h"
#include "game/screens/dialogs/dialog_layout.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/layout_records.h"
#include "game/ui/controls/transition_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/dialogs/screen_layout.h"
#include "game/world/map/map_object.h"

namespace {

constexpr std::int32_t kStratagemListWidth = 72;
constexpr std::int32_t kStratagemListHeight = 26;
constexpr std::int32_t kListButtonLeft = 142;
constexpr std::int32_t kListButtonBelowTopBar = 13;
constexpr std::int32_t kListButtonFadeMs = 300;
constexpr button_record kListButtonRecord = {29408, 29409, 29410, 29411, 29411, "List"};
constexpr CPoint kListButtonTextOffset = {0, -2};

}  // namespace

// The holder and button are built on the first call and reused until Release, so the callbacks
// passed to a later call have no effect while they exist. Whatever the first callbacks capture
// must stay valid until Release disconnects them.
void CStratagemListButton::Show(widget* parent, std::function<void()> onClick,
                                std::function<void()> onLeave) {
  if (holder_ == nullptr) {
    holder_ = new transition_widget(parent, CenteredPanelX2() + kListButtonLeft,
                                    TopBarHeight() + kListButtonBelowTopBar, kStratagemListWidth,
                                    kStratagemListHeight, 1);
    // The rectangle is relative to the holder, so starting at 0, 0 with the holder's own size
    // makes the button fill it.
    button_ = HitWholeButton(CreateImageButton(holder_, kListButtonRecord,
                                               {0, 0, kStratagemListWidth, kStratagemListHeight}));
    button_->SetTextOffset(kListButtonTextOffset);
    holder_->Initialize();
    button_->sig_click.Connect([onClick](widget*) { onClick(); });
    button_->sig_leave.Connect([onLeave](widget*) { onLeave(); });
  }
  button_->SetEnabled(true);
  // Alpha drops to zero on every call, so a reused button fades in from transparent like a new
  // one.
  holder_->SetAlpha(0);
  holder_->StartTransition(transition_kind::kFadeIn, kListButtonFadeMs, -1);
}

// Hiding keeps the widget and its connections, so the next Show need not build them again.
void CStratagemListButton::Hide() {
  if (holder_ != nullptr) holder_->SetHidden(true);
}

// The destructor also ends here; after an explicit release the null holder makes that second call
// do nothing.
void CStratagemListButton::Release() {
  if (holder_ == nullptr) return;
  button_->sig_click.DisconnectAll();
  button_->sig_leave.DisconnectAll();
  transition_widget* holder = holder_;
  // Both members are cleared before the widget is destroyed, so code running during the
  // destruction finds no button instead of a dying one.
  holder_ = nullptr;
  button_ = nullptr;
  DestroyWidget(holder);
}

// The click does no hit test of its own: it takes the candidate left by the last Refresh, and with
// none it plays the refusal sound and changes nothing else.
void CPlaceMapPicker::OnLButtonUp(const input_event& event) {
  static_cast<void>(event);
  if (!IsActive() || GetMode() < 0 || !IsOwnerReady()) return;
  CMapObject* picked = IsActiveMapObject(candidate_) ? candidate_ : nullptr;
  GetUiHost().PlaySe(picked != nullptr ? panel_wizard::kPickedSound : panel_wizard::kRefusedSound,
                     0, panel_wizard::kSoundMode);
  if (picked == nullptr) return;
  TakePlace(picked);
  HideHudInfoTray();
}

void CPlaceMapPicker::Refresh() {
  if (!IsActive() || GetMode() < 0) return;
  // The old candidate goes first, so each early way out below, and an open modal dialog, leaves
  // nothing for a click to take.
  candidate_ = nullptr;
  SetTargetMapObject(nullptr);
  CGameViewScreen* view = CGameViewScreen::Current();
  if (view == nullptr) return;
  if (CMapObjectEffects* effects = GetMapObjectEffects())
    for (const CMapObject* place : Highlights()) effects->Show(place, 0);
  // Under a modal dialog the highlights above still show, but hovering is not tested and the guide
  // text stays as it was.
  if (GetUiHost().GetModalDepth() == 0) {
    CMapObject* hovered = HoveredPlace(*view);
    std::int32_t guide = 0;
    if (TestPlace(hovered, &guide)) {
      candidate_ = hovered;
      SetTargetMapObject(hovered);
    }
    // The guide is set for refused places too, which is how the player learns the reason; 0 leaves
    // the previous text standing.
    if (guide > 0 && GetOwner() != nullptr) GetOwner()->SetGuideText(PanelMsg(guide));
  }
  GetUiHost().SetCursorKind(candidate_ != nullptr ? panel_wizard::kCursorPicked
                                                  : panel_wizard::kCursorNothingPicked);
}
