// The software cursor of cursor mode 2 as the window cursor's picture: the cursor image's
// pixels in a texture of their own, drawn at the mouse position less the hot spot.
#pragma once

#include <cstdint>

#include "lib/owinsys/app/d3dapp.h"
#include "lib/owinsys/app/d3dutil.h"

namespace obgl {
class CDX9Texture;
}

class cursor_picture_element final : public SoftwareCursorElement {
 public:
  // Nothing draws when the picture does not hold its pixels or no texture can be made.
  explicit cursor_picture_element(const CursorImage& image);
  ~cursor_picture_element() override;
  cursor_picture_element(const cursor_picture_element&) = delete;
  cursor_picture_element& operator=(const cursor_picture_element&) = delete;

  void SetPosition(float x, float y) override;
  void Update(int32_t arg) override;
  void Draw() override;
  bool HasPicture() const { return texture_ != nullptr; }

 private:
  obgl::CDX9Texture* texture_ = nullptr;
  int32_t width_ = 0;
  int32_t height_ = 0;
  float hotX_ = 0.f;
  float hotY_ = 0.f;
  float x_ = 0.f;
  float y_ = 0.f;
};
