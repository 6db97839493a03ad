// The start window's view: the background picture, the six image buttons placed over it and
// their actions, dragging the window by the picture, and Esc.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apps/launcher/model/launcher_view_model.h"
#include "apps/launcher/ui/base_view.h"

namespace h07launcher {

class CLauncherButton;

class CH07LauncherView : public CBaseView {
 public:
  // What the view asks of the program: to end, and to run the settings dialog.
  struct Actions {
    std::function<void()> exit;
    std::function<void()> openSettings;
  };
  CH07LauncherView(const std::string& folder, bool mediaCenter, Actions actions);
  ~CH07LauncherView() override;

  bool OnInitView() override;
  int GetTemplateId() const override { return 131; }
  wxSize ViewSize() const override { return wxSize(kLauncherWidth, kLauncherHeight); }

  CLauncherButton* Button(int id) const;
  CLauncherViewModel& Model() { return model_; }
  const BgraImage& Background() const { return background_; }
  // The picture that did not load, when OnInitView failed.
  std::string InitFailure() const override { return "the picture " + missing_ + " does not load"; }

 protected:
  void OnCancel() override;

 private:
  void OnButton(wxCommandEvent& event);
  void OnPaint(wxPaintEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);
  void Do(const ButtonOutcome& outcome);

  CLauncherViewModel model_;
  Actions actions_;
  BgraImage background_;
  std::vector<CLauncherButton*> buttons_;
  std::string missing_;
};

}  // namespace h07launcher
