// The hint beside a HUD widget.
#include "game/screens/hud/widgets/widget_hint.h"

#include "game/screens/view/game_view_screen.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/dialogs/tooltip_box.h"

// Fills the current view's tooltip, measures it and places it against the target's screen
// rectangle; with no view, no target or no text it leaves the tooltip as it was.
void ShowWidgetHint(widget*, widget* target, const char* text, int) {
  CGameViewScreen* view = CGameViewScreen::Current();
  if (view == nullptr || target == nullptr || text == nullptr || *text == '\0') return;
  view->SetTooltipText(text);
  // The size is read after the text is set, so the placement fits the new hint.
  const CSize box = view->GetTooltipSize();
  view->MoveTooltip(PlaceGameTooltip(target->GetAbsolutePosition(),
                                     CSize(target->width, target->height), box,
                                     GetUiHost().GetScreenSize()));
  view->ShowTooltip();
}

void HideWidgetHint() {
  if (CGameViewScreen* view = CGameViewScreen::Current()) view->HideTooltip();
}
