// CTerrainHeightField: one terrain of the 3D map: where its grid of cells lies in the world,
// the terrain slot's vertex, cell and quarter-resolution water arrays it reads (owned by the
// renderer), and the per-block bounds it owns, which cull and classify blocks of cells. It
// also marks the cells inside the bases' districts, rebuilds the cells' material tiles and
// fills the atlas coordinate tables (terrain_tiling.h).
//
// Grids are column-major: the vertex at column x, row z is x * (cellsZ + 1) + z, the cell
// x * cellsZ + z and the water byte of the 4 x 4-cell square (qx, qz) qx * (cellsZ / 4) + qz;
// block (bx, bz) is record bx + bz * (cellsX / blockCellsX).
#pragma once

#include <cstdint>
#include <span>

#include "game/map/terrain/terrain_tiling.h"
#include "game/world/map/ground/terrain_records.h"

namespace obgl {
struct S_CAMERA;
}
struct Rect2;

// Block kinds: bit 0 some water byte above 0, bit 1 flooded with a uniform level; 4 dry;
// 16 inside an exclusion rectangle (campaign map only). The renderer keeps bit 5 (far).
inline constexpr std::uint8_t kBlockWater = 1;
inline constexpr std::uint8_t kBlockFlooded = 2;
inline constexpr std::uint8_t kBlockDry = 4;
inline constexpr std::uint8_t kBlockExcluded = 16;
inline constexpr std::uint8_t kBlockFar = 0x20;

struct TerrainBlock {
  float minHeight = 0.0f;
  float maxHeight = 0.0f;  // the water level included
  float waterLevel = 0.0f;
  std::uint8_t kind = 0;
};

struct TerrainDesc {
  float originX = 0.0f;
  float originZ = 0.0f;
  float cellSizeX = 0.0f;
  float cellSizeZ = 0.0f;
  std::uint32_t cellsX = 0;
  std::uint32_t cellsZ = 0;
  std::uint32_t blockCellsX = 0;
  std::uint32_t blockCellsZ = 0;
  // Two values every caller passes (40 and 3) that the height field does not read.
  std::uint32_t unreadA = 40;
  std::uint32_t unreadB = 3;
  TerrainVertex* vertices = nullptr;
  TerrainCell* cells = nullptr;
  std::uint8_t* waterMap = nullptr;
  std::uint16_t* extra = nullptr;
  std::uint32_t rectCount = 0;
  const TerrainRect* rects = nullptr;  // exclusion rectangles, in blocks
};

// Which map a terrain serves: its height scale, its tiling tables and whether its exclusion
// rectangles apply.
enum class TerrainStage : std::uint8_t { kCampaign, kBattle };

// World units per item unit (5 / 64) and item units per terrain cell (64 / 2).
inline constexpr float kWorldPerItemUnit = 0.078125f;
inline constexpr std::uint32_t kItemUnitsPerTerrainCell = 32;

class CTerrainHeightField {
 public:
  CTerrainHeightField() = default;
  ~CTerrainHeightField();
  CTerrainHeightField(const CTerrainHeightField&) = delete;
  CTerrainHeightField& operator=(const CTerrainHeightField&) = delete;

  // Takes the description's grid and arrays, builds the atlas tables with repeat 1,
  // rebuilds every tile, allocates the block records and computes them. 1, or 0 when the
  // description has no grid or blocks or the records cannot be allocated (the block
  // operations then do nothing).
  int Init(const TerrainDesc& desc);
  // Points the field at another terrain slot of the same block layout (the block array
  // keeps its size; a grid needing more blocks is refused with false).
  bool SwitchSlot(std::uint32_t cellsX, std::uint32_t cellsZ, TerrainVertex* vertices,
                  TerrainCell* cells, std::uint8_t* waterMap);
  // The height scale, tiling tables and exclusion rule of the stage; tiles and blocks are
  // not rebuilt.
  void SetStage(TerrainStage stage);
  void Release();

  void ComputeBlockBounds();
  // The eight corners (x, y, z, 1) of block (bx, bz)'s box; a coordinate whose block index
  // lies outside the grid is 0 (heights too when the block is outside).
  void GetBlockCorners(std::int32_t bx, std::int32_t bz, float out[8][4]) const;
  // The half-open cell (block) range covering a world rectangle, clamped to the grid.
  void GetCellRange(const Rect2& world, TerrainRect* out) const;
  void GetBlockRange(const Rect2& world, TerrainRect* out) const;
  // Sets the district bit on the cells of the rectangle whose centre lies in a district of
  // a base whose display rectangle overlaps it, and clears it on the others; the range is
  // clamped to the grid (district_cells.cpp).
  void MarkDistrictCells(const Rect2& world);
  bool IsSquareDry(std::uint32_t qx, std::uint32_t qz) const;
  bool IsSquareFlooded(std::uint32_t qx, std::uint32_t qz) const;
  // ---- height queries (terrain_height_queries.cpp), world units
  // The ground height at world (x, z): the plane of the cell's triangle, the cell split on
  // its diagonal from (x0 + 1, z0) to (x0, z0 + 1). 0 where x or z is negative or at least
  // the grid's extent (cells x cell size, the origin not added).
  float GetHeightAt(float x, float z) const;
  // The water height of the 4 x 4-cell square under (x, z); 0 where its byte is 0.
  float GetWaterHeight(float x, float z) const;
  // The higher of the two.
  float GetSurfaceHeight(float x, float z) const;

  // 1 for a camera up to 362 from its target, falling linearly to 0 at 1067.4.
  static float CameraDetailFade(const obgl::S_CAMERA& camera);

  // ---- tiling (terrain_tiling.cpp)
  void RebuildTiles();
  void RebuildTileRect(std::int32_t x0, std::int32_t z0, std::int32_t x1, std::int32_t z1);
  void RebuildBlockTiles(std::int32_t bx, std::int32_t bz);
  void RebuildCellTile(std::int32_t x, std::int32_t z);
  void ClearOverlaysAndRebuild();
  void BuildAtlasTableA(std::int32_t repeat);
  void BuildAtlasTableB(std::int32_t repeat);
  static void BuildMaskTable();
  static const AtlasEntry* GetAtlasTableBEntry(std::uint32_t tile);
  std::uint32_t GetAtlasRepeatA() const { return atlasRepeatA_; }
  std::uint32_t GetAtlasRepeatB() const { return atlasRepeatB_; }
  // The material a data cell shows: the byte capped at 27, an overlay's material, the odd
  // variant of an even one.
  std::uint32_t EffectiveMaterial(std::uint32_t x, std::uint32_t z) const;

  // ---- accessors
  float GetOriginX() const { return originX_; }
  float GetOriginZ() const { return originZ_; }
  float GetCellSizeX() const { return cellSizeX_; }
  float GetCellSizeZ() const { return cellSizeZ_; }
  std::uint32_t GetCellsX() const { return cellsX_; }
  std::uint32_t GetCellsZ() const { return cellsZ_; }
  std::uint32_t GetBlockCellsX() const { return blockCellsX_; }
  std::uint32_t GetBlockCellsZ() const { return blockCellsZ_; }
  std::uint32_t GetBlocksX() const { return blockCellsX_ == 0 ? 0 : cellsX_ / blockCellsX_; }
  std::uint32_t GetBlocksZ() const { return blockCellsZ_ == 0 ? 0 : cellsZ_ / blockCellsZ_; }
  float GetHeightScale() const { return heightScale_; }
  TerrainStage GetStage() const { return stage_; }
  // Null when out of the grid or without records.
  const TerrainBlock* GetBlock(std::uint32_t bx, std::uint32_t bz) const;
  TerrainBlock* GetBlock(std::uint32_t bx, std::uint32_t bz);
  TerrainCell* GetCell(std::uint32_t x, std::uint32_t z);
  const TerrainCell* GetCell(std::uint32_t x, std::uint32_t z) const;
  const TerrainVertex* GetVertex(std::uint32_t x, std::uint32_t z) const;
  const std::uint8_t* GetWaterMap() const { return waterMap_; }
  std::uint16_t* GetExtra() const { return extra_; }
  void SetUvTransform(float offsetU, float offsetV, float scaleU, float scaleV);
  float GetUvScaleU() const { return uvScaleU_; }
  float GetUvScaleV() const { return uvScaleV_; }
  float GetUvOffsetU() const { return uvOffsetU_; }
  float GetUvOffsetV() const { return uvOffsetV_; }
  // The exclusion rectangles, in blocks (also on a battle stage, where they do not apply).
  std::span<const TerrainRect> ExclusionRects() const { return {rects_, rectCount_}; }

 private:
  float VertexHeight(const TerrainVertex& v) const;
  float WaterByteHeight(std::uint8_t b) const;
  bool BlockExcluded(std::uint32_t bx, std::uint32_t bz) const;
  void ComputeBlock(std::uint32_t bx, std::uint32_t bz, TerrainBlock* out) const;
  std::uint8_t BlockKind(std::uint32_t bx, std::uint32_t bz, bool waterUniform) const;
  void BuildAtlasTable(AtlasEntry* table, std::uint32_t repeat) const;

  float cellSizeX_ = 0.0f;
  float cellSizeZ_ = 0.0f;
  std::uint32_t cellsX_ = 0;
  std::uint32_t cellsZ_ = 0;
  float originX_ = 0.0f;
  float originZ_ = 0.0f;
  std::uint32_t blockCellsX_ = 0;
  std::uint32_t blockCellsZ_ = 0;
  TerrainVertex* vertices_ = nullptr;
  TerrainCell* cells_ = nullptr;
  std::uint16_t* extra_ = nullptr;
  TerrainBlock* blocks_ = nullptr;
  std::uint32_t blockCapacity_ = 0;
  std::uint8_t* waterMap_ = nullptr;
  float uvOffsetU_ = 0.0f;
  float uvOffsetV_ = 0.0f;
  float uvScaleU_ = 1.0f;
  float uvScaleV_ = 1.0f;
  const TerrainRect* rects_ = nullptr;
  std::uint32_t rectCount_ = 0;
  const TerrainRect* materialRects_ = nullptr;
  const std::int32_t* materialTileSizes_ = nullptr;
  std::uint32_t atlasRepeatA_ = 1;
  std::uint32_t atlasRepeatB_ = 1;
  float heightScale_ = kCampaignHeightScale;
  TerrainStage stage_ = TerrainStage::kCampaign;
};
