// CCameraHeightGrid: the smoothed ground the map camera's target rides on, so that the view
// does not bob over every ridge while it pans: 128 x 64 cells of 30 x 30 world units, each
// the mean surface height of the 6 x 6 map cells under it, read back bilinearly. One grid,
// made by the map's data-load stage and built again whenever a terrain has been loaded.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "engine/math/matrix_builders.h"

class CStageRender;

class CCameraHeightGrid {
 public:
  static constexpr std::int32_t kCellsX = 128;
  static constexpr std::int32_t kCellsZ = 64;
  static constexpr float kCellSize = 30.0f;
  // Map cells a grid cell averages along each axis.
  static constexpr std::int32_t kMapCellsPerCell = 6;

  // Fills the grid from the stage's current terrain; a terrain larger than the grid fills
  // the grid's cells and no more.
  void Build(const CStageRender& stage);
  // The same from any ground of that many fine cells a side and its surface height at a
  // world x and z (a battle ground's, which the battle reads whatever draws it).
  void Build(std::uint32_t fineCellsX, std::uint32_t fineCellsZ,
             const std::function<float(float, float)>& surface);
  // The smoothed height at the position's x and z.
  double HeightAt(const Vector4& position) const;
  float Height(std::int32_t x, std::int32_t z) const { return heights_[x][z]; }

 private:
  std::array<std::array<float, kCellsZ>, kCellsX> heights_{};
};

// Makes the grid, all heights 0, when there is none; an existing grid is kept.
void CreateCameraHeightGrid();
void DestroyCameraHeightGrid();
// The grid, or null before it is made and after it is destroyed.
CCameraHeightGrid* GetCameraHeightGrid();
