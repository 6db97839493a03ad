// A picture loaded from a photo file (BMP or JPEG, 24-bit) into a texture of its own, fitted
// into the element's texture size keeping its proportions, with bands of a background
// colour where it does not reach.
#pragma once

#include <cstdint>
#include <string>

#include "game/ui/elements/image_element.h"

namespace obgl {
class CDX9Texture;
}

class photo_element : public image_element {
 public:
  photo_element(int32_t textureWidth, int32_t textureHeight);
  ~photo_element() override;
  // False (nothing shown) for an unreadable file, another kind or depth, or when the texture
  // cannot be made or locked.
  bool LoadPicture(const std::string& path);
  void ReleasePicture();
  // Photos have no image id.
  void SetImage(int32_t) override {}
  void SetBackgroundColour(uint32_t colour) { background_ = colour; }
  uint32_t GetBackgroundColour() const { return background_; }
  bool HasPicture() const { return ownedSet_ != nullptr; }

 private:
  int32_t textureWidth_;
  int32_t textureHeight_;
  uint32_t background_ = 0xFF808080u;
  obgl::CDX9Texture* texture_ = nullptr;
  obgl::CDX9TexContext* ownedSet_ = nullptr;
};

// The name the photo-posting screens know it by.
using file_picture_element = photo_element;
