// Photo pictures.
#include "game/ui/elements/photo_element.h"

#include <algorithm>
#include <cstring>

#include "engine/gfx/texture.h"
#include "lib/owinsys/image/photo_file.h"

namespace {
// Turns a photo file into a texture the element owns and presents it to the base class like any
// other picture. LoadPicture drops the old picture, reads the file, scales it texel by texel into
// a new texture and wraps that in a texture set, which textureSet_ then points to. ReleasePicture
// undoes this and also serves failed loads and the destructor.
constexpr int32_t kPhotoTextureFormat = 1;  // A8R8G8B8
constexpr uint32_t kPhotoLockWrite = 1;
}  // namespace

photo_element::photo_element(int32_t textureWidth, int32_t textureHeight)
    : image_element(-1), textureWidth_(textureWidth), textureHeight_(textureHeight) {}

photo_element::~photo_element() { ReleasePicture(); }

// The set points at the texture's record, so it is released first. textureSet_ only borrows
// ownedSet_ and must be cleared with it. texture_ here is the class's own pointer and hides the
// base's quad of that name.
void photo_element::ReleasePicture() {
  if (ownedSet_ != nullptr) ownedSet_->Release();
  if (texture_ != nullptr) texture_->Release();
  ownedSet_ = nullptr;
  texture_ = nullptr;
  textureSet_ = nullptr;
  SetImageFlag(kDrawable, false);
}

bool photo_element::LoadPicture(const std::string& path) {
  ReleasePicture();
  obgl::CDX9GraphicsDevice* device = GetUiDevice();
  PhotoPixels photo;
  if (device == nullptr || textureWidth_ <= 0 || textureHeight_ <= 0 ||
      LoadPhotoFile(path, photo) != PhotoError::kNone)
    return false;
  texture_ = device->CreateTexture2D(textureWidth_, textureHeight_, 1, kPhotoTextureFormat, 1);
  if (texture_ == nullptr) return false;
  int32_t pitch = 0;
  auto* texels = static_cast<uint8_t*>(texture_->LockLevel(pitch, 0, kPhotoLockWrite));
  if (texels == nullptr) {
    ReleasePicture();
    return false;
  }
  // Fit keeping the proportions: the side that limits spans the texture, the other is
  // centred between background bands.
  const double w = textureWidth_, h = textureHeight_;
  const double s = std::min(w / photo.width, h / photo.height);
  const bool byWidth = w / photo.width <= h / photo.height;
  // A 200x100 photo in a 100x100 texture gives s = 0.5 and top = 25, so rows 25 to 74 show the
  // photo.
  const int32_t top = byWidth ? static_cast<int32_t>((h - photo.height * s) / 2) : 0;
  const int32_t left = byWidth ? 0 : static_cast<int32_t>((w - photo.width * s) / 2);
  for (int32_t i = 0; i < textureHeight_; ++i) {
    auto* row = reinterpret_cast<uint32_t*>(texels + size_t(i) * size_t(pitch));
    const bool rowInside = i >= top && i < textureHeight_ - top;
    for (int32_t j = 0; j < textureWidth_; ++j) {
      if (!rowInside || j < left || j >= textureWidth_ - left) {
        row[j] = background_;
        continue;
      }
      // Truncating the band can leave one row too many: a 100x49 photo in a 100x100 texture has
      // top = 25, and row 74 maps to 49, which the clamp brings back to 48.
      const int32_t sy = std::clamp(static_cast<int32_t>((i - top) / s), 0, photo.height - 1);
      const int32_t sx = std::clamp(static_cast<int32_t>((j - left) / s), 0, photo.width - 1);
      const uint8_t* p = photo.bgr.data() + (size_t(sy) * size_t(photo.width) + size_t(sx)) * 3;
      row[j] = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
  }
  texture_->UnlockRect(0);
  ownedSet_ = device->CreateTexContext(1, 0, 0);
  if (ownedSet_ == nullptr) {
    ReleasePicture();
    return false;
  }
  ownedSet_->Records()[0] = &texture_->Record();
  textureSet_ = ownedSet_;
  textureIndex_ = 0;
  source_ = CRect(0, 0, textureWidth_, textureHeight_);
  return true;
}
