// A panel that shows a finished surface 1:1 (converted to a bitmap for display only, never
// scaled) and forwards the mouse to a handler in the coordinates of a reference window (a
// dialog's client), capturing the mouse while the handler asks for it.
#pragma once

#include <wx/bitmap.h>
#include <wx/panel.h>

#include <optional>

#include "platform/toolui/cursor_kind.h"
#include "platform/toolui/surface.h"

namespace plat::toolui {

class SurfaceMouseHandler {
 public:
  virtual ~SurfaceMouseHandler() = default;
  // Whether to capture the mouse until the button is released.
  virtual bool OnLeftDown(int32_t x, int32_t y, bool onlyLeftButton) = 0;
  virtual void OnLeftUp(int32_t x, int32_t y) = 0;
  // The cursor to show, or nothing to keep it.
  virtual std::optional<CursorKind> OnMouseMove(int32_t x, int32_t y) = 0;
  virtual void OnDoubleClick(int32_t x, int32_t y) = 0;
  // The capture was taken away by the system.
  virtual void OnCaptureLost() = 0;
};

class SurfacePanel : public wxPanel {
 public:
  // `reference` is the window whose client coordinates the handler gets.
  SurfacePanel(wxWindow* parent, wxWindow* reference, SurfaceMouseHandler* handler);
  ~SurfacePanel() override;

  // Shows the surface from now on (a copy converted for display); refreshes the panel.
  void ShowSurface(const Surface& surface);
  const wxBitmap& Shown() const { return bitmap_; }

 private:
  void OnPaint(wxPaintEvent& event);
  void OnMouse(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);
  wxPoint ToReference(const wxPoint& point) const;

  wxWindow* reference_;
  SurfaceMouseHandler* handler_;
  wxBitmap bitmap_;
};

// The surface as a bitmap of the display: red, green and blue of every pixel, unscaled.
wxBitmap ToDisplayBitmap(const Surface& surface);

}  // namespace plat::toolui
