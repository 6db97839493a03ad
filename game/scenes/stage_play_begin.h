// The play-begin steps of a game with a screen: the stage's reload runs on the strategy map's
// stage; the castle towns and the HUD, which have no code yet, journal in the recorder.
#pragma once

#include "game/scenes/play_begin.h"

class CStagePlayBeginSteps final : public IPlayBeginSteps {
 public:
  void LayOutTowns() override { GetPlayBeginRecorder().LayOutTowns(); }
  // The map data load, the buildings, the decorations and the roads on the stage root's
  // renderer; without a stage root the recorder journals it.
  void ReloadStage() override;
  void RebuildTowns() override { GetPlayBeginRecorder().RebuildTowns(); }
  void FocusDetailTownsOnPlayer() override { GetPlayBeginRecorder().FocusDetailTownsOnPlayer(); }
  void BuildHud() override { GetPlayBeginRecorder().BuildHud(); }
};
