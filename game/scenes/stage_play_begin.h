// The play-begin steps: the stage's reload runs on the strategy map's stage, the castle towns
// on its town display, the HUD's build on the main HUD; the seam table installs them in the
// program and the headless runner alike (a game without a screen runs none of the map steps).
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
  // The HUD's widgets under their root layer (once until its teardown); without a stage root
  // the recorder journals it.
  void BuildHud() override;
};

// The one set of steps the seam table installs.
CStagePlayBeginSteps& GetStagePlayBeginSteps();
