// star_gauge_widget: ten star pictures in a row from a point, of which the first N show (a
// tactic's level, a design's space rating). The stars step by one star's width; setting the
// count it already shows does nothing.
#pragma once

#include <cstdint>

#include "game/screens/details/pip_row_widget.h"
#include "game/ui/controls/layout_records.h"

class star_gauge_widget : public pip_row_widget {
 public:
  static constexpr std::int32_t kStarCount = kPipCount;

  // `star` is the first star's rectangle; its width is the step to the next star.
  star_gauge_widget(widget* parent, const layout_rect& star, std::int32_t imageId)
      : pip_row_widget(parent, star.x, star.y, imageId, star.width, star.height) {}

  picture_widget* GetStar(std::int32_t index) const { return GetPip(index); }
};
