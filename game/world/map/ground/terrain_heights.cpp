#include "game/world/map/ground/terrain_heights.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

struct GroundVec3 {
  float x, y, z;
};

GroundVec3 GroundSub(const Vector4& a, const Vector4& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
GroundVec3 GroundCross(const GroundVec3& a, const GroundVec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// trunc(offset / size) limited to 0..last; not-a-number gives 0.
std::uint32_t GroundCellIndex(float offset, float size, std::uint32_t last) {
  const float t = std::trunc(offset / size);
  if (!(t > 0.0f)) return 0;
  return t >= float(last) ? last : std::uint32_t(t);
}

}  // namespace

TerrainPlane PlaneFromPoints(const Vector4& p0, const Vector4& p1, const Vector4& p2) {
  GroundVec3 n = GroundCross(GroundSub(p1, p0), GroundSub(p2, p0));
  // A zero normal (a degenerate triangle) stays zero.
  if (const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z); length != 0.0f)
    n = {n.x / length, n.y / length, n.z / length};
  return {n.x, n.y, n.z, -(n.x * p0.x + n.y * p0.y + n.z * p0.z)};
}

TerrainPlane CellTrianglePlane(const Vector4 corners[4], float x, float z) {
  // Past the diagonal from c1 to c2 (dz / dx > -1 with dz <= 0 <= dx, written without the
  // division, which has no value on the cell's left edge).
  const float dx = x - corners[0].x;
  const float dz = z - corners[2].z;
  if (dx + dz > 0.0f) return PlaneFromPoints(corners[3], corners[2], corners[1]);
  return PlaneFromPoints(corners[0], corners[1], corners[2]);
}

float PlaneHeightAt(const TerrainPlane& plane, float x, float z) {
  return -(plane.a * x + plane.c * z + plane.d) / plane.b;
}

float TerrainVertexHeight(std::uint8_t height, float heightScale) {
  return float(height) * heightScale * 0.001f;
}

float TerrainWaterByteHeight(std::uint8_t water, float heightScale) {
  return water == 0 ? 0.0f : (float(water) + kTerrainWaterByteOffset) * heightScale * 0.001f;
}

float TerrainTriangleHeight(const TerrainHeightGrid& g, float x, float z) {
  if (g.vertices == nullptr || g.cellsX == 0 || g.cellsZ == 0) return 0.0f;
  if (!(x >= 0.0f && x < float(g.cellsX) * g.cellSizeX && z >= 0.0f &&
        z < float(g.cellsZ) * g.cellSizeZ))
    return 0.0f;
  // Clamped after the division: with the origin away from 0 the offsets can leave the grid
  // although the bounds test passed. Such a point reads the nearest point of the grid's edge.
  const std::uint32_t i = GroundCellIndex(x - g.originX, g.cellSizeX, g.cellsX - 1);
  const std::uint32_t j = GroundCellIndex(z - g.originZ, g.cellSizeZ, g.cellsZ - 1);
  const float x0 = float(i) * g.cellSizeX + g.originX;
  const float x1 = float(i + 1) * g.cellSizeX + g.originX;
  const float z0 = float(j) * g.cellSizeZ + g.originZ;
  const float z1 = float(j + 1) * g.cellSizeZ + g.originZ;
  const std::size_t column = std::size_t(g.cellsZ) + 1;
  const std::size_t a = std::size_t(i) * column + j;
  const auto h = [&g](std::size_t v) {
    return TerrainVertexHeight(g.vertices[v].height, g.heightScale);
  };
  const Vector4 corners[4] = {{x0, h(a), z0, 1.0f},
                              {x1, h(a + column), z0, 1.0f},
                              {x0, h(a + 1), z1, 1.0f},
                              {x1, h(a + column + 1), z1, 1.0f}};
  const float px = std::clamp(x, x0, x1);
  const float pz = std::clamp(z, z0, z1);
  return PlaneHeightAt(CellTrianglePlane(corners, px, pz), px, pz);
}

float TerrainWaterHeight(const TerrainHeightGrid& g, float x, float z) {
  if (g.water == nullptr) return 0.0f;
  const float qx = std::trunc((x - g.originX) / (g.cellSizeX * 4.0f));
  const float qz = std::trunc((z - g.originZ) / (g.cellSizeZ * 4.0f));
  const std::uint32_t squaresX = g.cellsX / 4;
  const std::uint32_t squaresZ = g.cellsZ / 4;
  if (!(qx >= 0.0f && qz >= 0.0f && qx < float(squaresX) && qz < float(squaresZ))) return 0.0f;
  return TerrainWaterByteHeight(g.water[std::size_t(qx) * squaresZ + std::size_t(qz)],
                                g.heightScale);
}
