// The new-game set-up panels' makers.
#include "game/screens/startup/new_game_panels.h"

#include "game/screens/startup/config_check_ctrl.h"
#include "game/screens/startup/daimyou_select_ctrl.h"
#include "game/screens/startup/scenario_select_ctrl.h"
#include "game/screens/startup/startup_screen.h"

void RegisterNewGamePanels() {
  CStartupScreen::SetPanelMaker(StartupPanel::kScenarioSelect, &MakeScenarioSelectPanel);
  CStartupScreen::SetPanelMaker(StartupPanel::kDaimyouSelect, &MakeDaimyouSelectPanel);
  CStartupScreen::SetPanelMaker(StartupPanel::kConfigCheck, &MakeConfigCheckPanel);
}
