// Where the tools put a window: centred over its owner (or, without one, over the desktop),
// then pushed inside the desktop's work area so that no edge is lost off the screen.
#pragma once

#include "platform/toolui/surface.h"

namespace plat::toolui {

// The window's rectangle moved (its size kept) so that its centre is the centre of `over`.
Rect CentreOver(const Rect& window, const Rect& over);
// The window's rectangle moved into the area: a left or top edge outside the area moves to the
// area's edge; otherwise a right or bottom edge beyond it moves back to the area's edge.
Rect PushInsideArea(const Rect& window, const Rect& area);

}  // namespace plat::toolui
