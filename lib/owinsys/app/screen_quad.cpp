// The stage's full-screen colour element.
#include "lib/owinsys/app/screen_quad.h"

#include "engine/gfx/graphics_device.h"

// Stores a quad's rectangles and colour for later draws; nothing reaches the device until Draw.
gfx9::HRESULT CScreenQuad::SetQuad(const Rect& screen, const Rect& texture, uint32_t colour) {
  screenRect_ = screen;
  texRect_ = texture;
  colour_ = colour;
  return 0;
}

gfx9::HRESULT CScreenQuad::Draw(obgl::CDX9GraphicsDevice* device) {
  if (device == nullptr) return 0;
  // The stored values outlive the draw, so one SetQuad call can serve many frames.
  device->DrawRect2D(screenRect_.left, screenRect_.top, screenRect_.right, screenRect_.bottom,
                     texRect_.left, texRect_.top, texRect_.right, texRect_.bottom, colour_, 0.0f);
  return 0;
}
