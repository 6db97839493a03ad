// The occupancy grid's lists and its ring and line walks.
#include "game/battle/kaisen_occupancy_grid.h"

#include "game/battle/units/formation_arranger.h"

#include <algorithm>

namespace {

constexpr std::int32_t kOccupancyLastColumn = kKaisenOccupancyColumns - 1;
constexpr std::int32_t kOccupancyCellUnits = 1024;
constexpr std::int32_t kOccupancyLineStep = 512;

// Points off the map fall into the border cells instead of failing: -500 gives 0, 2,500 gives 2
// and 120,000 gives 107 rather than 117.
std::int32_t OccupancyColumnOf(std::int32_t coordinate) {
  return std::clamp(coordinate / kOccupancyCellUnits, 0, kOccupancyLastColumn);
}

std::uint32_t OccupancyCell(std::int32_t column, std::int32_t row) {
  return static_cast<std::uint32_t>(column + kKaisenOccupancyColumns * row);
}

// The mask of 31 keeps the shift defined for every index; the indices in use, 0 to 17, pass
// through it unchanged.
std::uint32_t UnitBitOf(const KaisenGridOccupant* subUnit) {
  return std::uint32_t{1} << (subUnit->gridUnit->index & 31);
}

// The square a ring query looks at: the cell of the point, the cell of point + (radius,
// radius), and the square's bounds clamped at column and row 0.
struct OccupancySquare {
  std::int32_t c, r;       // the centre cell
  std::int32_t c2, r2;     // the far corner
  std::int32_t left, top;  // max(0, c - h), max(0, r - v)
  std::int32_t rings;      // n = max(h, v)
};

// The extent is a difference of cells, not radius / 1,024, so it depends on where in its cell the
// point lies: radius 1,000 reaches one column from x = 1,000 but none from x = 0. Clamping at the
// far edge also narrows the near side: from column 106 a radius of 3,072 ends at column 107, so h
// is 1 and left is 105.
OccupancySquare SquareAround(battle_math::IntVec point, std::int32_t radius) {
  OccupancySquare s{};
  s.c = OccupancyColumnOf(point.x);
  s.r = OccupancyColumnOf(point.y);
  s.c2 = OccupancyColumnOf(point.x + radius);
  s.r2 = OccupancyColumnOf(point.y + radius);
  const std::int32_t h = s.c2 - s.c;
  const std::int32_t v = s.r2 - s.r;
  s.left = std::max(0, s.c - h);
  s.top = std::max(0, s.r - v);
  s.rings = std::max(h, v);
  return s;
}

bool InSquare(const OccupancySquare& s, std::int32_t column, std::int32_t row) {
  return column >= s.left && column <= s.c2 && row >= s.top && row <= s.r2;
}

// Calls visit(column, row) for the centre cell and then for the perimeter cells of rings
// 1 .. n - 1 inside the square, ring by ring (top row, bottom row, then the left and right
// columns between them); with cutCorners, the outermost two rings skip cells closer than
// n / 2 + 1 to the square's bounds along their edge. visit returns false to stop.
template <class Visit>
void VisitRings(const OccupancySquare& s, bool cutCorners, Visit&& visit) {
  if (!visit(s.c, s.r)) return;
  // With n = 4 and no clamping, rings 1 to 3 are walked, the inset is 3 and rings 2 and 3 are cut:
  // their top and bottom rows keep columns c - 1 to c + 1. With n of 0 or 1 the centre cell is all
  // that is visited.
  const std::int32_t inset = s.rings / 2 + 1;
  for (std::int32_t k = 1; k < s.rings; ++k) {
    const bool cut = cutCorners && k >= s.rings - 2;
    for (const std::int32_t row : {s.r - k, s.r + k}) {
      for (std::int32_t column = s.c - k; column <= s.c + k; ++column) {
        // This also keeps cells off the map from reaching the pool, because the square's bounds
        // lie within 0 to 107.
        if (!InSquare(s, column, row)) continue;
        if (cut && (column - s.left < inset || s.c2 - column < inset)) continue;
        if (!visit(column, row)) return;
      }
    }
    for (const std::int32_t column : {s.c - k, s.c + k}) {
      // The corner rows are left out because the row loop above has already visited them.
      // Otherwise SubUnitsAround would list the sub-units of the corner cells twice.
      for (std::int32_t row = s.r - k + 1; row <= s.r + k - 1; ++row) {
        if (!InSquare(s, column, row)) continue;
        if (cut && (row - s.top < inset || s.r2 - row < inset)) continue;
        if (!visit(column, row)) return;
      }
    }
  }
}

// Calls visit(cell, point) for each cell met on the walk from `from` toward `to` in steps of
// 512 (length / 512 steps from the start point), each cell once; visit returns false to stop.
template <class Visit>
void WalkLine(battle_math::IntVec from, battle_math::IntVec to, Visit&& visit) {
  const battle_math::IntVec delta{to.x - from.x, to.y - from.y};
  const std::int32_t length = battle_math::IntVecLength(delta);
  // The walk starts at the start point and stops short of the end: a length of 1,300 gives two
  // steps, at 0 and 512. A line shorter than 512 visits nothing, not even its start cell.
  const std::int32_t steps = length / kOccupancyLineStep;
  if (steps <= 0) return;
  battle_math::IntVec step{};
  battle_math::ScaleIntVec(&step, delta, kOccupancyLineStep, length);
  battle_math::IntVec at = from;
  // No real cell has this number, so the first step is always visited. Comparing with the previous
  // cell is enough afterwards, as a straight line does not come back to a cell it has left.
  std::uint32_t last = kKaisenNoCell;
  for (std::int32_t i = 0; i < steps; ++i) {
    const std::uint32_t cell = CKaisenOccupancyGrid::CellOf(at);
    if (cell != last) {
      last = cell;
      if (!visit(cell, at)) return;
    }
    at.x += step.x;
    at.y += step.y;
  }
}

}  // namespace

// When the second side's pool fails, the first side's pool stays allocated until Release.
bool CKaisenOccupancyGrid::Init(obgl::IMemoryAllocator* allocator) {
  for (Pool& side : sides_) {
    if (side.Init(kKaisenOccupancyNodes, kKaisenOccupancyCells, allocator, false) == 0) {
      return false;
    }
  }
  return true;
}

void CKaisenOccupancyGrid::Release() {
  for (Pool& side : sides_) side.Release();
}

std::uint16_t CKaisenOccupancyGrid::CellOf(battle_math::IntVec point) {
  return static_cast<std::uint16_t>(
      OccupancyCell(OccupancyColumnOf(point.x), OccupancyColumnOf(point.y)));
}

void CKaisenOccupancyGrid::MoveTo(KaisenGridOccupant* subUnit, std::uint16_t cell) {
  // The cell is compared without the side, so after a side switch the sub-unit must be removed
  // before it is listed again, or the call returns here and leaves it in the old side's list.
  if (subUnit == nullptr || subUnit->gridUnit == nullptr || cell == subUnit->gridCell) return;
  Remove(subUnit);
  // A cell number of kKaisenNoCell or above therefore just takes the sub-unit off the grid.
  if (cell >= kKaisenNoCell) return;
  // If the pool is full, gridCell keeps the kKaisenNoCell that Remove wrote, so it still agrees
  // with the lists.
  if (sides_[subUnit->gridUnit->side & 1].Append(cell, subUnit) != nullptr) {
    subUnit->gridCell = cell;
  }
}

void CKaisenOccupancyGrid::Remove(KaisenGridOccupant* subUnit) {
  // The unit pointer must still be set when a sub-unit is removed, since the side comes from it;
  // without it the sub-unit stays listed.
  if (subUnit == nullptr || subUnit->gridUnit == nullptr) return;
  if (subUnit->gridCell < kKaisenNoCell) {
    // A unit that changed sides since its blocks were listed has them in the other grid.
    const std::int32_t side = subUnit->gridUnit->side & 1;
    if (!sides_[side].FindAndRemove(subUnit->gridCell, subUnit)) {
      sides_[side ^ 1].FindAndRemove(subUnit->gridCell, subUnit);
    }
  }
  subUnit->gridCell = kKaisenNoCell;
}

// A sub-unit without a slot template counts as occupying the cell.
int CKaisenOccupancyGrid::CellOccupied(std::int32_t side, std::uint16_t cell) const {
  for (const Pool::Node* n = sides_[side & 1].Head(cell); n != nullptr; n = n->next) {
    const KaisenAnchor* slot = n->payload->slotTemplate;
    if (slot == nullptr || (slot->flags & kKaisenAnchorNoOccupancy) == 0) return 1;
  }
  return 0;
}

void CKaisenOccupancyGrid::UnitMaskAround(std::uint32_t* mask, battle_math::IntVec point,
                                          std::int32_t radius, std::int32_t side) const {
  const Pool& pool = sides_[side & 1];
  // Bits already in the caller's mask are kept, so several queries can be gathered into one mask;
  // the caller must clear it first for a fresh answer.
  std::uint32_t bits = *mask;
  VisitRings(SquareAround(point, radius), true, [&](std::int32_t column, std::int32_t row) {
    for (const Pool::Node* n = pool.Head(OccupancyCell(column, row)); n != nullptr; n = n->next) {
      bits |= UnitBitOf(n->payload);
    }
    return true;
  });
  *mask = bits;
}

std::int32_t CKaisenOccupancyGrid::SubUnitsAround(KaisenGridOccupant** out, std::int32_t count,
                                                  battle_math::IntVec point, std::int32_t radius,
                                                  std::int32_t side,
                                                  const KaisenGridUnit* excludeUnit,
                                                  std::int32_t max) const {
  const Pool& pool = sides_[side & 1];
  VisitRings(SquareAround(point, radius), false, [&](std::int32_t column, std::int32_t row) {
    for (const Pool::Node* n = pool.Head(OccupancyCell(column, row)); n != nullptr; n = n->next) {
      // max bounds the whole array, not this call's share: with count 3 and max 8 at most five
      // sub-units are added, behind those already there. The test comes before each write, so a
      // full array is never overrun.
      if (count >= max) return false;
      if (n->payload->gridUnit != excludeUnit) out[count++] = n->payload;
    }
    return count < max;
  });
  return count;
}

void CKaisenOccupancyGrid::UnitMaskOnLine(std::uint32_t* mask, battle_math::IntVec from,
                                          battle_math::IntVec to, std::int32_t side,
                                          bool stopAtFirst, bool includeConcealed,
                                          battle_math::IntVec* outPoint,
                                          const KaisenGridUnit* excludeUnit) const {
  const Pool& pool = sides_[side & 1];
  WalkLine(from, to, [&](std::uint32_t cell, battle_math::IntVec at) {
    for (const Pool::Node* n = pool.Head(cell); n != nullptr; n = n->next) {
      const KaisenGridUnit* unit = n->payload->gridUnit;
      if (unit == excludeUnit) continue;
      // Side 0's concealed units are counted either way; the flag hides units of the other side.
      if (!includeConcealed && unit->side != 0 && (unit->flags & kKaisenUnitConcealed) != 0) {
        continue;
      }
      *mask |= UnitBitOf(n->payload);
    }
    // The whole mask is tested, so bits passed in by the caller end the walk at the first cell
    // visited, even if that cell is empty. When the walk ends without a stop, outPoint is left as
    // it was.
    if (stopAtFirst && *mask != 0) {
      if (outPoint != nullptr) *outPoint = at;
      return false;
    }
    return true;
  });
}

std::int32_t CKaisenOccupancyGrid::SubUnitsOnLine(KaisenGridOccupant** out, std::int32_t count,
                                                  battle_math::IntVec from, battle_math::IntVec to,
                                                  std::int32_t side, bool stopAtFirst,
                                                  const KaisenGridUnit* excludeUnit,
                                                  std::int32_t max) const {
  const Pool& pool = sides_[side & 1];
  const std::int32_t start = count;
  WalkLine(from, to, [&](std::uint32_t cell, battle_math::IntVec) {
    for (const Pool::Node* n = pool.Head(cell); n != nullptr; n = n->next) {
      if (count >= max) return false;
      if (n->payload->gridUnit != excludeUnit) out[count++] = n->payload;
    }
    // Unlike the mask walk, sub-units already in the array do not stop this one: the count must
    // grow past its value at entry. The cell where it stops is still listed in full, up to max.
    return count < max && !(stopAtFirst && count > start);
  });
  return count;
}

CKaisenOccupancyGrid& GetOccupancyGrid() {
  static CKaisenOccupancyGrid grid;
  return grid;
}
