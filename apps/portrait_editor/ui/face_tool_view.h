// The main view: the current face's name with its label and "Set Name", "Preview with
// Transparency", and the five previews that take a picture by a click, a dropped file or the
// context menu's "Open last loaded picture.", each through the crop dialog. Its state and
// rules are the main view model's; this pane shows them and forwards input.
#pragma once

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <array>
#include <memory>

#include "apps/portrait_editor/model/main_view_model.h"
#include "platform/toolui/wx/app_shell.h"
#include "platform/toolui/wx/surface_panel.h"

namespace facetool {

class CH07FaceCgToolApp;

// The view's controls.
enum FaceViewControl : int {
  kNameEdit = 1011,
  kSetNameButton = 1012,
  kNameLabel = 1013,
  kPreviewLL = 1016,  // LL, L, M, S, SS follow
  kTransparencyPreview = 1032,
  kCommandLastPicture = 32797 - 0x7000,  // the toolkit's ids lie below 0x7FFF
};

class CH07FaceCgToolView : public wxPanel, private plat::toolui::SurfaceMouseHandler {
 public:
  CH07FaceCgToolView(wxWindow* parent, CH07FaceCgToolApp& app);

  MainViewModel& Model() { return model_; }
  plat::toolui::SurfacePanel* Preview(std::int32_t sizeIndex) const {
    return previews_[std::size_t(sizeIndex)];
  }
  wxTextCtrl* NameEdit() const { return name_; }
  wxStaticText* NameLabel() const { return label_; }
  // The surface a preview shows now.
  const plat::toolui::Surface& PreviewSurface(std::int32_t sizeIndex) const {
    return shown_[std::size_t(sizeIndex)];
  }

  void ShowCurrentFace();
  void DeleteCurrentPortrait();
  // A click on a size's preview: a picture file through the crop dialog into the size.
  void EditSize(std::int32_t sizeIndex);

 private:
  bool OnLeftDown(int32_t x, int32_t y, bool onlyLeftButton) override;
  void OnLeftUp(int32_t x, int32_t y) override;
  std::optional<plat::toolui::CursorKind> OnMouseMove(int32_t, int32_t) override {
    return std::nullopt;
  }
  void OnDoubleClick(int32_t, int32_t) override {}
  void OnCaptureLost() override { pressed_ = -1; }

  void OnContextMenu(wxContextMenuEvent& event);
  // The dialog's values into the model: the name typed.
  void TakeValues();
  void ShowValues();
  void ShowPreview(std::int32_t sizeIndex);
  PictureCrop CropDialog();

  CH07FaceCgToolApp& app_;
  MainViewModel model_;
  wxTextCtrl* name_ = nullptr;
  wxStaticText* label_ = nullptr;
  wxCheckBox* transparency_ = nullptr;
  std::array<plat::toolui::SurfacePanel*, kao_format::kSizes> previews_{};
  std::array<plat::toolui::Surface, kao_format::kSizes> shown_;
  std::int32_t pressed_ = -1;
  std::unique_ptr<plat::toolui::WaitCursor> wait_;
};

}  // namespace facetool
