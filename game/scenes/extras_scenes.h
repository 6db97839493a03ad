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
#include "game/screens/extras/bushou_directory_top_ctrl.h"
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

// Scene 25: the officer directory's list screen (CBushouDirectoryTopCtrl) on the start-up
// screen. The scene makes the screen once under the start-up root and opens it whenever it is
// not running; the screen's close ends the scene.
class CBushouDirectoryScene final : public CGameScene, public IBushouDirectoryOwner {
 public:
  CBushouDirectoryScene();

  void OnActivate() override;
  void Update() override;
  // Always clears the directory mode.
  void OnSuspend() override;

  // Closes a running control with its sound.
  void CloseControl();
  void ForgetControl(widget* control);
  bool IsDone() const { return done_ != 0; }
  bool HasControl() const { return control_ != nullptr; }
  CBushouDirectoryTopCtrl* Control() const { return control_; }

  void SetDirectoryResult(std::int32_t result) override { result_ = result; }
  void OnDirectoryClosed() override { done_ = 1; }
  void ForgetDirectoryControl(widget* control) override { ForgetControl(control); }

 private:
  std::int32_t result_ = 0;
  std::int32_t done_ = 1;
  CBushouDirectoryTopCtrl* control_ = nullptr;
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
