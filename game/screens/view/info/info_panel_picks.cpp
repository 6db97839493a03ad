// The stage's answers to the host's pick: the ground under the mouse from the stage camera,
// the building and the units from the game view's stage host, a base by its plate or its
// marker, the network node, road and district picks of the map over the map graph and the
// bases near the cursor.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/gfx/graphics_device.h"
#include "game/army/butai.h"
#include "game/map/stage/models/stage_castle_model.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/map_picking.h"
#include "game/map/view/map_projection.h"
#include "game/map/view/map_units.h"
#include "game/map/view/screen_base.h"
#include "game/screens/mapplate/map_plate_manager.h"
#include "game/screens/view/info/info_panel_host.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_cell.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/map/map_conversions.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_object.h"
#include "game/world/world.h"

namespace {

// The bases whose district picks the cursor may reach: their position lies within this many
// map points of it on both axes (a base's town spreads about its centre), or the cursor lies on
// their town.
constexpr std::int32_t kBaseTownReach = 2000;

// The cursor lies on the base's town: within the rectangle of its districts' outlines and first
// cells, grown by the district pick's reach. A town laid out to one side of its base reaches
// further from it than kBaseTownReach, and every square drawn for a district takes the pick.
bool IsOnTownOf(const CKyoten& base, const MapPoint& at) {
  std::int64_t left = INT64_MAX, top = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
  const auto take = [&](const MapPoint& p) {
    left = std::min<std::int64_t>(left, p.x);
    right = std::max<std::int64_t>(right, p.x);
    top = std::min<std::int64_t>(top, p.y);
    bottom = std::max<std::int64_t>(bottom, p.y);
  };
  for (std::int32_t d = 0; d < base.GetDistrictCount(); ++d) {
    const CKukaku& district = base.District(d);
    if (!district.IsValid()) continue;
    for (std::int32_t i = 0; i < district.outlineCount && i < CKukaku::kOutlinePoints; ++i)
      take(district.outline[i]);
    if (const CKyotenCell* cell = base.GetDistrictCell(d, 0)) {
      const MapPoint fine{cell->x, cell->y};
      MapPoint point;
      FineToPoint(&fine, &point);
      take(point);
    }
  }
  return left <= right && at.x >= left - kDistrictPickReach && at.x <= right + kDistrictPickReach &&
         at.y >= top - kDistrictPickReach && at.y <= bottom + kDistrictPickReach;
}

std::vector<CKyoten*> BasesNear(const Vector4& point) {
  std::vector<CKyoten*> bases;
  CWorld* world = GetWorld();
  if (world == nullptr) return bases;
  const MapPoint at = WorldToUnitPoint(point);
  for (std::int32_t id = 0; id < GetRecordTableCount(RecordTable::Kyoten); ++id) {
    CKyoten* base = world->GetKyoten(id);
    if (!IsActiveMapObject(base)) continue;
    const MapPoint p = base->GetPosition();
    if ((std::abs(p.x - at.x) <= kBaseTownReach && std::abs(p.y - at.y) <= kBaseTownReach) ||
        IsOnTownOf(*base, at))
      bases.push_back(base);
  }
  return bases;
}

// The ground under a device pixel while no map data is loaded into the stage (the start-up
// screen's map): the flat ground of height 0 that the map's markers and plates stand on then.
bool PickFlatGroundAtScreen(const MapScreenView& view, CPoint pixel, Vector4* hit) {
  const std::int32_t x = pixel.x - view.viewport.x;
  const std::int32_t y = pixel.y - view.viewport.y;
  if (x < 0 || y < 0 || x >= view.viewport.width || y >= view.viewport.height) return false;
  Vector4 origin;
  Vector4 direction;
  ScreenPointToRay(*view.camera, float(x), float(y), float(view.viewport.width),
                   float(view.viewport.height), &origin, &direction);
  return IntersectRayWithHeightPlane(hit, origin, direction, 0.0f);
}

class CStageInfoPanelPicks final : public IInfoPanelPicks {
 public:
  bool CursorPoint(CPoint mouse, Vector4* out) override {
    CStageRoot* root = GetStageRoot();
    obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
    if (root == nullptr || device == nullptr) return false;
    const MapScreenView view = MakeMapScreenView(root->GetCamera(), device->GetViewport());
    if (root->Render().Built() != 0)
      return PickGroundAtScreen(view, root->Render(), mouse.x, mouse.y, out);
    return PickFlatGroundAtScreen(view, mouse, out);
  }
  CShisetsuObj* FacilityAt(CPoint mouse) override { return GetScreenStageHost().FacilityAt(mouse); }
  CMapGraphElement* NetworkElementNear(const Vector4& point) override {
    return GetWorld() != nullptr ? IsNearMapNode(CMapGraph::GetInstance(), point) : nullptr;
  }
  CKaidou* RoadAt(const Vector4& point) override {
    CWorld* world = GetWorld();
    return world != nullptr ? FindNearestRoad(*world, CMapGraph::GetInstance(), point) : nullptr;
  }
  CKukaku* DistrictPartAt(CPoint, const Vector4& point) override {
    const std::vector<CKyoten*> bases = BasesNear(point);
    return bases.empty() ? nullptr : FindNearestDistrictSite(WorldToUnitPoint(point), bases);
  }
  CKukaku* DistrictAt(CPoint, const Vector4& point) override {
    const std::vector<CKyoten*> bases = BasesNear(point);
    return bases.empty() ? nullptr : FindNearestDistrict(WorldToUnitPoint(point), bases);
  }
  CMapObject* MapObjectAt(CPoint mouse) override {
    for (CButai* unit : GetScreenStageHost().UnitsAt(mouse))
      if (IsActiveMapObject(unit)) return unit;
    if (CKyoten* base = BaseShownAt(mouse)) return base;
    return TribeShownAt(mouse);
  }
  // The plate under the mouse first (plates stand over the map), then the marker of a base the
  // ray pick, which meets only drawn buildings, cannot find.
  CKyoten* BaseShownAt(CPoint mouse) override {
    if (CMapObject* plate = PlateObjectAt(mouse, &CMapObject::IsKyoten))
      return static_cast<CKyoten*>(plate);
    CKyoten* base = IInfoPanelPicks::BaseShownAt(mouse);
    return IsActiveMapObject(base) && !IsBuildingDrawn(*base) ? base : nullptr;
  }

 private:
  // The first active object of the kind whose plate lies under the mouse, or null.
  static CMapObject* PlateObjectAt(CPoint mouse, bool (CMapObject::*isKind)() const) {
    const CMapPlateManager* plates = CMapPlateManager::Get();
    if (plates == nullptr) return nullptr;
    GameList<CMapObject*> hits;
    plates->CollectHitObjects(hits, mouse);
    for (CMapObject* object : hits)
      if ((object->*isKind)() && IsActiveMapObject(object)) return object;
    return nullptr;
  }
  // The tribe whose plate lies under the mouse: the plate stands over its camp and hides most
  // of it at the map's far views.
  static CMapObject* TribeShownAt(CPoint mouse) {
    return PlateObjectAt(mouse, &CMapObject::IsKokujin);
  }
  static bool IsBuildingDrawn(const CKyoten& base) {
    const CShisetsuObj* building = base.GetMainBuilding();
    CStageRoot* root = GetStageRoot();
    if (building == nullptr || root == nullptr) return false;
    CStageCastleModelPool& castles = root->Render().CastleModels();
    if (building->GetDisplayIndex() >= castles.Capacity()) return false;
    const CStageCastleModel& castle = castles.Element(building->GetDisplayIndex());
    // A fort's slot stands on the map with no model of its own.
    return castle.IsAlive() && castle.IsVisible() && castle.Kind() != kUnpickableCastleKind &&
           IsStageModelId(castle.GetMainModelId(0));
  }
};

}  // namespace

CKyoten* IInfoPanelPicks::BaseShownAt(CPoint mouse) {
  Vector4 ground;
  if (!CursorPoint(mouse, &ground)) return nullptr;
  const CMapGraphElement* node = NetworkElementNear(ground);
  return node != nullptr ? node->GetKyoten() : nullptr;
}

IInfoPanelPicks& StageInfoPanelPicks() {
  static CStageInfoPanelPicks picks;
  return picks;
}
