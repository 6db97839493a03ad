// The field battle's idle panel.
#include "game/screens/battle/kaisen_map_select_ctrl.h"

#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/hud/main_hud.h"
#include "game/world/turn/turn_predicates.h"

CKaisenMapSelectCtrl::CKaisenMapSelectCtrl(widget* parent)
    : CStrategyMapViewCmdCtrl(parent, &CStrategyCmdContext::Instance8()) {}

void CKaisenMapSelectCtrl::OnActivate() {
  if (!IsKaisenActive()) {
    OnShown();
    return;
  }
  // A running battle keeps the HUD as the battle left it.
  if (CGameViewScreen* screen = GetScreen(); screen != nullptr && GetClickHandler() != nullptr)
    screen->SetActivePanel(GetClickHandler());
  GetMainHud().SetCommandMenuMode();
}
