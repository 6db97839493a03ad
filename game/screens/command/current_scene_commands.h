// The current-scene command helpers: how the HUD, the command panels, the dialogs and the
// rules reach the command context of the scene that runs now without knowing which it is.
// Scene types 6 (the command phase), 8 (the field battle) and 10 (the time-running month)
// own a context; in any other scene the helpers answer with nothing (null, 0 or command 69).
#pragma once

#include <cstdint>

class CButai;
class CKyoten;
class CMapObject;
class CStrategyCmdContext;
class CStrategyCmdCtrl;

// The context of scene type 6, 8 or 10, else null.
CStrategyCmdContext* GetCmdContextInCurrentScene();
// With a context: OpenCommand there. Without one, command 0 closes the active panel of all
// three contexts and any other number does nothing.
void OpenCommandInCurrentScene(std::int32_t command);
CStrategyCmdCtrl* FindPanelInCurrentScene(std::int32_t command);
// The active panel's command; 69 without a scene, a context or an active panel.
std::int32_t GetActiveCommandInCurrentScene();
bool IsActiveCommandInCurrentScene(std::int32_t command);
// An active panel of a command other than 0 and 69 that is available, or is unavailable
// when that is accepted.
bool HasActivePanelInCurrentScene(bool acceptUnavailable);
// HasActivePanelInCurrentScene(false) and the panel has finished its set-up.
bool IsActivePanelReadyInCurrentScene();
CKyoten* GetBaseTargetInCurrentScene();
CButai* GetUnitTargetInCurrentScene();
// The base when there is one, else the unit.
CMapObject* GetMapObjectTargetInCurrentScene();
// 0 without a context, else 1.
std::int32_t SetBaseTargetInCurrentScene(CKyoten* base);
std::int32_t SetCmdTargetInCurrentScene(CButai* unit);
// The context's target goes; a game view lets its selection (and the HUD's) go.
void ClearCmdTargetInCurrentScene();
bool IsCurrentScene6();
bool IsCurrentScene8();
bool IsCurrentScene9();
bool IsCurrentScene10();
