/*
 * Walks and folds rectangles of terrain height samples, orders ids by distance and turns a
 * footprint into a range of spatial cells. The functions hold no state of their own.
 */
#include "game/map/stage/renderer/stage_object_cells.h"

#include <algorithm>

// StageSampleGrid::At clamps large indices, so a rectangle reaching past the last row or column
// hands the edge sample to fn repeatedly. Negative indices are not clamped.
void ForEachSample(const StageSampleGrid& grid, const StageSampleRect& rect, StageSampleFn fn,
                   void* user) {
  for (std::int32_t i = rect.left; i <= rect.right; ++i)
    for (std::int32_t j = rect.top; j <= rect.bottom; ++j) fn(grid.At(i, j), user);
}

namespace {

template <class Pick>
std::uint8_t FoldStageSampleHeights(const StageSampleGrid& grid, const StageSampleRect& rect,
                                    Pick pick) {
  // Seeding from a real sample lets one fold serve both max and min.
  std::uint8_t result = grid.At(rect.left, rect.top).height;
  for (std::int32_t i = rect.left; i <= rect.right; ++i)
    for (std::int32_t j = rect.top; j <= rect.bottom; ++j)
      result = pick(result, grid.At(i, j).height);
  return result;
}

}  // namespace

std::uint8_t MaxSampleHeight(const StageSampleGrid& grid, const StageSampleRect& rect) {
  return FoldStageSampleHeights(grid, rect,
                                [](std::uint8_t a, std::uint8_t b) { return std::max(a, b); });
}

std::uint8_t MinSampleHeight(const StageSampleGrid& grid, const StageSampleRect& rect) {
  return FoldStageSampleHeights(grid, rect,
                                [](std::uint8_t a, std::uint8_t b) { return std::min(a, b); });
}

void SortIdsByDistance(std::span<std::int32_t> ids, std::map<std::int32_t, float> distances) {
  // std::sort is the introspective sort: quick sort with median selection, heap sort past the
  // depth budget, insertion sort on short ranges.
  std::sort(ids.begin(), ids.end(),
            [&distances](std::int32_t a, std::int32_t b) { return distances[a] < distances[b]; });
}

SpatialCellRange FootprintCells(std::uint32_t mapX, std::uint32_t mapZ, std::uint32_t footprintX,
                                std::uint32_t footprintZ) {
  // With mapX 100 and a footprint of 2, halfW is 32: x0 = 68 / 32 = 2 and x1 = 132 / 32 + 1 = 5,
  // so cells 2 to 4.
  const std::uint32_t halfW = footprintX * kSpatialCellUnits / 2;
  const std::uint32_t halfD = footprintZ * kSpatialCellUnits / 2;
  SpatialCellRange range;
  range.x0 = (mapX - halfW) / kSpatialCellUnits;
  range.x1 = (mapX + halfW) / kSpatialCellUnits + 1;
  range.z0 = (mapZ - halfD) / kSpatialCellUnits;
  range.z1 = (mapZ + halfD) / kSpatialCellUnits + 1;
  return range;
}
