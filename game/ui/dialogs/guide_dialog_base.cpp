// guide_dialog_base.
#include "game/ui/dialogs/guide_dialog_base.h"

#include "game/ui/core/ui_host.h"

// Covers the whole screen without a dim and records a guide text each time a tooltip is set.
// SetTooltip hands the anchor's hint to SetGuideText as the substitute for a null or empty text,
// then runs the base tooltip.
guide_dialog_base::guide_dialog_base()
    : dialog_base(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy, false) {}

void guide_dialog_base::SetTooltip(const char* text, widget* anchor) {
  // Copied first: the anchor's hint may be the very text given.
  const std::string second =
      anchor != nullptr && anchor->GetHint() != nullptr ? anchor->GetHint() : "";
  SetGuideText(text, second.c_str());
  dialog_base::SetTooltip(text, anchor);
}

void guide_dialog_base::SetGuideText(const char* text, const char* second) {
  if (text != nullptr && text[0] != '\0')
    guide_text_ = text;
  else
    guide_text_ = second != nullptr ? second : "";
}
