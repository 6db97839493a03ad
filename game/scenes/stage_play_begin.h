// The play-begin steps of a game with a screen: the stage's reload runs on the strategy map's
// stage, the castle towns on its town display; the HUD, which has no code yet, journals in
// the recorder.
#pragma once

#include "game/scenes/play_begin.h"

class CStagePlayBeginSteps final : public IPlayBeginSteps {
 public:
  void LayOutTowns() override { GetPlayBeginRecorder().LayOutTowns(); }
  // The map data load, the buildings, the decorations and the roads on the stage root's
  // renderer; without a stage root the recorder journals it.
  void ReloadStage() override;
  // The display rebuilds every town from the world's layout and records (no draw) and gives
  // the towns nearest the player's base their ground detail; without a display the
  // recorder journals each.
  void RebuildTowns() override;
  void FocusDetailTownsOnPlayer() override;
  void BuildHud() override { GetPlayBeginRecorder().BuildHud(); }
};
