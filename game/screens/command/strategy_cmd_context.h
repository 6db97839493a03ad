// CStrategyCmdContext: the switchboard between a command-capable scene's screen and its
// command panels. There is one per scene type that offers strategy commands: 6 (the command
// phase), 8 (the field battle) and 10 (the time-running month). A context lists the panels its
// screen registered (it owns none), knows which one is shown, holds the command's target (a
// base, kind 3, or an army unit, kind 4) and switches panels by command number 0..68; 69
// means no command.
#pragma once

#include <cstdint>
#include <vector>

#include "game/world/entity_ref.h"

class CButai;
class CKokujin;
class CKyoten;
class CStrategyCmdCtrl;

namespace strategy_cmd {
inline constexpr std::int32_t kNoCommand = 69;
// Played when a target is set that the player did not click on the map.
inline constexpr std::int32_t kElsewhereSound = 39;
inline constexpr std::int32_t kSoundMode = 3;
}  // namespace strategy_cmd

class CStrategyCmdContext {
 public:
  CStrategyCmdContext() = default;
  CStrategyCmdContext(const CStrategyCmdContext&) = delete;
  CStrategyCmdContext& operator=(const CStrategyCmdContext&) = delete;
  // Forgets every panel and lets the target go.
  ~CStrategyCmdContext();

  // The contexts of scene types 6, 8 and 10.
  static CStrategyCmdContext& Instance6();
  static CStrategyCmdContext& Instance8();
  static CStrategyCmdContext& Instance10();

  // Appends the panel (null is ignored; a panel registered twice is listed twice).
  void RegisterPanel(CStrategyCmdCtrl* panel);
  // Null: the list empties and no panel is active; the panels stay as they are (the screen
  // tears them down). A panel: hidden when it is the active one, and every entry of it goes.
  void ClosePanel(CStrategyCmdCtrl* panel);
  // The first registered panel of the command; null for 69 and for one without a panel.
  CStrategyCmdCtrl* FindPanel(std::int32_t command) const;
  // The target's base while it is on the map, else null.
  CKyoten* GetBaseTarget() const;
  // The target's usable unit while it is on the map, else null.
  CButai* GetUnitTarget() const;
  const CEntityRef& GetTarget() const { return target_; }
  void ReleaseTarget() { target_.Release(); }

  // Nothing for 69 and above; the target goes, the active panel's screen lets its map
  // selection go, then ActivateCommand.
  void OpenCommand(std::int32_t command);
  // Ignored while it runs (re-entry); hides an active panel of another command, then shows
  // the first panel of the command (its target hook first) and marks its screen dirty.
  void ActivateCommand(std::int32_t command);
  // The target becomes the base (or unit): nothing when it already is; the active panel's
  // target hook runs and its screen is marked dirty; sound 39 when the target is not what
  // the game view has selected on the map.
  void SetBaseTarget(CKyoten* base);
  void SetKind4Target(CButai* unit);
  // A tribe picked on the map: the target becomes it (nothing when it already is, or for
  // null); the active panel's target hook runs.
  void SetTribeTarget(CKokujin* tribe);

  CStrategyCmdCtrl* GetActivePanel() const { return active_; }
  const std::vector<CStrategyCmdCtrl*>& Panels() const { return panels_; }
  bool IsBusy() const { return busy_ != 0; }

 private:
  void AfterTargetChanged();

  std::vector<CStrategyCmdCtrl*> panels_;
  CStrategyCmdCtrl* active_ = nullptr;
  CEntityRef target_;
  std::int32_t busy_ = 0;
};

// The command scene ends: the game state's view object and its flag are cleared and the scene
// manager is asked to end the current scene.
void LeaveCommandScene();
