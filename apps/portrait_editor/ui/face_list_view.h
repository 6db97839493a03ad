// The face list pane: the list control of the 3,000 faces (number, name, edit mark; their
// thumbnails in the icon display), "Delete", "Change Display" and the counter. Its rows and
// rules are the face list model's; this pane shows them and forwards clicks.
#pragma once

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/stattext.h>

#include "apps/portrait_editor/model/face_list_model.h"
#include "platform/toolui/wx/list_control.h"

namespace facetool {

class CH07FaceCgToolApp;

// The pane's controls.
enum FaceListControl : int {
  kFaceList = 1004,
  kDeleteButton = 1005,
  kDisplayButton = 1006,
  kCounter = 1033
};

class CFaceListView : public wxPanel {
 public:
  CFaceListView(wxWindow* parent, CH07FaceCgToolApp& app);

  FaceListModel& Model() { return model_; }
  plat::toolui::ToolListControl* List() const { return list_; }
  wxStaticText* Counter() const { return counter_; }

  void SetThumbnails(plat::toolui::ToolImageList* images);
  // The row's thumbnail, name and mark from the store and the document, redrawn.
  void RefreshListRow(std::int32_t row);
  void RefreshEditMark(std::int32_t row, bool redraw);
  // Every row's mark, stepping the progress window every tenth row.
  void RefreshAllEditMarks();
  // Face 0 current and shown, row 0 selected.
  void SelectFirstRow();
  void UpdatePortraitCount();

  // The buttons' and the column titles' actions (they do nothing while a job runs).
  void DeleteCurrent();
  void ChangeDisplay();
  void ClickColumn(FaceColumn column);

 private:
  void ShowRow(std::int32_t row);
  void OnSize(wxSizeEvent& event);

  CH07FaceCgToolApp& app_;
  FaceListModel model_;
  plat::toolui::ToolListControl* list_ = nullptr;
  wxButton* delete_ = nullptr;
  wxButton* display_ = nullptr;
  wxStaticText* counter_ = nullptr;
};

}  // namespace facetool
