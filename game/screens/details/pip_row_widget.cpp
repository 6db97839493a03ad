/*
 * Builds the ten pictures once in the constructor and afterwards changes only their hidden flags
 * through SetCount, so a new count creates and destroys no widgets.
 */
#include "game/screens/details/pip_row_widget.h"

#include <algorithm>

#include "game/ui/controls/element_widgets.h"

pip_row_widget::pip_row_widget(widget* parent, std::int32_t x, std::int32_t y, std::int32_t imageId)
    : pip_row_widget(parent, x, y, imageId, kPipStep, kPipStep) {}

pip_row_widget::pip_row_widget(widget* parent, std::int32_t x, std::int32_t y, std::int32_t imageId,
                               std::int32_t step, std::int32_t height)
    : widget(parent, x, y, step * kPipCount, height, 0) {
  for (std::int32_t i = 0; i < kPipCount; ++i) {
    pips_[std::size_t(i)] = new picture_widget(this, imageId, step * i, 0, nullptr);
    pips_[std::size_t(i)]->SetPassEventsToParent(true);
  }
  SetPassEventsToParent(true);
  // count_ starts at -1, which no clamped count can equal, so this first call passes the early
  // return and hides all ten pips.
  SetCount(0);
}

void pip_row_widget::SetCount(std::int32_t count) {
  count = std::clamp(count, 0, kPipCount);
  if (count == count_) return;
  count_ = count;
  // With count 3, pips 0 to 2 show and 3 to 9 hide.
  for (std::int32_t i = 0; i < kPipCount; ++i) pips_[std::size_t(i)]->SetHidden(i >= count);
}

picture_widget* pip_row_widget::GetPip(std::int32_t index) const {
  return index >= 0 && index < kPipCount ? pips_[std::size_t(index)] : nullptr;
}
