// CBasePickHandler: the map pick of a command step that chooses one base among candidates.
// Every frame the candidates are lit and handed to the map markers, and the base under the
// pointer (a base, or the base of a base-kind building) is offered to the command, which
// shows its guide text and says whether it can be picked; a pickable base becomes the target
// and the pointer shape 0, anything else shape 14. A left release picks the target with
// sound 61 (sound 41 without one) and hands it over with the click's screen point.
#pragma once

#include <cstdint>
#include <vector>

#include "game/map/view/map_object_effects.h"
#include "game/screens/command/panels/domestic/district_pick_routines.h"
#include "game/screens/command/wizard/strategy_wizard_cmd_ctrl.h"
#include "game/screens/command/wizard/wizard_map_input.h"
#include "game/screens/command/wizard/wizard_map_input_markers.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/core/ui_host.h"
#include "game/world/bases/kyoten.h"

namespace base_pick {
inline constexpr std::int32_t kPickSound = 61;
inline constexpr std::int32_t kRefusedSound = 41;
inline constexpr std::int32_t kPickableCursor = 0;
}  // namespace base_pick

class CBasePickHandler : public CStrategyWizardMapInput {
 public:
  // The candidates stay the owner's; the handler reads them at each refresh.
  CBasePickHandler(CStrategyBaseWizardCmdCtrl* owner, const std::vector<CKyoten*>* candidates);

  // A left release picks while the owner's step is open.
  void OnLButtonUp(const input_event& event) override;
  // Nothing while no pick runs (mode -1) or without a game view.
  void Refresh() override;
  void Click(std::int32_t x, std::int32_t y);

 protected:
  // The base under the pointer (null: none): the guide text shown; true when it can be
  // picked.
  virtual bool Offer(CKyoten* under) = 0;
  // The pick of the running mode.
  virtual void Pick(CKyoten* base, std::int32_t x, std::int32_t y) = 0;

 private:
  const std::vector<CKyoten*>* candidates_;
};

inline CBasePickHandler::CBasePickHandler(CStrategyBaseWizardCmdCtrl* owner,
                                          const std::vector<CKyoten*>* candidates)
    : CStrategyWizardMapInput(owner), candidates_(candidates) {}

inline void CBasePickHandler::OnLButtonUp(const input_event& event) {
  if (IsOwnerReady()) Click(event.x, event.y);
}

inline void CBasePickHandler::Click(std::int32_t x, std::int32_t y) {
  if (GetMode() < 0 || CGameViewScreen::Current() == nullptr) return;
  CKyoten* base = GetTargetBase();
  if (base == nullptr) {
    GetUiHost().PlaySe(base_pick::kRefusedSound, 0, 3);
    return;
  }
  GetUiHost().PlaySe(base_pick::kPickSound, 0, 3);
  SetTargetBase(nullptr);
  Pick(base, x, y);
}

inline void CBasePickHandler::Refresh() {
  CGameViewScreen* view = CGameViewScreen::Current();
  if (GetMode() < 0 || view == nullptr) return;
  SetTargetBase(nullptr);
  if (CMapObjectEffects* effects = GetMapObjectEffects())
    for (const CKyoten* base : *candidates_) effects->Show(base, 0);
  GetMapMarkerState().candidates = *candidates_;
  if (view->IsPanDragging() || view->IsObjectDragging()) return;
  CKyoten* under = HoveredBaseOf(view->Tracker().Hovered());
  if (Offer(under)) SetTargetBase(under);
  GetUiHost().SetCursorKind(GetTargetBase() != nullptr ? base_pick::kPickableCursor
                                                       : strategy_wizard::kNormalCursor);
}
