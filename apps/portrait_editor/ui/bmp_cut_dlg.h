// The crop dialog "Edit Picture" on wx: the model's paint buffer shown 1:1 in the view, its
// scroll bars, the options' check boxes and radio buttons, OK and Cancel. Every rule and pixel
// is the model's (apps/portrait_editor/model/crop_dialog_model.h); this class forwards input
// and shows the result.
#pragma once

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/scrolbar.h>
#include <wx/timer.h>

#include "apps/portrait_editor/model/crop_dialog_model.h"
#include "apps/portrait_editor/ui/game_dlg.h"
#include "platform/toolui/wx/surface_panel.h"

namespace facetool {

class CBMPCutDlg : public CGameDlg, private plat::toolui::SurfaceMouseHandler {
 public:
  // The picture as shown (not owned) with its size; the target is written on OK only.
  CBMPCutDlg(int32_t targetWidth, int32_t targetHeight, const Surface& source, int32_t pictureWidth,
             int32_t pictureHeight, CDIB* target, wxWindow* parent);
  ~CBMPCutDlg() override;

  const CropDialogModel& Model() const { return model_; }
  plat::toolui::SurfacePanel* View() const { return view_; }
  wxWindow* Control(CropControl control) const { return FindWindow(int(control)); }
  // The buffer the view shows now.
  const Surface& PaintBuffer() const { return buffer_; }

 protected:
  std::vector<DialogPlace> GetLayoutTable() const override;
  void LayoutControls() override;
  wxPoint AdjustLayoutPoint(const wxPoint& point) const override { return point; }

 private:
  bool OnLeftDown(int32_t x, int32_t y, bool onlyLeftButton) override;
  void OnLeftUp(int32_t x, int32_t y) override;
  std::optional<plat::toolui::CursorKind> OnMouseMove(int32_t x, int32_t y) override;
  void OnDoubleClick(int32_t x, int32_t y) override;
  void OnCaptureLost() override;

  void OnScroll(wxScrollEvent& event);
  void OnOption(wxCommandEvent& event);
  void OnOk(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnAutoScrollTimer(wxTimerEvent& event);
  // The options into the controls (Smooth and Sharp enabled only while Resize is on).
  void ShowOptions();
  void ShowScrollBars();
  void Redraw();

  CropDialogModel model_;
  CDIB* target_;
  CropMasks masks_;
  Surface buffer_;
  plat::toolui::SurfacePanel* view_ = nullptr;
  wxScrollBar* vertical_ = nullptr;
  wxScrollBar* horizontal_ = nullptr;
  wxCheckBox* transparency_ = nullptr;
  wxCheckBox* resize_ = nullptr;
  wxRadioButton* smooth_ = nullptr;
  wxRadioButton* sharp_ = nullptr;
  wxTimer autoScroll_;
  bool started_ = false;
};

}  // namespace facetool
