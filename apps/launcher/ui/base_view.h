// The dialog-like views the launcher's frame shows: a panel made as the frame's child, set up
// by OnInitView, whose Enter does nothing and whose Esc goes to OnCancel; and the static text
// drawn over the parent's picture.
#pragma once

#include <wx/panel.h>
#include <wx/stattext.h>

#include <string>

namespace h07launcher {

class CBaseView : public wxPanel {
 public:
  CBaseView() = default;
  // Makes the view's window as the parent's child and sets it up; false when it cannot.
  bool CreateView(wxWindow* parent);

  // Run at the end of CreateView; false fails it.
  virtual bool OnInitView() { return true; }
  // The view's layout number; 0 for none.
  virtual int GetTemplateId() const { return 0; }
  // The view's client size.
  virtual wxSize ViewSize() const { return wxSize(0, 0); }
  // Why OnInitView failed, in one line.
  virtual std::string InitFailure() const { return {}; }

 protected:
  // Esc; nothing here.
  virtual void OnCancel() {}

 private:
  void OnCharHook(wxKeyEvent& event);
};

// A text control without a background of its own: a new text redraws the parent's picture
// under it first.
class CTransparentStatic : public wxStaticText {
 public:
  CTransparentStatic(wxWindow* parent, int id, const wxPoint& at, const wxSize& size);
  void SetLabel(const wxString& label) override;
};

}  // namespace h07launcher
