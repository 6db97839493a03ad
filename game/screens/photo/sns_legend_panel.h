// CSnsLegendPanel: the Creation Map's legend, one colour swatch and one "MMM/YYYY " date per
// period. Its bottom edge stays put: fewer entries move the content down and shorten the
// frame.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/ui/core/widget.h"

class frame_widget;
class picture_widget;
class text_widget;

namespace sns_legend {
inline constexpr std::int32_t kWidth = 126;
inline constexpr std::int32_t kHeight = 144;
inline constexpr std::int32_t kEntries = 5;
inline constexpr std::int32_t kEntryStep = 26;
inline constexpr std::int32_t kFrameImage = 31368;
inline constexpr std::int32_t kSwatchImage = 31327;
inline constexpr std::int32_t kTextStyle = 1;
// The content offset for n entries: 130 - 26 n.
constexpr std::int32_t ContentOffset(std::int32_t n) { return 130 - kEntryStep * n; }
// The frame's height for n entries.
constexpr std::int32_t FrameHeight(std::int32_t n) { return kEntryStep * n + 14; }
}  // namespace sns_legend

class CSnsLegendPanel final : public widget {
 public:
  CSnsLegendPanel(widget* parent, std::int32_t x, std::int32_t y);

  void Initialize() override;

  // Shows entries 0..n-1, hides the others and keeps the bottom edge in place.
  void SetCount(std::int32_t n);
  // Entry text "MMM/YYYY " of the month and year.
  void SetEntry(std::int32_t index, std::int32_t year, std::int32_t month);

  std::int32_t GetCount() const { return count_; }
  std::int32_t GetContentOffset() const { return offset_; }
  frame_widget* GetFrame() const { return frame_; }
  picture_widget* GetSwatch(std::int32_t i) const { return swatches_[std::size_t(i)]; }
  text_widget* GetLabel(std::int32_t i) const { return labels_[std::size_t(i)]; }

 private:
  frame_widget* frame_ = nullptr;
  std::array<picture_widget*, sns_legend::kEntries> swatches_{};
  std::array<text_widget*, sns_legend::kEntries> labels_{};
  std::int32_t count_ = sns_legend::kEntries;
  std::int32_t offset_ = 0;
};

// "MMM/YYYY " of a month 1..12 and a year (the legend's and the labels' date text).
std::string FormatPhotoMonthYear(std::int32_t year, std::int32_t month);
