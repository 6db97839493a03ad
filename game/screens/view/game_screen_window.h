// CGameScreenWindow (toolkit type 35): the base of the game's full-screen windows, among them
// the map views. It is the toolkit's screen window with the game's tooltips: a hint asked of
// the window is the game's tooltip box, placed over its anchor and kept on the screen.
#pragma once

#include <cstdint>

#include "game/ui/core/window_widget.h"

namespace widget_type {
inline constexpr int32_t kGameScreenWindow = 35;
}  // namespace widget_type

class CGameScreenWindow : public screen_window {
 public:
  // A window without parent at (0, 0) of the configured screen size, with input.
  CGameScreenWindow() = default;

  int32_t GetTypeId() const override { return widget_type::kGameScreenWindow; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kGameScreenWindow || screen_window::IsKindOf(id);
  }
  // The game's tooltip box for the anchor (CreateGameTooltip).
  widget* CreateTooltip(const char* text, int32_t textColour, widget* anchor) override;
  // The screen hook of the game's windows; the map views hand it to their active sub-panel.
  virtual void OnScreenHook() {}
};
