// The portrait editor's dialog base.
#include "apps/portrait_editor/ui/game_dlg.h"

#include "platform/toolui/services.h"

namespace facetool {

// Places a dialog's controls and attaches their tooltips from one table, which the subclass
// supplies through GetLayoutTable. Both passes look controls up by id, so the controls must exist
// before LayoutControls or RegisterToolTips is called.
CGameDlg::CGameDlg(wxWindow* parent, const wxString& caption, long style)
    : wxDialog(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize, style) {}

int CGameDlg::DoModal() {
  modal_ = true;
  const int answer = ShowModal();
  modal_ = false;
  // An answer other than IDOK, such as wxWidgets' own cancel id, becomes IDCANCEL, so callers have
  // two values to test.
  return answer == plat::toolui::IDOK ? plat::toolui::IDOK : plat::toolui::IDCANCEL;
}

void CGameDlg::LayoutControls() {
  for (const DialogPlace& place : GetLayoutTable()) {
    if (wxWindow* control = FindWindow(place.control)) {
      // With the base's shift, a table point of (112, 84) lands at (0, 0).
      const wxPoint at = AdjustLayoutPoint(wxPoint(place.x, place.y));
      control->SetSize(at.x, at.y, place.width, place.height);
    }
  }
  SetClientSize(kDefaultWidth, kDefaultHeight);
  Refresh();
}

bool CGameDlg::GetToolTipText(int32_t, wxString* text) const {
  text->clear();
  return true;
}

void CGameDlg::RegisterToolTips() {
  if (!WantsToolTips()) return;
  for (const DialogPlace& place : GetLayoutTable()) {
    wxString text;
    wxWindow* control = FindWindow(place.control);
    // The text is at most 79 characters.
    if (control && GetToolTipText(place.control, &text) && !text.empty())
      control->SetToolTip(text.Left(79));
  }
}

void CGameDlg::EndWith(int answer) {
  if (modal_ && IsModal())
    EndModal(answer);
  else
    Destroy();
}

}  // namespace facetool
