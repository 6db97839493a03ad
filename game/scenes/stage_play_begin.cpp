// The play-begin steps of a game with a screen.
#include "game/scenes/stage_play_begin.h"

#include "game/map/stage/stage_root.h"
#include "game/map/view/map_data_load.h"

void CStagePlayBeginSteps::ReloadStage() {
  CStageRoot* root = GetStageRoot();
  if (root == nullptr) {
    GetPlayBeginRecorder().ReloadStage();
    return;
  }
  ReloadStageForPlay(root->Render(), GetMapDataLoadHost());
}
