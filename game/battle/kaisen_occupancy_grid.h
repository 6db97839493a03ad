// The sub-unit occupancy grid: for each side, the side's sub-units listed by the terrain
// cell they stand in (108 x 108 cells of 1,024 battle units), so that the unit code and the
// battle AI find who stands near a point or along a line without scanning every unit. One
// process-wide object; its pools come from the battle allocator at battle start.
#pragma once

#include "engine/core/memory_allocator.h"
#include "game/core/bucketed_node_pool.h"
#include "game/core/int_vec.h"

#include <cstdint>

struct KaisenAnchor;

inline constexpr std::uint32_t kKaisenOccupancyNodes = 1728;
inline constexpr std::int32_t kKaisenOccupancyColumns = 108;
inline constexpr std::uint32_t kKaisenOccupancyCells = 108 * 108;
// The cell of a sub-unit that stands in none.
inline constexpr std::uint16_t kKaisenNoCell = 11664;
// Anchor flag of a slot whose sub-units do not occupy their cell for placement.
inline constexpr std::uint16_t kKaisenAnchorNoOccupancy = 0x1000;
// The unit flag of a concealed unit.
inline constexpr std::uint32_t kKaisenUnitConcealed = 0x20;

// What the grid reads of a battle unit: its flag word, its side (0 or 1) and its index
// (0..17, the bit 1 << index of unit masks). The battle unit record derives from it and
// keeps these as its own fields.
struct KaisenGridUnit {
  std::uint32_t flags = 0;
  std::int32_t side = 0;
  std::int32_t index = 0;
};

// What the grid keeps and reads of a sub-unit: its unit, its formation slot template (null
// for none) and the cell it is listed in (written by the grid only). The sub-unit record
// derives from it and keeps its owner and slot template here.
struct KaisenGridOccupant {
  KaisenGridUnit* gridUnit = nullptr;
  const KaisenAnchor* slotTemplate = nullptr;
  std::uint16_t gridCell = kKaisenNoCell;
};

class CKaisenOccupancyGrid {
 public:
  using Pool = CBucketedNodePool<KaisenGridOccupant*>;

  CKaisenOccupancyGrid() = default;
  CKaisenOccupancyGrid(const CKaisenOccupancyGrid&) = delete;
  CKaisenOccupancyGrid& operator=(const CKaisenOccupancyGrid&) = delete;
  virtual ~CKaisenOccupancyGrid() { Release(); }

  // Both sides' pools (1,728 nodes, 11,664 cells each); false when an allocation fails.
  bool Init(obgl::IMemoryAllocator* allocator);
  void Release();

  // The cell of a battle point: column and row clamped to 0..107 (division truncating
  // toward zero), column + 108 x row.
  static std::uint16_t CellOf(battle_math::IntVec point);

  // Lists the sub-unit in the cell of its unit's side (nothing when that is its cell
  // already); a full pool leaves it in no cell.
  void MoveTo(KaisenGridOccupant* subUnit, std::uint16_t cell);
  // Takes the sub-unit out of its cell, in whichever side's grid it is listed: a side switch
  // removes its unit's blocks and lists them again for the new side.
  void Remove(KaisenGridOccupant* subUnit);
  // 1 when the side's cell holds a sub-unit whose slot template lacks the no-occupancy flag.
  int CellOccupied(std::int32_t side, std::uint16_t cell) const;

  // ORs in the unit bits of the side's sub-units in the cell of point and the rings around
  // it out to point + (radius, radius), with the corners of the outermost two rings cut off.
  void UnitMaskAround(std::uint32_t* mask, battle_math::IntVec point, std::int32_t radius,
                      std::int32_t side) const;
  // Appends the side's sub-units of the same square (corners kept) ring by ring, skipping
  // those of excludeUnit, while count is below max; returns count.
  std::int32_t SubUnitsAround(KaisenGridOccupant** out, std::int32_t count,
                              battle_math::IntVec point, std::int32_t radius, std::int32_t side,
                              const KaisenGridUnit* excludeUnit, std::int32_t max) const;
  // Walks from `from` toward `to` in steps of 512 (length / 512 steps), each cell once, and
  // ORs in the bits of the side's sub-units there (concealed units of side 1 only with
  // includeConcealed; excludeUnit never). With stopAtFirst the walk ends at the first cell
  // after which the mask is not 0 and outPoint (when given) gets that step's point.
  void UnitMaskOnLine(std::uint32_t* mask, battle_math::IntVec from, battle_math::IntVec to,
                      std::int32_t side, bool stopAtFirst, bool includeConcealed,
                      battle_math::IntVec* outPoint, const KaisenGridUnit* excludeUnit) const;
  // The same walk collecting sub-units (every one but excludeUnit's) up to max; returns count.
  std::int32_t SubUnitsOnLine(KaisenGridOccupant** out, std::int32_t count,
                              battle_math::IntVec from, battle_math::IntVec to, std::int32_t side,
                              bool stopAtFirst, const KaisenGridUnit* excludeUnit,
                              std::int32_t max) const;

  const Pool& SidePool(std::int32_t side) const { return sides_[side & 1]; }

 private:
  Pool sides_[2];
};

CKaisenOccupancyGrid& GetOccupancyGrid();
