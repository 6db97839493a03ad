// The hint beside a HUD widget: the current game view's tooltip with the text, above the
// widget (below it when there is no room), and its hiding. Both do nothing without a game
// view.
#pragma once

class widget;

// The owner is the widget whose control asks (kept for a later owner-relative placement);
// the flag is reserved and passed as 0.
void ShowWidgetHint(widget* owner, widget* target, const char* text, int flag);
void HideWidgetHint();
