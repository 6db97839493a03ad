// The pop-up text panel.
#include "game/ui/shared/popup_text_window.h"

#include "game/ui/core/widget_frame.h"
#include "game/ui/dialogs/tooltip_box.h"
#include "game/ui/elements/shape_element.h"
#include "game/ui/elements/text_element.h"
#include "game/ui/resources/ui_font.h"
#include "lib/owinsys/app/d3dapp.h"

namespace {

// Shows a short text on a background box sized to fit it. Setting the text measures it, resizes
// the widget and builds new box and text elements; the update pass then moves both to the widget's
// screen position, and drawing paints them. Until a first text is set there are no elements, and
// both passes skip them.
constexpr int32_t kPopupTextColour = 35;

}  // namespace

CPopupTextWindow::CPopupTextWindow(widget* parentWidget) : widget(parentWidget, 0, 0, 0, 0, 0) {
  SetHidden(true);
}

CPopupTextWindow::~CPopupTextWindow() = default;

void CPopupTextWindow::SetText(const char* text, bool showNow) {
  text_ = text != nullptr ? text : "";
  const ui_font* font = GetUiFont();
  TextSize measured;
  // Without an installed font the measuring runs over empty font sets.
  MeasureTextWith(font != nullptr ? font->FontSets() : TextFontSets{}, text_.c_str(), &measured,
                  kTooltipTextFlags);
  width = measured.cx + kTooltipPadding;
  height = measured.cy + kTooltipPadding;
  // Both elements work in screen coordinates, so they start from the absolute position, not the
  // one relative to the parent.
  const CPoint at = GetAbsolutePosition();
  back_ = std::make_unique<shape_element>(at, shape_kind::triangle_strip, 0, 0, width, height,
                                          kTooltipBackground);
  label_ = std::make_unique<text_element>(text_.c_str(), float(at.x), float(at.y), float(width),
                                          float(height), kTooltipTextFlags, kPopupTextColour);
  state |= widget_state::kLayoutPending;
  if (showNow) SetHidden(false);
}

void CPopupTextWindow::PostUpdate() {
  // The box and the label are always created together, so testing the box covers both.
  if (back_ && (state & (widget_state::kUpdated | widget_state::kGeometryChanged)) != 0) {
    const CPoint at = GetAbsolutePosition();
    const CRect clip = ::GetClipRect();
    // An empty clip rectangle is passed on as null.
    const CRect* layoutClip = clip.IsRectEmpty() ? nullptr : &clip;
    back_->SetPosition(float(at.x), float(at.y));
    back_->Layout(layoutClip);
    label_->SetPosition(float(at.x), float(at.y));
    label_->Layout(layoutClip);
  }
  widget::PostUpdate();
}

void CPopupTextWindow::Draw() {
  if (!IsActive() || !back_) return;
  // The box goes first so that the text lands on top of it.
  back_->Draw();
  label_->Draw();
  widget::Draw();
}
