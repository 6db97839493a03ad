// The district marking of CTerrainHeightField: gathers the district outlines of the bases
// whose castle town overlaps a rectangle, clears the district bit on the rectangle's cells
// and sets it on those whose centre lies in one of the outlines.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "game/map/geometry/geometry_2d.h"
#include "game/map/geometry/map_scales.h"
#include "game/map/geometry/polygon_measures.h"
#include "game/map/terrain/base_display_rect.h"
#include "game/map/terrain/terrain_height_field.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/town_layout.h"
#include "game/world/world.h"

namespace {

// Holds a usable query from the start: it begins at the default, and SetBaseDisplayRectQuery turns
// null into the default before storing it.
BaseDisplayRectQuery gBaseDisplayRectQuery = &TownBoundsRectOfBase;

// One district's polygon with its bounding box. The box picks the cells to visit and is also
// handed to the polygon test, so it has to enclose the points.
struct DistrictOutline {
  std::vector<Vec2> points;
  Rect2 bounds;
};

// The outlines of the valid districts of one base, on the world plane.
struct DistrictOutlineSet {
  std::vector<DistrictOutline> outlines;
};

// Collects the valid districts only, so the set may be empty. Points are converted to world units
// here, once, rather than for each cell tested.
DistrictOutlineSet GatherDistrictOutlines(const CKyoten& base) {
  DistrictOutlineSet set;
  for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d) {
    const CKukaku& district = base.District(d);
    if (!district.IsValid()) continue;
    DistrictOutline outline;
    const float big = std::numeric_limits<float>::max();
    // An inverted box lets the first point set all four sides. A district without points keeps it
    // inverted, which is why MarkDistrictCells skips empty outlines before using the box.
    outline.bounds = Rect2{big, big, -big, -big};
    for (std::int32_t k = 0; k < district.outlineCount; ++k) {
      // A count above the array's size repeats the last stored point instead of reading past the
      // end.
      const MapPoint& p = district.outline[std::min(k, CKukaku::kOutlinePoints - 1)];
      const Vec2 w = MapPointToWorldXZ(CPoint(p.x, p.y));
      outline.points.push_back(w);
      outline.bounds.x0 = std::min(outline.bounds.x0, w.x);
      outline.bounds.y0 = std::min(outline.bounds.y0, w.y);
      outline.bounds.x1 = std::max(outline.bounds.x1, w.x);
      outline.bounds.y1 = std::max(outline.bounds.y1, w.y);
    }
    set.outlines.push_back(std::move(outline));
  }
  return set;
}

// trunc((v - origin) / size) limited to the grid's 0..cells.
std::int32_t CellIndexClamped(float v, float origin, float size, std::uint32_t cells) {
  const float t = (v - origin) / size;
  // A zero size with v at the origin gives 0/0. Not-a-number has to be caught here, since it would
  // pass through the clamp and has no defined integer conversion.
  if (std::isnan(t)) return 0;
  // The clamp runs on a double before the cast, so huge or infinite quotients still convert within
  // range. With origin -100 and size 2.5, v = 0 gives cell 40 and v = -101 gives 0.
  return std::int32_t(std::clamp(std::trunc(double(t)), 0.0, double(cells)));
}

}  // namespace

// Returning the query replaced lets a caller put it back afterwards.
BaseDisplayRectQuery SetBaseDisplayRectQuery(BaseDisplayRectQuery query) {
  const BaseDisplayRectQuery previous = gBaseDisplayRectQuery;
  gBaseDisplayRectQuery = query != nullptr ? query : &TownBoundsRectOfBase;
  return previous;
}

bool TownBoundsRectOfBase(const CKyoten& base, Rect2* out) {
  const TownBounds bounds = GetTownBoundsOf(&base);
  // All-zero bounds stand for no town; out is then left untouched.
  if (bounds == TownBounds{}) return false;
  const STownTerrainGrid grid = GetTownTerrainGrid();
  *out = Rect2{bounds[0] + grid.originX, bounds[1] + grid.originZ, bounds[2] + grid.originX,
               bounds[3] + grid.originZ};
  return true;
}

bool GetBaseDisplayRect(const CKyoten& base, Rect2* out) {
  return gBaseDisplayRectQuery != nullptr && gBaseDisplayRectQuery(base, out);
}

// Works in three steps: gather the outlines, clear the range, then mark. Without a world nothing
// is gathered, but the range is still cleared.
void CTerrainHeightField::MarkDistrictCells(const Rect2& world) {
  if (cells_ == nullptr) return;
  std::vector<DistrictOutlineSet> sets;
  if (const CWorld* w = GetWorld()) {
    for (const CKyoten* base : w->GetKyotenList()) {
      Rect2 rect;
      // The display rectangle only decides whether a base takes part; once it does, all its valid
      // districts are gathered.
      if (base != nullptr && GetBaseDisplayRect(*base, &rect) && RectsOverlap(rect, world)) {
        sets.push_back(GatherDistrictOutlines(*base));
      }
    }
  }
  // The range is half-open and its end is the truncated edge. With origin 0 and cell size 2, an
  // edge from 3 to 9 gives cells 1 to 3, whereas GetCellRange would include cell 4 too.
  const std::int32_t x0 = CellIndexClamped(world.x0, originX_, cellSizeX_, cellsX_);
  const std::int32_t x1 = CellIndexClamped(world.x1, originX_, cellSizeX_, cellsX_);
  const std::int32_t z0 = CellIndexClamped(world.y0, originZ_, cellSizeZ_, cellsZ_);
  const std::int32_t z1 = CellIndexClamped(world.y1, originZ_, cellSizeZ_, cellsZ_);
  // The whole range is cleared before any outline is drawn; clearing per outline would wipe the
  // marks of an earlier one.
  for (std::int32_t x = x0; x < x1; ++x) {
    TerrainCell* column = cells_ + std::size_t(x) * cellsZ_;
    for (std::int32_t z = z0; z < z1; ++z) {
      column[z].flags = std::uint16_t(column[z].flags & ~kCellFlagDistrict);
    }
  }
  // A cell is marked when any outline holds its centre, so each outline visits only the
  // cells around its own box (one cell of margin on each side).
  for (const DistrictOutlineSet& set : sets) {
    for (const DistrictOutline& o : set.outlines) {
      if (o.points.empty()) continue;
      // Limiting each outline to the requested range keeps cells outside it unchanged. A box
      // spanning cells 5 to 8 visits 4 to 9: the lower index less one, and an exclusive end of 8 +
      // 2.
      const std::int32_t ox0 =
          std::max(x0, CellIndexClamped(o.bounds.x0, originX_, cellSizeX_, cellsX_) - 1);
      const std::int32_t ox1 =
          std::min(x1, CellIndexClamped(o.bounds.x1, originX_, cellSizeX_, cellsX_) + 2);
      const std::int32_t oz0 =
          std::max(z0, CellIndexClamped(o.bounds.y0, originZ_, cellSizeZ_, cellsZ_) - 1);
      const std::int32_t oz1 =
          std::min(z1, CellIndexClamped(o.bounds.y1, originZ_, cellSizeZ_, cellsZ_) + 2);
      for (std::int32_t x = ox0; x < ox1; ++x) {
        for (std::int32_t z = oz0; z < oz1; ++z) {
          TerrainCell& cell = cells_[std::size_t(x) * cellsZ_ + std::size_t(z)];
          // The bit records only that some outline holds the centre, so a marked cell needs no
          // further polygon test.
          if ((cell.flags & kCellFlagDistrict) != 0) continue;
          const Vec2 centre{originX_ + (float(x) + 0.5f) * cellSizeX_,
                            originZ_ + (float(z) + 0.5f) * cellSizeZ_};
          if (PointInPolygonOf(o.points, centre, &o.bounds)) {
            cell.flags = std::uint16_t(cell.flags | kCellFlagDistrict);
          }
        }
      }
    }
  }
}
