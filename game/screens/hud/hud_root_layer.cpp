// The HUD's root layer and the map-scale label.
#include "game/screens/hud/hud_root_layer.h"

#include <cstdio>

#include "game/resource/label_tables.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_input.h"
#include "game/ui/elements/text_element.h"
#include "game/ui/elements/text_style.h"

namespace hl = hud_layout;

CHudRootLayer::CHudRootLayer(std::int32_t w, std::int32_t h) : widget(nullptr, 0, 0, w, h, 1) {
  // The layer has no parent and spans the whole given size; being hit only through its children
  // keeps its empty area from catching the mouse.
  hit_options |= widget_hit::kViaChildren;
  SetPassEventsToParent(true);
}

void CHudRootLayer::Update() {
  // The flag lasts no longer than the running transition: the first update after its end clears
  // it, before the base class updates.
  if (holdFlag_ != 0 && !IsTransitionRunning()) holdFlag_ = 0;
  widget::Update();
}

CMapScaleLabel::CMapScaleLabel(widget* parent)
    : transition_widget(parent, hl::kScaleLabelX,
                        GetUiHost().GetScreenSize().cy - hl::kScaleLabelBottom,
                        hl::kScaleLabelWidth, hl::kScaleLabelHeight, 0) {
  // x and y were set by the base constructor just before; the same point becomes the home
  // position.
  SetPositionAndHome(CPoint(x, y));
}

void CMapScaleLabel::Initialize() {
  if (textPart_ == nullptr) {
    new bar_frame_widget(this, hl::kScaleLabelWidth, hl::kScaleLabelHeight, hl::kScaleBarImages[0],
                         hl::kScaleBarImages[1], hl::kScaleBarImages[2], true);
    textPart_ = new part_widget(this, hl::kScaleTextX, hl::kScaleTextY, hl::kScaleTextWidth,
                                hl::kScaleTextHeight);
    text_ = new text_element("", 0.0f, 0.0f, float(hl::kScaleTextWidth),
                             font_size{hl::kScaleTextFontSize}, 1, hl::kScaleTextColour);
    const CPoint origin(0, 0);
    textPart_->AddPart(text_, &origin, true, true);
    ApplyTextStyle(text_, hl::kScaleTextStyle, false);
  }
  transition_widget::Initialize();
  // Hidden until UpdateFor reports a zoom level that has a scale.
  SetDisabled(true);
}

void CMapScaleLabel::Update() {
  // While the label is inactive, its transition does not advance either.
  if (widget::IsActive()) transition_widget::Update();
}

void CMapScaleLabel::UpdateFor(std::int32_t zoomLevel) {
  // Below the first level the label is hidden, exactly at it the near distance shows, and above it
  // the far one. The text is written even while hidden.
  SetDisabled(zoomLevel < hl::kScaleFirstZoomLevel);
  char text[32];
  std::snprintf(text, sizeof text, "%d%s",
                zoomLevel < hl::kScaleFirstZoomLevel + 1 ? hl::kScaleNearKm : hl::kScaleFarKm,
                GetUiText(hl::kScaleUnitText));
  if (text_ != nullptr) text_->SetText(text);
  state |= widget_state::kLayoutPending;
}

// With -1 the label stays at its default x. Slot 0 already adds the list offset, and each further
// slot adds one slot width.
void CMapScaleLabel::PlaceAt(std::int32_t highestUsedJumpSlot) {
  std::int32_t px = hl::kScaleLabelX;
  if (highestUsedJumpSlot >= 0)
    px += hl::kScaleJumpSlotWidth * highestUsedJumpSlot + hl::kScaleJumpListOffset;
  SetPositionAndHome(CPoint(px, GetUiHost().GetScreenSize().cy - hl::kScaleLabelBottom));
}

const char* CMapScaleLabel::GetText() const { return text_ != nullptr ? text_->GetText() : ""; }
