// CScreenQuad: a full-screen colour element of the stage. It remembers one screen rectangle,
// one texture rectangle and one colour and draws them as one 2D quad; as a device object of
// the stage's registry it has nothing of its own to create, restore or release.
#pragma once

#include <cstdint>

#include "lib/owinsys/app/device_objects.h"

namespace obgl {
class CDX9GraphicsDevice;
}

class CScreenQuad : public IDeviceObject {
 public:
  // Left, top, right, bottom.
  struct Rect {
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
  };

  ~CScreenQuad() override = default;

  gfx9::HRESULT CreateDeviceObjects() override { return 0; }
  gfx9::HRESULT DeleteDeviceObjects() override { return 0; }
  gfx9::HRESULT RestoreDeviceObjects() override { return 0; }
  gfx9::HRESULT InvalidateDeviceObjects() override { return 0; }

  // The screen rectangle in pixels, the texture coordinates and the colour (engine order: red
  // in the lowest byte; the device draw swaps it into device order).
  gfx9::HRESULT SetQuad(const Rect& screen, const Rect& texture, uint32_t colour);
  // The quad through the device's 2D rectangle draw at depth 0; 0 also without a device.
  gfx9::HRESULT Draw(obgl::CDX9GraphicsDevice* device);

  const Rect& ScreenRect() const { return screenRect_; }
  const Rect& TexRect() const { return texRect_; }
  uint32_t Colour() const { return colour_; }

 private:
  Rect texRect_;
  Rect screenRect_;
  uint32_t colour_ = 0;
};
