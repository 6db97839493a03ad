// CKaishuuCostGauge: the cost-point gauge of a castle, twenty cells of ten points each (200
// points) in four groups of five. Four thresholds colour the cells: the points kept, the
// points the new design brings (those cells glow), the points committed to running
// renovations and the castle's maximum; cells at or beyond the maximum are hidden. The
// renovation design page, the base panels and the base edit dialog show it.
#pragma once

#include <array>
#include <cstdint>

#include "game/ui/core/widget.h"

class picture_widget;

namespace kaishuu_cost_gauge {
inline constexpr std::int32_t kCells = 20;
inline constexpr std::int32_t kPointsPerCell = 10;
inline constexpr std::int32_t kGroupSize = 5;
inline constexpr std::int32_t kGroupGap = 2;
// The cell pictures: kept, free (within the maximum), committed, new; -1 is a hidden cell.
inline constexpr std::int32_t kKeptImage = 29562;
inline constexpr std::int32_t kFreeImage = 29563;
inline constexpr std::int32_t kCommittedImage = 29564;
inline constexpr std::int32_t kNewImage = 29565;
inline constexpr std::int32_t kHiddenCell = -1;

struct Thresholds {
  std::int32_t kept = 0;
  std::int32_t added = 0;
  std::int32_t committed = 0;
  std::int32_t maximum = 0;
};
// The picture of cell i (0..19) under the thresholds; kHiddenCell beyond the maximum.
std::int32_t CellImage(const Thresholds& t, std::int32_t cell);
// The cell's x offset from the gauge's origin.
constexpr std::int32_t CellX(std::int32_t cell, std::int32_t cellWidth) {
  return cell * cellWidth + kGroupGap * (cell / kGroupSize);
}
}  // namespace kaishuu_cost_gauge

class CKaishuuCostGauge : public widget {
 public:
  CKaishuuCostGauge(widget* parent, std::int32_t px, std::int32_t py, std::int32_t cellWidth,
                    std::int32_t cellHeight);

  // The twenty cells with their glow pictures over them.
  void Initialize() override;
  // The shared glow, applied to the new cells' pictures.
  void Update() override;

  void SetThresholds(const kaishuu_cost_gauge::Thresholds& thresholds);
  // Every cell hidden (thresholds all 0).
  void Clear() { SetThresholds({}); }
  // The cells' pictures and glows from the thresholds.
  void Redraw();

  const kaishuu_cost_gauge::Thresholds& GetThresholds() const { return thresholds_; }
  // What cell i shows: its picture id or kHiddenCell, and whether it glows.
  std::int32_t GetCellImage(std::int32_t cell) const;
  bool IsCellGlowing(std::int32_t cell) const;
  std::int32_t GetGlowAlpha() const { return glowAlpha_; }

 private:
  kaishuu_cost_gauge::Thresholds thresholds_;
  std::int32_t cellWidth_;
  std::int32_t cellHeight_;
  std::int32_t glowAlpha_ = 0;
  std::array<picture_widget*, kaishuu_cost_gauge::kCells> cells_{};
  std::array<picture_widget*, kaishuu_cost_gauge::kCells> glows_{};
};
