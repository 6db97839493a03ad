// The start window's image button: four state bitmaps (normal, pressed, focused, disabled),
// each drawn blended over the view's background at the button's place, and the hover rule
// that gives a button the pointer's capture and the focus while the launcher is active.
#pragma once

#include <wx/image.h>
#include <wx/window.h>

#include <array>
#include <string>

#include "apps/launcher/model/launcher_view_model.h"

namespace h07launcher {

class CLauncherButton : public wxWindow {
 public:
  CLauncherButton(wxWindow* parent, const LauncherButtonRow& row);

  // The state bitmaps <name>U, D, F and X from the tools' resources, the button sized to the
  // normal one; false (with the missing file in *missing) without the normal bitmap.
  bool LoadBitmaps(const std::string& name, std::string* missing);
  // The background every button blends over (the view's picture), or null.
  static void SetBackground(const BgraImage* background) { background_ = background; }

  ButtonState CurrentState() const;
  // What the button draws now: its state's bitmap blended over the background at its place
  // (unblended at another depth than 32 bits); false when nothing is drawn.
  bool ComposedPixels(BgraImage& out) const;

  bool AcceptsFocus() const override { return IsEnabled(); }

 private:
  void OnPaint(wxPaintEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);
  void SetFocused(bool focused);
  bool PointerInside(const wxPoint& client) const;

  static inline const BgraImage* background_ = nullptr;
  std::array<BgraImage, 4> bitmaps_;  // in ButtonState's order
  std::array<bool, 4> available_{};
  bool selected_ = false;  // pressed, until the button is released
  bool focused_ = false;
};

// The display's depth as the blend counts it: a 24-bit visual holds 32-bit pixels.
int32_t DeviceBits();
// A picture of the tools' resources at 32 bits, top row first; false when it does not load.
bool LoadBgraResource(const std::string& name, BgraImage& out);
// The picture as a wx image, with its alpha or opaque.
wxImage ToImage(const BgraImage& picture, bool withAlpha);

}  // namespace h07launcher
