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

// Draws a layer of widgets and keeps the digest of what it drew.
void DrawRecorded(void (*draw)(), uint64_t* digest) {
  obgl::CDX9GraphicsDevice* device = GetUiDevice();
  if (device == nullptr) {
    draw();
    return;
  }
  device->BeginDrawDigest(false);
  draw();
  *digest = device->EndDrawDigest();
}

}  // namespace

void CToolkitFrameHooks::DrawWidgets() {
  DrawWidgetsUnderTopModal();
  DrawTopModalWindow();
}

void CToolkitFrameHooks::DrawWidgetsUnderTopModal() {
  DrawRecorded(&::DrawWidgetsUnderTopModal, &drawnUnderDigest_);
  drawnGlyphWrites_ = GlyphWritesNow();
  drawn_ = true;
  underUnchanged_ = false;
  underMeasured_ = false;
}

void CToolkitFrameHooks::DrawTopModalWindow() {
  DrawRecorded(&::DrawTopModalWindow, &drawnTopDigest_);
  drawnGlyphWrites_ = GlyphWritesNow();
}

void CToolkitFrameHooks::UpdatePopupWindows() { ::UpdatePopupWindows(); }
void CToolkitFrameHooks::DrawPopupWindows() {
  DrawRecorded(&::DrawPopupWindows, &drawnPopupDigest_);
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
}
void CToolkitFrameHooks::ResetWidgetInput() { ::ResetWidgetInput(); }
bool CToolkitFrameHooks::HasModalWindow() { return GetTopModalWindow() != nullptr; }
void CToolkitFrameHooks::RequestRelayout() { SetRelayoutFlag(true); }

bool CToolkitFrameHooks::MeasureUnderTopModal() {
  underUnchanged_ = false;
  underMeasured_ = true;
  obgl::CDX9GraphicsDevice* device = GetUiDevice();
  if (!drawn_ || device == nullptr) return false;
  // The drawing starts from the states the render body sets before it.
  ResetUiRenderStates();
  device->BeginDrawDigest(true);
  ::DrawWidgetsUnderTopModal();
  underUnchanged_ = device->EndDrawDigest() == drawnUnderDigest_;
  return true;
}

bool CToolkitFrameHooks::HasUnderTopModalChanged() {
  if (!underMeasured_) MeasureUnderTopModal();
  underMeasured_ = false;
  return !std::exchange(underUnchanged_, false);
}

bool CToolkitFrameHooks::HasDrawingChanged() {
  if (!MeasureUnderTopModal()) return true;
  obgl::CDX9GraphicsDevice* device = GetUiDevice();
  // Rewritten glyph textures may show the same drawing otherwise; a picture drawn before shows
  // what it showed.
  const bool glyphs = GlyphWritesNow() != drawnGlyphWrites_;
  if (glyphs || !underUnchanged_ || GetTopPopupWindow() != nullptr) return true;
  device->BeginDrawDigest(true);
  ::DrawTopModalWindow();
  if (device->EndDrawDigest() != drawnTopDigest_) return true;
  device->BeginDrawDigest(true);
  ::DrawPopupWindows();
  return device->EndDrawDigest() != drawnPopupDigest_;
}

CToolkitFrameHooks& GetToolkitFrameHooks() {
  static CToolkitFrameHooks hooks;
  return hooks;
}
