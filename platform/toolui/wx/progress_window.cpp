// The tools' progress window.
#include "platform/toolui/wx/progress_window.h"

#include <wx/display.h>
#include <wx/sizer.h>

#include <algorithm>

#include "platform/toolui/window_place.h"

namespace plat::toolui {
namespace {

// Places a window over its parent or display, and runs a small progress dialog that uses this
// placement. Rectangles are converted from wx's position and size to edges, with right and bottom
// one past the last pixel. The dialog shows itself from its constructor, and Step moves the bar
// and repaints at once, so a long task can report progress without returning to the event loop.
Rect ToRect(const wxRect& r) { return Rect{r.x, r.y, r.x + r.width, r.y + r.height}; }

}  // namespace

void CenterWindowInWorkArea(wxWindow* parent, wxWindow* window, const wxSize& sizeWithoutParent) {
  if (window == nullptr) return;
  // The size must be set before GetRect is read below, since centring depends on it.
  if (parent == nullptr) window->SetSize(sizeWithoutParent);
  const int displayIndex = wxDisplay::GetFromWindow(parent ? parent : window);
  const wxDisplay display(displayIndex == wxNOT_FOUND ? 0u : unsigned(displayIndex));
  wxRect area = display.GetClientArea();
  if (area.IsEmpty()) area = display.GetGeometry();
  // Without a parent the centre is that of the whole display, while the push afterwards uses the
  // work area.
  const Rect over = parent ? ToRect(parent->GetScreenRect()) : ToRect(display.GetGeometry());
  const Rect placed = PushInsideArea(CentreOver(ToRect(window->GetRect()), over), ToRect(area));
  window->Move(placed.left, placed.top);
}

ProgressWindow::ProgressWindow(wxWindow* owner, const std::string& caption, const std::string& text,
                               int32_t range)
    : wxDialog(owner, wxID_ANY, wxString::FromUTF8(caption), wxDefaultPosition, wxDefaultSize,
               wxCAPTION) {
  text_ = new wxStaticText(this, wxID_ANY, wxString::FromUTF8(text), wxDefaultPosition,
                           wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
  // The gauge's range is at least 1: a range of 0 makes a bar of 0..1, and Range() then reports 1.
  gauge_ = new wxGauge(this, wxID_ANY, std::max(1, range));
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(text_, 0, wxEXPAND | wxALL, 12);
  column->Add(gauge_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
  SetSizer(column);
  SetClientSize(FromDIP(wxSize(440, 90)));
  ShowNow();
}

void ProgressWindow::ShowNow() {
  // Only a hidden window is centred, so a window the user has moved stays where it is during later
  // steps.
  if (!IsShown()) {
    CenterWindowInWorkArea(GetParent(), this, GetSize());
    Show();
  }
  Raise();
  // Update paints immediately instead of waiting for the event loop, which a busy caller may not
  // reach for a while.
  Update();
}

void ProgressWindow::Step() {
  // The value stops at the range: with a range of 3, a fourth step leaves it at 3.
  gauge_->SetValue(std::min(gauge_->GetValue() + 1, gauge_->GetRange()));
  ShowNow();
}

void ProgressWindow::SetText(const std::string& text) {
  text_->SetLabel(wxString::FromUTF8(text));
  Layout();
}

}  // namespace plat::toolui
