// The launcher's top-level window: no caption and no border, the size of its view, centred on
// the screen. Esc and the close request end the launcher.
#pragma once

#include <wx/frame.h>

#include <string>

namespace h07launcher {

class CBaseView;

class CMainFrame : public wxFrame {
 public:
  CMainFrame();

  // Makes the view current (set up as the frame's child), the old one going; false when the
  // new view cannot be set up (it is destroyed, *failure says why).
  bool SwitchView(CBaseView* view, std::string* failure);
  // The frame sized to the current view, its caption set or removed, its centre kept and its
  // rectangle held inside the work area.
  void FitToView(bool withCaption);
  CBaseView* View() const { return view_; }

 private:
  CBaseView* view_ = nullptr;
};

}  // namespace h07launcher
