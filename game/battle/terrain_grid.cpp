// Cells, blocks, heights, conversions, blocked ways and the zone graph of the battle grid.
#include "game/battle/terrain_grid.h"

#include "game/core/param_table.h"

#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <cstring>

using battle_math::IntVec;

namespace {

// 108 x 108 gives 11,664 cells, 27 x 27 gives 729 blocks, and the extent is 110,592 grid units per
// axis.
constexpr std::int32_t kKaisenCellCount = kKaisenGridCells * kKaisenGridCells;
constexpr std::int32_t kKaisenBlockCount = kKaisenGridBlocks * kKaisenGridBlocks;
constexpr std::int32_t kKaisenGridExtent = kKaisenGridCells * kKaisenCellUnits;
// Cells closer than 24 cells (squared) are linked in the zone graph.
constexpr std::int32_t kZoneLinkDistanceSquared = 576;
// Heights differing by less than this make a cell flat, by more than the second steep.
constexpr float kFlatHeightDifference = 0.01f;
// A difference from 0.01 to 0.7 sets neither flag, so a cell without the flat flag is not
// necessarily steep.
constexpr float kSteepHeightDifference = 0.7f;

// The grid's border: within two cells of an edge.
bool IsBorderCell(std::int32_t x, std::int32_t z) {
  // With 108 cells per axis these are columns and rows 0, 1, 106 and 107.
  return x < 2 || x >= kKaisenGridCells - 2 || z < 2 || z >= kKaisenGridCells - 2;
}

// Clamping lets the far edge itself be used: 110,592 / 1,024 is 108, which becomes cell 107.
// Negative coordinates end in cell 0.
std::int32_t CellCoordinateOf(std::int32_t g) {
  return std::clamp(g / kKaisenCellUnits, 0, kKaisenGridCells - 1);
}

}  // namespace

// A second Init starts from an empty grid because Release runs first. On failure the blocks
// already taken stay with the object until Release, so the allocator must live until then. The
// stage is kept as a pointer and asked again by later height and mouse queries.
int CKaisenTerrainGrid::Init(obgl::IMemoryAllocator* allocator, IKaisenStageTerrain* stage) {
  Release();
  allocator_ = allocator;
  stage_ = stage;
  square_ = static_cast<float>(GetParam(ParamId::szSQUARE));
  // A grid unit is half a map unit and a map unit is 5 / square world units, hence 2.5 / square.
  // With a square of 1,024 a cell side is 2.5 world units and the origin lies at world 185. Both
  // values must be set before BuildHeights, which converts through them.
  scale_ = 2560.0f / (square_ * 1024.0f);
  const float originWorld = static_cast<float>(kKaisenGridOriginMap) * 5.0f / square_;
  origin_ = {originWorld, 0.0f, originWorld, 1.0f};

  // One spare cell and one spare block past the end, as the loaders expect.
  cells_ = TakeZeroedManagerBlock<KaisenTerrainCell>(allocator, kKaisenCellCount + 1);
  if (cells_ == nullptr) return 0;
  for (std::int32_t z = 0; z < kKaisenGridCells; ++z) {
    for (std::int32_t x = 0; x < kKaisenGridCells; ++x) {
      KaisenTerrainCell& cell = cells_[x + kKaisenGridCells * z];
      cell.x = static_cast<std::uint8_t>(x);
      cell.z = static_cast<std::uint8_t>(z);
    }
  }
  blocks_ = TakeZeroedManagerBlock<KaisenTerrainBlock>(allocator, kKaisenBlockCount + 1);
  if (blocks_ == nullptr) return 0;
  for (std::int32_t bz = 0; bz < kKaisenGridBlocks; ++bz) {
    for (std::int32_t bx = 0; bx < kKaisenGridBlocks; ++bx) {
      KaisenTerrainBlock& block = blocks_[bx + kKaisenGridBlocks * bz];
      block.x = static_cast<std::uint8_t>(bx);
      block.z = static_cast<std::uint8_t>(bz);
    }
  }
  if (zones_.Init(kKaisenZoneNodes, kKaisenZoneKinds, allocator, false) == 0) return 0;
  BuildHeights();
  return 1;
}

// The frees go through allocator_, so it is cleared only after them. The null checks and resets
// make repeated calls harmless, including the one from the destructor.
void CKaisenTerrainGrid::Release() {
  zones_.Release();
  if (blocks_ != nullptr) allocator_->Free(blocks_);
  if (cells_ != nullptr) allocator_->Free(cells_);
  blocks_ = nullptr;
  cells_ = nullptr;
  allocator_ = nullptr;
  stage_ = nullptr;
}

float CKaisenTerrainGrid::SurfaceHeight(float worldX, float worldZ) const {
  return std::max(stage_->GroundHeight(worldX, worldZ), stage_->WaterHeight(worldX, worldZ));
}

// Needs the cells, scale_ and origin_ in place. Flags are only added with |=, so the pass relies
// on the zeroed cells that Init takes.
void CKaisenTerrainGrid::BuildHeights() {
  lowest_ = FLT_MAX;
  highest_ = FLT_MIN;
  for (std::int32_t z = 0; z < kKaisenGridCells; ++z) {
    for (std::int32_t x = 0; x < kKaisenGridCells; ++x) {
      KaisenTerrainCell& cell = cells_[x + kKaisenGridCells * z];
      // No height is requested here: asking for one in Cells mode would read the cell heights this
      // loop is still filling.
      const Vector4 corner = GridToWorld(CellCorner(x, z), false, KaisenHeightMode::Cells);
      cell.height = SurfaceHeight(corner.x, corner.z);
      lowest_ = std::min(lowest_, cell.height);
      highest_ = std::max(highest_, cell.height);
      const Vector4 centre = GridToWorld(CellCenter(x, z), false, KaisenHeightMode::Cells);
      // Land is tested at the CellCenter point, not at the corner that supplies the height. Ground
      // exactly level with the water does not count as land.
      if (stage_->GroundHeight(centre.x, centre.z) > stage_->WaterHeight(centre.x, centre.z)) {
        cell.flags |= kKaisenCellLand;
      }
      if (IsBorderCell(x, z)) cell.flags |= kKaisenCellBorder;
    }
  }
  // Row and column 107 have no neighbours on the far side and get neither flag.
  for (std::int32_t z = 0; z + 1 < kKaisenGridCells; ++z) {
    // This has to be a separate pass, since each cell is compared with its right, lower and
    // diagonal neighbours, whose heights the first pass writes after its own.
    for (std::int32_t x = 0; x + 1 < kKaisenGridCells; ++x) {
      KaisenTerrainCell& cell = cells_[x + kKaisenGridCells * z];
      const float h = cell.height;
      const float d = std::max({std::abs(h - cells_[x + 1 + kKaisenGridCells * z].height),
                                std::abs(h - cells_[x + kKaisenGridCells * (z + 1)].height),
                                std::abs(h - cells_[x + 1 + kKaisenGridCells * (z + 1)].height)});
      if (d < kFlatHeightDifference) cell.flags |= kKaisenCellFlat;
      if (d > kSteepHeightDifference) cell.flags |= kKaisenCellSteep;
    }
  }
}

KaisenTerrainCell* CKaisenTerrainGrid::CellAt(std::int32_t x, std::int32_t z) const {
  // Any index outside the grid is refused (also those that would wrap as a byte).
  if (cells_ == nullptr || x < 0 || z < 0 || x >= kKaisenGridCells || z >= kKaisenGridCells) {
    return nullptr;
  }
  return &cells_[x + kKaisenGridCells * z];
}

// Unlike CellAt this never refuses a point: one off the grid yields the nearest edge cell, so
// callers that care must test the range themselves.
std::int32_t CKaisenTerrainGrid::CellIndexOf(IntVec g) {
  return CellCoordinateOf(g.x) + kKaisenGridCells * CellCoordinateOf(g.y);
}

KaisenTerrainCell* CKaisenTerrainGrid::CellAtIndex(std::int32_t index) const {
  if (cells_ == nullptr || index < 0 || index >= kKaisenCellCount) return nullptr;
  return &cells_[index];
}

KaisenTerrainBlock* CKaisenTerrainGrid::BlockAtGridPoint(IntVec g) const {
  // Negative points must be refused before dividing, because integer division truncates toward
  // zero and -1 / 4,096 would pass as block 0.
  if (g.x < 0 || g.y < 0) return nullptr;
  return BlockAt(g.x / kKaisenBlockUnits, g.y / kKaisenBlockUnits);
}

KaisenTerrainBlock* CKaisenTerrainGrid::BlockAt(std::int32_t bx, std::int32_t bz) const {
  if (blocks_ == nullptr || bx < 0 || bz < 0 || bx >= kKaisenGridBlocks ||
      bz >= kKaisenGridBlocks) {
    return nullptr;
  }
  return &blocks_[bx + kKaisenGridBlocks * bz];
}

IntVec CKaisenTerrainGrid::CellCorner(std::int32_t x, std::int32_t z) {
  return {x * kKaisenCellUnits, z * kKaisenCellUnits};
}

IntVec CKaisenTerrainGrid::CellCenter(std::int32_t x, std::int32_t z) {
  return {x * kKaisenCellUnits + 256, z * kKaisenCellUnits + 256};
}

IntVec CKaisenTerrainGrid::MapToGrid(IntVec map) {
  // Two grid units per map unit; formed in 64 bits like the other conversions.
  const auto toGrid = [](std::int32_t m) {
    // Map 38,400 gives 512 x 1,024 / 512 = 1,024, the start of cell 1. Points before the origin
    // give negative results, which are not clamped.
    return static_cast<std::int32_t>((std::int64_t{m} - kKaisenGridOriginMap) * 1024 / 512);
  };
  return {toGrid(map.x), toGrid(map.y)};
}

// The result stays in map units: 38,400 gives 512 here, but 1,024 from MapToGrid.
IntVec CKaisenTerrainGrid::MapToGridOffset(IntVec map) {
  return {map.x - kKaisenGridOriginMap, map.y - kKaisenGridOriginMap};
}

// Truncating to whole map units makes every result even, so a round trip can lose a unit: with a
// square of 1,024, grid 1 is map 37,888.5, which comes back as grid 0.
IntVec CKaisenTerrainGrid::WorldToGrid(float worldX, float worldZ) const {
  const IntVec map{static_cast<std::int32_t>(worldX * square_ / 5.0f),
                   static_cast<std::int32_t>(worldZ * square_ / 5.0f)};
  return MapToGrid(map);
}

Vector4 CKaisenTerrainGrid::GridToWorld(IntVec g, bool withHeight, KaisenHeightMode mode) const {
  Vector4 world = GridToWorldAtHeight(g, 0.0f);
  if (withHeight) world.y = HeightAtGridPoint(g, world, mode);
  return world;
}

Vector4 CKaisenTerrainGrid::GridToWorldAtHeight(IntVec g, float height) const {
  return {static_cast<float>(g.x) * scale_ + origin_.x, height,
          static_cast<float>(g.y) * scale_ + origin_.z, 1.0f};
}

IntVec CKaisenTerrainGrid::GridToMap(IntVec g) const {
  const Vector4 world = GridToWorldAtHeight(g, 0.0f);
  return {static_cast<std::int32_t>(square_ * world.x / 5.0f),
          static_cast<std::int32_t>(square_ * world.z / 5.0f)};
}

float CKaisenTerrainGrid::HeightAtGridPoint(IntVec g, const Vector4& world,
                                            KaisenHeightMode mode) const {
  if (mode == KaisenHeightMode::Cells) return CellsHeight(g, world);
  float height = 0.0f;
  // Where the stage finds no triangle the height is 0, not the cells' height.
  return stage_->TriangleHeight(world.x, world.z, &height) ? height : 0.0f;
}

float CKaisenTerrainGrid::CellsHeight(IntVec g, const Vector4& world) const {
  const std::int32_t x = g.x / kKaisenCellUnits;
  const std::int32_t z = g.y / kKaisenCellUnits;
  const KaisenTerrainCell* cell = CellAt(x, z);
  // Off the grid there are no cell heights, so the stage is asked directly.
  if (cell == nullptr) return SurfaceHeight(world.x, world.z);
  if ((cell->flags & kKaisenCellFlat) != 0) return cell->height;
  const KaisenTerrainCell* right = CellAt(x + 1, z);
  const KaisenTerrainCell* down = CellAt(x, z + 1);
  const KaisenTerrainCell* across = CellAt(x + 1, z + 1);
  // Cells in the last row or column lack a neighbour to blend with and use their own corner height
  // throughout.
  if (right == nullptr || down == nullptr || across == nullptr) return cell->height;
  const std::int32_t fx0 = g.x - kKaisenCellUnits * x;
  const std::int32_t fx1 = kKaisenCellUnits * (x + 1) - g.x;
  const std::int32_t fz0 = g.y - kKaisenCellUnits * z;
  const std::int32_t fz1 = kKaisenCellUnits * (z + 1) - g.y;
  // Each corner is weighted by the area opposite it, and the weights sum to 1,024 x 1,024 =
  // 1,048,576. For g = (1280, 2048), in cell (1, 2), the distances are 256 and 768 across, 0 and
  // 1,024 down: 0.75 of the cell's height plus 0.25 of the right neighbour's.
  return (cell->height * static_cast<float>(fx1 * fz1) +
          down->height * static_cast<float>(fx1 * fz0) +
          right->height * static_cast<float>(fx0 * fz1) +
          across->height * static_cast<float>(fx0 * fz0)) /
         1048576.0f;
}

// Exact mode uses the world position as given, while Cells mode blends by the grid point truncated
// from it.
float CKaisenTerrainGrid::HeightAtWorld(float worldX, float worldZ, KaisenHeightMode mode) const {
  return HeightAtGridPoint(WorldToGrid(worldX, worldZ), {worldX, 0.0f, worldZ, 1.0f}, mode);
}

int CKaisenTerrainGrid::ClampToInset(IntVec g, std::int32_t margin, IntVec* out) {
  // The margin and its far side are bytes.
  const std::int32_t low = static_cast<std::uint8_t>(margin) * kKaisenCellUnits;
  // With margin 2 the inset runs from 2,048 to 108,544, both ends included. With margin 60 the low
  // end, 61,440, exceeds the high end, 49,152, so every point counts as outside; the max below
  // keeps std::clamp's bounds in order and moves the point to 61,440.
  const std::int32_t high = static_cast<std::uint8_t>(kKaisenGridCells - margin) * kKaisenCellUnits;
  if (g.x >= low && g.x <= high && g.y >= low && g.y <= high) return 0;
  if (out != nullptr)
    *out = {std::clamp(g.x, low, std::max(low, high)), std::clamp(g.y, low, std::max(low, high))};
  return 1;
}

int CKaisenTerrainGrid::IsNearBorder(IntVec g, std::int32_t margin, IntVec* out) const {
  IntVec clamped = g;
  const int outside = ClampToInset(g, margin, &clamped);
  if (out != nullptr) *out = clamped;
  if (outside != 0) return 1;
  const std::int32_t cx = g.x / kKaisenCellUnits;
  const std::int32_t cz = g.y / kKaisenCellUnits;
  for (std::int32_t z = cz - margin; z <= cz + margin; ++z) {
    for (std::int32_t x = cx - margin; x <= cx + margin; ++x) {
      const KaisenTerrainCell* cell = CellAt(x, z);
      // The square may reach past the grid: at x = 108,544 with margin 2 the point is in column
      // 106 and the scan runs to 108. Such cells come back null and are skipped.
      if (cell != nullptr && (cell->zone & kKaisenZoneBlocked) != 0) return 1;
    }
  }
  return 0;
}

int CKaisenTerrainGrid::IsSegmentBlocked(IntVec a, IntVec b) const {
  const IntVec d{b.x - a.x, b.y - a.y};
  const std::int32_t length = battle_math::IntVecLength(d);
  // A way of no length is reported free without looking at its cell.
  if (length <= 0) return 0;
  for (std::int32_t t = kKaisenCellUnits;; t += kKaisenCellUnits) {
    // The last step is cut to the length so that b itself is tested and the loop ends. A way of
    // 2,500 units is sampled at 1,024, 2,048 and 2,500.
    const std::int32_t step = std::min(t, length);
    // The product needs 64 bits: a way across the whole grid reaches 110,592 x 110,592, about 12
    // billion.
    const IntVec p{a.x + static_cast<std::int32_t>(std::int64_t{d.x} * step / length),
                   a.y + static_cast<std::int32_t>(std::int64_t{d.y} * step / length)};
    if (p.x < 0 || p.y < 0 || p.x > kKaisenGridExtent || p.y > kKaisenGridExtent) return 1;
    const KaisenTerrainCell* cell = CellAtIndex(CellIndexOf(p));
    if (cell == nullptr || (cell->zone & kKaisenZoneBlocked) != 0) return 1;
    if (step == length) return 0;
  }
}

int CKaisenTerrainGrid::IsPassageBlocked(IKaisenUnitFlanks& flanks, const CKaisenButai* unit,
                                         IntVec from, IntVec to) const {
  IntVec first[2]{};
  IntVec second[2]{};
  flanks.FlankPoints(unit, from, first);
  flanks.FlankPoints(unit, to, second);
  // Every start flank is tried against every end flank, so the two crossing diagonals must be free
  // as well as the two sides.
  for (const IntVec& a : first) {
    for (const IntVec& b : second) {
      if (IsSegmentBlocked(a, b) != 0) return 1;
    }
  }
  return 0;
}

int CKaisenTerrainGrid::UpdateMouseCell() {
  // The state is reset before the pick, so a failed pick leaves -1 markers instead of the previous
  // cell.
  mouseWorld_ = {-1.0f, -1.0f, -1.0f, 0.0f};
  mouseGrid_ = {-1, -1};
  mouseCell_ = {-1, -1};
  Vector4 world{};
  if (stage_ == nullptr || !stage_->PickMouseWorldPoint(&world)) return 0;
  mouseWorld_ = world;
  mouseGrid_ = WorldToGrid(world.x, world.z);
  mouseCell_ = {mouseGrid_.x / kKaisenCellUnits, mouseGrid_.y / kKaisenCellUnits};
  return 1;
}

void CKaisenTerrainGrid::LinkZoneNodes(KaisenZoneNode* node, std::uint32_t otherKind,
                                       const KaisenZoneNode** links) const {
  int linked = 0;
  // Takes the first eight near nodes in list order, not the nearest eight. Unused slots stay null
  // because BuildZoneGraph value-initialises the node.
  for (auto* other = zones_.Head(otherKind); other != nullptr && linked < 8; other = other->next) {
    const std::int32_t dx = std::int32_t{other->payload.x} - node->x;
    const std::int32_t dz = std::int32_t{other->payload.z} - node->z;
    // Exactly 24 cells apart is too far. Offsets (23, 6) give 565 and link; (23, 7) give 578 and
    // do not.
    if (dx * dx + dz * dz < kZoneLinkDistanceSquared) links[linked++] = &other->payload;
  }
  // The caller's array tells the direction; only backward links have their count stored.
  if (links == node->backward) node->backCount = static_cast<std::uint8_t>(linked);
}

// Rebuilds from nothing, so pointers to earlier nodes must not be kept across a call. It has to
// run again after zone bits change.
void CKaisenTerrainGrid::BuildZoneGraph() {
  zones_.Clear();
  for (std::int32_t x = 0; x < kKaisenGridCells; ++x) {
    for (std::int32_t z = 0; z < kKaisenGridCells; ++z) {
      const std::uint8_t zone = cells_[x + kKaisenGridCells * z].zone;
      // A cell gets one node per zone bit: zone 5 yields kinds 0 and 2. The blocked bit lies above
      // the five kinds and yields none. Once the pool is full further nodes are dropped, and as
      // columns are scanned from x = 0, the highest columns lose theirs first.
      for (std::uint32_t kind = 0; kind < kKaisenZoneKinds && zones_.Total() < zones_.Capacity();
           ++kind) {
        if ((zone & (1u << kind)) == 0) continue;
        KaisenZoneNode node{};
        node.kind = static_cast<std::uint8_t>(kind);
        node.x = static_cast<std::uint8_t>(x);
        node.z = static_cast<std::uint8_t>(z);
        zones_.Append(kind, node);
      }
    }
  }
  // Linking waits until all nodes are listed, since it searches the lists of both neighbouring
  // kinds. The first kind gets no backward links and the last no forward ones.
  for (std::uint32_t kind = 0; kind < kKaisenZoneKinds; ++kind) {
    for (auto* n = zones_.Head(kind); n != nullptr; n = n->next) {
      if (kind + 1 < kKaisenZoneKinds) LinkZoneNodes(&n->payload, kind + 1, n->payload.forward);
      if (kind > 0) LinkZoneNodes(&n->payload, kind - 1, n->payload.backward);
    }
  }
}
