// The cycling picture.
#include "game/ui/shared/animated_picture_widget.h"

#include "game/ui/core/ui_host.h"

// Starts on the first id and lets each update decide whether the next picture is due.
CAnimatedPictureWidget::CAnimatedPictureWidget(widget* parentWidget, int32_t firstId,
                                               int32_t lastId, int32_t px, int32_t py, int32_t w,
                                               int32_t h)
    : picture_widget(parentWidget, firstId, px, py, w, h, nullptr),
      first_(firstId),
      last_(lastId) {}

void CAnimatedPictureWidget::Update() {
  const uint32_t now = GetUiHost().NowMs();
  if (!started_) {
    started_ = true;
    shown_ms_ = now;
  } else if (now - shown_ms_ >= kFrameMs) {
    shown_ms_ = now;
    // With ids 5 to 7 the order is 5, 6, 7, 5; an id set from outside the range also returns to 5.
    const int32_t next = GetImageId() >= last_ || GetImageId() < first_ ? first_ : GetImageId() + 1;
    SetImage(next);
  }
  picture_widget::Update();
}
