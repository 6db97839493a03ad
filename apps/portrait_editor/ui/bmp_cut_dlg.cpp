// The crop dialog on wx.
#include "apps/portrait_editor/ui/bmp_cut_dlg.h"

#include <utility>

#include "apps/tool_common/error_log.h"
#include "platform/toolui/services.h"
#include "platform/toolui/wx/app_shell.h"

namespace facetool {
namespace {

// The scroll bars' events and what each asks of the model.
using ScrollTag = wxEventTypeTag<wxScrollEvent>;
// The constructor binds every event type in this table and OnScroll searches the same table, so no
// bound scroll event lacks a code. The entries hold addresses because wx gives event types their
// numbers at run time; they are read through the pointer at use. The array is static, so the
// returned pointer stays valid.
const std::pair<const ScrollTag*, ScrollCode>* ScrollEventCodes(size_t* count) {
  static const std::pair<const ScrollTag*, ScrollCode> codes[] = {
      {&wxEVT_SCROLL_LINEUP, ScrollCode::LineUp},
      {&wxEVT_SCROLL_LINEDOWN, ScrollCode::LineDown},
      {&wxEVT_SCROLL_PAGEUP, ScrollCode::PageUp},
      {&wxEVT_SCROLL_PAGEDOWN, ScrollCode::PageDown},
      {&wxEVT_SCROLL_THUMBTRACK, ScrollCode::ThumbTrack},
      {&wxEVT_SCROLL_THUMBRELEASE, ScrollCode::ThumbPosition},
      {&wxEVT_SCROLL_TOP, ScrollCode::Top},
      {&wxEVT_SCROLL_BOTTOM, ScrollCode::Bottom},
      {&wxEVT_SCROLL_CHANGED, ScrollCode::EndScroll},
  };
  *count = std::size(codes);
  return codes;
}

constexpr long kDialogStyle = wxCAPTION | wxSYSTEM_MENU | wxRESIZE_BORDER | wxCLOSE_BOX;

wxPoint TopLeft(const Rect& r) { return wxPoint(r.left, r.top); }
wxSize SizeOf(const Rect& r) { return wxSize(r.Width(), r.Height()); }

}  // namespace

// Creates the controls, binds their events, then sizes the window and starts the model. From then
// on each handler passes its input to model_ and shows the result through ShowScrollBars,
// ShowOptions or Redraw; no crop state is kept in the controls alone.
CBMPCutDlg::CBMPCutDlg(int32_t targetWidth, int32_t targetHeight, const Surface& source,
                       int32_t pictureWidth, int32_t pictureHeight, CDIB* target, wxWindow* parent)
    : CGameDlg(parent, "Edit Picture", kDialogStyle),
      model_(targetWidth, targetHeight, source, pictureWidth, pictureHeight),
      target_(target),
      autoScroll_(this) {
  new wxButton(this, int(CropControl::Ok), "OK");
  new wxButton(this, int(CropControl::Cancel), "Cancel");
  // Shown by nothing: the template's zoom buttons do nothing.
  new wxButton(this, int(CropControl::Plus), "+");
  new wxButton(this, int(CropControl::Minus), "-");
  FindWindow(int(CropControl::Plus))->Hide();
  FindWindow(int(CropControl::Minus))->Hide();
  vertical_ = new wxScrollBar(this, int(CropControl::VerticalBar), wxDefaultPosition, wxDefaultSize,
                              wxSB_VERTICAL);
  horizontal_ = new wxScrollBar(this, int(CropControl::HorizontalBar), wxDefaultPosition,
                                wxDefaultSize, wxSB_HORIZONTAL);
  transparency_ = new wxCheckBox(this, int(CropControl::Transparency), "Activate Transparency");
  resize_ = new wxCheckBox(this, int(CropControl::Resize), "Resize");
  // wxRB_GROUP opens a new radio group and Sharp, created next without the flag, joins it, so
  // choosing one clears the other.
  smooth_ = new wxRadioButton(this, int(CropControl::Smooth), "Smooth", wxDefaultPosition,
                              wxDefaultSize, wxRB_GROUP);
  sharp_ = new wxRadioButton(this, int(CropControl::Sharp), "Sharp");
  view_ = new plat::toolui::SurfacePanel(this, this, this);
  SetAffirmativeId(int(CropControl::Ok));
  // Escape then acts as a press of Cancel and goes through OnCancel, which leaves the target
  // unwritten.
  SetEscapeId(int(CropControl::Cancel));
  FindWindow(int(CropControl::Ok))->SetFocus();

  size_t count = 0;
  const auto* codes = ScrollEventCodes(&count);
  for (size_t i = 0; i < count; ++i) {
    vertical_->Bind(*codes[i].first, &CBMPCutDlg::OnScroll, this);
    horizontal_->Bind(*codes[i].first, &CBMPCutDlg::OnScroll, this);
  }
  for (wxWindow* option : {static_cast<wxWindow*>(transparency_), static_cast<wxWindow*>(resize_)})
    option->Bind(wxEVT_CHECKBOX, &CBMPCutDlg::OnOption, this);
  smooth_->Bind(wxEVT_RADIOBUTTON, &CBMPCutDlg::OnOption, this);
  sharp_->Bind(wxEVT_RADIOBUTTON, &CBMPCutDlg::OnOption, this);
  Bind(wxEVT_BUTTON, &CBMPCutDlg::OnOk, this, int(CropControl::Ok));
  Bind(wxEVT_BUTTON, &CBMPCutDlg::OnCancel, this, int(CropControl::Cancel));
  Bind(wxEVT_SIZE, &CBMPCutDlg::OnSize, this);
  Bind(wxEVT_TIMER, &CBMPCutDlg::OnAutoScrollTimer, this);

  // A failed load is logged and the dialog still opens, since the masks are first used when OK
  // hands them to the model.
  if (!masks_.Load()) {
    h07tool::OpenErrorLog();
    h07tool::LogError("Error:Failed to load the outline masks from \"%s\"\n",
                      h07tool::ToolResourceFolder().c_str());
  }
  RegisterToolTips();
  SetMinClientSize(wxSize(CropDialogModel::kMinimumWidth, CropDialogModel::kMinimumHeight));
  SetClientSize(kDefaultWidth, kDefaultHeight);
  // The size is read back instead of reusing the defaults, because the window system may grant
  // another one; the model must start with the real client area.
  const wxSize client = GetClientSize();
  model_.Start(client.x, client.y);
  // Size events sent while the window was being set up found this false and were ignored by
  // LayoutControls, which must not ask the model for a layout before Start.
  started_ = true;
  LayoutControls();
  ShowOptions();
  if (parent) CentreOnParent();
  Redraw();
}

// The dialog can go in the middle of a drag, when the timer is still running.
CBMPCutDlg::~CBMPCutDlg() { autoScroll_.Stop(); }

std::vector<DialogPlace> CBMPCutDlg::GetLayoutTable() const {
  std::vector<DialogPlace> table;
  for (const LayoutTableEntry& e : kCropLayoutTable)
    table.push_back({int32_t(e.control), e.x, e.y, e.width, e.height});
  return table;
}

// The model works out every rectangle from the client size and the controls are then moved to
// them. Bars and picture follow, since both are shown from the model's state after the new layout.
void CBMPCutDlg::LayoutControls() {
  if (!started_) return;
  const wxSize client = GetClientSize();
  model_.Layout(client.x, client.y);
  for (const ControlPlace& place : model_.ControlPlaces()) {
    // The view is taken from its member because the panel was never given CropControl::View as its
    // window id, so a search by id would not find it.
    wxWindow* control = place.control == CropControl::View ? view_ : Control(place.control);
    if (control) control->SetSize(wxRect(TopLeft(place.rect), SizeOf(place.rect)));
  }
  ShowScrollBars();
  Redraw();
}

void CBMPCutDlg::OnSize(wxSizeEvent& event) {
  // Skip lets wx and the base class handle the size event too. A minimised window is not laid out,
  // as its client size says nothing about the size it will return to.
  event.Skip();
  if (!IsIconized()) LayoutControls();
}

// Setting these values from code sends no wx command events, so OnOption can call this without
// being called again by it.
void CBMPCutDlg::ShowOptions() {
  const CropOptions& options = model_.Options();
  transparency_->SetValue(options.transparency);
  resize_->SetValue(options.resize);
  (options.resampling == Resampling::Smooth ? smooth_ : sharp_)->SetValue(true);
  smooth_->Enable(model_.ResamplingEnabled());
  sharp_->Enable(model_.ResamplingEnabled());
}

void CBMPCutDlg::ShowScrollBars() {
  for (auto [bar, state] : {std::pair{horizontal_, &model_.HorizontalBar()},
                            std::pair{vertical_, &model_.VerticalBar()}}) {
    // wx lets a bar's position run from 0 to range minus thumb, so the page is added to the limit
    // to make the limit itself reachable: limit 100 and page 20 give range 120, thumb 20 and
    // positions 0 to 100. The page is at least 1, so the thumb never has size zero.
    const int page = std::max(1, state->page);
    bar->SetScrollbar(state->position, page, state->limit + page, page);
    bar->Enable(state->enabled);
  }
}

void CBMPCutDlg::Redraw() {
  model_.Paint(buffer_);
  view_->ShowSurface(buffer_);
}

// Serves both bars, told apart by the event's orientation. Afterwards the bars are set from the
// model again, so they show the position it settled on and not just the one wx moved to.
void CBMPCutDlg::OnScroll(wxScrollEvent& event) {
  size_t count = 0;
  const auto* codes = ScrollEventCodes(&count);
  for (size_t i = 0; i < count; ++i) {
    if (*codes[i].first != event.GetEventType()) continue;
    model_.Scroll(event.GetOrientation() == wxVERTICAL, codes[i].second, event.GetPosition());
  }
  ShowScrollBars();
  Redraw();
}

// Reads all the options whichever control was clicked, so one handler fits the check boxes and
// radio buttons. ShowOptions follows because a change of Resize can enable or disable Smooth and
// Sharp.
void CBMPCutDlg::OnOption(wxCommandEvent&) {
  model_.SetTransparency(transparency_->GetValue());
  model_.SetResize(resize_->GetValue());
  model_.SetResampling(smooth_->GetValue() ? Resampling::Smooth : Resampling::Sharp);
  ShowOptions();
  Redraw();
}

void CBMPCutDlg::OnOk(wxCommandEvent&) {
  // An empty event serves here because OnOption ignores its argument. The options are read once
  // more so that the model writes the target with what the controls show. With a null target_
  // nothing is written.
  wxCommandEvent read;
  OnOption(read);
  if (target_ != nullptr && !model_.Ok(*target_, masks_)) {
    h07tool::OpenErrorLog();
    h07tool::LogError("Error:Failed to get memory.\n");
  }
  EndWith(plat::toolui::IDOK);
}

void CBMPCutDlg::OnCancel(wxCommandEvent&) { EndWith(plat::toolui::IDCANCEL); }

// The model decides whether the press starts a drag, which cursor fits and whether the mouse is to
// be captured. The timer runs only during a drag.
bool CBMPCutDlg::OnLeftDown(int32_t x, int32_t y, bool onlyLeftButton) {
  const CropDialogModel::PressAnswer answer = model_.LeftButtonDown(x, y, onlyLeftButton);
  if (answer.cursor) plat::toolui::SetToolCursor(view_, *answer.cursor);
  if (model_.Dragging()) autoScroll_.Start(CropDialogModel::kAutoScrollMilliseconds);
  Redraw();
  return answer.capture;
}

void CBMPCutDlg::OnLeftUp(int32_t, int32_t) {
  model_.LeftButtonUp();
  autoScroll_.Stop();
}

std::optional<plat::toolui::CursorKind> CBMPCutDlg::OnMouseMove(int32_t x, int32_t y) {
  const std::optional<plat::toolui::CursorKind> cursor = model_.MouseMove(x, y);
  // Without a drag a move changes only the cursor, so the picture is not painted again.
  if (model_.Dragging()) Redraw();
  return cursor;
}

void CBMPCutDlg::OnDoubleClick(int32_t x, int32_t y) {
  model_.DoubleClick(x, y);
  Redraw();
}

// The capture can be taken away without a button release. The drag has to end here as in OnLeftUp,
// or the timer would keep scrolling.
void CBMPCutDlg::OnCaptureLost() {
  model_.LeftButtonUp();
  autoScroll_.Stop();
}

void CBMPCutDlg::OnAutoScrollTimer(wxTimerEvent&) {
  // The pointer is asked for because a mouse held still sends no move events, yet scrolling must
  // go on. Its screen position is turned into the dialog's client coordinates, and nothing is
  // repainted unless the model really scrolled.
  const wxPoint pointer = ScreenToClient(wxGetMousePosition());
  if (model_.AutoScroll(pointer.x, pointer.y)) {
    ShowScrollBars();
    Redraw();
  }
}

}  // namespace facetool
