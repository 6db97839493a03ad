// The portrait editor's dialog base: a modal wx dialog laid out from a table of control
// places, with tooltips asked of the dialog for every control of its table.
#pragma once

#include <wx/dialog.h>

#include <cstdint>
#include <vector>

namespace facetool {

struct DialogPlace {
  int32_t control;
  int32_t x, y, width, height;
};

class CGameDlg : public wxDialog {
 public:
  static constexpr int kDefaultWidth = 800, kDefaultHeight = 600;

  CGameDlg(wxWindow* parent, const wxString& caption, long style);

  // Runs the dialog modally: the window layer's IDOK or IDCANCEL.
  int DoModal();

 protected:
  // The controls' places; each subclass supplies its own.
  virtual std::vector<DialogPlace> GetLayoutTable() const { return {}; }
  virtual bool WantsToolTips() const { return true; }
  // Moves every control of the table to its place (moved by AdjustLayoutPoint) and gives the
  // dialog its default client size.
  virtual void LayoutControls();
  // The window manager draws the caption and the frame, so the base's shift is all there is.
  virtual wxPoint AdjustLayoutPoint(const wxPoint& point) const {
    return point + wxPoint(-112, -84);
  }
  // The tooltip of a control: true with the text; the base has none.
  virtual bool GetToolTipText(int32_t control, wxString* text) const;
  // Registers the tooltips of the table's controls.
  void RegisterToolTips();
  // End the dialog with OK or Cancel when modal, else destroy it.
  void EndWith(int answer);

 private:
  bool modal_ = false;
};

}  // namespace facetool
