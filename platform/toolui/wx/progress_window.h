// The tools' modeless progress window: a caption, a centred text and a progress bar, no
// buttons (only the program closes it). It is centred over its owner (or the desktop) and
// kept inside the work area whenever it is shown.
#pragma once

#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/stattext.h>

#include <string>

namespace plat::toolui {

class ProgressWindow : public wxDialog {
 public:
  // Shown, focused and painted at once, its bar at 0 of 0..range.
  ProgressWindow(wxWindow* owner, const std::string& caption, const std::string& text,
                 int32_t range);

  // The bar one step further (not beyond its range); the window shown, focused and painted.
  void Step();
  void SetText(const std::string& text);
  int32_t Position() const { return gauge_->GetValue(); }
  int32_t Range() const { return gauge_->GetRange(); }
  std::string Text() const { return std::string(text_->GetLabel().utf8_str()); }

 private:
  void ShowNow();

  wxStaticText* text_;
  wxGauge* gauge_;
};

// Centres the window over the parent keeping its size; without a parent gives it
// `sizeWithoutParent` and centres it on the desktop. Then pushes it inside the work area.
void CenterWindowInWorkArea(wxWindow* parent, wxWindow* window, const wxSize& sizeWithoutParent);

}  // namespace plat::toolui
