// The strategy screens' shortcut keys.
#include "game/screens/guide/shortcut_keys.h"

#include <algorithm>

#include "game/map/view/map_camera.h"
#include "game/screens/command/current_scene_commands.h"
#include "game/screens/command/hud_actions.h"
#include "game/screens/dialogs/dialog_layout.h"
#include "game/screens/guide/main_menu_help_dlg.h"
#include "game/screens/hud/jump/jump_lists.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/menu/common_bar.h"
#include "game/screens/photo/sns_ctrl.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget.h"
#include "game/world/bases/kyoten.h"
#include "game/world/corps/gundan.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world_accessors.h"

namespace sk = shortcut_keys;

namespace {

// The built-in dialogs, used as long as SetShortcutDialogs has installed no others.
class CProgramShortcutDialogs final : public IShortcutDialogs {
 public:
  void RunHelp() override {
    CMainMenuHelpDlg help;
    RunModalDialog(help);
  }
  // The system menu, with its photo entries: true when the player chose to end the program.
  bool RunCloseDialog() override { return RunGameSystemMenu(); }
  void CloseGame() override { ::CloseGame(); }
};

// Owns the built-in dialogs but only points at the installed ones: nothing here deletes them, so
// whoever installs them must keep them alive until they are replaced.
struct ShortcutDialogSlot {
  CProgramShortcutDialogs program;
  IShortcutDialogs* installed = nullptr;
};

ShortcutDialogSlot& ShortcutDialogsSlot() {
  // A function-local static is constructed on first use, so the slot is ready even for a call made
  // during static initialization.
  static ShortcutDialogSlot slot;
  return slot;
}

IShortcutDialogs& ShortcutDialogs() {
  ShortcutDialogSlot& slot = ShortcutDialogsSlot();
  return slot.installed != nullptr ? *slot.installed : slot.program;
}

// The map camera answers the keys: a game view is there and its camera takes input.
bool IsCameraFree() {
  CGameViewScreen* view = CGameViewScreen::Current();
  return view != nullptr && !view->GetActiveCamera().State().inputLocked;
}

void HandleSpeedKey(std::uint32_t key) {
  // Speed keys do nothing without a game view, while the camera's input is locked, or in scene 6.
  if (!IsCameraFree() || IsCurrentScene6()) return;
  const auto row = std::find_if(kSpeedKeys.begin(), kSpeedKeys.end(),
                                [key](const SpeedKeyRow& r) { return r.key == key; });
  // A key outside the table changes nothing, and the top bar is redrawn only when the setter
  // returns nonzero.
  if (row != kSpeedKeys.end() && SetGameSpeedOption(row->speed) != 0) RefreshTopBarSpeed();
}

void JumpHome() {
  if (!IsCameraFree()) return;
  const CGameState* state = GetGameState();
  // Either link may be missing; without a game state or a player corps the key does nothing.
  const CGundan* corps = state != nullptr ? state->GetPlayerGundan() : nullptr;
  if (corps != nullptr) hud_jump::PlayJumpAndGlideTo(corps->GetHeadquarters());
}

bool IsCommonButtonUsable(std::int32_t button) {
  const CCommonCmndDlg* bar = GetMainHud().CommonBar();
  return bar != nullptr && bar->IsButtonUsable(button);
}

void CloseGameIfConfirmed() {
  IShortcutDialogs& dialogs = ShortcutDialogs();
  // The order matters: the game closes only after the dialog has returned true.
  if (dialogs.RunCloseDialog()) dialogs.CloseGame();
}

}  // namespace

// Returns the dialogs installed before, or null, so a caller can put them back later; passing null
// returns to the built-in ones.
IShortcutDialogs* SetShortcutDialogs(IShortcutDialogs* dialogs) {
  ShortcutDialogSlot& slot = ShortcutDialogsSlot();
  IShortcutDialogs* previous = slot.installed;
  slot.installed = dialogs;
  return previous;
}

void HandleShortcutKey(const input_event& event) {
  const std::uint32_t key = GetEventKeyCode(event);
  // Runs before the checks below, so speed keys also work while they hold the other keys back. It
  // does not consume the key, which goes on to the jump keys and the switch.
  HandleSpeedKey(key);
  if (IsKaisenRequested() != 0 || IsKaisenActive()) return;
  // A digit jumps to its bookmark; the keys below never match it.
  if (hud_jump::HandleJumpKey(key)) return;
  switch (key) {
    case sk::kHomeKey:
      JumpHome();
      return;
    case sk::kHelpKey:
      // Played first because RunHelp is modal and returns only when the browser has closed.
      GetUiHost().PlaySe(sk::kHelpSound, 0, sk::kSoundMode);
      ShortcutDialogs().RunHelp();
      return;
    case sk::kCloseKey:
      // This key and the two below follow the matching button of the common bar: when the button
      // is unusable, or there is no bar, the key does nothing. The home and help keys have no such
      // check.
      if (IsCommonButtonUsable(common_bar::kFunctionButton)) CloseGameIfConfirmed();
      return;
    case sk::kDataListKey:
      if (IsCommonButtonUsable(common_bar::kListButton)) GetCommonBarActions().OpenDataList();
      return;
    case sk::kQuestKey:
      if (IsCommonButtonUsable(common_bar::kQuestButton)) GetCommonBarActions().OpenQuestInfo();
      return;
    default:
      return;
  }
}
