// The tribe under the pointer and the tribe commands' map pick.
#include "game/screens/command/panels/stratagem/tribe_pick.h"

#include "game/map/view/map_object_effects.h"
#include "game/screens/command/panels/panel_routines.h"
#include "game/screens/command/panels/panel_wizard.h"
#include "game/screens/view/game_view_screen.h"
#include "game/screens/view/info/info_panel_host.h"
#include "game/ui/core/ui_host.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_object.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

// Lets the player pick a tribe on the map. Each Refresh runs the command's IsTribeSelectable over
// the world's tribes to rebuild the highlights, then keeps the tribe under the pointer in hovered_
// if it passes too. A click does no search of its own: OnLButtonUp uses the hovered_ left by the
// last Refresh and hands it to TakeTribe.
void ShowTribeInfoPanels() {
  CGameViewScreen* view = CGameViewScreen::Current();
  if (view == nullptr) return;
  view->Host().SetPickPriority(info_host::kFacilityCategory, kTribeSeatInfoPriority);
  view->SetInfoPanelsVisible(true);
}

CKokujin* HoveredTribe(CGameViewScreen* view) {
  return view != nullptr ? view->Tracker().Hovered().GetKokujin() : nullptr;
}

void CTribeMapPicker::OnLButtonUp(const input_event& event) {
  static_cast<void>(event);
  if (!IsActive() || GetMode() < 0 || !IsOwnerReady()) return;
  CKokujin* tribe = hovered_ != nullptr && IsActiveMapObject(hovered_) ? hovered_ : nullptr;
  GetUiHost().PlaySe(tribe != nullptr ? panel_wizard::kPickedSound : panel_wizard::kRefusedSound, 0,
                     panel_wizard::kSoundMode);
  if (tribe == nullptr) return;
  TakeTribe(tribe);
  HideHudInfoTray();
}

void CTribeMapPicker::Refresh() {
  if (!IsActive() || GetMode() < 0) return;
  // Cleared before the view is checked, so without a view no tribe of an earlier frame can be
  // taken by a click.
  hovered_ = nullptr;
  SetTargetTribe(nullptr);
  CGameViewScreen* view = CGameViewScreen::Current();
  if (view == nullptr) return;
  highlighted_.clear();
  CMapObjectEffects* effects = GetMapObjectEffects();
  for (CKokujin* tribe : GetWorld()->GetKokujinList()) {
    // The scan asks with report false; only the hovered tribe is asked with true, otherwise the
    // guide text would follow the list instead of the pointer.
    if (!IsTribeSelectable(tribe, false)) continue;
    highlighted_.push_back(tribe);
    if (effects != nullptr) effects->Show(tribe, 0);
  }
  CKokujin* candidate = HoveredTribe(view);
  // While a modal dialog is up hovered_ stays null, so the guide text is left alone and a click is
  // refused.
  if (GetUiHost().GetModalDepth() == 0) {
    if (candidate == nullptr) {
      ShowNoTribeGuide();
    } else if (IsTribeSelectable(candidate, true)) {
      hovered_ = candidate;
      SetTargetTribe(candidate);
    }
  }
  view->Host().SetSubject(nullptr, nullptr, nullptr, nullptr);
  GetUiHost().SetCursorKind(hovered_ != nullptr ? panel_wizard::kCursorPicked
                                                : panel_wizard::kCursorNothingPicked);
}
