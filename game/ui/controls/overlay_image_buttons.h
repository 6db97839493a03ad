// Image buttons that carry one more picture over their face (a badge shown and hidden) or a
// four-part frame that follows the button's state.
#pragma once

#include <array>
#include <cstdint>

#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/part_widget.h"

// Normal, disabled, hover and lit images; states 4 and 5 have none.
using four_state_images = std::array<int32_t, 4>;

class overlay_image_button : public image_button {
 public:
  overlay_image_button(const four_state_images& images, widget* parent, const char* label,
                       int32_t px, int32_t py, int32_t w, int32_t h, int32_t kind,
                       uint32_t options);

  // The overlay picture at (0, 0) with the button's size, replacing an earlier one.
  void SetOverlayImage(int32_t imageId);
  // Nothing without an overlay.
  void ShowOverlay(bool show);
  void ToggleOverlay();
  picture_widget* GetOverlay() const { return overlay_; }

 private:
  picture_widget* overlay_ = nullptr;
};

// The frame part for each look: rest, disabled, hover, lit.
namespace frame_part {
inline constexpr int32_t kRest = 0;
inline constexpr int32_t kDisabled = 1;
inline constexpr int32_t kHover = 2;
inline constexpr int32_t kLit = 3;
}  // namespace frame_part

class framed_image_button : public overlay_image_button {
 public:
  framed_image_button(const four_state_images& images, widget* parent, const char* label,
                      int32_t px, int32_t py, int32_t w, int32_t h, int32_t kind, uint32_t options);

  // Shows the frame part of the button's look, then draws as an image button.
  void Draw() override;
  // One picture per id at (x, y) in the frame.
  void SetFrameImages(const four_state_images& images, int32_t px, int32_t py);
  part_widget* GetFrame() const { return frame_; }
  // The part for the current look: disabled, lit, hovered, else rest.
  int32_t FramePartForLook() const;

 private:
  part_widget* frame_ = nullptr;
};
