// Route preview queries: which road-network elements an army unit would pass on its way
// from a base to one or more destinations, handed back as element ids for the command
// screens' march previews. They change nothing in the world.
#pragma once

#include <cstdint>
#include <span>

class CButai;
class CEntityRef;
class CMapGraphElement;

// The common query. The ids are cleared (capacity entries 0) and the count set to 0 first.
// Only for a unit on the map, a start that resolves to a base and at least one
// destination, the route search runs from the base's element through the destinations in
// order (the unit as moving object; hostile bases avoided when the unit avoids them). The
// path's element ids are copied in order, without the first one when the unit already
// follows a route standing on it. 1 on success; 0 for a failed search, any other case, or
// a path longer than the capacity (the first capacity ids are written).
std::int32_t RouteNodesFromRef(std::int32_t* ids, std::int32_t* count, std::int32_t capacity,
                               const CButai* unit, const CEntityRef& start,
                               std::span<const CEntityRef> destinations);
// From the base standing at the start element to the end element (none: no destination,
// 0).
std::int32_t RouteNodesFromBase(std::int32_t* ids, std::int32_t* count, std::int32_t capacity,
                                const CButai* unit, const CMapGraphElement* start,
                                const CMapGraphElement* end);
// From the base the unit belongs to through each non-null via element in order, then the
// final element when given.
std::int32_t RouteNodesFromUnit(std::int32_t* ids, std::int32_t* count, std::int32_t capacity,
                                const CButai* unit, const CMapGraphElement* finalElement,
                                std::span<const CMapGraphElement* const> via);
