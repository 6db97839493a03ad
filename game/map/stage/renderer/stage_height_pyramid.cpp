// Block bounds of the terrain surface: built over a whole grid when a map is selected or
// loaded, refreshed over the blocks an edit touched.
#include "game/map/stage/renderer/stage_height_pyramid.h"

#include <algorithm>

#include "game/map/stage/renderer/stage_render.h"

namespace {

constexpr std::int32_t kFineCells = CStageHeightPyramid::BlockCells(0);
constexpr std::int32_t kWaterCells = 4;  // cells per coarse (water) byte on each axis

// Rounds up so that a partial block at the edge counts: 20 cells in blocks of 8 give 3, and 0
// cells give 0.
std::int32_t BlocksOver(std::int32_t cells, std::int32_t blockCells) {
  return (cells + blockCells - 1) / blockCells;
}

}  // namespace

void CStageHeightPyramid::Build(const StageTerrainArrays& arrays) {
  const bool empty = arrays.vertices == nullptr;
  cellsX_ = empty ? 0 : std::int32_t(arrays.cellsX);
  cellsZ_ = empty ? 0 : std::int32_t(arrays.cellsZ);
  for (std::size_t level = 0; level < kLevels; ++level) {
    Level& l = levels_[level];
    l.blocksX = BlocksOver(cellsX_, BlockCells(level));
    l.blocksZ = BlocksOver(cellsZ_, BlockCells(level));
    // Sized before BoundBlocks runs, which writes by index and never grows the vector.
    l.bounds.assign(std::size_t(l.blocksX) * std::size_t(l.blocksZ), BlockBound{});
  }
  if (!empty) BoundBlocks(arrays, 0, 0, levels_[0].blocksX - 1, levels_[0].blocksZ - 1);
}

void CStageHeightPyramid::Refresh(const StageTerrainArrays& arrays, const StageCellRect& vertices) {
  // The block layout fits one grid size only, so arrays of another size, or none at all, need a
  // full build; null vertices leave the levels empty.
  if (arrays.vertices == nullptr || std::int32_t(arrays.cellsX) != cellsX_ ||
      std::int32_t(arrays.cellsZ) != cellsZ_) {
    Build(arrays);
    return;
  }
  if (cellsX_ == 0 || cellsZ_ == 0) return;
  // A vertex is a corner of the cells on both sides of it.
  const std::int32_t x0 = std::clamp(vertices.left - 1, 0, cellsX_ - 1);
  const std::int32_t z0 = std::clamp(vertices.top - 1, 0, cellsZ_ - 1);
  const std::int32_t x1 = std::clamp(vertices.right, 0, cellsX_ - 1);
  const std::int32_t z1 = std::clamp(vertices.bottom, 0, cellsZ_ - 1);
  if (x1 < x0 || z1 < z0) return;
  // Vertex 8 alone gives cells 7 to 8, which lie in fine blocks 0 and 1, so both are bounded
  // again.
  BoundBlocks(arrays, x0 / kFineCells, z0 / kFineCells, x1 / kFineCells, z1 / kFineCells);
}

StageSurfaceScale StageSurfaceScale::Current() {
  const StageMapConstants& c = MapConstants();
  return {float(c.heightScale), c.waterBase};
}

void CStageHeightPyramid::BoundBlocks(const StageTerrainArrays& arrays, std::int32_t bx0,
                                      std::int32_t bz0, std::int32_t bx1, std::int32_t bz1) {
  Level& fine = levels_[0];
  // Vertices lie column by column with one more per column than there are cells; the water bytes
  // have one per four cells and no extra.
  const std::size_t columnVertices = std::size_t(cellsZ_) + 1;
  const std::size_t waterColumn = std::size_t(cellsZ_ / kWaterCells);
  for (std::int32_t bx = bx0; bx <= bx1; ++bx) {
    for (std::int32_t bz = bz0; bz <= bz1; ++bz) {
      const std::int32_t x0 = bx * kFineCells;
      const std::int32_t z0 = bz * kFineCells;
      const std::int32_t x1 = std::min(x0 + kFineCells, cellsX_);  // last vertex, first cell past
      const std::int32_t z1 = std::min(z0 + kFineCells, cellsZ_);
      // Starts from zero, not from the stored bound, so that lowered ground or water brings the
      // bound down as well.
      BlockBound bound;
      // The end vertex is included because neighbouring blocks share it: block 0 reads vertices 0
      // to 8, block 1 reads 8 to 16. Leaving it out would let a ridge on the border rise above the
      // first block's top.
      for (std::int32_t x = x0; x <= x1; ++x) {
        const TerrainVertex* column = arrays.vertices + std::size_t(x) * columnVertices;
        for (std::int32_t z = z0; z <= z1; ++z)
          bound.ground = std::max(bound.ground, column[z].height);
      }
      // The water bytes the block's cells read, as the cell ray test indexes them.
      if (arrays.coarse != nullptr) {
        // Here x1 - 1 is the last cell, not the last vertex: block 1 has cells 8 to 15 and so
        // reads water columns 2 and 3.
        for (std::int32_t qx = x0 / kWaterCells; qx <= (x1 - 1) / kWaterCells; ++qx) {
          for (std::int32_t qz = z0 / kWaterCells; qz <= (z1 - 1) / kWaterCells; ++qz) {
            bound.water = std::max(bound.water,
                                   arrays.coarse[std::size_t(qx) * waterColumn + std::size_t(qz)]);
          }
        }
      }
      fine.bounds[std::size_t(bx) * std::size_t(fine.blocksZ) + std::size_t(bz)] = bound;
    }
  }
  // Each level reads the one below it, so the levels must be done from fine to coarse.
  for (std::size_t level = 1; level < kLevels; ++level) {
    const Level& below = levels_[level - 1];
    Level& l = levels_[level];
    const std::int32_t ratio = BlockCells(level) / BlockCells(level - 1);
    // The range is divided in place and carries on to the next level: fine blocks 7 to 9 become 0
    // to 1, then 0 to 0.
    bx0 /= ratio;
    bz0 /= ratio;
    bx1 /= ratio;
    bz1 /= ratio;
    for (std::int32_t bx = bx0; bx <= bx1; ++bx) {
      for (std::int32_t bz = bz0; bz <= bz1; ++bz) {
        BlockBound bound;
        // The last block can overhang the grid, so its children stop at the blocks that exist. All
        // of them are read, not just the changed ones, since the highest byte may come from any
        // child.
        const std::int32_t sx1 = std::min((bx + 1) * ratio, below.blocksX);
        const std::int32_t sz1 = std::min((bz + 1) * ratio, below.blocksZ);
        for (std::int32_t sx = bx * ratio; sx < sx1; ++sx) {
          for (std::int32_t sz = bz * ratio; sz < sz1; ++sz) {
            const BlockBound& b =
                below.bounds[std::size_t(sx) * std::size_t(below.blocksZ) + std::size_t(sz)];
            bound.ground = std::max(bound.ground, b.ground);
            bound.water = std::max(bound.water, b.water);
          }
        }
        l.bounds[std::size_t(bx) * std::size_t(l.blocksZ) + std::size_t(bz)] = bound;
      }
    }
  }
}
