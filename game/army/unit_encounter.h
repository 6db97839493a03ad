// Operations the unit actions and the unit step use when army units meet: scanning the
// unit list for an enemy, declining a meeting with the player's own corps, switching the
// posture, recording that two clans met, and two small geometric queries.
#pragma once

#include "game/core/map_point.h"
#include "game/core/node_pool.h"

#include <cstdint>

class CButai;
class CEntityRef;
class CKyoten;
class CMapObject;

// Scans the unit's unit list for a unit it meets. Without notify: the first hostile
// unit it may fight is pushed as an engagement target (kind 4) and the answer is true.
// With notify: every met unit its route does not hold is told of it; the unit is marked
// spotted (flag 0x40) when any was.
bool ScanEncounters(CButai& unit, bool notify);
// A meeting between a unit of the player's own corps and a unit of another clan is to
// be declined (a and b in either order); may ask the trespass question.
bool DeclineEncounter(CButai* a, CButai* b);
// Applies the requested or chosen posture; true when it changed.
bool UpdateMoveMode(CButai& unit, bool reevaluate);
// The relation bookkeeping of a meeting between the unit and the referenced object.
void NoteUnitsMet(CButai& unit, const CEntityRef& reference);
// |cross product| / length of the point against the segment origin..end; the distance
// to the origin for a zero length.
std::int32_t LineDistance(MapPoint point, MapPoint origin, MapPoint end, std::uint16_t length);
// A segment as the nearest-segment query sees it.
struct EncounterSegment {
  MapPoint origin{};
  MapPoint end{};
  std::uint16_t length = 0;
};
// The end point of the segment nearest to the point (the first on ties); the point itself
// without segments.
MapPoint NearestSegment(MapPoint point, const EncounterSegment* segments, std::int32_t count);
// The unit's first waypoint, or null without waypoints.
const CEntityRef* GetFirstWaypoint(CButai& unit);
// The route constraints the unit plans with: its own unless it is of the player's own
// corps without bit 30 (keep constraints); null for none.
GameList<CEntityRef>* GetRouteConstraintsOf(CButai& unit);
// The referenced base for a base reference, else null.
CKyoten* GetKyotenOfRef(const CEntityRef& reference);
