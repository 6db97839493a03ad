// Upper bounds of a terrain's surface over square blocks of cells, at three block sizes, so
// that a ray marched over the ground can step across every block it passes above instead of
// testing its cells one by one. A block keeps the highest vertex byte and the highest water
// byte of its cells; its top converts them at the current height scale when asked, so a
// change of the scale needs no rebuild.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

struct StageTerrainArrays;
struct StageCellRect;

// The map constants a height byte's conversion reads, taken once for many block tops.
struct StageSurfaceScale {
  float heightScale = 0.0f;  // thousandths of a world unit per height step
  float waterBase = 0.0f;    // added to a water byte before the height scale
  static StageSurfaceScale Current();
};

class CStageHeightPyramid {
 public:
  // Cells on each side of a block at each level, finest first, as powers of two: the
  // block of cell c is c >> kBlockShift[level].
  static constexpr std::array<std::int32_t, 3> kBlockShift{3, 6, 9};
  static constexpr std::size_t kLevels = kBlockShift.size();
  static constexpr std::int32_t BlockCells(std::size_t level) { return 1 << kBlockShift[level]; }

  // Bounds every block of the arrays' grid; an empty set leaves no blocks.
  void Build(const StageTerrainArrays& arrays);
  // After heights or water bytes changed for the vertices in the rectangle (inclusive, in
  // vertices): bounds again the blocks whose cells touch them.
  void Refresh(const StageTerrainArrays& arrays, const StageCellRect& vertices);

  std::int32_t CellsX() const { return cellsX_; }
  std::int32_t CellsZ() const { return cellsZ_; }
  // Whether cell (x, z) lies in a block (the blocks cover the grid, the last ones overhang it).
  bool Covers(std::int32_t cellX, std::int32_t cellZ) const {
    return cellX >= 0 && cellZ >= 0 && cellX < cellsX_ && cellZ < cellsZ_;
  }
  // The highest surface, ground or water, any cell of block (bx, bz) of the level has, in
  // world units; no corner a cell's ray test uses stands above it.
  float BlockTop(std::size_t level, std::int32_t bx, std::int32_t bz,
                 const StageSurfaceScale& scale) const {
    const Level& l = levels_[level];
    const BlockBound& b = l.bounds[std::size_t(bx) * std::size_t(l.blocksZ) + std::size_t(bz)];
    // The stage's own expressions for a vertex's and a water byte's height: the conversion
    // keeps the order of the bytes, so no height a block stands for exceeds its top.
    const float ground = float(b.ground) * scale.heightScale * 0.001f;
    if (b.water == 0) return ground;
    const float water = (float(b.water) + scale.waterBase) * scale.heightScale * 0.001f;
    return ground > water ? ground : water;
  }

 private:
  struct BlockBound {
    std::uint8_t ground = 0;
    std::uint8_t water = 0;
  };
  struct Level {
    std::int32_t blocksX = 0;
    std::int32_t blocksZ = 0;
    std::vector<BlockBound> bounds;  // column-major like the grids: bx x blocksZ + bz
  };

  // Bounds fine blocks [bx0, bx1] x [bz0, bz1] from the arrays, then the coarse blocks over
  // them from the fine ones.
  void BoundBlocks(const StageTerrainArrays& arrays, std::int32_t bx0, std::int32_t bz0,
                   std::int32_t bx1, std::int32_t bz1);

  std::int32_t cellsX_ = 0;
  std::int32_t cellsZ_ = 0;
  std::array<Level, kLevels> levels_;
};
