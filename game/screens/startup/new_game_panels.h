// The new-game set-up panels the start-up screen makes: the scenario list (steps 9 and 24),
// the clan choice (step 10), the game settings page (information panel B, step 32), the
// difficulty page (information panel A, step 11) and the confirmation (step 13).
#pragma once

#include <cstdint>

class CStartupBaseCtrl;
class CStartupScreen;
struct NewGameSettingLimits;
enum class StartupPanel : std::int32_t;

// Registers the panels' makers with the start-up screen; screens made afterwards hold them.
void RegisterNewGamePanels();
// Before a panel of the screen opens: the game settings page takes what the setup allows
// (the created officers of the edit-data store, created clans of the clan choice) into
// `limits`, which the screen keeps while the page shows. Nothing for the other panels.
void PrepareNewGamePanel(CStartupScreen& screen, StartupPanel panel, CStartupBaseCtrl& ctrl,
                         NewGameSettingLimits& limits);
