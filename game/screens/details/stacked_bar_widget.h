// stacked_bar_widget: a horizontal bar over a range (0..100 for shares) of five layered
// segments, each drawn from the bar's left end. Segment 0 is the ground over the whole range,
// segment 1 reaches the maximum, and segments 2, 3 and 4 reach the cumulative thresholds 2, 1
// and 0; each later segment lies over the earlier ones, so with thresholds a <= b <= c the
// bar reads segment 4 up to a, 3 up to b, 2 up to c and 1 up to the maximum.
#pragma once

#include <array>
#include <cstdint>

#include "game/ui/controls/layout_records.h"
#include "game/ui/core/widget.h"

class gauge_bar_element;
class part_widget;

class stacked_bar_widget : public widget {
 public:
  static constexpr std::int32_t kSegmentCount = 5;
  static constexpr std::int32_t kThresholdCount = 3;

  stacked_bar_widget(widget* parent, const layout_rect& rect, std::int32_t range);

  // Builds the segments' parts, then lays them out.
  void Initialize() override;
  // The start, middle and end pictures of a segment (nothing outside 0..4).
  void SetSegmentImages(std::int32_t segment, std::int32_t start, std::int32_t middle,
                        std::int32_t end);
  // A cumulative threshold (nothing outside 0..2); the values count at the next Redraw.
  void SetThreshold(std::int32_t index, std::int32_t value);
  void SetMaximum(std::int32_t value) { maximum_ = value; }
  // Lays the segments out for the values; a segment of no width is hidden.
  void Redraw();

  std::int32_t GetRange() const { return range_; }
  std::int32_t GetThreshold(std::int32_t index) const;
  std::int32_t GetMaximum() const { return maximum_; }
  // The drawn width of a segment in pixels (0 when hidden or outside 0..4).
  std::int32_t GetSegmentWidth(std::int32_t segment) const;

 private:
  std::int32_t SegmentEnd(std::int32_t segment) const;

  std::int32_t range_;
  std::int32_t maximum_ = 0;
  std::array<std::int32_t, kThresholdCount> thresholds_{};
  struct segment_images {
    std::int32_t start = -1, middle = -1, end = -1;
  };
  std::array<segment_images, kSegmentCount> images_{};
  std::array<std::int32_t, kSegmentCount> widths_{};
  part_widget* parts_ = nullptr;
  std::array<gauge_bar_element*, kSegmentCount> bars_{};
};
