// A panel of the new-game set-up screens: a container that takes the pointer over its whole
// rectangle (the frame's picture has holes and edges that do not) and passes what its
// children leave to its parent, with the frame picture filling it.
#pragma once

#include <cstdint>

#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/layout_records.h"
#include "game/ui/controls/part_widget.h"

inline part_widget* MakeFramedPanel(widget* parent, int32_t frameImage, const layout_rect& r) {
  auto* panel = new part_widget(parent, r.x, r.y, r.width, r.height);
  panel->state |= widget_state::kInput;
  panel->SetPassEventsToParent(true);
  auto* frame = new frame_widget(panel, frameImage, 0, 0, r.width, r.height);
  frame->SetPassEventsToParent(true);
  frame->state &= ~widget_state::kInput;
  return panel;
}
