// Shape widgets: one untextured shape (most often a filled rectangle of one colour) kept at
// the widget's place and size, fading with it; coloured plates and separators.
#pragma once

#include <cstdint>

#include "game/ui/controls/element_widgets.h"
#include "game/ui/elements/shape_element.h"

namespace widget_type {
inline constexpr int32_t kShapeWidget = 5;
}  // namespace widget_type

class shape_widget : public element_widget<shape_element> {
 public:
  shape_widget(widget* parent, shape_kind kind, int32_t px, int32_t py, int32_t w, int32_t h,
               uint32_t colour);

  int32_t GetTypeId() const override { return widget_type::kShapeWidget; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kShapeWidget || widget::IsKindOf(id);
  }
  bool ContainsPoint(CPoint point) const override { return ElementContainsPoint(point); }

  // Replaces the element by a shape of the widget's kind at its screen position and size.
  void CreateShape(uint32_t colour);
  shape_kind GetShapeKind() const { return shape_kind_; }

 private:
  shape_kind shape_kind_;
};

// A widget filled with one colour whose alpha can be set: a filled-rectangle shape widget.
class ColourPanelWidget : public shape_widget {
 public:
  ColourPanelWidget(widget* parent, int32_t px, int32_t py, int32_t w, int32_t h, uint32_t colour)
      : shape_widget(parent, shape_kind::triangle_strip, px, py, w, h, colour) {}
};
