// Which map object lies under a screen point or nearest to a map position: the castle or
// facility model a pick ray meets, the facility record that model shows, and the road near a
// point away from the map nodes. Distances between map positions are squared distances in
// the world's map points ("szSQUARE" a map cell) held in 64 bits.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "game/core/map_point.h"
#include "game/map/view/map_projection.h"

class CKaidou;
class CKukaku;
class CKyoten;
class CMapGraph;
class CMapGraphVertex;
class CMapObject;
class CShisetsuObj;
class CStageObject;
class CStageObjectPool;
class CStageRender;
class CWorld;
struct StageRay;

// A model slot of the stage: a castle (base model) or a facility model.
enum class PickedPool : std::uint8_t { kNone, kBase, kFacility };
struct PickedModel {
  PickedPool pool = PickedPool::kNone;
  std::int32_t index = -1;
  CStageObject* model = nullptr;
  explicit operator bool() const { return model != nullptr; }
};

// A castle of this kind is never picked.
inline constexpr std::int32_t kUnpickableCastleKind = 4;
// How far beyond its footprint's cells a model's box may reach, in map cells, and how high
// above the map's highest surface the tallest model stands, in world units: the pick looks
// for models within them of the ray.
inline constexpr std::int32_t kPickReachCells = 3;
inline constexpr float kPickModelHeight = 40.0f;
// A ray whose stretch above the ground crosses more map cells than this is tested against
// every model instead.
inline constexpr std::int32_t kPickMaxScanCells = 4096;

// The model a world ray meets: the castles first (lowest slot first), then the facility
// models; only models alive and visible in the last frame count. The models looked at are
// those whose footprint lies near the ray's stretch between the tallest model's top and the
// ground.
PickedModel PickModelOnRay(CStageRender& stage, const StageRay& ray);
// The same test over every model of both pools (what the near-ray search must agree with).
PickedModel PickModelOnRayEveryModel(CStageRender& stage, const StageRay& ray);
// The model under a device pixel of the view; none outside the viewport.
PickedModel PickModelAtPoint(CStageRender& stage, const MapScreenView& view, std::int32_t x,
                             std::int32_t y);

// The model whose box, projected by the view's camera, meets the rectangle of device pixels
// [left, right) x [top, bottom): the castles first, then the facility models, as above.
PickedModel PickModelInRect(CStageRender& stage, const MapScreenView& view, std::int32_t left,
                            std::int32_t top, std::int32_t right, std::int32_t bottom);

// What a pick names: a placed building, or a unit's map object.
struct PickedObject {
  CShisetsuObj* facility = nullptr;
  CMapObject* unit = nullptr;
  explicit operator bool() const { return facility != nullptr || unit != nullptr; }
};
// The map's unit figures as the pick sees them: the unit's map object whose figure lies
// within `reach` pixels of the point, or null (the army units' display answers it).
using MapUnitHitTest =
    std::function<CMapObject*(std::int32_t x, std::int32_t y, std::int32_t reach)>;
inline constexpr std::int32_t kUnitPickReach = 2;

// With a model: the first placed building of the world's list whose map cell is the
// model's; without one and with a unit hit test: the unit whose figure lies at the
// rectangle's top-left point.
PickedObject PickFacility(const CWorld& world, const PickedModel& model, std::int32_t rectLeft,
                          std::int32_t rectTop, const MapUnitHitTest& units);
// PickFacility of the model at the pixel, with the rectangle (x, y, x + 1, y + 1).
PickedObject PickFacilityAtPoint(const CWorld& world, CStageRender& stage,
                                 const MapScreenView& view, std::int32_t x, std::int32_t y,
                                 const MapUnitHitTest& units);

// The map object a pick names for the game view's hover: the base of a base building, the
// unit, or null (other buildings are no map objects).
CMapObject* PickedMapObject(const PickedObject& picked);

// PickFacility of the model in the pixel's rectangle (x, y, x + 1, y + 1).
PickedObject PickFacilityInRect(const CWorld& world, CStageRender& stage, const MapScreenView& view,
                                std::int32_t x, std::int32_t y, const MapUnitHitTest& units);

// The map points of a road's path between its two end nodes: the bends of the graph's link
// chain that carries the road, from its first end; empty without a built graph or a chain.
std::vector<MapPoint> RoadPathPoints(const CMapGraph& graph, const CKaidou& road);

// A point this close to a map node belongs to the node, not to a road.
inline constexpr std::int32_t kRoadNodeExclusion = 900;
// Roads whose own point lies this far or farther, and the box of whose ends and own point the
// position lies this far outside, are not looked at.
inline constexpr std::int64_t kRoadSearchReach = 8000;
// A road is picked only with its course or its own point nearer than this.
inline constexpr std::int64_t kRoadPickReach = 500;

// The road nearest to a world position (x and z): null near a map node, and null when neither
// the course of a road within reach (from its first end through its path's bends to its
// second end) nor its own point lies nearer than kRoadPickReach.
CKaidou* FindNearestRoad(const CWorld& world, CMapGraph& graph, const Vector4& position);
// The graph vertex on a map node nearest the position within 500 map points, or null.
CMapGraphVertex* IsNearMapNode(CMapGraph& graph, const Vector4& position);

// A district is picked only nearer than this (map points).
inline constexpr std::int64_t kDistrictPickReach = 500;
// The nearest valid district of the bases to a map point: its position is its first town
// cell's (a fine position, converted to a map point); null when none lies nearer than
// kDistrictPickReach.
CKukaku* FindNearestDistrict(const MapPoint& point, std::span<CKyoten* const> bases);
// The same over the districts whose resource site (kinds 66..74) is shown, at the site's fine
// position.
CKukaku* FindNearestDistrictSite(const MapPoint& point, std::span<CKyoten* const> bases);
