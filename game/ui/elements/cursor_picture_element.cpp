// The software cursor's picture.
#include "game/ui/elements/cursor_picture_element.h"

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/texture.h"
#include "game/ui/elements/draw_element.h"

namespace {
constexpr int32_t kCursorTextureFormat = 1;  // 32-bit ARGB
constexpr uint32_t kCursorLockWrite = 1;
}  // namespace

cursor_picture_element::cursor_picture_element(const CursorImage& image)
    : hotX_(float(image.hotX)), hotY_(float(image.hotY)) {
  obgl::CDX9GraphicsDevice* device = GetUiDevice();
  if (device == nullptr || !CursorPictureSize(image, &width_, &height_) || width_ <= 0 ||
      height_ <= 0)
    return;
  texture_ = device->CreateTexture2D(width_, height_, 1, kCursorTextureFormat, 0);
  if (texture_ == nullptr) return;
  int32_t pitch = 0;
  auto* bits = static_cast<uint8_t*>(texture_->LockRect(0, kCursorLockWrite, pitch));
  if (bits == nullptr) {
    texture_->Release();
    texture_ = nullptr;
    return;
  }
  CopyCursorPixels(image, bits, pitch);
  texture_->UnlockRect(0);
}

cursor_picture_element::~cursor_picture_element() {
  if (texture_ != nullptr) texture_->Release();
}

void cursor_picture_element::SetPosition(float x, float y) {
  x_ = x - hotX_;
  y_ = y - hotY_;
}

void cursor_picture_element::Update(int32_t) {}

void cursor_picture_element::Draw() {
  obgl::CDX9GraphicsDevice* device = GetUiDevice();
  if (device == nullptr || texture_ == nullptr) return;
  device->SetTexture(0, &texture_->Record());
  device->DrawRect2D(x_, y_, x_ + float(width_), y_ + float(height_), 0.f, 0.f, 1.f, 1.f,
                     0xFFFFFFFFu, 0.f);
}
