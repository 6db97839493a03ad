// The toolkit's image element in the framework's two places for one: the overlays the
// application owns and the software cursor its render body draws.
#pragma once

#include <cstdint>

#include "game/ui/elements/image_element.h"
#include "lib/owinsys/app/d3dapp.h"

// An overlay showing one image at a position.
class image_overlay final : public OverlayElement {
 public:
  image_overlay(int32_t imageId, int32_t x, int32_t y);
  image_element& Element() { return element_; }

 private:
  image_element element_;
};

// The software cursor: an image element placed at the toolkit's mouse position, laid out
// by its update and drawn in the 2D phase.
class image_cursor final : public SoftwareCursorElement {
 public:
  explicit image_cursor(int32_t imageId);
  void SetPosition(float x, float y) override;
  void Update(int32_t arg) override;
  void Draw() override;
  image_element& Element() { return element_; }

 private:
  image_element element_;
};
