// The main view.
#include "apps/portrait_editor/ui/face_tool_view.h"

#include "apps/portrait_editor/ui/bmp_cut_dlg.h"
#include "apps/portrait_editor/ui/face_list_view.h"
#include "apps/portrait_editor/ui/face_tool_app.h"
#include "platform/toolui/wx/app_shell.h"
#include "platform/toolui/wx/context_menu.h"
#include "platform/toolui/wx/drop_target.h"

namespace facetool {
namespace {

namespace ui = plat::toolui;
namespace kf = kao_format;

}  // namespace

// Builds the name controls and one preview panel a size, then connects them with the model in both
// directions: clicks, drops and menu choices go to model_, and its changes come back through the
// listener, which refreshes the previews, the face list and the title.
CH07FaceCgToolView::CH07FaceCgToolView(wxWindow* parent, CH07FaceCgToolApp& app)
    : wxPanel(parent, wxID_ANY), app_(app), model_(app.Document(), app.Store()) {
  label_ = new wxStaticText(this, kNameLabel, "0001_Name:", wxPoint(8, 8), wxSize(84, 20));
  name_ = new wxTextCtrl(this, kNameEdit, "", wxPoint(96, 4), wxSize(200, -1));
  auto* setName = new wxButton(this, kSetNameButton, "Set Name", wxPoint(304, 3), wxSize(90, -1));
  transparency_ =
      new wxCheckBox(this, kTransparencyPreview, "Preview with Transparency", wxPoint(420, 6));
  for (std::int32_t size = 0; size < kf::kSizes; ++size) {
    const PreviewPlace& place = kPreviewPlaces[std::size_t(size)];
    auto* preview = new ui::SurfacePanel(this, this, this);
    // The size index ties everything together: the same number picks the panel, its id, its place,
    // its surface in shown_ and the model's preview.
    preview->SetId(kPreviewLL + size);
    preview->SetSize(place.x, place.y, place.width, place.height);
    previews_[std::size_t(size)] = preview;
  }
  setName->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (app_.Document().busy) return;
    // The typed text has to reach the model first, since the next line names the face with the
    // model's copy.
    TakeValues();
    model_.SetFaceName(model_.NameText());
  });
  transparency_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    if (app_.Document().busy) return;
    model_.SetTransparencyPreview(transparency_->GetValue());
    for (std::int32_t size = 0; size < kf::kSizes; ++size) ShowPreview(size);
  });
  Bind(wxEVT_CONTEXT_MENU, &CH07FaceCgToolView::OnContextMenu, this);
  ui::AcceptDroppedFiles(this, [this](const ui::FileDrop& drop) {
    // Copied because the call below runs later, when the drop object passed by reference may be
    // gone.
    std::vector<std::string> names = drop.names;
    const wxPoint at(drop.x, drop.y);
    // The crop dialog runs after the drop has ended.
    CallAfter([this, names, at] {
      TakeValues();
      model_.DropFiles(names, at.x, at.y, CropDialog());
    });
  });

  MainViewListener listener;
  listener.faceChanged = [this](std::int32_t face) {
    if (CFaceListView* list = app_.ListView()) {
      // The model reports a face, but the list may be sorted, so the face's present row is looked
      // up. Update then paints the list without waiting for the event loop.
      list->RefreshListRow(list->Model().RowOfFace(face));
      list->Update();
    }
  };
  listener.titleChanged = [this] { app_.UpdateTitle(); };
  listener.counterChanged = [this] {
    if (CFaceListView* list = app_.ListView()) list->UpdatePortraitCount();
  };
  listener.previewChanged = [this](std::int32_t size) { ShowPreview(size); };
  listener.waitCursor = [this](bool on) {
    // The cursor lasts as long as the object: making it shows the wait cursor and dropping it ends
    // that.
    wait_ = on ? std::make_unique<ui::WaitCursor>() : nullptr;
  };
  model_.SetListener(std::move(listener));
  for (std::int32_t size = 0; size < kf::kSizes; ++size) ShowPreview(size);
}

// Renders the preview in the model, converts it for display and hands it to the panel. Each size
// has its own surface in shown_, so drawing one leaves the others untouched.
void CH07FaceCgToolView::ShowPreview(std::int32_t sizeIndex) {
  ui::Surface& shown = shown_[std::size_t(sizeIndex)];
  h07tool::ToDisplayBitmap(shown, model_.RenderPreview(sizeIndex));
  previews_[std::size_t(sizeIndex)]->ShowSurface(shown);
}

void CH07FaceCgToolView::TakeValues() {
  model_.SetNameText(std::string(name_->GetValue().utf8_str()));
}

void CH07FaceCgToolView::ShowValues() {
  // ChangeValue, unlike SetValue, sends no text event, so filling the field does not look like
  // typing.
  name_->ChangeValue(wxString::FromUTF8(model_.NameText()));
  label_->SetLabel(wxString::FromUTF8(model_.LabelText()));
}

// The model follows the current face even during a job, but the name field and label keep their
// contents until a call made when none is running.
void CH07FaceCgToolView::ShowCurrentFace() {
  model_.ShowCurrentFace();
  if (!app_.Document().busy) ShowValues();
}

void CH07FaceCgToolView::DeleteCurrentPortrait() {
  model_.DeleteCurrentPortrait();
  ShowValues();
}

// Gives the model a function to call for cropping, so it needs no knowledge of the dialog. Each
// call runs a new modal dialog over this view and answers true only for OK; the dialog itself
// writes the target. The function holds this view's pointer and must not outlive it.
PictureCrop CH07FaceCgToolView::CropDialog() {
  return [this](const ui::Surface& shown, std::int32_t pictureWidth, std::int32_t pictureHeight,
                std::int32_t width, std::int32_t height, CDIB& target) {
    CBMPCutDlg dialog(width, height, shown, pictureWidth, pictureHeight, &target, this);
    return dialog.DoModal() == ui::IDOK;
  };
}

void CH07FaceCgToolView::EditSize(std::int32_t sizeIndex) {
  // The name field is read first, so that a name typed but not yet set is known to the model
  // before the edit.
  TakeValues();
  model_.EditSize(sizeIndex, CropDialog());
}

bool CH07FaceCgToolView::OnLeftDown(int32_t x, int32_t y, bool) {
  pressed_ = MainViewModel::PreviewAt(x, y);
  // True asks the panel to capture the mouse, so the release arrives even when the pointer has
  // left the preview. A press outside every preview gives a negative index and no capture.
  return pressed_ >= 0;
}

void CH07FaceCgToolView::OnLeftUp(int32_t x, int32_t y) {
  const std::int32_t size = MainViewModel::PreviewAt(x, y);
  // A click needs press and release on the same preview: pressed on 1 and released on 2 opens
  // nothing. pressed_ is reset either way, so an old press cannot pair with a later release.
  const bool clicked = size >= 0 && size == pressed_;
  pressed_ = -1;
  // The dialogs open once the click's events are done.
  if (clicked) CallAfter([this, size] { EditSize(size); });
}

void CH07FaceCgToolView::OnContextMenu(wxContextMenuEvent& event) {
  // The event carries screen coordinates, while the preview places and the menu position are in
  // this view's own.
  const wxPoint at = ScreenToClient(event.GetPosition());
  const std::int32_t size = MainViewModel::PreviewAt(at.x, at.y);
  if (size < 0) return;
  const int chosen =
      ui::ShowContextMenu(this, {{"Open last loaded picture.", kCommandLastPicture, "", {}}}, at);
  // Closing the menu without a choice ends here, before the model is touched.
  if (chosen != kCommandLastPicture) return;
  TakeValues();
  model_.EditSizeFromLastPicture(size, CropDialog());
}

}  // namespace facetool
