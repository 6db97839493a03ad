// CButai: coming onto and leaving the map, the upkeep of its contact lists, and what it
// tells of its place and officers.
#include "game/army/butai.h"

#include "game/army/butai_services.h"
#include "game/world/map/map_conversions.h"
#include "game/world/map/map_graph.h"
#include "game/world/officers/bushou.h"

void CButai::AttachToMap() {
  // Grid registration runs with or without services; the display object and the interface entry
  // need them.
  RegisterInGrid();
  if (IButaiServices* services = GetButaiServices()) {
    services->CreateDisplay(this);
    services->RegisterUiObject(this);
  }
}

// Mirrors AttachToMap step for step, so a unit without services still leaves the grid.
void CButai::DetachFromMap() {
  UnregisterFromGrid();
  if (IButaiServices* services = GetButaiServices()) {
    services->DestroyDisplay(this);
    services->UnregisterUiObject(this);
  }
}

void CButai::PlaceAt(MapPoint position, MapPoint heading, CMapGraphElement* element,
                     CMapGraphElement* node, CMapObject* departure) {
  position_ = position;
  // Both positions get the same point, so a freshly placed unit does not look as if it had moved
  // there.
  previousPosition_ = position;
  heading_ = heading;
  // The nearest node is looked up only when the caller names neither element nor node. With an
  // element alone, node stays null and currentNode_ keeps its former value.
  if (node == nullptr && element == nullptr)
    node = CMapGraph::GetInstance().FindNearestNodeVertex(position);
  if (element == nullptr) element = node;
  IButaiServices* services = GetButaiServices();
  if (node != nullptr) {
    if (services != nullptr) services->RegisterAtNode(this, node);
    currentNode_ = node;
  }
  // A null element counts as being at a node. On a link, by contrast, the unit takes the link's
  // road and its station element is set to null.
  const bool atNode = element == nullptr || element->IsVertex();
  SetUnitCurrentElement(*this, element);
  SetUnitRoad(*this, atNode ? nullptr : element->GetKaidou());
  if (!IsKokujinButai()) SetUnitStationElement(*this, atNode ? element : nullptr);
  if (departure != nullptr)
    departure_.SetMapObject(departure);
  else
    departure_.Release();
  // Told last, once position, element, road and station are all in place.
  if (services != nullptr) {
    services->NoteUnitMoved(this);
    services->PlaceDisplayAnew(this);
  }
}

void CButai::ReRegisterAtNode() {
  if (currentElement_ == nullptr || !currentElement_->IsVertex()) return;
  if (IButaiServices* services = GetButaiServices())
    services->RegisterAtNode(this, currentElement_);
}

void CButai::Upkeep() {
  // A unit with no soldiers left is skipped; SettleButaiStep is what removes it.
  if (IsOnMap() && GetSoldiers() > 0) PruneHostileContacts();
}

void CButai::ForgetObject(const CMapObject* object) {
  // The named object is dropped from the contacts first, then whatever else has left the map. The
  // field battle rebuilds its unit list after both.
  DropContact(object);
  DropStaleReferences();
  if (IButaiServices* services = GetButaiServices()) services->RefreshFieldBattleUnits();
}

MapPoint CButai::GetCellPosition() const {
  MapPoint cell;
  PointToCell(&position_, &cell);
  return cell;
}

CSenpou* CButai::GetBushouSenpou(std::int32_t i) const {
  const CBushou* officer = GetBushouAt(i);
  return officer != nullptr ? officer->GetFirstSenpou() : nullptr;
}

void CButai::GetPlacement(Placement& out) const {
  // ExchangeButaiPlaces takes such a copy of both units before it writes to either.
  out.position = position_;
  out.heading = heading_;
  out.currentElement = currentElement_;
  out.currentNode = currentNode_;
  out.currentRoad = currentRoad_;
  out.stationElement = stationElement_;
  out.previousPosition = previousPosition_;
}
