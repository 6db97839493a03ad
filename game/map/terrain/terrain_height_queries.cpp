// The height field's ground, water and surface queries, answered by the terrain's shared
// height rules over the field's grid.
#include <algorithm>

#include "game/map/terrain/terrain_height_field.h"
#include "game/world/map/ground/terrain_heights.h"

namespace {

// Bundles the field's state for the shared height functions. It is assembled anew for each query,
// so a slot or stage switched in between takes effect at once; the arrays are only pointed to.
TerrainHeightGrid HeightGridOf(float originX, float originZ, float cellSizeX, float cellSizeZ,
                               std::uint32_t cellsX, std::uint32_t cellsZ, float heightScale,
                               const TerrainVertex* vertices, const std::uint8_t* water) {
  // The values are matched to members by position, so the order must follow TerrainHeightGrid.
  return {originX, originZ, cellSizeX, cellSizeZ, cellsX, cellsZ, heightScale, vertices, water};
}

}  // namespace

float CTerrainHeightField::GetHeightAt(float x, float z) const {
  return TerrainTriangleHeight(HeightGridOf(originX_, originZ_, cellSizeX_, cellSizeZ_, cellsX_,
                                            cellsZ_, heightScale_, vertices_, waterMap_),
                               x, z);
}

float CTerrainHeightField::GetWaterHeight(float x, float z) const {
  return TerrainWaterHeight(HeightGridOf(originX_, originZ_, cellSizeX_, cellSizeZ_, cellsX_,
                                         cellsZ_, heightScale_, vertices_, waterMap_),
                            x, z);
}

// Both heights are computed with the same heightScale_, which makes them comparable.
float CTerrainHeightField::GetSurfaceHeight(float x, float z) const {
  return std::max(GetHeightAt(x, z), GetWaterHeight(x, z));
}
