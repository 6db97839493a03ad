// CToolkitFrameHooks: the framework's calls reach the toolkit's frame passes and router.
#include "game/ui/core/toolkit_frame_hooks.h"

#include "game/ui/core/widget_frame.h"
#include "game/ui/core/widget_input.h"
#include "game/ui/elements/draw_element.h"
#include "game/ui/resources/ui_font.h"

namespace {

uint32_t GlyphWritesNow() {
  const ui_font* font = GetUiFont();
  return font != nullptr ? font->GlyphWrites() : 0;
}

}  // namespace

void CToolkitFrameHooks::DrawRecorded(void (*draw)(), LayerRecord* layer) {
  obgl::CDX9GraphicsDevice* device = GetUiDevice();
  const bool measured = std::exchange(layer->measuredAt, std::nullopt) == WidgetSteps();
  if (device == nullptr) {
    draw();
    return;
  }
  if (measured) {
    draw();
    layer->drawnDigest = layer->measuredDigest;
    std::swap(layer->drawn, layer->measured);
    return;
  }
  device->BeginDrawDigest(false, &layer->drawn);
  draw();
  layer->drawnDigest = device->EndDrawDigest();
}

bool CToolkitFrameHooks::MeasureUnchanged(void (*draw)(), LayerRecord* layer) {
  obgl::CDX9GraphicsDevice* device = GetUiDevice();
  device->BeginDrawDigest(true, &layer->measured);
  draw();
  layer->measuredDigest = device->EndDrawDigest();
  layer->measuredAt = WidgetSteps();
  return layer->measuredDigest == layer->drawnDigest;
}

void CToolkitFrameHooks::DrawWidgets() {
  DrawWidgetsUnderTopModal();
  DrawTopModalWindow();
}

void CToolkitFrameHooks::DrawWidgetsUnderTopModal() {
  changedAreaKnown_ = false;
  DrawRecorded(&::DrawWidgetsUnderTopModal, &under_);
  drawnGlyphWrites_ = GlyphWritesNow();
  drawn_ = true;
  underUnchanged_ = false;
  underMeasured_ = false;
}

void CToolkitFrameHooks::DrawTopModalWindow() {
  changedAreaKnown_ = false;
  DrawRecorded(&::DrawTopModalWindow, &top_);
  drawnGlyphWrites_ = GlyphWritesNow();
}

void CToolkitFrameHooks::UpdatePopupWindows() { ::UpdatePopupWindows(); }
void CToolkitFrameHooks::DrawPopupWindows() {
  changedAreaKnown_ = false;
  DrawRecorded(&::DrawPopupWindows, &popups_);
}

plat::win::POINT CToolkitFrameHooks::GetMousePos() {
  const CPoint at = GetMousePosition();
  return {at.x, at.y};
}

void CToolkitFrameHooks::UpdateWidgets(int32_t flag) {
  ::UpdateWidgets(flag);
  // The widgets stepped: what was found of their drawing before no longer holds.
  underMeasured_ = false;
  underUnchanged_ = false;
  changedAreaKnown_ = false;
}
void CToolkitFrameHooks::ResetWidgetInput() {
  ::ResetWidgetInput();
  // The reset may change what the widgets show (a hover or press let go).
  for (LayerRecord* layer : {&under_, &top_, &popups_}) layer->measuredAt.reset();
}
bool CToolkitFrameHooks::HasModalWindow() { return GetTopModalWindow() != nullptr; }
void CToolkitFrameHooks::RequestRelayout() { SetRelayoutFlag(true); }

bool CToolkitFrameHooks::MeasureUnderTopModal() {
  underUnchanged_ = false;
  underMeasured_ = true;
  obgl::CDX9GraphicsDevice* device = GetUiDevice();
  if (!drawn_ || device == nullptr) return false;
  // The drawing starts from the states the render body sets before it.
  ResetUiRenderStates();
  underUnchanged_ = MeasureUnchanged(&::DrawWidgetsUnderTopModal, &under_);
  return true;
}

bool CToolkitFrameHooks::HasUnderTopModalChanged() {
  if (!underMeasured_) MeasureUnderTopModal();
  underMeasured_ = false;
  return !std::exchange(underUnchanged_, false);
}

bool CToolkitFrameHooks::HasDrawingChanged() {
  changedAreaKnown_ = false;
  if (!MeasureUnderTopModal()) return true;
  // Rewritten glyph textures may show the same drawing otherwise; a picture drawn before shows
  // what it showed. Popup windows step only in drawn frames.
  const bool glyphs = GlyphWritesNow() != drawnGlyphWrites_;
  if (glyphs || GetTopPopupWindow() != nullptr) return true;
  // Every layer is measured, so that the area of the change is known.
  const bool topUnchanged = MeasureUnchanged(&::DrawTopModalWindow, &top_);
  const bool popupsUnchanged = MeasureUnchanged(&::DrawPopupWindows, &popups_);
  if (underUnchanged_ && topUnchanged && popupsUnchanged) return false;
  changedAreaKnown_ = true;
  changedArea_.Clear();
  for (const LayerRecord* layer : {&under_, &top_, &popups_})
    obgl::ChangedDrawnArea(layer->drawn, layer->measured, &changedArea_);
  return true;
}

bool CToolkitFrameHooks::ChangedArea(gfx9::RectSet* areas) {
  if (!changedAreaKnown_) return false;
  *areas = changedArea_;
  return true;
}

CToolkitFrameHooks& GetToolkitFrameHooks() {
  static CToolkitFrameHooks hooks;
  return hooks;
}
