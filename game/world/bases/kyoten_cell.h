// CKyotenCell: one of the 512 plots of a base's castle town. A cell belongs to one district,
// carries a development category (0 kokudaka, 1 shougyou, 2 heishitsu; -1 none) and the
// part of the base's value of that category that the plot shows.
#pragma once

#include <array>
#include <cstdint>

class CArchive;

class CKyotenCell {
 public:
  static constexpr std::int32_t kLevelSteps = 20;

  // A category 0..2.
  bool IsValid() const { return category >= 0 && category <= 2; }
  // Category (1 byte), then value (2 bytes); position and plot bytes are not saved.
  bool Serialize(CArchive& archive);
  void Reset() { *this = CKyotenCell{}; }

  std::uint16_t x = 0;
  std::uint16_t y = 0;
  std::int16_t value = 0;
  std::int8_t category = 0;
  std::uint8_t plotA = 0;
  std::uint8_t plotB = 0;
};

// The visible model stage 0..6 of a cell value for the unit u (the cell threshold
// parameter): v / u clamped to 0..19, through the stage table. 0 is an empty plot.
constexpr std::int32_t CellLevelOf(std::int32_t value, std::int32_t unit) {
  constexpr std::array<std::int8_t, CKyotenCell::kLevelSteps> kStages = {
      0, 0, 0, 1, 1, 2, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6};
  const std::int32_t i = unit > 0 ? value / unit : 0;
  return kStages[static_cast<std::size_t>(i < 0 ? 0 : i > 19 ? 19 : i)];
}
