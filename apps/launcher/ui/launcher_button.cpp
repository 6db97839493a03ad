// The start window's image button.
#include "apps/launcher/ui/launcher_button.h"

#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/toplevel.h>

#include <cstring>

#include "apps/tool_common/dib.h"

namespace h07launcher {
namespace {

// Shows one of four bitmaps blended over a shared background and follows presses and hovering
// through the mouse capture. LoadBitmaps comes first; after that CurrentState picks the bitmap,
// ComposedPixels blends it and OnPaint draws the result. The mouse handlers only change selected_
// and focused_ and ask for a repaint. The background is one static pointer for all buttons, set
// and cleared by the view.
constexpr char kStateSuffixes[] = {'D', 'F', 'X', 'U'};  // in ButtonState's order

}  // namespace

// Turns four bytes a pixel in blue, green, red, alpha order into wx's packed red, green, blue,
// with alpha in a plane of its own. Pixel 1, for example, is read from bytes 4 to 7 and written to
// rgb[3] to rgb[5] and alpha[1].
wxImage ToImage(const BgraImage& picture, bool withAlpha) {
  wxImage image(picture.width, picture.height, false);
  if (withAlpha) image.InitAlpha();
  unsigned char* rgb = image.GetData();
  unsigned char* alpha = withAlpha ? image.GetAlpha() : nullptr;
  for (size_t i = 0, n = size_t(picture.width) * size_t(picture.height); i < n; ++i) {
    rgb[i * 3] = picture.pixels[i * 4 + 2];
    rgb[i * 3 + 1] = picture.pixels[i * 4 + 1];
    rgb[i * 3 + 2] = picture.pixels[i * 4];
    if (alpha != nullptr) alpha[i] = picture.pixels[i * 4 + 3];
  }
  return image;
}

int32_t DeviceBits() {
  const int depth = wxDisplayDepth();
  // A depth of 24 or more counts as 32, while 16 stays 16.
  return depth >= 24 ? 32 : depth;
}

bool LoadBgraResource(const std::string& name, BgraImage& out) {
  h07tool::CDIB picture;
  // Another depth is refused because the copy below moves exactly four bytes for each pixel.
  if (!picture.LoadResource(std::string_view(name)) || picture.BitCount() != 32) return false;
  out.width = picture.GetWidth();
  out.height = picture.GetHeight();
  out.pixels.resize(size_t(out.width) * size_t(out.height) * 4);
  // Copying row by row through RowAddress leaves out packed, width * 4 bytes a row, whatever the
  // spacing of the rows in the source.
  for (int32_t y = 0; y < out.height; ++y)
    std::memcpy(&out.pixels[size_t(y) * size_t(out.width) * 4], picture.RowAddress(y),
                size_t(out.width) * 4);
  return true;
}

CLauncherButton::CLauncherButton(wxWindow* parent, const LauncherButtonRow& row)
    : wxWindow(parent, row.id, wxPoint(row.x, row.y), wxSize(row.width, row.height),
               wxBORDER_NONE | wxWANTS_CHARS) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);  // the button erases nothing of its own
  Bind(wxEVT_PAINT, &CLauncherButton::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, &CLauncherButton::OnLeftDown, this);
  // The second press of a quick pair arrives as a double click instead of a button-down, so
  // without this binding it would be lost.
  Bind(wxEVT_LEFT_DCLICK, &CLauncherButton::OnLeftDown, this);
  Bind(wxEVT_LEFT_UP, &CLauncherButton::OnLeftUp, this);
  Bind(wxEVT_MOTION, &CLauncherButton::OnMotion, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &CLauncherButton::OnCaptureLost, this);
  Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
    SetFocused(false);
    event.Skip();
  });
}

bool CLauncherButton::LoadBitmaps(const std::string& name, std::string* missing) {
  // All four are tried, and a missing one only leaves its flag false for ChooseButtonState. The
  // normal bitmap alone is required, as it also gives the button its size.
  for (size_t state = 0; state < bitmaps_.size(); ++state)
    available_[state] = LoadBgraResource(name + kStateSuffixes[state], bitmaps_[state]);
  const size_t normal = size_t(ButtonState::Normal);
  if (!available_[normal]) {
    if (missing != nullptr)
      *missing = h07tool::ToolResourceFolder() + "/" + name + kStateSuffixes[normal] + ".bmp";
    return false;
  }
  SetSize(wxSize(bitmaps_[normal].width, bitmaps_[normal].height));
  Refresh();
  return true;
}

ButtonState CLauncherButton::CurrentState() const {
  const bool available[4] = {available_[0], available_[1], available_[2], available_[3]};
  return ChooseButtonState(selected_, focused_, !IsEnabled(), available);
}

bool CLauncherButton::ComposedPixels(BgraImage& out) const {
  const BgraImage& bitmap = bitmaps_[size_t(CurrentState())];
  if (bitmap.pixels.empty()) return false;
  // The position selects the part of the background to blend with, so the same bitmap gives other
  // pixels once the button moves.
  const wxPoint at = GetPosition();
  return BlendButton(bitmap, background_, at.x, at.y, DeviceBits(), out);
}

void CLauncherButton::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  BgraImage composed;
  if (ComposedPixels(composed)) dc.DrawBitmap(wxBitmap(ToImage(composed, false)), 0, 0, false);
}

bool CLauncherButton::PointerInside(const wxPoint& client) const {
  return wxRect(GetClientSize()).Contains(client);
}

void CLauncherButton::SetFocused(bool focused) {
  if (focused_ == focused) return;
  focused_ = focused;
  Refresh(false);
}

void CLauncherButton::OnLeftDown(wxMouseEvent&) {
  if (!IsEnabled()) return;
  // Hovering may already have taken the capture, and wx does not allow a window to capture twice.
  if (!HasCapture()) CaptureMouse();
  SetFocus();
  // Only the loss of focus is bound to an event, so the flag is set by hand wherever the button
  // takes the focus.
  SetFocused(true);
  selected_ = true;
  Refresh(false);
}

void CLauncherButton::OnLeftUp(wxMouseEvent& event) {
  // A release without a press here makes no click, for instance after OnCaptureLost has cleared
  // the flag.
  if (!selected_) return;
  selected_ = false;
  Refresh(false);
  const bool inside = PointerInside(event.GetPosition());
  // The press's capture ends with it; the hover rule takes it again on the next move.
  if (HasCapture()) ReleaseMouse();
  if (!inside) return;
  // The click goes out last, after the pressed state and the capture are gone, because its handler
  // may run a modal dialog before it returns. The event climbs to the parent view, which handles
  // wxEVT_BUTTON.
  wxCommandEvent click(wxEVT_BUTTON, GetId());
  click.SetEventObject(this);
  ProcessWindowEvent(click);
}

void CLauncherButton::OnMotion(wxMouseEvent& event) {
  if (selected_) {
    // A pressed button shows pressed only while the pointer is over it.
    return;
  }
  wxTopLevelWindow* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(this));
  const bool active = top != nullptr && top->IsActive();
  // While the button holds the capture, moves outside it still arrive here, which is how the
  // pointer's leaving is noticed and the capture given back.
  switch (CLauncherViewModel::OnButtonMouseMove(HasCapture(), PointerInside(event.GetPosition()),
                                                active)) {
    case CLauncherViewModel::Hover::TakeCaptureAndFocus:
      CaptureMouse();
      SetFocus();
      SetFocused(true);
      break;
    case CLauncherViewModel::Hover::ReleaseCaptureAndFocus:
      ReleaseMouse();
      SetFocused(false);
      break;
    case CLauncherViewModel::Hover::Nothing:
      break;
  }
}

// The capture is already gone, so ReleaseMouse must not be called here. wx expects a window that
// captures the mouse to handle this event.
void CLauncherButton::OnCaptureLost(wxMouseCaptureLostEvent&) {
  selected_ = false;
  SetFocused(false);
}

}  // namespace h07launcher
