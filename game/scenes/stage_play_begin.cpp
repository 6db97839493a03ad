// The play-begin steps of a game with a screen.
#include "game/scenes/stage_play_begin.h"

#include <string>

#include "game/app/program_report.h"
#include "game/map/render/stage_material_set.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/map_data_load.h"
#include "game/screens/hud/main_hud.h"
#include "game/world/bases/kyoten_cells.h"
#include "game/world/bases/town_display.h"

void CStagePlayBeginSteps::ReloadStage() {
  CStageRoot* root = GetStageRoot();
  if (root == nullptr) {
    GetPlayBeginRecorder().ReloadStage();
    return;
  }
  ReloadStageForPlay(root->Render(), GetMapDataLoadHost());
  // The map's shaders are built with it: one that does not build leaves what it draws undrawn.
  for (const std::string& fault : root->Render().Materials().TakeUntoldShaderFaults())
    ReportProgramNotice(fault);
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

void CStagePlayBeginSteps::BuildHud() {
  // A game without the map's stage (headless) shows no HUD: the recorder journals it.
  if (GetStageRoot() == nullptr) {
    GetPlayBeginRecorder().BuildHud();
    return;
  }
  GetMainHud().Build();
}

CStagePlayBeginSteps& GetStagePlayBeginSteps() {
  static CStagePlayBeginSteps steps;
  return steps;
}
