// The launcher's views.
#include "apps/launcher/ui/base_view.h"

namespace h07launcher {

bool CBaseView::CreateView(wxWindow* parent) {
  if (!Create(parent, wxID_ANY, wxPoint(0, 0), ViewSize(), wxBORDER_NONE | wxWANTS_CHARS))
    return false;
  Bind(wxEVT_CHAR_HOOK, &CBaseView::OnCharHook, this);
  return OnInitView();
}

void CBaseView::OnCharHook(wxKeyEvent& event) {
  switch (event.GetKeyCode()) {
    case WXK_ESCAPE:
      OnCancel();
      return;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
      return;  // a view has no default button
    default:
      event.Skip();
  }
}

CTransparentStatic::CTransparentStatic(wxWindow* parent, int id, const wxPoint& at,
                                       const wxSize& size) {
  // The toolkit takes a transparent background only before the window exists.
  SetBackgroundStyle(wxBG_STYLE_TRANSPARENT);
  Create(parent, id, wxString(), at, size);
  SetForegroundColour(*wxWHITE);
}

void CTransparentStatic::SetLabel(const wxString& label) {
  wxStaticText::SetLabel(label);
  if (wxWindow* parent = GetParent()) {
    parent->RefreshRect(GetRect(), true);
    parent->Update();
  }
}

}  // namespace h07launcher
