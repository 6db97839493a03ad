// The district marking of CTerrainHeightField: gathers the district outlines of the bases
// whose castle town overlaps a rectangle and sets the district bit on the rectangle's cells
// whose centre lies in one of them.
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
#include "game/world/world.h"

namespace {

BaseDisplayRectQuery gBaseDisplayRectQuery = nullptr;

struct DistrictOutline {
  std::vector<Vec2> points;
  Rect2 bounds;
};

// The outlines of the valid districts of one base, on the world plane.
struct DistrictOutlineSet {
  std::vector<DistrictOutline> outlines;
};

DistrictOutlineSet GatherDistrictOutlines(const CKyoten& base) {
  DistrictOutlineSet set;
  for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d) {
    const CKukaku& district = base.District(d);
    if (!district.IsValid()) continue;
    DistrictOutline outline;
    const float big = std::numeric_limits<float>::max();
    outline.bounds = Rect2{big, big, -big, -big};
    for (std::int32_t k = 0; k < district.outlineCount; ++k) {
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

bool InsideAnyDistrict(const std::vector<DistrictOutlineSet>& sets, Vec2 centre) {
  for (const DistrictOutlineSet& set : sets) {
    for (const DistrictOutline& o : set.outlines) {
      if (PointInPolygonOf(o.points, centre, &o.bounds)) {
        return true;
      }
    }
  }
  return false;
}

// trunc((v - origin) / size) limited to the grid's 0..cells.
std::int32_t CellIndexClamped(float v, float origin, float size, std::uint32_t cells) {
  const float t = (v - origin) / size;
  if (std::isnan(t)) return 0;
  return std::int32_t(std::clamp(std::trunc(double(t)), 0.0, double(cells)));
}

}  // namespace

BaseDisplayRectQuery SetBaseDisplayRectQuery(BaseDisplayRectQuery query) {
  const BaseDisplayRectQuery previous = gBaseDisplayRectQuery;
  gBaseDisplayRectQuery = query;
  return previous;
}

bool GetBaseDisplayRect(const CKyoten& base, Rect2* out) {
  return gBaseDisplayRectQuery != nullptr && gBaseDisplayRectQuery(base, out);
}

void CTerrainHeightField::MarkDistrictCells(const Rect2& world) {
  if (cells_ == nullptr) return;
  std::vector<DistrictOutlineSet> sets;
  if (const CWorld* w = GetWorld()) {
    for (const CKyoten* base : w->GetKyotenList()) {
      Rect2 rect;
      if (base != nullptr && GetBaseDisplayRect(*base, &rect) && RectsOverlap(rect, world)) {
        sets.push_back(GatherDistrictOutlines(*base));
      }
    }
  }
  const std::int32_t x0 = CellIndexClamped(world.x0, originX_, cellSizeX_, cellsX_);
  const std::int32_t x1 = CellIndexClamped(world.x1, originX_, cellSizeX_, cellsX_);
  const std::int32_t z0 = CellIndexClamped(world.y0, originZ_, cellSizeZ_, cellsZ_);
  const std::int32_t z1 = CellIndexClamped(world.y1, originZ_, cellSizeZ_, cellsZ_);
  for (std::int32_t x = x0; x < x1; ++x) {
    for (std::int32_t z = z0; z < z1; ++z) {
      const Vec2 centre{originX_ + (float(x) + 0.5f) * cellSizeX_,
                        originZ_ + (float(z) + 0.5f) * cellSizeZ_};
      TerrainCell& cell = cells_[std::size_t(x) * cellsZ_ + std::size_t(z)];
      cell.flags = InsideAnyDistrict(sets, centre) ? std::uint16_t(cell.flags | kCellFlagDistrict)
                                                   : std::uint16_t(cell.flags & ~kCellFlagDistrict);
    }
  }
}
