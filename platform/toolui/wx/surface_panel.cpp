// A panel that shows a surface 1:1 and forwards the mouse.
#include "platform/toolui/wx/surface_panel.h"

#include <wx/dcbuffer.h>
#include <wx/image.h>

#include "platform/toolui/wx/app_shell.h"

namespace plat::toolui {

// Converts surfaces to bitmaps and shows one in a panel that passes mouse input to a handler.
// ShowSurface stores a converted copy, so painting does not need the surface again. Mouse
// positions are translated to the reference window's coordinates before the handler sees them, and
// the handler's answers decide when the mouse is captured and which cursor is shown.
wxBitmap ToDisplayBitmap(const Surface& surface) {
  if (surface.Empty()) return wxBitmap();
  // The false skips clearing the pixels, since the loops overwrite every one.
  wxImage image(surface.Width(), surface.Height(), false);
  unsigned char* rgb = image.GetData();
  for (int32_t y = 0; y < surface.Height(); ++y) {
    const uint8_t* row = surface.Row(y);
    for (int32_t x = 0; x < surface.Width(); ++x, rgb += 3) {
      // The surface holds four bytes a pixel in blue, green, red order and wxImage takes three in
      // red, green, blue: 10, 20, 30 becomes 30, 20, 10, and the fourth byte is ignored.
      rgb[0] = row[x * 4 + 2];
      rgb[1] = row[x * 4 + 1];
      rgb[2] = row[x * 4];
    }
  }
  return wxBitmap(image, 24);
}

SurfacePanel::SurfacePanel(wxWindow* parent, wxWindow* reference, SurfaceMouseHandler* handler)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxWANTS_CHARS),
      reference_(reference),
      handler_(handler) {
  // The panel paints itself fully, so the toolkit does not erase the background first, which would
  // flicker.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &SurfacePanel::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, &SurfacePanel::OnMouse, this);
  Bind(wxEVT_LEFT_UP, &SurfacePanel::OnMouse, this);
  Bind(wxEVT_MOTION, &SurfacePanel::OnMouse, this);
  Bind(wxEVT_LEFT_DCLICK, &SurfacePanel::OnMouse, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &SurfacePanel::OnCaptureLost, this);
}

SurfacePanel::~SurfacePanel() {
  // wx does not allow a window to be destroyed while it holds the mouse capture.
  if (HasCapture()) ReleaseMouse();
}

void SurfacePanel::ShowSurface(const Surface& surface) {
  bitmap_ = ToDisplayBitmap(surface);
  Refresh(false);
}

void SurfacePanel::OnPaint(wxPaintEvent&) {
  // The paint DC must be created even when there is no bitmap; without it the area stays marked
  // for repainting.
  wxPaintDC dc(this);
  if (bitmap_.IsOk()) dc.DrawBitmap(bitmap_, 0, 0, false);
}

wxPoint SurfacePanel::ToReference(const wxPoint& point) const {
  // For a panel at (10, 20) in the reference window, (5, 5) becomes (15, 25). Without a reference
  // the panel's own coordinates are used.
  return reference_ ? reference_->ScreenToClient(ClientToScreen(point)) : point;
}

void SurfacePanel::OnMouse(wxMouseEvent& event) {
  const wxPoint at = ToReference(event.GetPosition());
  if (handler_ == nullptr) return;
  const wxEventType type = event.GetEventType();
  if (type == wxEVT_LEFT_DOWN) {
    const bool onlyLeft = !event.MiddleIsDown() && !event.RightIsDown() && !event.ShiftDown() &&
                          !event.ControlDown() && !event.AltDown();
    // Capture makes the panel receive the button's release even outside its bounds. CaptureMouse
    // calls nest, hence the HasCapture test.
    if (handler_->OnLeftDown(at.x, at.y, onlyLeft) && !HasCapture()) CaptureMouse();
  } else if (type == wxEVT_LEFT_UP) {
    handler_->OnLeftUp(at.x, at.y);
    if (HasCapture()) ReleaseMouse();
  } else if (type == wxEVT_LEFT_DCLICK) {
    handler_->OnDoubleClick(at.x, at.y);
  } else if (const std::optional<CursorKind> cursor = handler_->OnMouseMove(at.x, at.y)) {
    SetToolCursor(this, *cursor);
  }
  // Skipping keeps the toolkit's default handling, such as taking the focus on a click.
  event.Skip();
}

void SurfacePanel::OnCaptureLost(wxMouseCaptureLostEvent&) {
  // The capture is already gone here, so it must not be released; the handler is told because no
  // button release may follow.
  if (handler_) handler_->OnCaptureLost();
}

}  // namespace plat::toolui
