// The least information-panel host and the map selection.
#include "game/screens/view/info_panel_host.h"

#include <vector>

#include "game/army/butai.h"
#include "game/map/view/screen_base.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/map/map_object.h"

// Both results of the last pick are dropped first, so a return over the mini map or over empty
// ground leaves nothing hovered.
void CInfoPanelHost::PickAt(CPoint point) {
  hover_.Release();
  hoveredFacility_ = nullptr;
  if (pointerOverMiniMap_) return;
  CScreenStageHost& stage = GetScreenStageHost();
  // A building wins over a unit at the same point, because the return below comes before the units
  // are asked for.
  if (CShisetsuObj* facility = stage.FacilityAt(point)) {
    hoveredFacility_ = facility;
    hover_.SetShisetsuObj(facility);
    return;
  }
  for (CButai* unit : stage.UnitsAt(point)) {
    // Inactive units are skipped, and the first active one in the stage's order is taken.
    if (!IsActiveMapObject(unit)) continue;
    hover_.SetButai(unit);
    return;
  }
}

void CInfoPanelHost::Update(CPoint mouse) {
  // Without a raised flag the hover stays as it was, even if the mouse has moved.
  if (refresh_ || refreshPanels_) PickAt(mouse);
  refresh_ = refreshPanels_ = false;
}

void CInfoPanelHost::ClearHover() {
  hover_.Release();
  hoveredFacility_ = nullptr;
}

void CInfoPanelHost::SetSelector(std::int32_t index, std::int32_t value) {
  if (index < 0 || index >= kSelectorCount) return;
  const std::size_t i = std::size_t(index);
  // A value out of range becomes 0, not the nearest bound: selector 1 has maximum 2, so 2 is kept
  // while 3 and -1 both give 0.
  const std::int32_t clamped = value >= 0 && value <= kSelectorMaxima[i] ? value : 0;
  if (selectors_[i] == clamped) return;
  selectors_[i] = clamped;
  refreshPanels_ = true;
}

std::int32_t CInfoPanelHost::Selector(std::int32_t index) const {
  return index >= 0 && index < kSelectorCount ? selectors_[std::size_t(index)] : 0;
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
