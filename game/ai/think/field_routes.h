// What the think modules that re-route units already in the field share: the unit's via
// points and guide list as the modules name them, the march estimate through via points,
// the remaining march of a unit, the directions of a network vertex, what stands on an
// element, and the straight map distance.
//
// The modules' names map onto the unit record as follows: a unit's via points are its
// requested waypoints (they come into force with the requested destination at the next
// state update); its standing via points are the waypoints of the march in force; its
// guide list is its route constraints, the references every route computation of the
// unit avoids. The route assignment (`AssignButaiRoute`) is the route-blocker collection
// of the unit goals (the roads into hostile bases along the way), and the march estimate
// (`CalcButaiRouteDays`) is the AI's route distance in days.
#pragma once

#include "game/core/map_point.h"
#include "game/core/node_pool.h"

#include <cstdint>
#include <vector>

class CButai;
class CEntityRef;
class CGundan;
class CMapGraphElement;
class CMapObject;
class CRoute;

// A unit the pincer modules may re-route: operation 0, not busy or fixed, and none of the
// AI state bits 1, 2 and 16.
bool IsKyougekiFreeUnit(const CButai* unit);
// The gate of the pincer modules: the corps' AI difficulty reaches the least value or the
// clan plays aggressively, and its policy's combat class is not 3 (any class passes for a
// corps of the player's clan when asked).
bool IsKyougekiCorpsOpen(const CGundan* corps, std::int32_t leastDifficulty,
                         bool anyPolicyForPlayer);

// Releases the requested destination and empties the via points.
void ClearViaPoints(CButai* unit);
// Appends a via point.
void AddViaPoint(CButai* unit, const CEntityRef& point);
// Appends a via point naming the element.
void AddViaPointElement(CButai* unit, CMapGraphElement* element);
// The via points, then the standing via points.
GameList<CEntityRef>& ViaPoints(CButai* unit);
GameList<CEntityRef>& StandingViaPoints(CButai* unit);

// The guide list of the corps for a march from one place to another (appended to out).
void AssignButaiRoute(GameList<CEntityRef>& out, const CGundan* corps, const CEntityRef& from,
                      const CEntityRef& to);
// Days of the best route from one place to another through the via points (none when
// null) avoiding the guide list (none when null or empty), or -1 when the straight distance
// already exceeds the limit or no route within the limit exists. The option selects the
// exact, expanded search; route receives the route when given.
std::int32_t CalcButaiRouteDays(const CEntityRef& from, const CEntityRef& to, std::int32_t limit,
                                const GameList<CEntityRef>* via, bool option,
                                const GameList<CEntityRef>* guide, CRoute* route = nullptr);
// Whole days of the unit's remaining march on its present route (0 without one), with the
// shared route search prepared for the unit.
std::int32_t GetRemainingMarchDays(const CButai* unit);

// The far-end element of a road's first element seen from the vertex: the element beyond
// it; null when none.
CMapGraphElement* GetElementBeyond(const CMapGraphElement* element, const CMapGraphElement* vertex);
// The first element of the vertex's direction through which the unit arrives (its
// present element, else the first element of its remaining route that starts a direction),
// with the direction's index; null and -1 when none.
CMapGraphElement* GetApproachDirection(const CButai* unit, const CMapGraphElement* vertex,
                                       std::int32_t* index);
// The units registered on the element, then the base standing on it.
void ListElementOccupants(const CMapGraphElement* element, std::vector<CMapObject*>& out);
// The index of the element in the map network (vertices first, then links).
std::int32_t NetworkIndex(const CMapGraphElement* element);
// The straight distance between two map points (MapVectorLength of their difference).
std::int32_t StraightMapDistance(MapPoint a, MapPoint b);
