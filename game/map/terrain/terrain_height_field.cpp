/*
 * Sets up a terrain from its description, derives a height box and a water class for each block of
 * cells, and answers index and range lookups on the grid. Init stores the borrowed arrays, selects
 * the campaign stage, builds the atlas tables and tiles, and then allocates and fills the block
 * records, the only memory the field frees. The stage must be chosen first, because the tables,
 * tiles and bounds read the tiling and height scale it sets. SwitchSlot and SetStage later change
 * those inputs without refreshing what was derived from them, so callers needing current bounds
 * run ComputeBlockBounds again.
 */
#include "game/map/terrain/terrain_height_field.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

#include "engine/scene/camera.h"
#include "game/map/geometry/geometry_2d.h"
#include "game/world/map/ground/terrain_heights.h"
#include "lib/owinsys/system/game_heap.h"

namespace {

// Camera distances between which the fine terrain detail fades out.
constexpr float kDetailFadeNear = 362.0f;
constexpr float kDetailFadeFar = 1067.4f;
// The vertex cover that counts as flooded. Dry is 0, and a value in between makes a square
// neither.
constexpr std::uint8_t kTerrainCoverFull = 255;

// trunc(v) + add limited to 0..limit; not-a-number gives 0.
std::int32_t TerrainClampedTrunc(float v, std::int32_t add, std::uint32_t limit) {
  // Tested first because a clamp would let not-a-number through to the integer conversion.
  if (std::isnan(v)) return 0;
  // The addition follows the truncation, so -0.5 with add 1 gives 1, not 0. Working in double
  // avoids integer overflow for far-off coordinates.
  const double t = std::trunc(double(v)) + add;
  return std::int32_t(std::clamp(t, 0.0, double(limit)));
}

}  // namespace

CTerrainHeightField::~CTerrainHeightField() { Release(); }

int CTerrainHeightField::Init(const TerrainDesc& desc) {
  // Frees the records of an earlier Init before blocks_ is overwritten, so a field can be
  // initialised repeatedly.
  Release();
  originX_ = desc.originX;
  originZ_ = desc.originZ;
  cellSizeX_ = desc.cellSizeX;
  cellSizeZ_ = desc.cellSizeZ;
  cellsX_ = desc.cellsX;
  cellsZ_ = desc.cellsZ;
  blockCellsX_ = desc.blockCellsX;
  blockCellsZ_ = desc.blockCellsZ;
  SetUvTransform(0.0f, 0.0f, 1.0f, 1.0f);
  // Has to precede the table and tile builds, which return without writing while materialRects_ is
  // null. It also resets a reused field to the campaign stage.
  SetStage(TerrainStage::kCampaign);
  BuildAtlasTableA(1);
  BuildMaskTable();
  BuildAtlasTableB(1);
  vertices_ = desc.vertices;
  cells_ = desc.cells;
  RebuildTiles();
  waterMap_ = desc.waterMap;
  rects_ = desc.rects;
  // A null list forces a zero count, so the search in BlockExcluded runs over an empty range.
  rectCount_ = desc.rects == nullptr ? 0 : desc.rectCount;
  extra_ = desc.extra;
  const std::uint64_t blocks = std::uint64_t(GetBlocksX()) * GetBlocksZ();
  // The product is formed in 64 bits and checked because the heap call takes a 32-bit size. A
  // return of 0 from here on leaves the grid, cells and tiles set, with blocks_ null.
  if (blocks == 0 || vertices_ == nullptr || blocks * sizeof(TerrainBlock) > UINT32_MAX) return 0;
  void* memory = GameHeapAlloc(std::uint32_t(blocks * sizeof(TerrainBlock)), 0);
  if (memory == nullptr) return 0;
  blocks_ = static_cast<TerrainBlock*>(memory);
  // The heap returns raw memory, so the records are constructed in place before use.
  std::uninitialized_fill_n(blocks_, blocks, TerrainBlock{});
  blockCapacity_ = std::uint32_t(blocks);
  ComputeBlockBounds();
  return 1;
}

// All checks come before the first assignment, so a refusal leaves the field as it was. Origin,
// cell size, extra array and exclusion rectangles carry over to the new slot.
bool CTerrainHeightField::SwitchSlot(std::uint32_t cellsX, std::uint32_t cellsZ,
                                     TerrainVertex* vertices, TerrainCell* cells,
                                     std::uint8_t* waterMap) {
  if (blockCellsX_ == 0 || blockCellsZ_ == 0) return false;
  // Only the number of blocks is compared: room for 16 x 16 also accepts 32 x 8. Records are
  // indexed by the current row width, so after a change of shape the old ones no longer match
  // their blocks until they are recomputed.
  if (std::uint64_t(cellsX / blockCellsX_) * (cellsZ / blockCellsZ_) > blockCapacity_) {
    return false;
  }
  cellsX_ = cellsX;
  cellsZ_ = cellsZ;
  vertices_ = vertices;
  cells_ = cells;
  waterMap_ = waterMap;
  return true;
}

// The pointers refer to tiling objects with static lifetime, so nothing is copied or freed here.
void CTerrainHeightField::SetStage(TerrainStage stage) {
  stage_ = stage;
  const bool battle = stage == TerrainStage::kBattle;
  heightScale_ = battle ? kBattleHeightScale : kCampaignHeightScale;
  const MaterialTiling& tiling = battle ? BattleMaterialTiling() : CampaignMaterialTiling();
  materialRects_ = tiling.rects.data();
  materialTileSizes_ = tiling.tileSizes.data();
}

// Clearing blocks_ and the capacity keeps a second call, such as the destructor's, from freeing
// the same memory again, and makes the block lookups return null. The grid size, vertices_ and
// cells_ keep their values.
void CTerrainHeightField::Release() {
  GameHeapFree(blocks_);
  blocks_ = nullptr;
  blockCapacity_ = 0;
  extra_ = nullptr;
  waterMap_ = nullptr;
  rects_ = nullptr;
  rectCount_ = 0;
}

void CTerrainHeightField::SetUvTransform(float offsetU, float offsetV, float scaleU, float scaleV) {
  uvOffsetU_ = offsetU;
  uvOffsetV_ = offsetV;
  uvScaleU_ = scaleU;
  uvScaleV_ = scaleV;
}

float CTerrainHeightField::VertexHeight(const TerrainVertex& v) const {
  return TerrainVertexHeight(v.height, heightScale_);
}

float CTerrainHeightField::WaterByteHeight(std::uint8_t b) const {
  return TerrainWaterByteHeight(b, heightScale_);
}

// Rectangles are half-open in block indices: left 2, right 4 excludes columns 2 and 3.
bool CTerrainHeightField::BlockExcluded(std::uint32_t bx, std::uint32_t bz) const {
  if (stage_ != TerrainStage::kCampaign) return false;
  const std::int32_t x = std::int32_t(bx);
  const std::int32_t z = std::int32_t(bz);
  return std::any_of(rects_, rects_ + rectCount_, [x, z](const TerrainRect& r) {
    return r.left <= x && x < r.right && r.top <= z && z < r.bottom;
  });
}

void CTerrainHeightField::ComputeBlockBounds() {
  if (blocks_ == nullptr || vertices_ == nullptr) return;
  const std::uint32_t blocksX = GetBlocksX();
  for (std::uint32_t bz = 0; bz < GetBlocksZ(); ++bz) {
    for (std::uint32_t bx = 0; bx < blocksX; ++bx)
      ComputeBlock(bx, bz, &blocks_[bx + bz * blocksX]);
  }
}

void CTerrainHeightField::ComputeBlock(std::uint32_t bx, std::uint32_t bz,
                                       TerrainBlock* out) const {
  float minHeight = std::numeric_limits<float>::max();
  float maxHeight = std::numeric_limits<float>::lowest();
  // The upper limits are inclusive because n cells have n + 1 vertices. With 16 cells per block,
  // block 1 reads columns 16 to 32 and shares column 16 with block 0, so neighbouring boxes cover
  // their common edge.
  for (std::uint32_t x = bx * blockCellsX_; x <= (bx + 1) * blockCellsX_; ++x) {
    const TerrainVertex* column = vertices_ + std::size_t(x) * (cellsZ_ + 1);
    for (std::uint32_t z = bz * blockCellsZ_; z <= (bz + 1) * blockCellsZ_; ++z) {
      const float h = VertexHeight(column[z]);
      minHeight = std::min(minHeight, h);
      maxHeight = std::max(maxHeight, h);
    }
  }
  float level = 0.0f;
  bool uniform = true;
  if (waterMap_ != nullptr) {
    const std::uint32_t squaresZ = cellsZ_ / 4;
    for (std::uint32_t qz = bz * blockCellsZ_ / 4; qz < (bz + 1) * blockCellsZ_ / 4; ++qz) {
      for (std::uint32_t qx = bx * blockCellsX_ / 4; qx < (bx + 1) * blockCellsX_ / 4; ++qx) {
        const float v = WaterByteHeight(waterMap_[std::size_t(qx) * squaresZ + qz]);
        if (level > 0.0f && v != level) {
          uniform = false;
          level = std::max(level, v);
          break;
        }
        level = std::max(level, v);
      }
    }
  }
  out->minHeight = minHeight;
  // The box must enclose the water surface as well: ground from 3 to 10 under water at 12 gives 3
  // to 12.
  out->maxHeight = std::max(maxHeight, level);
  out->waterLevel = level;
  out->kind = BlockKind(bx, bz, uniform);
}

// Exclusion outranks the other kinds. Water comes from the quarter-resolution bytes, while dry and
// flooded come from the vertices' cover, so the two sources may differ.
std::uint8_t CTerrainHeightField::BlockKind(std::uint32_t bx, std::uint32_t bz,
                                            bool waterUniform) const {
  if (BlockExcluded(bx, bz)) return kBlockExcluded;
  // A block narrower than four cells holds no whole 4 x 4-cell square to examine and is reported
  // as dry.
  if (blockCellsX_ < 4 || blockCellsZ_ < 4) return kBlockDry;
  bool anyWater = false;
  bool uniform = waterUniform;
  bool allDry = true;
  for (std::uint32_t qx = bx * blockCellsX_ / 4; qx < (bx + 1) * blockCellsX_ / 4; ++qx) {
    for (std::uint32_t qz = bz * blockCellsZ_ / 4; qz < (bz + 1) * blockCellsZ_ / 4; ++qz) {
      if (waterMap_ != nullptr && waterMap_[std::size_t(qx) * (cellsZ_ / 4) + qz] > 0) {
        anyWater = true;
      }
      // Each square test stops once its answer is settled as false, while the loop goes on looking
      // for water bytes.
      if (uniform) uniform = IsSquareFlooded(qx, qz);
      if (allDry) allDry = IsSquareDry(qx, qz);
    }
  }
  // Dry wins over water bytes: a block with such bytes but no covered vertex gives 4, not 1. A
  // partly covered block without them gives 0.
  if (allDry) return kBlockDry;
  return std::uint8_t((anyWater ? kBlockWater : 0) | (uniform ? kBlockFlooded : 0));
}

namespace {

// Checks the 5 x 5 vertices around a square, shared edges included: qx = 2 reads columns 8 to 12.
// A square reaching past the grid fails for every cover value, so it is neither dry nor flooded.
template <std::uint8_t kCover>
bool SquareCoveredAll(const TerrainVertex* vertices, std::uint32_t cellsX, std::uint32_t cellsZ,
                      std::uint32_t qx, std::uint32_t qz) {
  if (vertices == nullptr || 4 * qx + 4 > cellsX || 4 * qz + 4 > cellsZ) return false;
  for (std::uint32_t x = 4 * qx; x <= 4 * qx + 4; ++x) {
    for (std::uint32_t z = 4 * qz; z <= 4 * qz + 4; ++z) {
      if (vertices[std::size_t(x) * (cellsZ + 1) + z].waterCover != kCover) return false;
    }
  }
  return true;
}

}  // namespace

bool CTerrainHeightField::IsSquareDry(std::uint32_t qx, std::uint32_t qz) const {
  return SquareCoveredAll<0>(vertices_, cellsX_, cellsZ_, qx, qz);
}

bool CTerrainHeightField::IsSquareFlooded(std::uint32_t qx, std::uint32_t qz) const {
  return SquareCoveredAll<kTerrainCoverFull>(vertices_, cellsX_, cellsZ_, qx, qz);
}

// Leaves out unwritten when there are no block records.
void CTerrainHeightField::GetBlockCorners(std::int32_t bx, std::int32_t bz, float out[8][4]) const {
  if (blocks_ == nullptr) return;
  const bool xInside = bx >= 0 && std::uint32_t(bx) < GetBlocksX();
  const bool zInside = bz >= 0 && std::uint32_t(bz) < GetBlocksZ();
  const float stepX = float(blockCellsX_) * cellSizeX_;
  const float stepZ = float(blockCellsZ_) * cellSizeZ_;
  const float x0 = xInside ? float(bx) * stepX + originX_ : 0.0f;
  const float x1 = xInside ? float(bx + 1) * stepX + originX_ : 0.0f;
  const float z0 = zInside ? float(bz) * stepZ + originZ_ : 0.0f;
  const float z1 = zInside ? float(bz + 1) * stepZ + originZ_ : 0.0f;
  const TerrainBlock* block =
      xInside && zInside ? &blocks_[std::uint32_t(bx) + std::uint32_t(bz) * GetBlocksX()] : nullptr;
  const float y0 = block != nullptr ? block->minHeight : 0.0f;
  const float y1 = block != nullptr ? block->maxHeight : 0.0f;
  // The corner number is a bit set: 1 selects the far x, 2 the far z, 4 the top. Corner 5 is
  // therefore (x1, y1, z0).
  for (int k = 0; k < 8; ++k) {
    out[k][0] = (k & 1) != 0 ? x1 : x0;
    out[k][1] = (k & 4) != 0 ? y1 : y0;
    out[k][2] = (k & 2) != 0 ? z1 : z0;
    out[k][3] = 1.0f;
  }
}

// Adding 1 after truncation takes in the cell under the far edge. With origin 0 and size 2, 3 to 9
// gives 1 to 5, end excluded. A far edge at -1 still yields an end of 1, and one at -10 clamps to
// 0.
void CTerrainHeightField::GetCellRange(const Rect2& world, TerrainRect* out) const {
  out->left = TerrainClampedTrunc((world.x0 - originX_) / cellSizeX_, 0, cellsX_);
  out->right = TerrainClampedTrunc((world.x1 - originX_) / cellSizeX_, 1, cellsX_);
  out->top = TerrainClampedTrunc((world.y0 - originZ_) / cellSizeZ_, 0, cellsZ_);
  out->bottom = TerrainClampedTrunc((world.y1 - originZ_) / cellSizeZ_, 1, cellsZ_);
}

// With no cells per block the step is 0, but the block count is 0 too, so every bound clamps to 0.
void CTerrainHeightField::GetBlockRange(const Rect2& world, TerrainRect* out) const {
  const float stepX = float(blockCellsX_) * cellSizeX_;
  const float stepZ = float(blockCellsZ_) * cellSizeZ_;
  const std::uint32_t blocksX = GetBlocksX();
  const std::uint32_t blocksZ = GetBlocksZ();
  out->left = TerrainClampedTrunc((world.x0 - originX_) / stepX, 0, blocksX);
  out->right = TerrainClampedTrunc((world.x1 - originX_) / stepX, 1, blocksX);
  out->top = TerrainClampedTrunc((world.y0 - originZ_) / stepZ, 0, blocksZ);
  out->bottom = TerrainClampedTrunc((world.y1 - originZ_) / stepZ, 1, blocksZ);
}

float CTerrainHeightField::CameraDetailFade(const obgl::S_CAMERA& camera) {
  const float dx = camera.eye.x - camera.target.x;
  const float dy = camera.eye.y - camera.target.y;
  const float dz = camera.eye.z - camera.target.z;
  const float dw = camera.eye.w - camera.target.w;
  // Clamping the distance first keeps the result within 0 to 1. Halfway, at 714.7, it is 1 - 352.7
  // / 705.4 = 0.5.
  const float d = std::clamp(float(std::sqrt(double(dx * dx + dy * dy + dz * dz + dw * dw))),
                             kDetailFadeNear, kDetailFadeFar);
  return 1.0f - (d - kDetailFadeNear) / (kDetailFadeFar - kDetailFadeNear);
}

const TerrainBlock* CTerrainHeightField::GetBlock(std::uint32_t bx, std::uint32_t bz) const {
  // The indices are unsigned, so a negative value converted by a caller becomes huge and is
  // refused here.
  if (blocks_ == nullptr || bx >= GetBlocksX() || bz >= GetBlocksZ()) return nullptr;
  return &blocks_[bx + bz * GetBlocksX()];
}

TerrainBlock* CTerrainHeightField::GetBlock(std::uint32_t bx, std::uint32_t bz) {
  // Casting const away is sound because this overload is called on a non-const field.
  return const_cast<TerrainBlock*>(std::as_const(*this).GetBlock(bx, bz));
}

const TerrainCell* CTerrainHeightField::GetCell(std::uint32_t x, std::uint32_t z) const {
  if (cells_ == nullptr || x >= cellsX_ || z >= cellsZ_) return nullptr;
  return &cells_[std::size_t(x) * cellsZ_ + z];
}

TerrainCell* CTerrainHeightField::GetCell(std::uint32_t x, std::uint32_t z) {
  return const_cast<TerrainCell*>(std::as_const(*this).GetCell(x, z));
}

const TerrainVertex* CTerrainHeightField::GetVertex(std::uint32_t x, std::uint32_t z) const {
  // Unlike GetCell, this accepts x equal to cellsX_ and z equal to cellsZ_, the vertices closing
  // the last cells.
  if (vertices_ == nullptr || x > cellsX_ || z > cellsZ_) return nullptr;
  return &vertices_[std::size_t(x) * (cellsZ_ + 1) + z];
}
