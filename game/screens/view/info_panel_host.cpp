// The least information-panel host and the map selection.
#include "game/screens/view/info_panel_host.h"

#include <vector>

#include "game/army/butai.h"
#include "game/map/view/screen_base.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/map/map_object.h"

void CInfoPanelHost::PickAt(CPoint point) {
  hover_.Release();
  hoveredFacility_ = nullptr;
  if (pointerOverMiniMap_) return;
  CScreenStageHost& stage = GetScreenStageHost();
  if (CShisetsuObj* facility = stage.FacilityAt(point)) {
    hoveredFacility_ = facility;
    hover_.SetShisetsuObj(facility);
    return;
  }
  for (CButai* unit : stage.UnitsAt(point)) {
    if (!IsActiveMapObject(unit)) continue;
    hover_.SetButai(unit);
    return;
  }
}

void CInfoPanelHost::Update(CPoint mouse) {
  if (refresh_ || refreshPanels_) PickAt(mouse);
  refresh_ = refreshPanels_ = false;
}

void CInfoPanelHost::ClearHover() {
  hover_.Release();
  hoveredFacility_ = nullptr;
}

void CMapSelection::TakeCurrent(const CEntityRef& ref) {
  previous_ = current_;
  current_ = ref;
}

void CMapSelection::Clear() {
  current_.Release();
  previous_.Release();
  mapTarget_.Release();
}

void CMapSelection::SetMapTarget(CMapObject* object) {
  mapTarget_.Release();
  if (object != nullptr) mapTarget_.SetMapObject(object);
}
