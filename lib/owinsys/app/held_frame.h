// CHeldFrame: a copy of what the frame's render target shows at one point of a frame, drawn
// again in later frames in place of the drawing that made it. The application keeps the
// picture under its modal boxes with it: under a box the map and the scene stand still, so a
// frame that only the boxes change draws them over the held picture instead of drawing the
// map again. As a device object it lets its texture go when the device is reset.
#pragma once

#include "lib/owinsys/app/device_objects.h"
#include "platform/gfx9/rect_set.h"

namespace obgl {
class CDX9GraphicsDevice;
class CDX9Texture;
}  // namespace obgl

// Its owner lets the texture go (InvalidateDeviceObjects) before the device goes.
class CHeldFrame : public IDeviceObject {
 public:
  // The texture is made at the first Hold.
  gfx9::HRESULT CreateDeviceObjects() override { return 0; }
  gfx9::HRESULT RestoreDeviceObjects() override { return 0; }
  // The texture goes, and with it the held picture.
  gfx9::HRESULT InvalidateDeviceObjects() override;
  gfx9::HRESULT DeleteDeviceObjects() override { return InvalidateDeviceObjects(); }

  // Copies colour target 0 into a texture of the back buffer's size; false when it cannot (no
  // texture, no target), and nothing is held then.
  bool Hold(obgl::CDX9GraphicsDevice* device);
  // A picture is held and it has the back buffer's size.
  bool IsHeld(const obgl::CDX9GraphicsDevice* device) const;
  // The held picture copied over the whole of colour target 0, or over the rectangles of
  // `areas` alone.
  void Draw(obgl::CDX9GraphicsDevice* device, const gfx9::RectSet* areas = nullptr) const;
  void Drop() { held_ = false; }

 private:
  obgl::CDX9Texture* texture_ = nullptr;
  bool held_ = false;
};
