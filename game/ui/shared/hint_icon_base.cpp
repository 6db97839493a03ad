// The HUD's hint icon base.
#include "game/ui/shared/hint_icon_base.h"

// Passes the picture to the hover base, keeps its own copy of the hint text (null becomes empty)
// and turns on pointer input.
CHintIconBase::CHintIconBase(widget* parentWidget, int32_t px, int32_t py, int32_t w, int32_t h,
                             int32_t imageId, const char* text)
    : hover_picture_widget({parentWidget, imageId, px, py, w, h, nullptr}),
      image_id_(imageId),
      text_(text != nullptr ? text : "") {
  state |= widget_state::kRectangleHit | widget_state::kInput;
}
