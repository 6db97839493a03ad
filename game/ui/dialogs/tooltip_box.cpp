// The game tooltip box.
#include "game/ui/dialogs/tooltip_box.h"

#include "game/ui/core/ui_host.h"
#include "game/ui/core/window_widget.h"
#include "game/ui/elements/shape_element.h"
#include "game/ui/elements/text_element.h"
#include "game/ui/resources/ui_font.h"
#include "lib/owinsys/app/d3dapp.h"

tooltip_box::tooltip_box(widget* parentWidget, int32_t px, int32_t py, int32_t w, int32_t h,
                         const char* text, int32_t textColour)
    : widget(parentWidget, px, py, w, h, 0),
      text_(text != nullptr ? text : ""),
      text_colour_(textColour) {}

tooltip_box::~tooltip_box() = default;

void tooltip_box::Initialize() {
  if ((state & widget_state::kInitialized) == 0 && elements_.empty()) {
    const CPoint at = GetAbsolutePosition();
    elements_.push_back(std::make_unique<shape_element>(at, shape_kind::triangle_strip, 0, 0, width,
                                                        height, kTooltipBackground));
    elements_.push_back(std::make_unique<text_element>(text_.c_str(), float(at.x), float(at.y),
                                                       float(width), float(height),
                                                       kTooltipTextFlags, text_colour_));
    for (const std::unique_ptr<draw_element>& element : elements_) element->Layout(nullptr);
  }
  widget::Initialize();
}

void tooltip_box::Finalize() {
  elements_.clear();
  widget::Finalize();
}

void tooltip_box::Draw() {
  if (IsActive())
    for (const std::unique_ptr<draw_element>& element : elements_) element->Draw();
  widget::Draw();
}

CPoint PlaceGameTooltip(CPoint anchorAt, CSize anchorSize, CSize boxSize, CSize screen) {
  CPoint at(anchorAt.x + anchorSize.cx / 2, anchorAt.y - kTooltipGap - boxSize.cy);
  if (at.x + boxSize.cx > screen.cx) at.x = screen.cx - boxSize.cx;
  if (at.y < 0) at.y = anchorAt.y + kTooltipGap + anchorSize.cy;
  if (at.y + boxSize.cy > screen.cy) at.y = screen.cy - boxSize.cy;
  return at;
}

tooltip_box* CreateGameTooltip(window_widget* window, const char* text, int32_t textColour,
                               widget* anchor) {
  if (window == nullptr || anchor == nullptr) return nullptr;
  const ui_font* font = GetUiFont();
  TextSize measured;
  MeasureTextWith(font != nullptr ? font->FontSets() : TextFontSets{}, text, &measured,
                  kTooltipTextFlags);
  const CSize box(measured.cx + kTooltipPadding, measured.cy + kTooltipPadding);
  const CPoint at =
      PlaceGameTooltip(anchor->GetAbsolutePosition(), CSize(anchor->width, anchor->height), box,
                       GetUiHost().GetScreenSize());
  const CPoint origin = window->GetAbsolutePosition();
  auto* tip =
      new tooltip_box(window, at.x - origin.x, at.y - origin.y, box.cx, box.cy, text, textColour);
  if (window->HasState(widget_state::kInitialized)) tip->Initialize();
  return tip;
}
