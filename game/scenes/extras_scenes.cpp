// Scenes 20, 24 and 25.
#include "game/scenes/extras_scenes.h"

#include "game/core/scene_types.h"
#include "game/save/hist_edit_store.h"
#include "game/save/system_config.h"
#include "game/scenes/scene_manager.h"
#include "game/scenes/scene_screen_seams.h"
#include "game/screens/editor/shijitsu_edit_dlgs.h"
#include "game/screens/startup/play_config_dlg.h"
#include "game/ui/core/ui_host.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/world_accessors.h"

namespace {

// Drives three scenes that each put a screen or dialog over a root widget. The directory scene
// opens a control and follows it across updates through result_ and done_, while the other two run
// modal dialogs inside one update, reached through a replaceable set of answers. Program-wide
// flags and the active store pointer tell other code which mode is on, so each scene sets them at
// a fixed point around its screen.
constexpr const char* kHistStoreNotSaved =
    "The historical data could not be saved. Your changes stay until the game ends.";

IExtrasSceneDialogs* g_extrasSceneDialogs = nullptr;
bool g_directoryMode = false;
bool g_settingsRefreshRequest = false;

}  // namespace

std::int32_t CExtrasSceneDialogs::RunHistEditMenu() { return RunShijitsuEditMenu(); }

void CExtrasSceneDialogs::RunSettingsDialog(std::int32_t mode) { RunPlayConfigDialog(mode); }

// Only the pointer is kept, so the installed object must outlive its use here. Passing the
// returned value back in restores the earlier state, including null for the defaults.
IExtrasSceneDialogs* SetExtrasSceneDialogs(IExtrasSceneDialogs* dialogs) {
  IExtrasSceneDialogs* previous = g_extrasSceneDialogs;
  g_extrasSceneDialogs = dialogs;
  return previous;
}

CExtrasSceneDialogs& GetDefaultExtrasSceneDialogs() {
  static CExtrasSceneDialogs dialogs;
  return dialogs;
}

IExtrasSceneDialogs& GetExtrasSceneDialogs() {
  return g_extrasSceneDialogs != nullptr ? *g_extrasSceneDialogs : GetDefaultExtrasSceneDialogs();
}

// The size is read once, at construction, so the widget covers the screen as it was at that
// moment.
CDialogHostRoot::CDialogHostRoot()
    : widget(nullptr, 0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy, 1) {}

void SetDirectoryMode(bool on) { g_directoryMode = on; }
bool IsDirectoryMode() { return g_directoryMode; }

void SetSettingsRefreshRequest(bool on) { g_settingsRefreshRequest = on; }
// Reading the request also clears it, so one raise is answered once, and several raises before a
// take count as one.
bool TakeSettingsRefreshRequest() {
  const bool raised = g_settingsRefreshRequest;
  g_settingsRefreshRequest = false;
  return raised;
}

// ---- scene 25 --------------------------------------------------------------------------------

CBushouDirectoryScene::CBushouDirectoryScene() : CGameScene(scene_type::kBushouDirectory) {}

void CBushouDirectoryScene::OnActivate() {
  EnsureStartupScreenRoot();
  // The root must be in place before this test. An existing control is kept across activations,
  // and a new one is made only after ForgetControl has dropped the pointer and only under a
  // start-up root.
  if (control_ == nullptr && IsUiRootOfKind(scene_screen::kStartupScreenType)) {
    if (widget* root = CSceneManager::Instance().GetUiRoot()) {
      control_ = new CBushouDirectoryTopCtrl(this, root);
      control_->SetDisabled(true);
    }
  }
  result_ = 0;
  // done_ starts at 1 and is left at 1 by the previous visit, so without this the first update
  // would return to the scene below at once.
  done_ = 0;
  SetDirectoryMode(true);
}

void CBushouDirectoryScene::Update() {
  if (done_ != 0) {
    CSceneManager::Instance().ReturnToPreviousScene();
    return;
  }
  // A result only marks the scene done here, and the return follows in the next update.
  // OnDirectoryClosed sets the same mark directly.
  if (result_ != 0 || control_ == nullptr) {
    done_ = 1;
    // Without a control (no start-up screen could be made) nothing is left to close: the
    // scene goes back at once instead of one update later.
    if (control_ == nullptr) CSceneManager::Instance().ReturnToPreviousScene();
    return;
  }
  // A screen whose fade-out has hidden it finishes its close before it may open again.
  if (!IsWidgetRunning(control_) && control_->GetState() == startup_state::kClosed) {
    if (!control_->HasState(widget_state::kInitialized)) control_->Initialize();
    control_->Open(true);
  }
}

void CBushouDirectoryScene::CloseControl() {
  if (IsWidgetRunning(control_)) control_->CloseWithSound();
}

void CBushouDirectoryScene::ForgetControl(widget* control) {
  // The comparison keeps a late notice from an older control from dropping the pointer to the
  // current one.
  if (control_ == control) control_ = nullptr;
}

void CBushouDirectoryScene::OnSuspend() { SetDirectoryMode(false); }

CBushouDirectoryScene* GetCurrentBushouDirectoryScene() {
  CGameScene* scene = CSceneManager::Instance().GetCurrentScene();
  // The type id is checked before the static_cast, which makes no check of its own.
  return scene != nullptr && scene->GetType() == scene_type::kBushouDirectory
             ? static_cast<CBushouDirectoryScene*>(scene)
             : nullptr;
}

// ---- scene 24 --------------------------------------------------------------------------------

CHistEditScene::CHistEditScene() : CGameScene(scene_type::kHistEdit) {}

void CHistEditScene::OnEnter() {
  CGameScene::OnEnter();
  result_ = 0;
}

void CHistEditScene::OnActivate() { EnsureStartupScreenRoot(); }

void CHistEditScene::OnLeave() {
  CGameScene::OnLeave();
  result_ = 0;
}

void CHistEditScene::Update() {
  for (;;) {
    if (result_ != 0 && result_ != extras_scene::kMenuBack) result_ = 0;
    // The active pointer is set for the menu's run and cleared again below on every pass, before
    // any of the exits, so it does not outlast the menu.
    ActiveHistEditStore = g_histEditStore;
    result_ = GetExtrasSceneDialogs().RunHistEditMenu();
    // Saving comes before the closing test, so edits made just before the program closes are still
    // written. An unchanged store is not written at all.
    if (g_histEditStore != nullptr && g_histEditStore->IsDirty()) {
      // A failed write keeps the old file and the edits (the store stays dirty, so the next
      // close tries again); the player is told once.
      if (g_histEditStore->Save())
        g_histEditStore->SetDirty(false);
      else
        GetSimPresentation().ShowMessage(kHistStoreNotSaved);
    }
    ActiveHistEditStore = nullptr;
    if (IsProgramClosing()) return;
    if (result_ == extras_scene::kMenuBack) {
      CSceneManager::Instance().ReturnToPreviousScene();
      return;
    }
    // A result of 0 opens the menu again in this same update. Any other result except Back, such
    // as 2, ends the update and the menu opens in the next one.
    if (result_ != 0) return;
  }
}

// ---- scene 20 --------------------------------------------------------------------------------

CGameSettingScene::CGameSettingScene() : CGameScene(scene_type::kGameSetting) {}

void CGameSettingScene::OnActivate() {
  // A new root is made on each activation, so it takes the current screen size.
  CSceneManager::Instance().SetRootWidget(new CDialogHostRoot());
}

void CGameSettingScene::Update() {
  GetExtrasSceneDialogs().RunSettingsDialog(extras_scene::kInGameSettings);
  // The dialog has closed by now, so the marks are raised after any choice in it. Without a game
  // state only the refresh request is raised.
  if (CGameState* state = GetGameState()) state->SetSettingsChanged(true);
  SetSettingsRefreshRequest(true);
  CSceneManager::Instance().ChangeScene(scene_type::kPhaseSelect);
}
