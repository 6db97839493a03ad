// Map object selection.
#include "game/screens/guide/map_object_selection.h"

#include "game/army/butai.h"
#include "game/screens/command/current_scene_commands.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/map/hover_manager.h"
#include "game/world/bases/kyoten.h"
#include "game/world/map/map_object.h"
#include "game/world/tribes/kokujin.h"

// Checks that the screen can take a selection, then hands the object to the scene's command
// context under the setter that matches its kind. The checks run in order: a result of 0 comes
// only from the first two, and everything after them returns 1.
std::int32_t SelectMapObject(CMapObject* object) {
  if (!IsActiveMapObject(object) || CGameViewScreen::Current() == nullptr ||
      !GetMainHud().IsBuilt())
    return 0;
  if (!IsCurrentScene6() && !IsCurrentScene8() && !IsCurrentScene10()) return 0;
  if (HasActivePanelInCurrentScene(false)) return 1;
  CStrategyCmdContext* context = GetCmdContextInCurrentScene();
  // The scene is one that takes selections, so the click still counts as taken although no target
  // is set.
  if (context == nullptr) return 1;
  if (object->IsKyoten()) {
    context->SetBaseTarget(static_cast<CKyoten*>(object));
    return 1;
  }
  // Bases have returned above, so their selection leaves the indicators alone. An object that is
  // neither unit nor tribe still hides them and returns 1 without setting a target.
  if (hover_manager* hover = GetHoverManager()) hover->HideIndicators();
  if (object->IsButai())
    context->SetKind4Target(static_cast<CButai*>(object));
  else if (object->IsKokujin())
    context->SetTribeTarget(static_cast<CKokujin*>(object));
  return 1;
}
