// Gauges: horizontal bars of gauge bar elements that fill up to a game value. gauge_widget
// layers six parts whose widths follow up to four values against one scale; ratio_bar_widget
// follows up to four floating-point ratios and touches a part only when it moves a pixel.
#pragma once

#include <array>
#include <cstdint>

#include "game/ui/controls/layout_records.h"
#include "game/ui/controls/part_widget.h"

class gauge_widget : public widget {
 public:
  static constexpr int32_t kPartCount = 6;

  gauge_widget(widget* parent, int32_t px, int32_t py, int32_t w, int32_t h, int32_t value4,
               int32_t range, int32_t value3);
  // The rectangle taken as is (no negative-offset rule).
  gauge_widget(widget* parent, const layout_rect& rect, int32_t value4, int32_t range,
               int32_t value3);

  int32_t GetTypeId() const override { return widget_type::kUntypedWidget; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kUntypedWidget || widget::IsKindOf(id);
  }
  // Builds the six parts from the style row, then lays them out.
  void Initialize() override;

  // Shows the parts for the values; a gauge without parts, without range or with a negative
  // value4 hides itself.
  void Layout();
  // Nothing for an index outside 0..5 or before Initialize.
  void SetPartImages(int32_t index, int32_t startId, int32_t middleId, int32_t endId);
  part_widget* GetParts() const { return parts_; }

  // Owners set these, then call Layout; right_aligned and gauge_style count only before
  // Initialize.
  int32_t value0 = 0;  // parts 0, 1 and 2
  int32_t range = 0;
  int32_t value3 = 0;  // part 3
  int32_t value4 = 0;  // part 4, the upper end of part 5
  int32_t value5 = 0;  // the lower end of part 5
  int32_t right_aligned = 0;
  int32_t gauge_style = 0;

 private:
  part_widget* parts_ = nullptr;
  // The elements of parts 0..5, owned by parts_.
  std::array<class gauge_bar_element*, kPartCount> bars_{};
};

// min(value, scale) x width / scale, the product in 64 bits; 0 when scale <= 0.
int32_t GaugeFillWidth(int32_t value, int32_t scale, int32_t width);

// One part of a ratio bar: three images (start -1: no part), the scale-to-thickness flag, the
// size adjustment and the offset.
struct bar_part_record {
  int32_t startId = -1;
  int32_t middleId = -1;
  int32_t endId = -1;
  int32_t scaleToThickness = 0;
  int32_t widthAdjust = 0;
  int32_t heightAdjust = 0;
  int32_t offsetX = 0;
  int32_t offsetY = 0;
};

class ratio_bar_widget : public widget {
 public:
  static constexpr int32_t kPartCount = 4;

  // Null records: the defaults. The records are copied.
  ratio_bar_widget(widget* parent, const layout_rect& rect, const bar_part_record* records);

  int32_t GetTypeId() const override { return widget_type::kUntypedWidget; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kUntypedWidget || widget::IsKindOf(id);
  }
  void Initialize() override;
  // Reaches the children only when the alpha changes.
  void SetAlpha(int32_t alpha) override;

  // Lays out each part whose ratio moved by a pixel (every part when forced).
  void Relayout(bool force);
  // A new width lays every part out again for its ratio.
  void SetWidth(int32_t w);
  part_widget* GetParts() const { return parts_; }

  // Owners write a target ratio (record index), then call Relayout(false).
  std::array<float, kPartCount> target_ratio{1.0f, 0.0f, 0.0f, 0.0f};
  int32_t right_aligned = 0;

  const std::array<float, kPartCount>& ShownRatios() const { return shown_ratio_; }

 private:
  part_widget* parts_ = nullptr;
  std::array<bar_part_record, kPartCount> records_;
  std::array<float, kPartCount> shown_ratio_{};
  // The record each part of parts_ was made from: records without images make no part, so
  // part indices and record indices differ after one.
  std::array<int32_t, kPartCount> part_record_{};
  int32_t alpha_ = -1;
};
