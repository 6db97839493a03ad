// The new-game set-up panels' makers.
#include "game/screens/startup/new_game_panels.h"

#include "game/save/edit_bushou_store.h"
#include "game/screens/saveload/save_load_ctrl.h"
#include "game/screens/startup/config_check_ctrl.h"
#include "game/screens/startup/daimyou_creation_ctrl.h"
#include "game/screens/startup/daimyou_select_ctrl.h"
#include "game/screens/startup/daimyou_shuffle_ctrl.h"
#include "game/screens/startup/scenario_select_ctrl.h"
#include "game/screens/startup/startup_screen.h"
#include "game/screens/system/difficulty_ctrl.h"
#include "game/screens/system/game_setting_ctrl.h"

namespace {

// Connects the start-up screen's panel ids to the functions that create their pages, and prepares
// the game settings page with limits taken from the current setup. RegisterNewGamePanels fills the
// screen's maker table; PrepareNewGamePanel then works on a page that already exists.
CStartupBaseCtrl* MakeGameSettingPage(widget* screen) { return new CGameSettingCtrl(screen, true); }

CStartupBaseCtrl* MakeDifficultyPage(widget* screen) {
  auto* page = new CDifficultyCtrl(screen, true);
  // The page belongs to the setup: its presets and its confirm write the options.
  page->setup_current = true;
  return page;
}

}  // namespace

void RegisterNewGamePanels() {
  CStartupScreen::SetPanelMaker(StartupPanel::kScenarioSelect, &MakeScenarioSelectPanel);
  CStartupScreen::SetPanelMaker(StartupPanel::kDaimyouSelect, &MakeDaimyouSelectPanel);
  CStartupScreen::SetPanelMaker(StartupPanel::kInfoPanelB, &MakeGameSettingPage);
  CStartupScreen::SetPanelMaker(StartupPanel::kInfoPanelA, &MakeDifficultyPage);
  CStartupScreen::SetPanelMaker(StartupPanel::kConfigCheck, &MakeConfigCheckPanel);
  CStartupScreen::SetPanelMaker(StartupPanel::kLoadPanel, &MakeLoadDataPanel);
  CStartupScreen::SetPanelMaker(StartupPanel::kShuffle, &MakeDaimyouShufflePanel);
  CStartupScreen::SetPanelMaker(StartupPanel::kCreation, &MakeDaimyouCreationPanel);
}

void PrepareNewGamePanel(CStartupScreen& screen, StartupPanel panel, CStartupBaseCtrl& ctrl,
                         NewGameSettingLimits& limits) {
  // Only the game settings page takes limits, and it is registered under kInfoPanelB; other panels
  // leave the caller's limits untouched.
  if (panel != StartupPanel::kInfoPanelB) return;
  auto* page = dynamic_cast<CGameSettingCtrl*>(&ctrl);
  if (page == nullptr) return;
  // The scenario records carry no content limits: quests, events and lifespan stay free.
  limits = NewGameSettingLimits{};
  limits.createdOfficers = std::int32_t(CEditBushouStore::Instance().GetEntryCount());
  // The cast gives null when that panel is absent or of another type, which counts as no created
  // lord chosen.
  const auto* clans =
      dynamic_cast<const CDaimyouSelectCtrl*>(screen.Panel(StartupPanel::kDaimyouSelect));
  limits.createdLordChosen = clans != nullptr && clans->HasCreatedClans();
  // The page keeps a pointer to the caller's object, so limits must live as long as the page uses
  // it, and a later call changes what the page sees.
  page->limits = &limits;
}
