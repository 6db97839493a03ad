// CMainHudScreen (toolkit type 29): the base of the map screens that carry the HUD (the
// time-running screen, the plain map view, the screens of the command phase and the field
// battle). While it is initialized the HUD's root layer and the map's hover manager hang
// under it, so that one set of HUD widgets serves every map screen in turn.
#pragma once

#include <cstdint>

#include "game/screens/view/game_view_screen.h"

namespace main_hud_screen {
inline constexpr std::int32_t kTypeId = 29;
}  // namespace main_hud_screen

class CMainHudScreen : public CGameViewScreen {
 public:
  CMainHudScreen() = default;
  // A screen deleted without its Finalize still gives the HUD's root and the hover manager
  // back: they never go with the screen's children.
  ~CMainHudScreen() override;

  int32_t GetTypeId() const override { return main_hud_screen::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == main_hud_screen::kTypeId || CGameViewScreen::IsKindOf(id);
  }
  // The game view's, then the HUD, the map's hover manager and the log landmarks attached.
  void Initialize() override;
  // With a built HUD: the log landmarks, the hover manager and the HUD's root leave the
  // screen; then the game view's.
  void Finalize() override;
  // The field battle's gauges and banner read the battle; then the game view's; then the log
  // landmarks' frame.
  void Update() override;
  // The strategy screens' shortcut keys (HandleShortcutKey); then the game view's keys.
  void OnKey(const input_event& event, bool repeat) override;
};
