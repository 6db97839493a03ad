/*
 * Copies colour target 0 into a texture and later draws it back while the copy still fits the back
 * buffer. Hold clears the flag first and sets it again only from the copy's result, so a failed
 * attempt leaves nothing to draw. Dropping the picture clears the flag alone, and the next Hold
 * can reuse the texture.
 */
#include "lib/owinsys/app/held_frame.h"

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/texture.h"

namespace {

// A render-target texture of 32-bit colour.
constexpr int32_t kHeldFrameFormat = 1;

}  // namespace

gfx9::HRESULT CHeldFrame::InvalidateDeviceObjects() {
  if (texture_ != nullptr) texture_->Release();
  texture_ = nullptr;
  held_ = false;
  return 0;
}

bool CHeldFrame::Hold(obgl::CDX9GraphicsDevice* device) {
  held_ = false;
  if (device == nullptr) return false;
  const int32_t width = device->GetBackBufferWidth(), height = device->GetBackBufferHeight();
  // Going from 1280x720 to 1920x1080, for example, releases the old texture here and the next step
  // makes one of the new size.
  if (texture_ != nullptr &&
      (int32_t(texture_->Record().width) != width || int32_t(texture_->Record().height) != height))
    InvalidateDeviceObjects();
  if (texture_ == nullptr && width > 0 && height > 0)
    texture_ = device->CreateTexture(width, height, 1, kHeldFrameFormat, 0, 0);
  if (texture_ == nullptr) return false;
  held_ = device->StretchRenderTarget(0, nullptr, texture_->LevelSurface(0), nullptr);
  return held_;
}

bool CHeldFrame::IsHeld(const obgl::CDX9GraphicsDevice* device) const {
  return held_ && texture_ != nullptr && device != nullptr &&
         int32_t(texture_->Record().width) == device->GetBackBufferWidth() &&
         int32_t(texture_->Record().height) == device->GetBackBufferHeight();
}

void CHeldFrame::Draw(obgl::CDX9GraphicsDevice* device, const gfx9::RectSet* areas) const {
  // A null set means the whole target, an empty set means nothing to draw.
  if (areas != nullptr && areas->Empty()) return;
  if (IsHeld(device)) device->CopyToRenderTarget(texture_->LevelSurface(0), 0, areas);
}
