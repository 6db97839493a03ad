// The launcher's settings dialog: two notebook pages (the screen, quality, sound and cursor;
// the account) whose controls mirror the dialog's model after every event, the 100 ms timer
// that enables "Authenticate", and the 10 ms timer that polls a running account check while
// the dialog keeps handling input.
#pragma once

#include <wx/dialog.h>
#include <wx/timer.h>

#include <map>
#include <memory>

#include "apps/launcher/model/config_dialog_model.h"

class wxNotebook;
class wxChoice;
class wxTextCtrl;

namespace h07launcher {

class CConfigH07Dlg : public wxDialog {
 public:
  CConfigH07Dlg(wxWindow* parent, COuterConfig& config, CConfigH07DlgModel::DisplaySource displays);
  ~CConfigH07Dlg() override;

  CConfigH07DlgModel& Model() { return *model_; }
  wxNotebook* Tabs() const { return tabs_; }
  // The control of a model id (a button, radio button, list, edit or text), or null.
  wxWindow* ControlWindow(int id) const;
  // Shows the model's control states, lists and edits.
  void Sync();

 private:
  void Build();
  void OnCommand(wxCommandEvent& event);
  void OnTabChanged();
  void OnClose(wxCloseEvent& event);
  void EndIfClosed();

  std::unique_ptr<CConfigH07DlgModel> model_;
  wxNotebook* tabs_ = nullptr;
  wxChoice* displays_ = nullptr;
  wxChoice* sizes_ = nullptr;
  std::map<int, wxWindow*> controls_;
  wxTimer editTimer_;
  wxTimer pollTimer_;
  bool syncing_ = false;
};

}  // namespace h07launcher
