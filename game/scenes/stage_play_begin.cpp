// The play-begin steps of a game with a screen.
#include "game/scenes/stage_play_begin.h"

#include "game/map/stage/stage_root.h"
#include "game/map/view/map_data_load.h"
#include "game/world/bases/kyoten_cells.h"
#include "game/world/bases/town_display.h"

void CStagePlayBeginSteps::ReloadStage() {
  CStageRoot* root = GetStageRoot();
  if (root == nullptr) {
    GetPlayBeginRecorder().ReloadStage();
    return;
  }
  ReloadStageForPlay(root->Render(), GetMapDataLoadHost());
}

void CStagePlayBeginSteps::RebuildTowns() {
  if (GetTownDisplay() == nullptr) {
    GetPlayBeginRecorder().RebuildTowns();
    return;
  }
  ShowTownsOnDisplay();
}

void CStagePlayBeginSteps::FocusDetailTownsOnPlayer() {
  if (ITownDisplay* display = GetTownDisplay()) {
    display->FocusDetailTownsOnPlayer();
    return;
  }
  GetPlayBeginRecorder().FocusDetailTownsOnPlayer();
}
