// The extras and settings scenes of the scene table: the officer directory (25), the
// historical-data edit (24) and the in-game settings (20), with the program-wide flags they
// set (the directory mode, the settings refresh request) and CDialogHostRoot, the root the
// in-game settings run their dialog over.
//
// The dialogs the scenes run are reached through IExtrasSceneDialogs: by default the
// historical-data menu (CShijitsuEditMenuDlg) and the play configuration (CPlayConfigDlg);
// tests install scripted answers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/scenes/game_scene.h"
#include "game/ui/core/widget.h"

namespace extras_scene {
// The historical-data menu's result that ends the scene.
inline constexpr std::int32_t kMenuBack = 1;
// The in-game settings dialog's mode.
inline constexpr std::int32_t kInGameSettings = 1;
inline constexpr std::int32_t kDialogHostRootType = -1;
}  // namespace extras_scene

class IExtrasSceneDialogs {
 public:
  // Runs the historical-data menu modally; its result (1: Back).
  virtual std::int32_t RunHistEditMenu() = 0;
  // Runs the settings dialog modally in the mode (1: in game).
  virtual void RunSettingsDialog(std::int32_t mode) = 0;

 protected:
  ~IExtrasSceneDialogs() = default;
};

// The default answers: the historical-data menu and the play configuration.
class CExtrasSceneDialogs final : public IExtrasSceneDialogs {
 public:
  std::int32_t RunHistEditMenu() override;
  void RunSettingsDialog(std::int32_t mode) override;
};

// Installs the answers (null: the defaults); returns the previous ones (null for the
// defaults).
IExtrasSceneDialogs* SetExtrasSceneDialogs(IExtrasSceneDialogs* dialogs);
IExtrasSceneDialogs& GetExtrasSceneDialogs();
CExtrasSceneDialogs& GetDefaultExtrasSceneDialogs();

// A plain full-screen root widget that stands under one modal dialog.
class CDialogHostRoot final : public widget {
 public:
  CDialogHostRoot();
  std::int32_t GetTypeId() const override { return extras_scene::kDialogHostRootType; }
};

// Set while the officer directory is the current scene; the shared columns read it.
void SetDirectoryMode(bool on);
bool IsDirectoryMode();
// Raised when the in-game settings close; the main screen takes it.
void SetSettingsRefreshRequest(bool on);
bool TakeSettingsRefreshRequest();

// Scene 25: the officer directory's control runs on the start-up screen. Until its control
// exists the slot stays empty and the scene returns at its first update.
class CBushouDirectoryScene final : public CGameScene {
 public:
  CBushouDirectoryScene();

  void OnActivate() override;
  void Update() override;
  // Always clears the directory mode.
  void OnSuspend() override;

  // The control (none yet) is closed or forgotten; with the slot empty both do nothing.
  void CloseControl() {}
  void ForgetControl(widget*) {}
  bool IsDone() const { return done_ != 0; }
  bool HasControl() const { return false; }

 private:
  std::int32_t result_ = 0;
  std::int32_t done_ = 1;
};

// The current scene when it is the officer directory, else null.
CBushouDirectoryScene* GetCurrentBushouDirectoryScene();

// Scene 24: the historical-data menu over the start-up screen. The menu runs with the store
// shown to the shared columns; a store the menu changed is saved when the menu closes.
class CHistEditScene final : public CGameScene {
 public:
  CHistEditScene();

  void OnEnter() override;
  void OnActivate() override;
  void Update() override;
  void OnLeave() override;

  std::int32_t GetResult() const { return result_; }

 private:
  std::int32_t result_ = 0;
};

// Scene 20: the settings dialog in its in-game mode over a dialog-host root, then back to the
// month's phases (scene 3) with the settings marked changed.
class CGameSettingScene final : public CGameScene {
 public:
  CGameSettingScene();

  void OnActivate() override;
  void Update() override;
};
