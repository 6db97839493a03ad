// The face list pane.
#include "apps/portrait_editor/ui/face_list_view.h"

#include <algorithm>

#include "apps/portrait_editor/model/editor_frame_rules.h"
#include "apps/portrait_editor/model/main_view_model.h"
#include "apps/portrait_editor/ui/face_tool_app.h"
#include "apps/portrait_editor/ui/face_tool_view.h"
#include "platform/toolui/services.h"

namespace facetool {
namespace {

namespace ui = plat::toolui;
namespace kf = kao_format;

// OnSize leaves the controls where they are while the pane is narrower than this.
constexpr int kLayoutMinimumWidth = 260;

}  // namespace

// Fills the list once from the model, one line a face, and wires the clicks. Afterwards rows are
// only rewritten in place: the model changes first, then ShowRow or RefreshEditMark copies its row
// into the control.
CFaceListView::CFaceListView(wxWindow* parent, CH07FaceCgToolApp& app)
    : wxPanel(parent, wxID_ANY), app_(app), model_(app.Document(), app.Store()) {
  list_ = new ui::ToolListControl(this, kFaceList);
  delete_ = new wxButton(this, kDeleteButton, "Delete", wxPoint(2, 2), wxSize(80, 24));
  display_ = new wxButton(this, kDisplayButton, "Change Display", wxPoint(86, 2), wxSize(120, 24));
  counter_ = new wxStaticText(this, kCounter, "Portraits 0/3000");
  delete_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { DeleteCurrent(); });
  display_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ChangeDisplay(); });
  list_->onColumnClick = [this](std::int32_t column) { ClickColumn(FaceColumn(column)); };
  list_->onRowChosen = [this](std::int32_t row) {
    // When the model turns the choice down, the main view keeps the face it shows.
    if (!model_.ChooseRow(row)) return;
    if (CH07FaceCgToolView* view = app_.MainView()) view->ShowCurrentFace();
  };
  // The row the user leaves is brought up to date first.
  list_->onRowLeft = [this](std::int32_t row) {
    if (row == model_.CurrentRow()) RefreshListRow(row);
  };
  Bind(wxEVT_SIZE, &CFaceListView::OnSize, this);

  // The columns at their creation widths, the rows, then the widths the pane keeps.
  // "Number" is 40 pixels wide, or as wide as its title needs in the desktop's font.
  const std::int32_t numberWidth = std::max(40, list_->GetTextExtent("Number").x + 16);
  const bool columns =
      list_->InsertColumns({{"Number", numberWidth}, {"Name", 100}, {"Edit", 160}});
  // The first failed insertion ends the loop, and a list that is not complete gets no selection.
  // The edit cells start blank and are filled by later refreshes.
  bool rows = columns;
  model_.FillRows();
  for (std::int32_t row = 0; rows && row < kf::kFaces; ++row) {
    rows = list_->AppendRow(model_.Row(row).number, row) &&
           list_->SetCell(row, int(FaceColumn::Name), model_.Row(row).name) &&
           list_->SetCell(row, int(FaceColumn::Edit), "");
  }
  if (rows) SelectFirstRow();
  list_->SetColumnWidthOf(int(FaceColumn::Name), 170);
  list_->SetColumnWidthOf(int(FaceColumn::Edit), 38);
  UpdatePortraitCount();
}

void CFaceListView::SetThumbnails(ui::ToolImageList* images) { list_->SetNormalImages(images); }

void CFaceListView::ShowRow(std::int32_t row) {
  const FaceRow& shown = model_.Row(row);
  list_->SetCell(row, int(FaceColumn::Number), shown.number);
  list_->SetCell(row, int(FaceColumn::Name), shown.name);
  list_->SetCell(row, int(FaceColumn::Edit), shown.edit);
  // The image goes by face and not by row: sorting moves a face to another row, while image n
  // stays that of face n.
  list_->SetRowImage(row, model_.FaceOfRow(row));
}

// Rows out of range are ignored. The row is turned into its face first, as thumbnails are stored
// by face; the new image, the model's row and the cells are all in place before the row is
// redrawn. Without an image list or a main view only the texts are refreshed.
void CFaceListView::RefreshListRow(std::int32_t row) {
  if (row < 0 || row >= kf::kFaces) return;
  const std::int32_t face = model_.FaceOfRow(row);
  if (ui::ToolImageList* images = app_.Thumbnails())
    if (CH07FaceCgToolView* view = app_.MainView()) {
      ui::Surface thumbnail;
      h07tool::ToDisplayBitmap(thumbnail, view->Model().Thumbnail(face));
      images->Replace(face, thumbnail);
    }
  model_.RefreshListRow(row);
  ShowRow(row);
  list_->RedrawRow(row);
}

// Cheaper than RefreshListRow: it updates the mark alone and renders no thumbnail.
void CFaceListView::RefreshEditMark(std::int32_t row, bool redraw) {
  if (row < 0 || row >= kf::kFaces) return;
  model_.RefreshEditMark(row);
  list_->SetCell(row, int(FaceColumn::Edit), model_.Row(row).edit);
  if (redraw) list_->RedrawRow(row);
}

void CFaceListView::RefreshAllEditMarks() {
  for (std::int32_t row = 0; row < kf::kFaces; ++row) {
    RefreshEditMark(row, true);
    // With 3,000 rows this makes 300 steps, at rows 0, 10 and so on up to 2990. StepProgress does
    // nothing when no progress window is open.
    if (row % 10 == 0) app_.StepProgress();
  }
}

void CFaceListView::SelectFirstRow() {
  // The model goes first, so the current face is already 0 when the view is refreshed and the
  // list's selection moves.
  model_.SelectFirstRow();
  if (CH07FaceCgToolView* view = app_.MainView()) view->ShowCurrentFace();
  list_->SelectRow(0);
}

void CFaceListView::UpdatePortraitCount() {
  counter_->SetLabel(wxString::FromUTF8(model_.CounterText()));
}

void CFaceListView::DeleteCurrent() {
  // A running job blocks the deletion before the question is even asked. Any answer but Yes leaves
  // the portrait alone.
  if (app_.Document().busy) return;
  if (ui::GetServices().MessageBox(kDeleteQuestionText, "H07FaceTool",
                                   ui::MB_YESNO | ui::MB_ICONWARNING) != ui::IDYES)
    return;
  if (CH07FaceCgToolView* view = app_.MainView()) view->DeleteCurrentPortrait();
}

void CFaceListView::ChangeDisplay() {
  if (!app_.Document().busy) list_->ToggleIconDisplay();
}

// The model reorders its rows and the control is not sorted itself: every line is written anew,
// image included. False from the model means there is nothing to show again.
void CFaceListView::ClickColumn(FaceColumn column) {
  if (!model_.ClickColumn(column)) return;
  for (std::int32_t row = 0; row < kf::kFaces; ++row) ShowRow(row);
  // The chosen face keeps its selection in its new row.
  list_->SelectRow(model_.CurrentRow());
}

void CFaceListView::OnSize(wxSizeEvent& event) {
  event.Skip();
  const wxSize size = GetClientSize();
  if (size.x < kLayoutMinimumWidth) return;
  // The list fills the space between the buttons, which end at 26, and the counter: in a pane 400
  // high it covers 28 to 378 and the counter 380 to 400. At width 300 with "Number" at 40, "Name"
  // gets 196 and "Edit" 38, together 274 of the list's 295. A very low pane gives height 0, not a
  // negative one.
  list_->SetSize(2, 28, size.x - 5, std::max(0, size.y - 50));
  list_->Show();
  // width - 104 beside a "Number" 40 pixels wide.
  list_->SetColumnWidthOf(int(FaceColumn::Name),
                          size.x - 64 - list_->GetColumnWidth(int(FaceColumn::Number)));
  list_->SetColumnWidthOf(int(FaceColumn::Edit), 38);
  // Icons keep their old places when the list changes width, so they are arranged again.
  if (list_->IconDisplay()) list_->Arrange(wxLIST_ALIGN_TOP);
  counter_->SetSize(10, size.y - 20, size.x - 20, 20);
}

}  // namespace facetool
