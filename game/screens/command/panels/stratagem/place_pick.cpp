// The stratagem commands' map pick of a place.
#include "game/screens/command/panels/stratagem/place_pick.h"

#include "game/map/view/map_object_effects.h"
#include "game/screens/command/panels/panel_routines.h"
#include "game/screens/command/panels/panel_wizard.h"
#include "game/screens/command/wizard/strategy_wizard_cmd_ctrl.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/core/ui_host.h"
#include "game/world/map/map_object.h"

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
  candidate_ = nullptr;
  SetTargetMapObject(nullptr);
  CGameViewScreen* view = CGameViewScreen::Current();
  if (view == nullptr) return;
  if (CMapObjectEffects* effects = GetMapObjectEffects())
    for (const CMapObject* place : Highlights()) effects->Show(place, 0);
  if (GetUiHost().GetModalDepth() == 0) {
    CMapObject* hovered = HoveredPlace(*view);
    std::int32_t guide = 0;
    if (TestPlace(hovered, &guide)) {
      candidate_ = hovered;
      SetTargetMapObject(hovered);
    }
    if (guide > 0 && GetOwner() != nullptr) GetOwner()->SetGuideText(PanelMsg(guide));
  }
  GetUiHost().SetCursorKind(candidate_ != nullptr ? panel_wizard::kCursorPicked
                                                  : panel_wizard::kCursorNothingPicked);
}
