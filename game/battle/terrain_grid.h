// The field battle's coarse model of the battlefield: 108 x 108 cells laid over the 3D
// terrain from map point (37888, 37888), each with its surface height, terrain flags and
// zone bits, and a small graph of zone cells for the battle AI.
//
// Battle positions are integer grid points, 1,024 per cell side (a cell is 512 map units
// at the default map square of 1,024). The grid converts them to world positions with
// heights, converts map and world points back, and tells the units whether a way is
// blocked. The battle unit manager owns one, initialises it at battle set-up with the
// battle allocator and releases it at teardown; the heights come from the 3D stage through
// IKaisenStageTerrain.
#pragma once

#include "engine/core/memory_allocator.h"
#include "engine/math/matrix_builders.h"
#include "game/core/bucketed_node_pool.h"
#include "game/core/int_vec.h"

#include <cstdint>

// What the grid asks of the 3D stage (the strategy map's renderer and its cell pick).
class IKaisenStageTerrain {
 public:
  // Ground and water heights at a world position.
  virtual float GroundHeight(float worldX, float worldZ) = 0;
  virtual float WaterHeight(float worldX, float worldZ) = 0;
  // The exact height of the terrain triangle under a world position; false when none.
  virtual bool TriangleHeight(float worldX, float worldZ, float* height) = 0;
  // The world point under the mouse when it lies on a valid map cell.
  virtual bool PickMouseWorldPoint(Vector4* world) = 0;

 protected:
  ~IKaisenStageTerrain() = default;
};

class CKaisenButai;  // a battle unit

// What the passage test asks of the battle units: the two points beside a unit standing at
// a grid point (its flanks across its facing).
class IKaisenUnitFlanks {
 public:
  virtual void FlankPoints(const CKaisenButai* unit, battle_math::IntVec at,
                           battle_math::IntVec flanks[2]) = 0;

 protected:
  ~IKaisenUnitFlanks() = default;
};

inline constexpr std::int32_t kKaisenGridCells = 108;
inline constexpr std::int32_t kKaisenCellUnits = 1024;
inline constexpr std::int32_t kKaisenGridBlocks = 27;
inline constexpr std::int32_t kKaisenBlockUnits = 4096;
inline constexpr std::int32_t kKaisenGridOriginMap = 37888;
inline constexpr std::int32_t kKaisenZoneKinds = 5;
inline constexpr std::uint32_t kKaisenZoneNodes = 128;

// Terrain flags of a cell.
enum KaisenCellFlag : std::uint8_t {
  kKaisenCellSteep = 1,
  kKaisenCellFlat = 2,
  kKaisenCellLand = 4,
  kKaisenCellBorder = 0x20,
};
// Zone bits 0..4 mark membership of the zone kinds; this one marks a blocked cell.
inline constexpr std::uint8_t kKaisenZoneBlocked = 0x20;

struct KaisenTerrainCell {
  std::uint8_t x;
  std::uint8_t z;
  std::uint8_t flags;
  std::uint8_t zone;
  float height;  // the higher of ground and water at the cell's corner
};

struct KaisenTerrainBlock {
  std::uint8_t x;
  std::uint8_t z;
  std::uint8_t zero;
  std::uint8_t unset;
};

// A zone cell of one kind, linked to the near cells of the next and the previous kind.
struct KaisenZoneNode {
  std::uint8_t kind;
  std::uint8_t x;
  std::uint8_t z;
  std::uint8_t backCount;
  const KaisenZoneNode* forward[8];   // kind + 1, null-terminated when fewer
  const KaisenZoneNode* backward[8];  // kind - 1
};

// Heights at a grid point: 0 the exact terrain triangle, 1 the cells' bilinear heights.
enum class KaisenHeightMode : std::int32_t { Exact = 0, Cells = 1 };

class CKaisenTerrainGrid {
 public:
  using ZonePool = CBucketedNodePool<KaisenZoneNode>;

  CKaisenTerrainGrid() = default;
  CKaisenTerrainGrid(const CKaisenTerrainGrid&) = delete;
  CKaisenTerrainGrid& operator=(const CKaisenTerrainGrid&) = delete;
  virtual ~CKaisenTerrainGrid() { Release(); }

  // Takes the cells, the blocks and the zone node pool from the allocator (tag 43) and
  // builds the heights and flags; 1, or 0 when an allocation fails.
  int Init(obgl::IMemoryAllocator* allocator, IKaisenStageTerrain* stage);
  void Release();

  // Heights and terrain flags of every cell from the stage.
  void BuildHeights();

  // The cell at column x, row z; null unless both lie in 0..107.
  KaisenTerrainCell* CellAt(std::int32_t x, std::int32_t z) const;
  // Index x + 108 z of the cell holding the grid point, each coordinate clamped to the grid.
  static std::int32_t CellIndexOf(battle_math::IntVec g);
  KaisenTerrainCell* CellAtIndex(std::int32_t index) const;
  // The 4 x 4-cell block holding the grid point, or by block indices; null outside.
  KaisenTerrainBlock* BlockAtGridPoint(battle_math::IntVec g) const;
  KaisenTerrainBlock* BlockAt(std::int32_t bx, std::int32_t bz) const;
  static battle_math::IntVec CellCorner(std::int32_t x, std::int32_t z);
  static battle_math::IntVec CellCenter(std::int32_t x, std::int32_t z);

  // Map point to grid point: (m - 37888) x 2 per coordinate; the offset alone.
  static battle_math::IntVec MapToGrid(battle_math::IntVec map);
  static battle_math::IntVec MapToGridOffset(battle_math::IntVec map);
  // World x and z to a grid point (through truncated map units).
  battle_math::IntVec WorldToGrid(float worldX, float worldZ) const;
  // World position {x, y, z, 1}: y the height of `mode` when asked, else 0.
  Vector4 GridToWorld(battle_math::IntVec g, bool withHeight, KaisenHeightMode mode) const;
  Vector4 GridToWorldAtHeight(battle_math::IntVec g, float height) const;
  battle_math::IntVec GridToMap(battle_math::IntVec g) const;

  // The height at a grid point whose world position the caller has.
  float HeightAtGridPoint(battle_math::IntVec g, const Vector4& world, KaisenHeightMode mode) const;
  float HeightAtWorld(float worldX, float worldZ, KaisenHeightMode mode) const;

  // 1 and the point clamped into [m x 1024, (108 - m) x 1024] on both axes when it lies
  // outside that inset; 0 (nothing written) when inside.
  static int ClampToInset(battle_math::IntVec g, std::int32_t margin, battle_math::IntVec* out);
  // Writes the point (clamped into the inset when outside) and returns 1 when it was
  // outside; else 1 when a cell of the (2m + 1)^2 square around the point's cell is
  // blocked; else 0.
  int IsNearBorder(battle_math::IntVec g, std::int32_t margin, battle_math::IntVec* out) const;
  // 1 when the way from a to b leaves the grid or crosses a blocked cell, sampled every
  // cell side and at b; the start point is not tested.
  int IsSegmentBlocked(battle_math::IntVec a, battle_math::IntVec b) const;
  // 1 when any of the four segments from a flank point of the unit at `from` to a flank
  // point of the unit at `to` is blocked.
  int IsPassageBlocked(IKaisenUnitFlanks& flanks, const CKaisenButai* unit,
                       battle_math::IntVec from, battle_math::IntVec to) const;

  // The mouse state from the stage's pick: 1 when the mouse is over the battlefield.
  int UpdateMouseCell();
  // The zone node lists and their links from the cells' zone bits.
  void BuildZoneGraph();

  const ZonePool& ZoneNodes() const { return zones_; }
  const Vector4& MouseWorld() const { return mouseWorld_; }
  battle_math::IntVec MouseGridPoint() const { return mouseGrid_; }
  battle_math::IntVec MouseCell() const { return mouseCell_; }
  float LowestHeight() const { return lowest_; }
  float HighestHeight() const { return highest_; }
  const Vector4& Origin() const { return origin_; }

 private:
  float SurfaceHeight(float worldX, float worldZ) const;
  float CellsHeight(battle_math::IntVec g, const Vector4& world) const;
  void LinkZoneNodes(KaisenZoneNode* node, std::uint32_t otherKind,
                     const KaisenZoneNode** links) const;

  IKaisenStageTerrain* stage_ = nullptr;
  obgl::IMemoryAllocator* allocator_ = nullptr;
  float square_ = 1024.0f;  // map units per map square
  float scale_ = 0.0f;      // world units per grid unit
  Vector4 origin_{};        // world position of the grid origin, height 0
  KaisenTerrainCell* cells_ = nullptr;
  KaisenTerrainBlock* blocks_ = nullptr;
  ZonePool zones_;
  Vector4 mouseWorld_{-1.0f, -1.0f, -1.0f, 0.0f};
  battle_math::IntVec mouseGrid_{-1, -1};
  battle_math::IntVec mouseCell_{-1, -1};
  float lowest_ = 0.0f;
  float highest_ = 0.0f;
};
