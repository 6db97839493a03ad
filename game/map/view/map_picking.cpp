#include "game/map/view/map_picking.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "game/map/stage/models/stage_castle_model.h"
#include "game/map/stage/models/stage_facility_model.h"
#include "game/map/stage/renderer/stage_height_pyramid.h"
#include "game/map/stage/renderer/stage_object_cells.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_conversions.h"
#include "game/world/map/map_graph.h"
#include "game/world/record_table.h"
#include "game/world/world.h"

namespace {

// The season whose models the frame draws in their winter variant.
constexpr std::int32_t kPickWinterSeason = 3;
// A vertex on a map node within this many map points counts as near.
constexpr std::int32_t kNearNodeReach = 500;

std::int32_t PickVariant(const CStageRender& stage) {
  const StageSeasonRecord* season = stage.CurrentSeasonRecord();
  return season != nullptr && season->season == kPickWinterSeason ? 1 : 0;
}

bool IsPickable(const CStageObject& model, const StageRay& ray, std::int32_t variant) {
  return model.IsAlive() && model.IsVisible() && model.HitTestRay(ray, variant);
}

bool IsPickableCastle(const CStageCastleModel& castle, const StageRay& ray, std::int32_t variant) {
  return castle.Kind() != kUnpickableCastleKind && IsPickable(castle, ray, variant);
}

PickedModel MakePicked(PickedPool pool, std::int32_t index, CStageObject& model) {
  return {pool, index, &model};
}

// The highest surface of the map: the top of its coarsest height blocks, or the highest a
// height byte gives without them.
float HighestSurface(const CStageRender& stage) {
  const CStageHeightPyramid& pyramid = stage.HeightPyramid();
  constexpr std::size_t kCoarsest = CStageHeightPyramid::kLevels - 1;
  const std::int32_t shift = CStageHeightPyramid::kBlockShift[kCoarsest];
  const StageSurfaceScale scale = StageSurfaceScale::Current();
  bool any = false;
  float top = 0.0f;
  for (std::int32_t x = 0; x < pyramid.CellsX(); x += 1 << shift)
    for (std::int32_t z = 0; z < pyramid.CellsZ(); z += 1 << shift) {
      top = std::max(top, pyramid.BlockTop(kCoarsest, x >> shift, z >> shift, scale));
      any = true;
    }
  return any ? top : kMaxGroundHeight;
}

// The ray's stretch between heights `top` and `bottom` in world x and z; false when the ray
// does not descend through them.
bool DescendingStretch(const StageRay& ray, float top, float bottom, float out[4]) {
  if (!(ray.direction.y < 0.0f)) return false;
  const float t0 = std::max(0.0f, (top - ray.origin.y) / ray.direction.y);
  const float t1 = (bottom - ray.origin.y) / ray.direction.y;
  if (t1 < t0) return false;
  out[0] = ray.origin.x + ray.direction.x * t0;
  out[1] = ray.origin.z + ray.direction.z * t0;
  out[2] = ray.origin.x + ray.direction.x * t1;
  out[3] = ray.origin.z + ray.direction.z * t1;
  return true;
}

// Squared distance from (px, pz) to the segment (ax, az)-(bx, bz).
float StretchDistanceSq(float px, float pz, float ax, float az, float bx, float bz) {
  const float dx = bx - ax, dz = bz - az;
  const float length = dx * dx + dz * dz;
  float t = length > 0.0f ? ((px - ax) * dx + (pz - az) * dz) / length : 0.0f;
  t = std::clamp(t, 0.0f, 1.0f);
  const float ex = ax + dx * t - px, ez = az + dz * t - pz;
  return ex * ex + ez * ez;
}

std::int64_t RoadPointDistanceSq(const MapPoint& a, const MapPoint& b) {
  const std::int64_t dx = std::int64_t{a.x} - b.x;
  const std::int64_t dy = std::int64_t{a.y} - b.y;
  return dx * dx + dy * dy;
}

MapPoint PickPointOfWorld(const Vector4& position) {
  MapPoint point;
  WorldToPoint(&position, &point);
  return point;
}

}  // namespace

// ---- Models -------------------------------------------------------------------------------

PickedModel PickModelOnRayEveryModel(CStageRender& stage, const StageRay& ray) {
  const std::int32_t variant = PickVariant(stage);
  CStageCastleModelPool& castles = stage.CastleModels();
  for (std::int32_t i = 0; i < castles.Capacity(); ++i)
    if (IsPickableCastle(castles.Element(i), ray, variant))
      return MakePicked(PickedPool::kBase, i, castles.Element(i));
  CStageFacilityModelPool& facilities = stage.FacilityModels();
  for (std::int32_t i = 0; i < facilities.Capacity(); ++i)
    if (IsPickable(facilities.Element(i), ray, variant))
      return MakePicked(PickedPool::kFacility, i, facilities.Element(i));
  return {};
}

PickedModel PickModelOnRay(CStageRender& stage, const StageRay& ray) {
  float stretch[4];
  if (!DescendingStretch(ray, HighestSurface(stage) + kPickModelHeight, 0.0f, stretch))
    return PickModelOnRayEveryModel(stage, ray);
  // The stretch in map cells, clipped to the map and widened by the reach.
  for (float& v : stretch) v /= kMapCellSize;
  const auto cellOf = [](float v, std::int32_t last) {
    return std::clamp(std::int32_t(std::floor(v)), 0, last);
  };
  const std::int32_t x0 =
      cellOf(std::min(stretch[0], stretch[2]) - kPickReachCells, kMapCellsX - 1);
  const std::int32_t x1 =
      cellOf(std::max(stretch[0], stretch[2]) + kPickReachCells, kMapCellsX - 1);
  const std::int32_t y0 =
      cellOf(std::min(stretch[1], stretch[3]) - kPickReachCells, kMapCellsY - 1);
  const std::int32_t y1 =
      cellOf(std::max(stretch[1], stretch[3]) + kPickReachCells, kMapCellsY - 1);
  if ((x1 - x0 + 1) * (y1 - y0 + 1) > kPickMaxScanCells)
    return PickModelOnRayEveryModel(stage, ray);

  // A cell counts when its centre lies within the reach (and half a diagonal) of the stretch;
  // each column looks only at the rows the stretch passes within that reach of it.
  const float reach = float(kPickReachCells) + 0.75f;
  const float ax = stretch[0], ay = stretch[1], bx = stretch[2], by = stretch[3];
  std::vector<std::int32_t> castleSlots, facilitySlots;
  CStageObjectCells& cells = stage.ObjectCells();
  for (std::int32_t x = x0; x <= x1; ++x) {
    const float cx = float(x) + 0.5f;
    float t0 = 0.0f, t1 = 1.0f;
    if (std::fabs(bx - ax) > 1e-6f) {
      const float ta = (cx - reach - ax) / (bx - ax), tb = (cx + reach - ax) / (bx - ax);
      t0 = std::max(0.0f, std::min(ta, tb));
      t1 = std::min(1.0f, std::max(ta, tb));
      if (t0 > t1) continue;
    } else if (std::fabs(cx - ax) > reach) {
      continue;
    }
    const float ya = ay + (by - ay) * t0, yb = ay + (by - ay) * t1;
    const std::int32_t rowFirst = std::max(y0, cellOf(std::min(ya, yb) - reach, kMapCellsY - 1));
    const std::int32_t rowLast = std::min(y1, cellOf(std::max(ya, yb) + reach, kMapCellsY - 1));
    for (std::int32_t y = rowFirst; y <= rowLast; ++y) {
      const StageObjectCell& cell = cells.At(std::uint32_t(x), std::uint32_t(y));
      if ((cell.kinds & (stage_object_kind::kCastle | stage_object_kind::kFacility)) == 0) continue;
      if (StretchDistanceSq(cx, float(y) + 0.5f, ax, ay, bx, by) > reach * reach) continue;
      if ((cell.kinds & stage_object_kind::kCastle) != 0) castleSlots.push_back(cell.objectIndex);
      if ((cell.kinds & stage_object_kind::kFacility) != 0)
        facilitySlots.push_back(cell.objectIndex);
    }
  }

  // The lowest slot that the ray meets wins, as over the whole pool.
  const auto lowestHit = [&](std::vector<std::int32_t>& slots, auto& pool, auto accepts) {
    std::sort(slots.begin(), slots.end());
    slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
    for (std::int32_t slot : slots)
      if (slot < pool.Capacity() && accepts(pool.Element(slot))) return slot;
    return -1;
  };
  const std::int32_t variant = PickVariant(stage);
  CStageCastleModelPool& castles = stage.CastleModels();
  const std::int32_t castle = lowestHit(castleSlots, castles, [&](const CStageCastleModel& m) {
    return IsPickableCastle(m, ray, variant);
  });
  if (castle >= 0) return MakePicked(PickedPool::kBase, castle, castles.Element(castle));
  CStageFacilityModelPool& facilities = stage.FacilityModels();
  const std::int32_t facility =
      lowestHit(facilitySlots, facilities,
                [&](const CStageFacilityModel& m) { return IsPickable(m, ray, variant); });
  if (facility >= 0)
    return MakePicked(PickedPool::kFacility, facility, facilities.Element(facility));
  return {};
}

PickedModel PickModelAtPoint(CStageRender& stage, const MapScreenView& view, std::int32_t x,
                             std::int32_t y) {
  const std::int32_t vx = x - view.viewport.x;
  const std::int32_t vy = y - view.viewport.y;
  if (view.camera == nullptr || vx < 0 || vy < 0 || vx >= view.viewport.width ||
      vy >= view.viewport.height)
    return {};
  // The ray through the pixel as the ground pick casts it.
  StageRay ray;
  ScreenPointToRay(*view.camera, float(vx), float(vy), float(view.viewport.width),
                   float(view.viewport.height), &ray.origin, &ray.direction);
  return PickModelOnRay(stage, ray);
}

PickedModel PickModelInRect(CStageRender& stage, const MapScreenView& view, std::int32_t left,
                            std::int32_t top, std::int32_t right, std::int32_t bottom) {
  const obgl::S_DX9_GD_VIEWPORT& port = view.viewport;
  if (view.camera == nullptr || port.width <= 0 || port.height <= 0) return {};
  // The rectangle in the camera's clip space: x from -1 at the left, y from 1 at the top.
  const auto clipX = [&](std::int32_t x) {
    return float(x - port.x) / float(port.width) * 2.0f - 1.0f;
  };
  const auto clipY = [&](std::int32_t y) {
    return 1.0f - float(y - port.y) / float(port.height) * 2.0f;
  };
  const S_PART_SCREEN_RECT rect{clipX(left), clipY(top), clipX(right), clipY(bottom)};
  CStageCastleModelPool& castles = stage.CastleModels();
  for (std::int32_t i = 0; i < castles.Capacity(); ++i) {
    CStageCastleModel& castle = castles.Element(i);
    if (castle.Kind() != kUnpickableCastleKind && castle.IsAlive() && castle.IsVisible() &&
        castle.HitTestScreen(*view.camera, rect))
      return MakePicked(PickedPool::kBase, i, castle);
  }
  CStageFacilityModelPool& facilities = stage.FacilityModels();
  for (std::int32_t i = 0; i < facilities.Capacity(); ++i) {
    CStageFacilityModel& facility = facilities.Element(i);
    if (facility.IsAlive() && facility.IsVisible() && facility.HitTestScreen(*view.camera, rect))
      return MakePicked(PickedPool::kFacility, i, facility);
  }
  return {};
}

// ---- Facilities ---------------------------------------------------------------------------

PickedObject PickFacility(const CWorld& world, const PickedModel& model, std::int32_t rectLeft,
                          std::int32_t rectTop, const MapUnitHitTest& units) {
  if (model) {
    // The model's fine cell, halved: the map cell the building stands on.
    const MapPoint cell{model.model->GetCellX() / kFinePerCell,
                        model.model->GetCellY() / kFinePerCell};
    for (CShisetsuObj* building : world.GetShisetsuObjList())
      if (building != nullptr && building->GetCell() == cell) return {building, nullptr};
    return {};
  }
  if (units) return {nullptr, units(rectLeft, rectTop, kUnitPickReach)};
  return {};
}

PickedObject PickFacilityAtPoint(const CWorld& world, CStageRender& stage,
                                 const MapScreenView& view, std::int32_t x, std::int32_t y,
                                 const MapUnitHitTest& units) {
  return PickFacility(world, PickModelAtPoint(stage, view, x, y), x, y, units);
}

PickedObject PickFacilityInRect(const CWorld& world, CStageRender& stage, const MapScreenView& view,
                                std::int32_t x, std::int32_t y, const MapUnitHitTest& units) {
  return PickFacility(world, PickModelInRect(stage, view, x, y, x + 1, y + 1), x, y, units);
}

CMapObject* PickedMapObject(const PickedObject& picked) {
  if (picked.facility != nullptr) return picked.facility->GetKyotenIfBaseKind();
  return picked.unit;
}

// ---- Roads --------------------------------------------------------------------------------

std::vector<MapPoint> RoadPathPoints(const CMapGraph& graph, const CKaidou& road) {
  std::vector<MapPoint> points;
  const CMapGraphVertex* from = road.GetEndVertex(0);
  const CMapGraphVertex* to = road.GetEndVertex(1);
  if (!graph.IsBuilt() || from == nullptr || to == nullptr) return points;
  // The chain of links carrying the road that leads from the first end to the second.
  for (std::int32_t slot = 0; slot < CMapGraphVertex::kSlots; ++slot) {
    const CMapGraphElement* previous = from;
    const CMapGraphElement* element = from->GetNeighbour(slot);
    points.clear();
    while (element != nullptr && !element->IsVertex() && element->roadId == road.GetIndex()) {
      points.push_back(element->mapPoint);
      const CMapGraphElement* next = CMapGraph::NextElementAwayFrom(element, previous);
      previous = element;
      element = next;
    }
    if (element == to && !points.empty()) return points;
  }
  points.clear();
  return points;
}

namespace {

// The squared distance from `point` to the segment a..b.
std::int64_t SegmentDistanceSq(const MapPoint& a, const MapPoint& b, const MapPoint& point) {
  const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
  const double length = dx * dx + dy * dy;
  const double t =
      length > 0.0
          ? std::clamp(((double(point.x) - a.x) * dx + (double(point.y) - a.y) * dy) / length, 0.0,
                       1.0)
          : 0.0;
  const MapPoint nearest{a.x + std::int32_t(std::lround(dx * t)),
                         a.y + std::int32_t(std::lround(dy * t))};
  return RoadPointDistanceSq(nearest, point);
}

// The nearer of the road's course and own point when nearer than `best`. The course runs from
// the first end's vertex through the path's bends to the second end's: a bend stands only
// where the road turns, so a straight stretch between two bends is as much road as the bends.
bool RoadComesNearer(const CMapGraph& graph, const CKaidou& road, const MapPoint& point,
                     std::int64_t& best) {
  const std::vector<MapPoint> path = RoadPathPoints(graph, road);
  if (path.empty()) return false;
  bool nearer = false;
  const auto test = [&](std::int64_t d) {
    if (d < best) {
      best = d;
      nearer = true;
    }
  };
  MapPoint from = road.GetEndVertex(0)->mapPoint;
  for (const MapPoint& p : path) {
    test(SegmentDistanceSq(from, p, point));
    from = p;
  }
  test(SegmentDistanceSq(from, road.GetEndVertex(1)->mapPoint, point));
  test(RoadPointDistanceSq(road.GetPoint(), point));
  return nearer;
}

// Whether the road may lie within the pick's reach of `point`: its own point, or the box its
// two ends and its own point span, within kRoadSearchReach. A long road's point (its label,
// halfway along) may lie farther off than a click on one of its ends' stretches.
bool RoadMayReach(const CMapGraph& graph, const CKaidou& road, const MapPoint& point) {
  const MapPoint own = road.GetPoint();
  if (RoadPointDistanceSq(own, point) < kRoadSearchReach * kRoadSearchReach) return true;
  if (!graph.IsBuilt() || road.GetEndVertex(0) == nullptr || road.GetEndVertex(1) == nullptr)
    return false;
  const MapPoint a = road.GetEndVertex(0)->mapPoint;
  const MapPoint b = road.GetEndVertex(1)->mapPoint;
  const std::int64_t reach = kRoadSearchReach;
  return point.x > std::min({a.x, b.x, own.x}) - reach &&
         point.x < std::max({a.x, b.x, own.x}) + reach &&
         point.y > std::min({a.y, b.y, own.y}) - reach &&
         point.y < std::max({a.y, b.y, own.y}) + reach;
}

}  // namespace

CKaidou* FindNearestRoad(const CWorld& world, CMapGraph& graph, const Vector4& position) {
  const MapPoint point = PickPointOfWorld(position);
  if (graph.FindNearestWithinRadius(point, kRoadNodeExclusion) != nullptr) return nullptr;
  std::int64_t best = kRoadPickReach * kRoadPickReach;
  CKaidou* result = nullptr;
  const std::int32_t count = GetRecordTableCount(RecordTable::Kaidou);
  for (std::int32_t id = 0; id < count; ++id) {
    CKaidou* road = world.GetKaidou(id);
    if (road == nullptr || !road->IsValid() || !RoadMayReach(graph, *road, point)) continue;
    if (RoadComesNearer(graph, *road, point, best)) result = road;
  }
  return result;
}
CMapGraphVertex* IsNearMapNode(CMapGraph& graph, const Vector4& position) {
  CMapGraphVertex* vertex =
      graph.FindNearestWithinRadius(PickPointOfWorld(position), kNearNodeReach);
  return vertex != nullptr && vertex->GetNodeIndex() != CMapGraphElement::kNoNode ? vertex
                                                                                  : nullptr;
}

// ---- Districts ----------------------------------------------------------------------------

namespace {

// The district nearer than `best` by the position `at` gives (none: not looked at).
template <class Position>
CKukaku* NearestDistrictOf(const MapPoint& point, std::span<CKyoten* const> bases, Position at) {
  std::int64_t best = kDistrictPickReach * kDistrictPickReach;
  CKukaku* result = nullptr;
  for (CKyoten* base : bases) {
    if (base == nullptr) continue;
    const std::int32_t count = std::min(base->GetDistrictCount(), CKyoten::kDistrictCount);
    for (std::int32_t d = 0; d < count; ++d) {
      CKukaku& district = base->District(d);
      if (!district.IsValid()) continue;
      const std::optional<MapPoint> position = at(*base, d, district);
      if (!position) continue;
      if (const std::int64_t distance = RoadPointDistanceSq(*position, point); distance < best) {
        best = distance;
        result = &district;
      }
    }
  }
  return result;
}

// Town cells and resource sites are placed in fine positions (64 a map cell), as the town
// display draws them; the pick measures in the world's points.
MapPoint PointOfFine(std::int32_t x, std::int32_t y) {
  const MapPoint fine{x, y};
  MapPoint point;
  FineToPoint(&fine, &point);
  return point;
}

}  // namespace

CKukaku* FindNearestDistrict(const MapPoint& point, std::span<CKyoten* const> bases) {
  return NearestDistrictOf(
      point, bases,
      [](const CKyoten& base, std::int32_t d, const CKukaku&) -> std::optional<MapPoint> {
        const CKyotenCell* cell = base.GetDistrictCell(d, 0);
        if (cell == nullptr) return std::nullopt;
        return PointOfFine(cell->x, cell->y);
      });
}

CKukaku* FindNearestDistrictSite(const MapPoint& point, std::span<CKyoten* const> bases) {
  return NearestDistrictOf(
      point, bases,
      [](const CKyoten&, std::int32_t, const CKukaku& district) -> std::optional<MapPoint> {
        if (district.specialKind < CShisetsu::kFirstResourceKind ||
            district.specialKind > CShisetsu::kLastResourceKind || district.specialShown == 0)
          return std::nullopt;
        return PointOfFine(district.specialX, district.specialY);
      });
}
