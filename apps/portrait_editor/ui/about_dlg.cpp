// The version information dialog.
#include "apps/portrait_editor/ui/about_dlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace facetool {

// Stacks two text lines and an OK button in a vertical sizer, fits the dialog to them and then
// centres it, as centring needs the final size; wxDialog itself closes on wxID_OK, so no handler
// is bound.
CAboutDlg::CAboutDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8(kAboutCaption)) {
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8(kAboutVersionText)), 0,
              wxLEFT | wxRIGHT | wxTOP, 16);
  column->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8(kAboutSecondLine)), 0,
              wxLEFT | wxRIGHT | wxTOP, 16);
  column->Add(new wxButton(this, wxID_OK, "OK"), 0, wxALIGN_RIGHT | wxALL, 12);
  SetSizerAndFit(column);
  CentreOnParent();
}

}  // namespace facetool
