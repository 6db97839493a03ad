// The cycling picture.
#include "game/screens/hud/widgets/animated_picture_widget.h"

#include <algorithm>

#include "game/ui/core/ui_host.h"

// Steps a picture through its image range: each Update takes the elapsed time off a countdown and
// changes the image when it runs out.
CAnimatedPictureWidget::CAnimatedPictureWidget(widget* parentWidget,
                                               const AnimatedPictureLayout& layout)
    : picture_widget(parentWidget, layout.firstImage, layout.x, layout.y, layout.width,
                     layout.height, nullptr),
      layout_(layout) {}

void CAnimatedPictureWidget::Update() {
  const uint32_t now = GetUiHost().NowMs();
  const uint32_t elapsed = now - lastTick_;
  lastTick_ = now;
  if (countdown_ > 0) {
    countdown_ -= int32_t(std::min(elapsed, animated_picture::kMaxStepMs));
    if (countdown_ <= 0) {
      int32_t next = GetImageId() + 1;
      if (next > layout_.lastImage) next = layout_.firstImage;
      SetImage(next);
      // The overshoot is dropped: eight steps of 67 ms take 500 to -36, and the next image still
      // waits the full time.
      countdown_ = frameTime_;
    }
  }
  widget::Update();
}
