/*
 * Turns a range, a maximum and three cumulative thresholds into pixel widths for five bars that
 * share one left edge. The value setters only store numbers; Redraw turns them into widths and
 * applies these to the bars. Initialize creates the bars, and until then Redraw updates the stored
 * widths alone.
 */
#include "game/screens/details/stacked_bar_widget.h"

#include <algorithm>

#include "game/ui/controls/gauge_widgets.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/elements/bar_element.h"

stacked_bar_widget::stacked_bar_widget(widget* parent, const layout_rect& rect, std::int32_t range)
    : widget(parent, rect.x, rect.y, rect.width, rect.height, 0), range_(range) {
  SetPassEventsToParent(true);
}

void stacked_bar_widget::Initialize() {
  // A repeated Initialize keeps the existing parts and only lays them out again.
  if (parts_ == nullptr) {
    parts_ = new part_widget(this, 0, 0, width, height);
    const CPoint origin(0, 0);
    for (std::size_t i = 0; i < bars_.size(); ++i) {
      const segment_images& images = images_[i];
      auto* bar =
          new gauge_bar_element(width, height, images.start, images.middle, images.end, true);
      // Parts are added in segment order because Redraw uses the segment number as the part index.
      parts_->AddPart(bar, &origin, false, true);
      bars_[i] = bar;
    }
  }
  Redraw();
  widget::Initialize();
}

void stacked_bar_widget::SetSegmentImages(std::int32_t segment, std::int32_t start,
                                          std::int32_t middle, std::int32_t end) {
  if (segment < 0 || segment >= kSegmentCount) return;
  images_[std::size_t(segment)] = {start, middle, end};
  // Before Initialize there is no bar to change; the stored ids are then used when it is built.
  if (bars_[std::size_t(segment)] != nullptr)
    bars_[std::size_t(segment)]->SetImageIds(start, middle, end);
}

void stacked_bar_widget::SetThreshold(std::int32_t index, std::int32_t value) {
  if (index >= 0 && index < kThresholdCount) thresholds_[std::size_t(index)] = value;
}

std::int32_t stacked_bar_widget::GetThreshold(std::int32_t index) const {
  return index >= 0 && index < kThresholdCount ? thresholds_[std::size_t(index)] : 0;
}

std::int32_t stacked_bar_widget::GetSegmentWidth(std::int32_t segment) const {
  return segment >= 0 && segment < kSegmentCount ? widths_[std::size_t(segment)] : 0;
}

std::int32_t stacked_bar_widget::SegmentEnd(std::int32_t segment) const {
  switch (segment) {
    case 0:
      return range_;
    case 1:
      return maximum_;
    default:
      // Counts the thresholds backwards: segment 2 takes index 5 - 1 - 2 = 2, segment 3 index 1
      // and segment 4 index 0.
      return thresholds_[std::size_t(kSegmentCount - 1 - segment)];
  }
}

void stacked_bar_widget::Redraw() {
  for (std::int32_t s = 0; s < kSegmentCount; ++s) {
    // A negative end counts as 0. The width is stored before the check for parts, so
    // GetSegmentWidth also answers for a bar not yet built.
    const std::int32_t w = GaugeFillWidth(std::max(SegmentEnd(s), 0), range_, width);
    widths_[std::size_t(s)] = w;
    if (parts_ == nullptr) continue;
    parts_->SetPartVisible(s, w > 0);
    if (w > 0) bars_[std::size_t(s)]->SetWidth(w);
  }
}
