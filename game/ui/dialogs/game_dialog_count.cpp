// The count of open game dialogs.
#include "game/ui/dialogs/game_dialog_count.h"

#include "game/ui/dialogs/dialog_seams.h"

namespace {

// Counts open dialogs and notifies the dialog seams only on the change from none to one and from
// one to none.
int32_t g_open_game_dialogs = 0;

}  // namespace

void NotifyGameDialogOpened() {
  if (++g_open_game_dialogs == 1) GetDialogSeams().OnFirstGameDialogOpened();
}

void NotifyGameDialogClosed() {
  // An unmatched close is ignored and sends no notice.
  if (g_open_game_dialogs <= 0) return;
  if (--g_open_game_dialogs == 0) GetDialogSeams().OnLastGameDialogClosed();
}

int32_t GetOpenGameDialogCount() { return g_open_game_dialogs; }
