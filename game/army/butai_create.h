// Creating army units: a unit sent out from a base with officers, soldiers, horses, guns and
// provisions taken from the base and its corps; a unit raised by a tribe; and the temporary
// unit copies that describe a running field battle's units for the tactic-effect list.
//
// Bases hand out ids 0..499 and tribes 500..699, each range from its own rotating cursor
// (CWorld::FindFreeButai); when a range is full creation answers null and takes nothing.
#pragma once

#include "game/core/map_point.h"
#include "game/world/entity_ref.h"

#include <cstdint>
#include <span>
#include <vector>

class CBushou;
class CButai;
class CKokujin;
class CKyoten;
class CMapGraphElement;
class CMapObject;

// Sends a unit out of the base toward the destination: it starts at the base's network
// vertex facing away from the base; with setDestination its destination is set unless the
// destination's vertex is the base's own. Null when no unit could be created.
CButai* DispatchButaiFromKyoten(const std::vector<CBushou*>& officers, CKyoten* base,
                                std::int32_t soldiers, std::int32_t horses, std::int32_t guns,
                                std::int32_t provisions, const CEntityRef& destination,
                                bool setDestination, bool quiet, bool noEffect);
// DispatchButaiFromKyoten toward the first waypoint; with setDestination every further
// waypoint whose vertex differs from the unit's current element is appended to its
// waypoints. Null for an empty waypoint list.
CButai* DispatchButaiAlongRoute(const std::vector<CBushou*>& officers, CKyoten* base,
                                std::int32_t soldiers, std::int32_t horses, std::int32_t guns,
                                std::int32_t provisions, const std::vector<CEntityRef>& waypoints,
                                bool setDestination, bool quiet, bool noEffect);
// DispatchButaiAlongRoute from the commander's present location with full provisions; then
// flag bit 2 becomes flagA, bit 3 flagB, and a given order list becomes the unit's route
// constraints. Null when the officer or the waypoint list is empty.
CButai* DispatchButaiWithOrders(const std::vector<CBushou*>& officers, std::int32_t soldiers,
                                std::int32_t horses, std::int32_t guns,
                                const std::vector<CEntityRef>& waypoints, bool flagA, bool flagB,
                                const std::vector<CEntityRef>* orderList, bool quiet,
                                bool noEffect);
// Creates a unit of id range 0 at the base: officers leave the base's residents, the base
// loses the soldiers and its corps the horses, guns and provisions (clamped stocks), the unit
// is put on the map at start facing the heading point facing, and its officers receive the
// dispatch traits. Null, taking nothing, when range 0 is full.
CButai* CreateButai(const std::vector<CBushou*>& officers, CKyoten* base, std::int32_t soldiers,
                    std::int32_t horses, std::int32_t guns, std::int32_t provisions, MapPoint start,
                    MapPoint facing, bool quiet, bool noEffect);
// Raises a unit of id range 1 led by the tribe's leader with the soldiers the tribe gives up,
// placed at start facing the heading point facing on the element and node; departure is
// handed over when it is not a base, and a unit leaving a base lays siege (posture 2).
CButai* CreateKokujinButai(CKokujin* tribe, std::int32_t soldiers, MapPoint start, MapPoint facing,
                           CMapGraphElement* element, CMapGraphElement* node,
                           CMapObject* departure);

// Fills records[0..] with one copy per active unit of the running field battle (the
// field-battle seam lists them), stopping when the records are full; count receives the
// number written.
void CopyKaisenButaiForList(std::span<CButai> records, std::int32_t& count);
