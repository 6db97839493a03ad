// CAnimatedPictureWidget (toolkit type 402): a picture that steps through a consecutive range
// of image ids, one image every 500 ms, wrapping from the last to the first (blinking arrows,
// pulsing markers and the small loops of the HUD, the command pages and the dialogs). A frame
// counts at most 67 ms toward the next image, so a long pause (the first frame among them)
// never skips images.
#pragma once

#include <cstdint>

#include "game/ui/controls/element_widgets.h"

namespace animated_picture {
inline constexpr int32_t kTypeId = 402;
inline constexpr int32_t kFrameMs = 500;
inline constexpr uint32_t kMaxStepMs = 67;
}  // namespace animated_picture

// Where the picture stands and the images it cycles through.
struct AnimatedPictureLayout {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t firstImage = -1;
  int32_t lastImage = -1;
};

class CAnimatedPictureWidget : public picture_widget {
 public:
  // The first image at the layout's place and size.
  CAnimatedPictureWidget(widget* parent, const AnimatedPictureLayout& layout);

  int32_t GetTypeId() const override { return animated_picture::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == animated_picture::kTypeId || widget::IsKindOf(id);
  }
  // Advances the animation on the toolkit clock, then updates as any widget.
  void Update() override;

  const AnimatedPictureLayout& Layout() const { return layout_; }
  int32_t Countdown() const { return countdown_; }

 private:
  AnimatedPictureLayout layout_;
  uint32_t lastTick_ = 0;
  int32_t frameTime_ = animated_picture::kFrameMs;
  int32_t countdown_ = animated_picture::kFrameMs;
};
