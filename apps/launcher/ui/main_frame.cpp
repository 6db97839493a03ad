// The launcher's top-level window.
#include "apps/launcher/ui/main_frame.h"

#include <wx/display.h>
#include <wx/icon.h>

#include "apps/launcher/model/launcher_start.h"
#include "apps/launcher/ui/base_view.h"
#include "apps/launcher/ui/launcher_button.h"
#include "platform/toolui/window_place.h"

namespace h07launcher {
namespace {

// Keeps one current view and fits the borderless frame to it. SwitchView has to succeed first, as
// FitToView does nothing without a view and takes its size from it.
constexpr long kFrameStyle = wxBORDER_NONE | wxCLIP_CHILDREN;
// The window's icon, large and small alike.
constexpr const char* kIconResource = "128";

// Turns a position and size into edges: (10, 20) with 300 x 200 becomes {10, 20, 310, 220}.
plat::toolui::Rect ToRect(const wxRect& r) { return {r.x, r.y, r.x + r.width, r.y + r.height}; }

// The icon resource with its alpha; an empty icon when it does not load (the window manager's
// own then shows).
wxIcon LoadIcon() {
  BgraImage picture;
  wxIcon icon;
  if (!LoadBgraResource(kIconResource, picture)) return icon;
  icon.CopyFromBitmap(wxBitmap(ToImage(picture, true)));
  return icon;
}

}  // namespace

CMainFrame::CMainFrame()
    : wxFrame(nullptr, wxID_ANY, kLauncherTitle, wxDefaultPosition, wxDefaultSize, kFrameStyle,
              kLauncherWindowClass) {
  if (const wxIcon icon = LoadIcon(); icon.IsOk()) SetIcon(icon);
}

bool CMainFrame::SwitchView(CBaseView* view, std::string* failure) {
  // The new view is set up before the old one is touched, so a failure leaves the old view
  // current.
  if (!view->CreateView(this)) {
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
  // The style changes before the sizes are read, so that GetSize below counts the caption.
  SetWindowStyleFlag(withCaption ? (kFrameStyle & ~wxBORDER_NONE) | wxCAPTION : kFrameStyle);
  const wxSize client = view_->ViewSize();
  // Taken before the resize, because its centre is the one to keep.
  const wxRect old = GetRect();
  SetClientSize(client);
  const wxSize size = GetSize();
  if (old.width <= 0 || old.height <= 0) return;
  const int index = wxDisplay::GetFromWindow(this);
  const wxRect work = wxDisplay(index == wxNOT_FOUND ? 0u : unsigned(index)).GetClientArea();
  // An old frame of 400 x 300 at (100, 100) has its centre at (300, 250), so a new size of 600 x
  // 400 goes to (0, 50). The push into the work area comes second, as centring a larger frame can
  // carry it over an edge.
  plat::toolui::Rect placed = plat::toolui::CentreOver({0, 0, size.x, size.y}, ToRect(old));
  placed = plat::toolui::PushInsideArea(placed, ToRect(work));
  Move(placed.left, placed.top);
}

}  // namespace h07launcher
