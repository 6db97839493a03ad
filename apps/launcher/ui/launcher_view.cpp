// The start window's view.
#include "apps/launcher/ui/launcher_view.h"

#include <wx/dcclient.h>
#include <wx/font.h>
#include <wx/image.h>

#include <algorithm>

#include "apps/launcher/ui/launcher_button.h"
#include "apps/tool_common/dib.h"
#include "platform/shell/shell.h"

namespace h07launcher {
namespace {

// Builds the start window's content and turns input into actions. OnInitView loads the background,
// then makes the buttons that blend over it, and binds the handlers last. Clicks and cancelling go
// through model_, and Do turns the outcome into a call of the program's callbacks. A press on the
// picture starts a drag in the model, moves shift the whole top-level window, and a release or a
// lost capture ends it.
constexpr int kBackgroundId = 141;
constexpr int kHiddenTextId = 1084;

}  // namespace

CH07LauncherView::CH07LauncherView(const std::string& folder, bool mediaCenter, Actions actions)
    : model_(folder, mediaCenter,
             [](const std::string& path) { return plat::shell::OpenDocument(path); }),
      actions_(std::move(actions)) {}

CH07LauncherView::~CH07LauncherView() {
  // wx does not allow a window to be destroyed while it holds the capture.
  if (HasCapture()) ReleaseMouse();
  // The buttons' static pointer refers to background_, a member of this view, so it is cleared
  // before that member goes.
  CLauncherButton::SetBackground(nullptr);
}

bool CH07LauncherView::OnInitView() {
  if (!LoadBgraResource(std::to_string(kBackgroundId), background_)) {
    missing_ = h07tool::ToolResourceFolder() + "/" + std::to_string(kBackgroundId) + ".bmp";
    return false;
  }
  CLauncherButton::SetBackground(&background_);
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  for (const LauncherButtonRow& row : LauncherButtons()) {
    if (!row.shown) continue;
    auto* button = new CLauncherButton(this, row);
    // Buttons made so far are children of the view and go with it when the caller destroys it
    // after the failure.
    if (!button->LoadBitmaps(row.resourceName, &missing_)) return false;
    button->Move(row.x, row.y);
    button->Enable();
    // The list only refers to the buttons; as child windows they belong to the view.
    buttons_.push_back(button);
  }
  // The text below the visible area that never receives a text.
  auto* text = new CTransparentStatic(this, kHiddenTextId, wxPoint(131, 382), wxSize(48, 15));
  text->SetFont(wxFont(wxFontInfo(wxSize(0, 12)).FaceName("MS Shell Dlg")));
  Bind(wxEVT_BUTTON, &CH07LauncherView::OnButton, this);
  Bind(wxEVT_PAINT, &CH07LauncherView::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, &CH07LauncherView::OnLeftDown, this);
  Bind(wxEVT_LEFT_UP, &CH07LauncherView::OnLeftUp, this);
  Bind(wxEVT_MOTION, &CH07LauncherView::OnMotion, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &CH07LauncherView::OnCaptureLost, this);
  return true;
}

// Null for an unknown id and also for a row that is not shown, since no button is made for it.
CLauncherButton* CH07LauncherView::Button(int id) const {
  for (CLauncherButton* button : buttons_)
    if (button->GetId() == id) return button;
  return nullptr;
}

void CH07LauncherView::OnCancel() { Do(model_.OnCancel()); }

void CH07LauncherView::OnButton(wxCommandEvent& event) { Do(model_.OnButton(event.GetId())); }

void CH07LauncherView::Do(const ButtonOutcome& outcome) {
  // Posted, as the frame goes with the view.
  if (outcome.exitLauncher && actions_.exit) CallAfter(actions_.exit);
  // Runs directly, so this call returns only after the settings dialog has closed.
  if (outcome.openSettings && actions_.openSettings) actions_.openSettings();
}

void CH07LauncherView::OnPaint(wxPaintEvent&) {
  // The paint DC is made even when nothing gets drawn, as a paint handler has to create one to
  // validate the window.
  wxPaintDC dc(this);
  const wxSize client = GetClientSize();
  // The smaller of window and picture bounds the copy, so it never reads past background_; a size
  // of zero leaves before an empty image is made.
  const int width = std::min(client.x, background_.width);
  const int height = std::min(client.y, background_.height);
  if (width <= 0 || height <= 0) return;
  wxImage image(width, height, false);
  unsigned char* rgb = image.GetData();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = &background_.pixels[(size_t(y) * size_t(background_.width) + x) * 4];
      unsigned char* out = rgb + (size_t(y) * size_t(width) + x) * 3;
      out[0] = p[2];
      out[1] = p[1];
      out[2] = p[0];
    }
  dc.DrawBitmap(wxBitmap(image), 0, 0, false);
}

void CH07LauncherView::OnLeftDown(wxMouseEvent& event) {
  if (model_.Dragging()) return;
  model_.OnLeftDown(event.GetX(), event.GetY());
  // With the capture, moves keep arriving when a fast drag takes the pointer out of the window.
  if (!HasCapture()) CaptureMouse();
}

void CH07LauncherView::OnMotion(wxMouseEvent& event) {
  // Screen coordinates are used because client coordinates shift with the window while it is being
  // dragged.
  const wxPoint screen = ClientToScreen(event.GetPosition());
  int32_t x = 0, y = 0;
  if (!model_.OnMouseMove(screen.x, screen.y, HasCapture(), x, y)) return;
  // The view's client origin lands on (x, y); the frame keeps its offset to it.
  wxWindow* top = wxGetTopLevelParent(this);
  // The offset is what the frame adds around the client area. With a caption 24 pixels high it is
  // (0, 24), so a target of (300, 200) moves the frame to (300, 176).
  const wxPoint offset = ClientToScreen(wxPoint(0, 0)) - top->GetPosition();
  top->Move(x - offset.x, y - offset.y);
}

void CH07LauncherView::OnLeftUp(wxMouseEvent&) {
  if (model_.EndDrag() && HasCapture()) ReleaseMouse();
}

// Only the model's drag is ended, since there is no capture left to release.
void CH07LauncherView::OnCaptureLost(wxMouseCaptureLostEvent&) { model_.EndDrag(); }

}  // namespace h07launcher
