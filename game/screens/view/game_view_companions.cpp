// The table of the game view's companions.
#include "game/screens/view/game_view_companions.h"

GameViewCompanions& GetGameViewCompanions() {
  static GameViewCompanions companions;
  return companions;
}
