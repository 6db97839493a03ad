// The camera height grid's build and bilinear lookup.
#include "game/map/view/camera_height_grid.h"

#include <algorithm>
#include <memory>
#include <new>

#include "game/map/stage/renderer/stage_render.h"
#include "game/map/view/map_units.h"

namespace {

std::unique_ptr<CCameraHeightGrid> gCameraHeightGrid;

// The grid cell of a coordinate, truncated toward zero; far-off values stay far off.
std::int32_t HeightGridIndex(double v) {
  // Clamped before the cast because converting a double outside the integer's range is undefined.
  return static_cast<std::int32_t>(std::clamp(v / CCameraHeightGrid::kCellSize, -1.0e6, 1.0e6));
}

}  // namespace

void CCameraHeightGrid::Build(const CStageRender& stage) {
  Build(stage.CellsX(), stage.CellsZ(),
        [&stage](float x, float z) { return stage.GetSurfaceHeightAt(x, z); });
}

void CCameraHeightGrid::Build(std::uint32_t fineCellsX, std::uint32_t fineCellsZ,
                              const std::function<float(float, float)>& surface) {
  // Integer division drops an incomplete cell at the far edge, here and in the next step down to
  // grid cells.
  const auto mapCellsX = static_cast<std::int32_t>(fineCellsX / kFinePerCell);
  const auto mapCellsZ = static_cast<std::int32_t>(fineCellsZ / kFinePerCell);
  // The smaller of map and grid sets the range; on a small map the grid cells beyond it keep the
  // heights they had.
  const std::int32_t nx = std::min(mapCellsX / kMapCellsPerCell, kCellsX);
  const std::int32_t nz = std::min(mapCellsZ / kMapCellsPerCell, kCellsZ);
  for (std::int32_t gx = 0; gx < nx; ++gx) {
    for (std::int32_t gz = 0; gz < nz; ++gz) {
      float sum = 0.0f;
      std::int32_t samples = 0;
      for (std::int32_t i = 0; i < kMapCellsPerCell; ++i) {
        for (std::int32_t j = 0; j < kMapCellsPerCell; ++j) {
          const std::int32_t cx = kMapCellsPerCell * gx + i;
          const std::int32_t cz = kMapCellsPerCell * gz + j;
          if (cx > kMapCellsX || cz > kMapCellsY) continue;
          // The surface at the map cell's corner (its first fine position).
          sum +=
              surface(static_cast<float>(cx) * kMapCellSize, static_cast<float>(cz) * kMapCellSize);
          ++samples;
        }
      }
      // Each cell stores the mean of its samples; the zero test avoids a division by zero.
      heights_[gx][gz] = samples == 0 ? 0.0f : sum / static_cast<float>(samples);
    }
  }
}

double CCameraHeightGrid::HeightAt(const Vector4& position) const {
  const double x = position.x;
  const double z = position.z;
  const std::int32_t ix = HeightGridIndex(x);
  const std::int32_t iz = HeightGridIndex(z);
  // Fractions come from the unclamped indices. At 2.25 cells, index 2 and fraction 0.25 weigh
  // cells 2 and 3 by 0.75 and 0.25.
  const double fx = (x - kCellSize * ix) / kCellSize;
  const double fz = (z - kCellSize * iz) / kCellSize;
  const std::int32_t x0 = std::clamp(ix, 0, kCellsX - 1);
  const std::int32_t x1 = std::clamp(ix + 1, 0, kCellsX - 1);
  // Past the far edge both neighbours clamp to the last cell, and since the two weights sum to 1
  // the result is that cell's height.
  const std::int32_t z0 = std::clamp(iz, 0, kCellsZ - 1);
  const std::int32_t z1 = std::clamp(iz + 1, 0, kCellsZ - 1);
  return fz * fx * heights_[x1][z1] + (1.0 - fx) * fz * heights_[x0][z1] +
         (1.0 - fz) * fx * heights_[x1][z0] + (1.0 - fz) * (1.0 - fx) * heights_[x0][z0];
}

void CreateCameraHeightGrid() {
  // An existing grid keeps its built heights on a second call. A failed allocation leaves the
  // pointer null, so users of GetCameraHeightGrid must check for it.
  if (gCameraHeightGrid == nullptr) gCameraHeightGrid.reset(new (std::nothrow) CCameraHeightGrid());
}

// Pointers obtained earlier from GetCameraHeightGrid dangle after this.
void DestroyCameraHeightGrid() { gCameraHeightGrid.reset(); }

CCameraHeightGrid* GetCameraHeightGrid() { return gCameraHeightGrid.get(); }
