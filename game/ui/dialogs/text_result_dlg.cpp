// CTextResultDlg.
#include "game/ui/dialogs/text_result_dlg.h"

#include "game/ui/core/ui_host.h"

CTextResultDlg::CTextResultDlg()
    : CTextResultDlg(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy) {}

CTextResultDlg::CTextResultDlg(int32_t x, int32_t y, int32_t width, int32_t height)
    : dialog_base(x, y, width, height, false) {}

void CTextResultDlg::SetTooltip(const char* text, widget* anchor) {
  // Copied first: the anchor's hint may be the very text given.
  const std::string second =
      anchor != nullptr && anchor->GetHint() != nullptr ? anchor->GetHint() : "";
  SetGuideText(text, second.c_str());
  dialog_base::SetTooltip(text, anchor);
}

void CTextResultDlg::SetResult(const char* text) {
  if (text != nullptr && text[0] != '\0')
    result_ = text;
  else
    result_ = default_text_;
  has_result_ = true;
}

void CTextResultDlg::SetGuideText(const char* text, const char* second) {
  if (text != nullptr && text[0] != '\0')
    guide_text_ = text;
  else
    guide_text_ = second != nullptr ? second : "";
}
