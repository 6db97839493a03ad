// The game's full-screen window base.
#include "game/screens/view/game_screen_window.h"

#include "game/ui/dialogs/tooltip_box.h"

// Creates the window's tooltip with the window as first argument and returns the box.
widget* CGameScreenWindow::CreateTooltip(const char* text, int32_t textColour, widget* anchor) {
  return CreateGameTooltip(this, text, textColour, anchor);
}
