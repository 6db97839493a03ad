// The height field's ground, water and surface queries.
#include <algorithm>
#include <cmath>

#include "game/map/stage/renderer/stage_render_geometry.h"
#include "game/map/terrain/terrain_height_field.h"

namespace {

// trunc(offset / size) limited to 0..last; not-a-number gives 0.
std::uint32_t HeightQueryIndex(float offset, float size, std::uint32_t last) {
  const float t = std::trunc(offset / size);
  if (!(t > 0.0f)) return 0;
  return t >= float(last) ? last : std::uint32_t(t);
}

}  // namespace

float CTerrainHeightField::GetHeightAt(float x, float z) const {
  if (vertices_ == nullptr || cellsX_ == 0 || cellsZ_ == 0) return 0.0f;
  if (!(x >= 0.0f && x < float(cellsX_) * cellSizeX_ && z >= 0.0f &&
        z < float(cellsZ_) * cellSizeZ_))
    return 0.0f;
  // Clamped after the division: with the origin away from 0 the offsets can leave the grid
  // although the bounds test passed. Such a point reads the nearest point of the grid's edge.
  const std::uint32_t i = HeightQueryIndex(x - originX_, cellSizeX_, cellsX_ - 1);
  const std::uint32_t j = HeightQueryIndex(z - originZ_, cellSizeZ_, cellsZ_ - 1);
  const float x0 = float(i) * cellSizeX_ + originX_;
  const float x1 = float(i + 1) * cellSizeX_ + originX_;
  const float z0 = float(j) * cellSizeZ_ + originZ_;
  const float z1 = float(j + 1) * cellSizeZ_ + originZ_;
  const std::size_t column = cellsZ_ + 1;
  const std::size_t a = std::size_t(i) * column + j;
  const Vector4 corners[4] = {{x0, VertexHeight(vertices_[a]), z0, 1.0f},
                              {x1, VertexHeight(vertices_[a + column]), z0, 1.0f},
                              {x0, VertexHeight(vertices_[a + 1]), z1, 1.0f},
                              {x1, VertexHeight(vertices_[a + column + 1]), z1, 1.0f}};
  const float px = std::clamp(x, x0, x1);
  const float pz = std::clamp(z, z0, z1);
  return PlaneHeightAt(CellTrianglePlane(corners, px, pz), px, pz);
}

float CTerrainHeightField::GetWaterHeight(float x, float z) const {
  if (waterMap_ == nullptr) return 0.0f;
  const float qx = std::trunc((x - originX_) / (cellSizeX_ * 4.0f));
  const float qz = std::trunc((z - originZ_) / (cellSizeZ_ * 4.0f));
  const std::uint32_t squaresX = cellsX_ / 4;
  const std::uint32_t squaresZ = cellsZ_ / 4;
  if (!(qx >= 0.0f && qz >= 0.0f && qx < float(squaresX) && qz < float(squaresZ))) return 0.0f;
  return WaterByteHeight(waterMap_[std::size_t(qx) * squaresZ + std::size_t(qz)]);
}

float CTerrainHeightField::GetSurfaceHeight(float x, float z) const {
  return std::max(GetHeightAt(x, z), GetWaterHeight(x, z));
}
