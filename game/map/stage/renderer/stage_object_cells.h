// The map renderer's object-cell grid: for every cell of a coarse grid over the map (two
// spatial cells of 32 map units on each side), which stage object stands on it and in which
// pool. The renderer places buildings through it, compacts its pools against it, reads and
// flattens the terrain's height samples under footprints and orders its objects by distance.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "game/map/terrain/terrain_height_field.h"

inline constexpr std::uint32_t kObjectCellColumns = 768;
inline constexpr std::uint32_t kObjectCellRows = 384;
// Map units per spatial cell; an object cell spans two of them on each axis.
inline constexpr std::uint32_t kSpatialCellUnits = 32;

// Byte 5 of an object-cell record: which pool its object index points into (bits 0..2, one
// at a time) and whether a grid object stands on it (bit 3, beside any of them).
namespace stage_object_kind {
inline constexpr std::uint8_t kPoolObject = 1;  // the marker model pool (2,048 slots)
inline constexpr std::uint8_t kFacility = 2;    // the facility model pool (512 slots)
inline constexpr std::uint8_t kCastle = 4;      // the castle model pool (380 slots)
inline constexpr std::uint8_t kGridObject = 8;  // the grid object pool (5,000 slots)
inline constexpr std::uint8_t kOwnerBits = kPoolObject | kFacility | kCastle;
}  // namespace stage_object_kind

// A slot index of none in either index of a record.
inline constexpr std::uint16_t kNoCellObject = 0xFFFF;

// One 6-byte record: the owning model's slot, the grid object's slot, a byte of further
// flags and the kind bits.
struct StageObjectCell {
  std::uint16_t objectIndex = 0;
  std::uint16_t gridObjectIndex = 0;
  std::uint8_t flags = 0;
  std::uint8_t kinds = 0;
};
static_assert(sizeof(StageObjectCell) == 6);

// The cell belongs to slot `index` of the pool of `ownerBit` (one of kOwnerBits): the other
// two owner bits go, the grid-object bit stays.
inline void MarkCellOwner(StageObjectCell& cell, std::uint8_t ownerBit, std::uint16_t index) {
  cell.objectIndex = index;
  cell.kinds = std::uint8_t((cell.kinds & ~stage_object_kind::kOwnerBits) | ownerBit);
}
// The cell has no owner any more, whoever held it.
inline void ReleaseCellOwner(StageObjectCell& cell) {
  cell.objectIndex = kNoCellObject;
  cell.kinds = std::uint8_t(cell.kinds & ~stage_object_kind::kOwnerBits);
}

class CStageObjectCells {
 public:
  static constexpr std::size_t kCellCount = std::size_t{kObjectCellColumns} * kObjectCellRows;

  // Column-major: (column, row) is record column x 384 + row.
  StageObjectCell& At(std::uint32_t column, std::uint32_t row) {
    return cells_[std::size_t{column} * kObjectCellRows + row];
  }
  // The record of spatial cell (x, z).
  StageObjectCell& OfSpatialCell(std::uint32_t x, std::uint32_t z) { return At(x / 2, z / 2); }
  std::span<StageObjectCell> All() { return cells_; }
  std::span<const StageObjectCell> All() const { return cells_; }
  void Clear() { cells_.fill(StageObjectCell{}); }

 private:
  std::array<StageObjectCell, kCellCount> cells_;
};

// The current terrain's grid of 8-byte height samples: rows and columns are the largest
// valid row and column; sample (i, j) is min(columns, j) + min(rows, i) x (columns + 1).
struct StageSampleGrid {
  TerrainVertex* samples = nullptr;
  std::int32_t rows = 0;
  std::int32_t columns = 0;

  TerrainVertex& At(std::int32_t i, std::int32_t j) const {
    const std::int32_t row = i < rows ? i : rows;
    const std::int32_t column = j < columns ? j : columns;
    return samples[std::size_t(column) + std::size_t(row) * std::size_t(columns + 1)];
  }
};

// A sample rectangle, inclusive on all four sides: left..right select rows, top..bottom
// columns.
struct StageSampleRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};

using StageSampleFn = void (*)(TerrainVertex& sample, void* user);
// Rows outer, columns inner, both ascending.
void ForEachSample(const StageSampleGrid& grid, const StageSampleRect& rect, StageSampleFn fn,
                   void* user);
// The largest / smallest height byte over the rectangle, starting from the sample at
// (left, top), which is also the answer for an empty rectangle.
std::uint8_t MaxSampleHeight(const StageSampleGrid& grid, const StageSampleRect& rect);
std::uint8_t MinSampleHeight(const StageSampleGrid& grid, const StageSampleRect& rect);

// Sorts the ids by ascending distance. The map is a copy: an id it lacks counts as 0 and is
// added to the copy only. Equal distances come out in no defined order.
void SortIdsByDistance(std::span<std::int32_t> ids, std::map<std::int32_t, float> distances);

// The spatial-cell range [x0, x1) x [z0, z1) a footprint of footprintX x footprintZ spatial
// cells centred on (mapX, mapZ) covers (unsigned arithmetic, as the grid is addressed).
struct SpatialCellRange {
  std::uint32_t x0 = 0, x1 = 0, z0 = 0, z1 = 0;
};
SpatialCellRange FootprintCells(std::uint32_t mapX, std::uint32_t mapZ, std::uint32_t footprintX,
                                std::uint32_t footprintZ);

// What PlaceObject needs of a pool (the stage-object pools):
//   std::int32_t AllocateSlot();            a slot index, or the pool's negative failure code
//   Element& Element(std::int32_t index);   Element: Place(owner, kind, x, z, direction),
//                                           SetCategory(c), GetFootprintX(), GetFootprintZ()
//   void AddDeferred(std::int32_t index);   finished later in one batch
//   void FinishPlaced(std::int32_t index);  finished at once
// cellCallback(StageObjectCell&, std::int32_t index) is called once per covered spatial cell,
// z outer and x inner, so a footprint covering both spatial cells of an object cell calls back
// twice for it. Cells past the grid are skipped.
template <class Pool, class Owner, class CellCallback>
std::int32_t PlaceObject(CStageObjectCells& cells, std::int32_t registrationMode, Owner* owner,
                         Pool& pool, std::int32_t kind, std::int32_t mapX, std::int32_t mapZ,
                         std::int32_t direction, std::int32_t category, CellCallback cellCallback) {
  const std::int32_t index = pool.AllocateSlot();
  if (index < 0) return index;
  auto& object = pool.Element(index);
  object.Place(owner, kind, mapX, mapZ, direction);
  object.SetCategory(category);
  const SpatialCellRange range =
      FootprintCells(std::uint32_t(mapX), std::uint32_t(mapZ),
                     std::uint32_t(object.GetFootprintX()), std::uint32_t(object.GetFootprintZ()));
  for (std::uint32_t z = range.z0; z < range.z1; ++z)
    for (std::uint32_t x = range.x0; x < range.x1; ++x)
      if (x / 2 < kObjectCellColumns && z / 2 < kObjectCellRows)
        cellCallback(cells.OfSpatialCell(x, z), index);
  if (registrationMode == 1)
    pool.AddDeferred(index);
  else
    pool.FinishPlaced(index);
  return index;
}

// What CompactPool needs of a pool: Capacity(), IsAlive(i), SetAlive(i, on) and
// Assign(k, j), which makes slot k a copy of slot j's object.
// Frees the slots no cell refers to, moves the live objects to the front (the last live one
// into the first free slot, and so on) and rewrites the cells' indices.
template <class Pool, class HasObject, class GetIndex, class SetIndex>
void CompactPool(CStageObjectCells& cells, Pool& pool, HasObject hasObject, GetIndex getIndex,
                 SetIndex setIndex) {
  const std::int32_t n = std::int32_t(pool.Capacity());
  std::vector<std::uint8_t> used(static_cast<std::size_t>(n), 0);
  for (const StageObjectCell& cell : cells.All())
    if (hasObject(cell)) {
      const std::int32_t index = getIndex(cell);
      if (index >= 0 && index < n) used[std::size_t(index)] = 1;
    }
  for (std::int32_t i = 0; i < n; ++i) pool.SetAlive(i, used[std::size_t(i)] != 0);
  std::vector<std::int32_t> remap(static_cast<std::size_t>(n));
  for (std::int32_t i = 0; i < n; ++i) remap[std::size_t(i)] = i;
  std::int32_t k = 0;
  std::int32_t j = n - 1;
  while (true) {
    while (k < n && pool.IsAlive(k)) ++k;
    while (j > k && !pool.IsAlive(j)) --j;
    if (k >= j) break;
    pool.Assign(k, j);
    pool.SetAlive(k, true);
    pool.SetAlive(j, false);
    remap[std::size_t(j)] = k;
  }
  for (StageObjectCell& cell : cells.All())
    if (hasObject(cell)) {
      const std::int32_t index = getIndex(cell);
      if (index >= 0 && index < n) setIndex(cell, remap[std::size_t(index)]);
    }
}

// The instantiation the renderer uses for its three pools: the cells whose kind bits hold
// `kindBit` refer to the pool through their object index.
template <class Pool>
void CompactPool(CStageObjectCells& cells, Pool& pool, std::uint8_t kindBit) {
  CompactPool(
      cells, pool, [kindBit](const StageObjectCell& cell) { return (cell.kinds & kindBit) != 0; },
      [](const StageObjectCell& cell) { return std::int32_t(cell.objectIndex); },
      [](StageObjectCell& cell, std::int32_t index) { cell.objectIndex = std::uint16_t(index); });
}
