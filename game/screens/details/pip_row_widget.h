// pip_row_widget: a row of ten pip pictures of which the first N show (a tactic's command
// level, a base's building sizes). Setting the same count again does nothing.
#pragma once

#include <array>
#include <cstdint>

#include "game/ui/core/widget.h"

class picture_widget;

class pip_row_widget : public widget {
 public:
  static constexpr std::int32_t kPipCount = 10;
  // The pips' horizontal step; each pip is drawn at its picture's size.
  static constexpr std::int32_t kPipStep = 15;

  pip_row_widget(widget* parent, std::int32_t x, std::int32_t y, std::int32_t imageId);
  // The pips step by `step` pixels in a row `height` high.
  pip_row_widget(widget* parent, std::int32_t x, std::int32_t y, std::int32_t imageId,
                 std::int32_t step, std::int32_t height);

  // Shows the first count pips (clamped to 0..10) and hides the rest.
  void SetCount(std::int32_t count);
  std::int32_t GetCount() const { return count_; }
  picture_widget* GetPip(std::int32_t index) const;

 private:
  std::array<picture_widget*, kPipCount> pips_{};
  std::int32_t count_ = -1;
};
