// CSettingsPanelBase: what the game settings and difficulty panels share on the start-up
// control base: the new-game or read-only mode, the buttons each mode has (back and confirm,
// or back alone), results 29 and 30, and the cancel that a closing panel ignores.
#pragma once

#include <cstdint>
#include <functional>

#include "game/screens/startup/startup_base_ctrl.h"
#include "game/screens/system/segmented_rows.h"

namespace settings_panel {
// The base's buttons: back and confirm in the new-game setup, back alone in-game.
inline constexpr std::uint32_t kNewGameButtons = 0x440;
inline constexpr std::uint32_t kViewButtons = 0x20;
inline constexpr std::int32_t kConfirmResult = 29;
inline constexpr std::int32_t kCancelResult = 30;
inline constexpr std::int32_t kBackHelpMsg = 17349;
}  // namespace settings_panel

class CSettingsPanelBase : public CStartupBaseCtrl {
 public:
  CSettingsPanelBase(widget* parent, bool newGame);

  void Cancel() override { Cancel(true); }
  // Ignored while the panel closes; else it closes (sound 37 when asked) with result 30.
  void Cancel(bool playSound);
  void Back() { Cancel(false); }
  // New-game setup: the choices into the options; result 29.
  virtual void Confirm() = 0;

  bool IsNewGame() const { return newGame_; }

 protected:
  // The confirm and back buttons' clicks (and the back button's help).
  void ConnectButtons();
  // A choice of a row (MakeSegmentButton) whose help, or its reason while it is disabled, the
  // guide bar shows while the pointer rests on it.
  image_button* AddChoice(group_button* group, const segment_button& look, std::int32_t j,
                          std::int32_t n, std::function<void(image_button*)> clicked);

  bool newGame_;
};
