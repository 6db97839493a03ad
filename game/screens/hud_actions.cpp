// The HUD's proceed / pause action.
#include "game/screens/hud_actions.h"

#include "game/screens/game_view_seams.h"
#include "game/ui/core/ui_host.h"

// Drops the HUD's current command before the time-running scene proceeds or pauses.
void HudProceedOrPause() {
  IRunSceneSeams& run = GetRunSceneSeams();
  // Checked first, so a call in another scene leaves the current command intact.
  if (!run.IsRunSceneCurrent()) return;
  GetHudSeams().ClearCurrentCommand();
  run.ProceedOrPause();
  GetUiHost().PlaySe(kHudProceedSound, 0, 0);
}
