// The launcher's top-level window.
#include "tools/launcher/ui/main_frame.h"

#include <wx/display.h>

#include "platform/toolui/window_place.h"
#include "tools/launcher/model/launcher_start.h"
#include "tools/launcher/ui/base_view.h"

namespace h07launcher {
namespace {

// Keeps one view at a time in a frame that has a caption only on request. SwitchView replaces the
// current view once the new one has been created, and FitToView then sizes the frame to that view
// and places it, so it does nothing before a first successful switch.
constexpr long kFrameStyle = wxBORDER_NONE | wxCLIP_CHILDREN;

plat::toolui::Rect ToRect(const wxRect& r) { return {r.x, r.y, r.x + r.width, r.y + r.height}; }

}  // namespace

CMainFrame::CMainFrame()
    : wxFrame(nullptr, wxID_ANY, kLauncherTitle, wxDefaultPosition, wxDefaultSize, kFrameStyle,
              kLauncherWindowClass) {}

bool CMainFrame::SwitchView(CBaseView* view, std::string* failure) {
  if (!view->CreateView(this)) {
    // The text is copied before the view is destroyed; view_ still names the previous view, which
    // stays on show.
    if (failure != nullptr) *failure = view->InitFailure();
    view->Destroy();
    return false;
  }
  CBaseView* old = view_;
  view_ = view;
  view_->Show();
  if (old != nullptr) old->Destroy();
  return true;
}

void CMainFrame::FitToView(bool withCaption) {
  if (view_ == nullptr) return;
  SetWindowStyleFlag(withCaption ? (kFrameStyle & ~wxBORDER_NONE) | wxCAPTION : kFrameStyle);
  const wxSize client = view_->ViewSize();
  // Taken before the client size changes, because the resized frame is centred over the old one.
  const wxRect old = GetRect();
  SetClientSize(client);
  const wxSize size = GetSize();
  if (old.width <= 0 || old.height <= 0) return;
  const int index = wxDisplay::GetFromWindow(this);
  const wxRect work = wxDisplay(index == wxNOT_FOUND ? 0u : unsigned(index)).GetClientArea();
  plat::toolui::Rect placed = plat::toolui::CentreOver({0, 0, size.x, size.y}, ToRect(old));
  placed = plat::toolui::PushInsideArea(placed, ToRect(work));
  Move(placed.left, placed.top);
}

}  // namespace h07launcher
