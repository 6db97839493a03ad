#include "game/map/view/map_picking.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/map/stage/models/stage_castle_model.h"
#include "game/map/stage/models/stage_facility_model.h"
#include "game/map/stage/renderer/stage_object_cells.h"
#include "game/map/stage/renderer/stage_render.h"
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

PickedModel Picked(PickedPool pool, std::int32_t index, CStageObject& model) {
  return {pool, index, &model};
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
float SegmentDistanceSq(float px, float pz, float ax, float az, float bx, float bz) {
  const float dx = bx - ax, dz = bz - az;
  const float length = dx * dx + dz * dz;
  float t = length > 0.0f ? ((px - ax) * dx + (pz - az) * dz) / length : 0.0f;
  t = std::clamp(t, 0.0f, 1.0f);
  const float ex = ax + dx * t - px, ez = az + dz * t - pz;
  return ex * ex + ez * ez;
}

std::int64_t DistanceSq(const MapPoint& a, const MapPoint& b) {
  const std::int64_t dx = std::int64_t{a.x} - b.x;
  const std::int64_t dy = std::int64_t{a.y} - b.y;
  return dx * dx + dy * dy;
}

MapPoint PointOfWorld(const Vector4& position) {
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
      return Picked(PickedPool::kBase, i, castles.Element(i));
  CStageFacilityModelPool& facilities = stage.FacilityModels();
  for (std::int32_t i = 0; i < facilities.Capacity(); ++i)
    if (IsPickable(facilities.Element(i), ray, variant))
      return Picked(PickedPool::kFacility, i, facilities.Element(i));
  return {};
}

PickedModel PickModelOnRay(CStageRender& stage, const StageRay& ray) {
  float stretch[4];
  if (!DescendingStretch(ray, kMaxGroundHeight + kPickModelHeight, 0.0f, stretch))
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

  // A cell counts when its centre lies within the reach (and half a diagonal) of the stretch.
  const float reach = float(kPickReachCells) + 0.75f;
  std::vector<std::int32_t> castleSlots, facilitySlots;
  CStageObjectCells& cells = stage.ObjectCells();
  for (std::int32_t x = x0; x <= x1; ++x)
    for (std::int32_t y = y0; y <= y1; ++y) {
      const StageObjectCell& cell = cells.At(std::uint32_t(x), std::uint32_t(y));
      if ((cell.kinds & (stage_object_kind::kCastle | stage_object_kind::kFacility)) == 0) continue;
      if (SegmentDistanceSq(float(x) + 0.5f, float(y) + 0.5f, stretch[0], stretch[1], stretch[2],
                            stretch[3]) > reach * reach)
        continue;
      if ((cell.kinds & stage_object_kind::kCastle) != 0) castleSlots.push_back(cell.objectIndex);
      if ((cell.kinds & stage_object_kind::kFacility) != 0)
        facilitySlots.push_back(cell.objectIndex);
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
  if (castle >= 0) return Picked(PickedPool::kBase, castle, castles.Element(castle));
  CStageFacilityModelPool& facilities = stage.FacilityModels();
  const std::int32_t facility =
      lowestHit(facilitySlots, facilities,
                [&](const CStageFacilityModel& m) { return IsPickable(m, ray, variant); });
  if (facility >= 0) return Picked(PickedPool::kFacility, facility, facilities.Element(facility));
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

// ---- Roads --------------------------------------------------------------------------------

std::vector<MapPoint> RoadPathPoints(const CMapGraph& graph, const CKaidou& road) {
  std::vector<MapPoint> points;
  const CMapGraphVertex* from = road.GetEndVertex(0);
  const CMapGraphVertex* to = road.GetEndVertex(1);
  if (!graph.IsBuilt() || from == nullptr || to == nullptr) return points;
  for (std::int32_t slot = 0; slot < CMapGraphVertex::kSlots; ++slot) {
    if (from->GetAdjacentVertex(slot) != to) continue;
    const CMapGraphElement* previous = from;
    const CMapGraphElement* element = from->GetNeighbour(slot);
    if (element == nullptr || element->IsVertex() || element->roadId != road.GetIndex()) continue;
    while (element != nullptr && !element->IsVertex()) {
      points.push_back(element->mapPoint);
      const CMapGraphElement* next = CMapGraph::NextElementAwayFrom(element, previous);
      previous = element;
      element = next;
    }
    break;
  }
  return points;
}

namespace {

// The nearer of the road's path points and own point when nearer than `best`.
bool RoadComesNearer(const CMapGraph& graph, const CKaidou& road, const MapPoint& point,
                     std::int64_t& best) {
  const std::vector<MapPoint> path = RoadPathPoints(graph, road);
  if (path.empty()) return false;
  bool nearer = false;
  for (const MapPoint& p : path)
    if (const std::int64_t d = DistanceSq(p, point); d < best) {
      best = d;
      nearer = true;
    }
  if (const std::int64_t d = DistanceSq(road.GetPoint(), point); d < best) {
    best = d;
    nearer = true;
  }
  return nearer;
}

}  // namespace

CKaidou* FindNearestRoad(const CWorld& world, CMapGraph& graph, const Vector4& position) {
  const MapPoint point = PointOfWorld(position);
  if (graph.FindNearestWithinRadius(point, kRoadNodeExclusion) != nullptr) return nullptr;
  std::int64_t best = kRoadPickReach * kRoadPickReach;
  CKaidou* result = nullptr;
  const std::int32_t count = GetRecordTableCount(RecordTable::Kaidou);
  for (std::int32_t id = 0; id < count; ++id) {
    CKaidou* road = world.GetKaidou(id);
    if (road == nullptr || !road->IsValid() ||
        DistanceSq(road->GetPoint(), point) >= kRoadSearchReach * kRoadSearchReach)
      continue;
    if (RoadComesNearer(graph, *road, point, best)) result = road;
  }
  return result;
}
CMapGraphVertex* IsNearMapNode(CMapGraph& graph, const Vector4& position) {
  CMapGraphVertex* vertex = graph.FindNearestWithinRadius(PointOfWorld(position), kNearNodeReach);
  return vertex != nullptr && vertex->GetNodeIndex() != CMapGraphElement::kNoNode ? vertex
                                                                                  : nullptr;
}
