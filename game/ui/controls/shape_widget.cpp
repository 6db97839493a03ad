// Shape widgets.
#include "game/ui/controls/shape_widget.h"

shape_widget::shape_widget(widget* parent, shape_kind kind, int32_t px, int32_t py, int32_t w,
                           int32_t h, uint32_t colour)
    : element_widget(parent, px, py, w, h), shape_kind_(kind) {
  CreateShape(colour);
}

void shape_widget::CreateShape(uint32_t colour) {
  element_.reset();
  const CPoint at =
      (parent != nullptr ? parent->GetAbsolutePosition() : CPoint(0, 0)) + CPoint(x, y);
  element_ = std::make_unique<shape_element>(at, shape_kind_, 0, 0, width, height, colour);
}
