// The date the main screen's date display last showed.
#include "game/ui/controls/startup_ui_records.h"

#include "game/world/turn/game_date.h"

CGameDate& LastShownGameDate() {
  static CGameDate shown = CGameDate().Set(0, 0, 0, 0);
  return shown;
}
