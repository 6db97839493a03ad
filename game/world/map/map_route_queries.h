// The map queries answered along the roads: what the route search reaches from an element
// within a limit, the objects standing there, and reachability tests.
//
// The route search over the map graph is its own subsystem; these queries reach it
// through the seam IMapRouteSearch. Without one installed nothing is reachable: the
// element sets hold the starting element only when the radius is 0 or less, and are empty
// otherwise; the reachability tests answer false; no province is reached.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class CKuni;
class CKyoten;
class CMapGraphElement;
class CMapGraphVertex;
class CMapObject;

class IMapRouteSearch {
 public:
  virtual ~IMapRouteSearch() = default;
  // Prepares the shared search: flags, origin object (or null), guide data (or null) and a
  // cost limit (-1 for none).
  virtual void Setup(std::int32_t flags, const CMapObject* origin, const void* data,
                     std::int32_t limit) = 0;
  // Appends the elements reachable from element within the route limit, in search order.
  virtual void CollectElementsWithin(const CMapGraphElement* element,
                                     std::vector<CMapGraphElement*>& out, std::int32_t limit) = 0;
  // Searches a route between two elements; false when there is none. On success the
  // route's length and travel time.
  virtual bool FindRoute(const CMapGraphElement* from, const CMapGraphElement* to,
                         std::int32_t& length, std::int32_t& travelTime) = 0;
  // out becomes the elements of the route from the vertex to the object; the search's
  // cached route for the pair is then released. False when there is no route.
  virtual bool FindRouteToObject(const CMapGraphElement* from, const CMapObject* object,
                                 std::vector<CMapGraphElement*>& out) = 0;
  // out becomes the {province, route distance} pairs of the provinces reached from kuni.
  virtual void ListProvinceDistances(const CKuni* kuni,
                                     std::vector<std::pair<CKuni*, std::int32_t>>& out,
                                     std::int32_t option) = 0;
};

// The installed route search; null when none.
IMapRouteSearch* GetMapRouteSearch();
// Installs a route search (null removes it); returns the previous one.
IMapRouteSearch* SetMapRouteSearch(IMapRouteSearch* search);

// Route search flags of the queries.
inline constexpr std::int32_t kRouteSearchReachability = 4;
inline constexpr std::int32_t kRouteSearchAroundKyoten = 16;

// out becomes the elements the route search (set up with the search parameter as flags)
// reaches from element within radius; element alone when radius is 0 or less.
void CollectElementsWithin(std::vector<CMapGraphElement*>& out, CMapGraphElement* element,
                           std::int32_t radius, std::int32_t searchParameter);
// out becomes every element within radius of the base's vertex, the search set up with
// flag 16 and the base as origin; empty for a base without a vertex.
void CollectElementsAroundKyoten(std::vector<CMapGraphElement*>& out, const CKyoten* base,
                                 std::int32_t radius);
// out becomes, over the elements of CollectElementsWithin in order: every active unit
// registered on the element; with includeBases the element's active base, and with
// includeBuildings also the base of the base-kind building standing on the element's node;
// then, once per road per call, every unit on the road of each neighbour. No object twice.
void CollectObjectsNear(std::vector<CMapObject*>& out, CMapGraphElement* element,
                        std::int32_t radius, bool includeBases, std::int32_t searchParameter,
                        bool includeBuildings);
// out becomes the way from the vertex to the object: when one of its neighbour slots leads
// to the object (the object registered on an element of the slot's chain, or the base of
// the vertex it ends at), the vertex and every element walked up to the object's element or
// that vertex; otherwise the route search's route for the pair (empty without one).
void FindPathToObject(CMapGraphVertex* vertex, const CMapObject* object,
                      std::vector<CMapGraphElement*>& out);
// A fresh search (flag 4) finds a route from one element to the other whose length (with
// useTime: travel time) is at most limit.
bool CanReachWithin(const CMapGraphElement* from, const CMapGraphElement* to, std::int32_t limit,
                    bool useTime, const CMapObject* origin, const void* data);
// The same from an object's current element (the caller's: a base's vertex, a unit's
// routed element) to the base's vertex, against the route length.
bool CanReachKyotenWithin(const CMapGraphElement* from, const CKyoten* base, std::int32_t limit);
