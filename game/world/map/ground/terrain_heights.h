// The ground and water heights of a terrain held as its stage file's records: the exact
// height of the cell triangle under a world point and the level of the water square there.
// The renderer's height field and the field battle's ground answer their height queries
// with these, so that what is drawn and what the battle reads are one surface.
#pragma once

#include <cstdint>

#include "engine/math/matrix_builders.h"
#include "game/world/map/ground/terrain_records.h"

using TerrainPlane = gfx9::D3DXPLANE;

// Normal normalise((p1 - p0) x (p2 - p0)), d = -(normal . p0).
TerrainPlane PlaneFromPoints(const Vector4& p0, const Vector4& p1, const Vector4& p2);
// The plane of the terrain triangle under (x, z) in the cell whose corners are c0 = (x0, z0),
// c1 = (x0 + 1, z0), c2 = (x0, z0 + 1), c3 = (x0 + 1, z0 + 1): the cell is split on the
// diagonal from c1 to c2; points on it and on the cell's left edge take (c0, c1, c2), the
// others past it (c3, c2, c1).
TerrainPlane CellTrianglePlane(const Vector4 corners[4], float x, float z);
// y of the plane at (x, z).
float PlaneHeightAt(const TerrainPlane& plane, float x, float z);

// Where a terrain's grid lies in the world and what it reads.
struct TerrainHeightGrid {
  float originX = 0.0f;
  float originZ = 0.0f;
  float cellSizeX = 0.0f;
  float cellSizeZ = 0.0f;
  std::uint32_t cellsX = 0;
  std::uint32_t cellsZ = 0;
  float heightScale = kCampaignHeightScale;
  const TerrainVertex* vertices = nullptr;
  const std::uint8_t* water = nullptr;
};

// World height of a vertex's height byte and of a water byte (0 for a dry square).
float TerrainVertexHeight(std::uint8_t height, float heightScale);
float TerrainWaterByteHeight(std::uint8_t water, float heightScale);

// The ground height at world (x, z): the plane of the cell's triangle, the cell split on its
// diagonal from (x0 + 1, z0) to (x0, z0 + 1). 0 where x or z is negative or at least the
// grid's extent (cells x cell size, the origin not added) or without vertices.
float TerrainTriangleHeight(const TerrainHeightGrid& grid, float x, float z);
// The water height of the 4 x 4-cell square under (x, z); 0 where its byte is 0, outside the
// squares or without water bytes.
float TerrainWaterHeight(const TerrainHeightGrid& grid, float x, float z);
