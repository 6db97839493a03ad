// CKaisenScreen (toolkit type 217): scene 8's root, the strategy map with the HUD while a
// field battle runs. It empties scene 8's command context and registers its panels, the
// map selection of command 0 (CKaisenMapSelectCtrl) first, then the nine of kPanelCommands; its
// screen-value query answers the active panel's value (0 without one).
#pragma once

#include <array>
#include <cstdint>

#include "game/screens/hud/main_hud_screen.h"

class CKaisenMapSelectCtrl;
class CStrategyCmdContext;

namespace kaisen_screen {
inline constexpr std::int32_t kTypeId = 217;
// The nine panels after command 0, in registration order, the set the time-running screen
// registers: the war council and the corps instructions (63..67) among the truce, request,
// reconciliation and mediation panels (23..26). A command without a panel yet is skipped.
inline constexpr std::array<std::int32_t, 9> kPanelCommands = {23, 24, 63, 64, 65, 66, 67, 25, 26};
}  // namespace kaisen_screen

class CKaisenScreen final : public CMainHudScreen {
 public:
  CKaisenScreen();
  ~CKaisenScreen() override;

  int32_t GetTypeId() const override { return kaisen_screen::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == kaisen_screen::kTypeId || CMainHudScreen::IsKindOf(id);
  }
  // The panels registered and command 0 opened, then the HUD screen's initialisation.
  void Initialize() override;
  void Finalize() override;
  void OnPump() override;

  // The active panel's screen value; 0 without one.
  std::int32_t GetScreenValue() const;
  // An open panel of the context is closed (command 0 is shown again).
  void CloseActiveCmdPanel();
  CKaisenMapSelectCtrl* GetMapSelect() const { return mapSelect_; }

 private:
  CStrategyCmdContext* context_ = nullptr;
  CKaisenMapSelectCtrl* mapSelect_ = nullptr;
};
