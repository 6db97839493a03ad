// CRouteSearch: the route search over the map graph that every march, every AI distance
// and every map route query uses. One request serves the whole game: a caller states it
// with Setup (flags, the moving object, elements to avoid, a limit, allowed provinces) and
// then asks for a route between two elements, through waypoints, or for the elements
// reachable within a cost. Flags the search changes (the switch to link level after an
// expansion) stay until the next Setup, so every caller sets up before its searches.
//
// Search normally runs at vertex level (whole roads between vertices) and the result is
// then expanded into the chain of links a unit walks; a link-level mode serves short
// searches that start or end on a road. Nodes are the graph's element ids: vertices
// first, then links.
#pragma once

#include "game/army/graph_search.h"
#include "game/core/node_pool.h"
#include "game/core/pooled_containers.h"
#include "game/world/entity_ref.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

class CButai;
class CKaidou;
class CKuni;
class CMapGraph;
class CMapGraphElement;
class CMapObject;
class CSeiryoku;

// One element reached by ReachableElements and its cost.
struct ReachedElement {
  CMapGraphElement* element = nullptr;
  std::int32_t cost = 0;
};

class CRouteSearch final : public CGraphSearch {
 public:
  // Request flags of route searches.
  static constexpr std::uint32_t kVertexLevel = 0x1;
  static constexpr std::uint32_t kCorridor = 0x2;
  static constexpr std::uint32_t kNoExpand = 0x4;
  static constexpr std::uint32_t kLinkLevel = 0x8;
  static constexpr std::uint32_t kFirstReachOnly = 0x10;
  static constexpr std::uint32_t kStrictHostility = 0x20;
  static constexpr std::uint32_t kAvoidHostileBases = 0x10000;
  static constexpr std::uint32_t kAvoidHostileUnits = 0x20000;
  // Flags of ReachableElements.
  static constexpr std::uint32_t kReachReportHostile = 0x1;
  static constexpr std::uint32_t kReachReportObjects = 0x2;
  static constexpr std::uint32_t kReachSameClanPath = 0x4;
  static constexpr std::uint32_t kReachNoSameClanPath = 0x8;
  static constexpr std::uint32_t kReachBlockHostileObjects = 0x10;
  static constexpr std::uint32_t kReachBlockHostileUnits = 0x20;
  static constexpr std::uint32_t kReachBlockFriendlyObjects = 0x40;
  static constexpr std::uint32_t kReachBlockFriendlyUnits = 0x80;
  static constexpr std::uint32_t kReachFirstOnly = 0x100;
  static constexpr std::uint32_t kReachSkipStart = 0x200;
  static constexpr std::uint32_t kReachStrictHostility = 0x400;
  static constexpr std::uint32_t kReachRoadCost = 0x800;
  static constexpr std::uint32_t kReachClosedRoads = 0x1000;
  static constexpr std::uint32_t kReachFlatLevels = 0x2000;
  static constexpr std::uint32_t kReachNoSnow = 0x4000;
  static constexpr std::uint32_t kReachMainCorpsOnly = 0x8000;

  // The game's one instance.
  static CRouteSearch& GetInstance();

  // Sizes the records for the map graph's elements and the road-network route pool. False
  // when the graph is not built.
  bool Allocate();
  // Re-reads the graph's element table (after a build).
  void Build();
  void Free();

  void Setup(std::uint32_t flags, const CMapObject* origin, const GameList<CEntityRef>* avoid,
             std::int32_t limit, const std::vector<CKuni*>* allowed);
  // After Setup (which lifts it): the searches of the request spread no further from nodes
  // dearer than the bound, so a route dearer than it comes out as none or at some cost above
  // the bound. For a caller that takes any route dearer than the bound for none.
  void BoundCost(RouteCost bound);
  std::uint32_t GetFlags() const { return flags_; }
  std::int32_t GetLimit() const { return limit_; }
  const CSeiryoku* GetOriginClan() const { return originClan_; }
  // Searches run since the program started (every route search and every reachable-set
  // search counts one); profiling and tests read differences of it.
  std::uint64_t GetSearchCount() const { return searchCount_; }
  // Searches answered from the kept answers (see ForgetKeptAnswers); tests read differences.
  std::uint64_t GetKeptAnswerCount() const { return keptAnswerCount_; }
  // Forgets every kept answer: the road speed table was rebuilt.
  void ForgetKeptAnswers() { keptAnswers_.clear(); }

  // A route between two elements, without append: SearchDirect at link level (flag 0x8),
  // else SearchByIndex.
  RouteCost FindRoute(const CMapGraphElement* from, const CMapGraphElement* to, CRoute& route);
  RouteCost FindRouteByIndex(std::int32_t a, std::int32_t b, CRoute& route);
  RouteCost FindRouteTo(const CMapGraphElement* from, const CEntityRef& destination, CRoute& route);
  // Endpoint handling: vertex-level search between the vertices nearest the ends, then
  // expansion to link level unless flag 0x4.
  RouteCost SearchByIndex(std::int32_t a, std::int32_t b, CRoute& route, bool append);
  // One search between two elements in the current mode.
  RouteCost SearchDirect(std::int32_t a, std::int32_t b, CRoute& route, bool append);
  // Extends the route from its last element to target; the cost of the leg.
  RouteCost AppendLeg(const CMapGraphElement* target, CRoute& route);
  // A route from start through every waypoint in order; the total cost. A failing leg
  // clears the route.
  RouteCost RouteThroughWaypoints(const CMapGraphElement* start,
                                  const GameList<CEntityRef>& waypoints, CRoute& route);
  // Every vertex reachable from start within the cost limit that passes the report
  // filters, in nondecreasing cost.
  void ReachableElements(const CMapGraphElement* start, std::vector<ReachedElement>& out,
                         std::int32_t limit);

 protected:
  void Expand(std::int32_t current, std::int32_t goal) override;
  void MarkAvoided() override;
  void MarkAllowed() override;
  void* ElementOf(std::int32_t node) const override;

 private:
  CMapGraphElement* At(std::int32_t node) const;
  std::int32_t IndexOf(const CMapGraphElement* element) const;
  bool HostileUnitOnRoad(const CKaidou* road, bool strict) const;
  bool HostileUnitAt(std::int32_t node, bool strict) const;
  bool ClosedToOrigin(const CMapGraphElement* element) const;
  bool ReportRefused(const CMapGraphElement* element, bool isStart) const;
  bool PathClanRule(std::int32_t current, const CMapGraphElement* candidate) const;
  RouteCost SearchAdjacent(std::int32_t a, std::int32_t b, CRoute& route, bool append);
  void BuildCorridor(const CMapGraphElement* a, const CMapGraphElement* b);
  void TakeUnitValues();
  // The cheaper of the searches between pairs of end vertices, into a temporary route.
  RouteCost SearchBestPair(const std::vector<CMapGraphElement*>& starts,
                           const std::vector<CMapGraphElement*>& goals, CRoute& best,
                           bool preferLater);
  void FinishWithTemporary(CRoute& temporary, std::int32_t a, std::int32_t b, CRoute& route,
                           bool append, bool expand);
  void CollectEndVertices(const CMapGraphElement* link, std::vector<CMapGraphElement*>& out,
                          const CMapGraphElement* exempt) const;

  // A road as the searches read it. Its record, end provinces and sea slowdown stay with
  // the map and are read when the connections are built (after every Build); its grade,
  // snow and closures are read at its first use in each search, together with its cost
  // rate for the moving unit. The entry after the last road stands for "no road".
  struct RoadInfo {
    const CKaidou* road = nullptr;
    const CKuni* ends[2] = {nullptr, nullptr};
    bool sea = false;
  };
  struct RoadState {
    std::uint32_t stamp = 0;
    bool refused = true;  // no road, or closed for good
    bool closed = false;
    std::int64_t rate = 0;
  };
  const RoadState& ReadRoad(std::uint16_t id) {
    const RoadState& state = roadStates_[id];
    return state.stamp == roadStamp_ ? state : RefreshRoad(id);
  }
  // Reads the road's state for the current search.
  const RoadState& RefreshRoad(std::uint16_t id);
  // Every element's connections, read once from the graph: for each slot the node reached,
  // the length and the road joining them, at link level for every element and at vertex
  // level (whole roads) for the vertices.
  static constexpr std::int32_t kConnectionSlots = 4;
  struct Connection {
    std::int32_t node = -1;
    std::int32_t length = 0;
    std::uint16_t road = 0;
  };
  // The connections of every node packed without empty slots, in slot order: node n's
  // are entries first[n] up to first[n + 1].
  struct ConnectionTable {
    std::vector<Connection> entries;
    std::vector<std::int32_t> first;
  };
  void BuildConnections();
  // The two nodes lie in one part of the map (the connections join them, ignoring every
  // restriction of the request).
  bool Joined(std::int32_t a, std::int32_t b);
  // The vertices of a province's map nodes, in node order: map data, read at a province's
  // first use after each Build like the connections.
  const std::vector<std::int32_t>& ProvinceVertices(const CKuni* kuni);
  std::unordered_map<const CKuni*, std::vector<std::int32_t>> provinceVertices_;
  ConnectionTable linkConnections_;
  ConnectionTable vertexConnections_;
  // Per node, the least node of its part of the map.
  std::vector<std::int32_t> component_;
  bool connectionsBuilt_ = false;
  void NextSearchStamp();
  bool ClanAdmits(std::int32_t candidate, std::int32_t goal, std::int32_t flags,
                  std::uint16_t road);
  bool HostileRefuses(std::int32_t candidate, std::int32_t flags, const CKaidou* road);
  bool CanReach(std::int32_t current, std::int32_t candidate, std::uint16_t road);

  // The answers of the searches between two nodes that keep off no hostile base or unit.
  // Such a search reads only the graph, the roads' grades and closures, the provinces'
  // snow and the request's own values: its flags and bound, the nodes it avoids, the
  // provinces it allows, the mover's strength (through its road rates), march modifier and
  // indifferences, and whether its clan is the player's. The key holds the request's values; the
  // answers are kept while the world and its road revision stay the same, and forgotten on every
  // Build and road speed table rebuild (and when they grow past kKeptAnswers). The AI asks the same
  // routes between its bases many times a month.
  struct KeptAnswer {
    RouteCost cost = kNoRoute;
    std::vector<std::int32_t> path;  // goal first; empty for no route
  };
  struct KeyHash {
    std::size_t operator()(const std::vector<std::int64_t>& key) const;
  };
  static constexpr std::size_t kKeptAnswers = 16384;
  // Whether the search the request makes now may be answered from, and kept with, the
  // kept answers; forgets them when the world or its road revision changed.
  bool MayKeepAnswer();
  void MakeAnswerKey(std::int32_t a, std::int32_t b, bool append);
  std::unordered_map<std::vector<std::int64_t>, KeptAnswer, KeyHash> keptAnswers_;
  std::vector<std::int64_t> answerKey_;
  const void* answersWorld_ = nullptr;
  std::uint32_t answersRevision_ = 0;
  std::uint64_t keptAnswerCount_ = 0;

  const CMapGraph* graph_ = nullptr;
  std::vector<RoadInfo> roadInfo_;
  std::vector<RoadState> roadStates_;
  std::uint32_t roadStamp_ = 0;
  std::uint64_t searchCount_ = 0;
  std::int32_t vertexCount_ = 0;
  // The request.
  std::uint32_t flags_ = 0;
  std::uint32_t working_ = 0;
  const CMapObject* origin_ = nullptr;
  std::vector<CEntityRef> avoid_;
  std::vector<std::int32_t> extraAvoided_;
  std::int32_t limit_ = -1;
  std::vector<CKuni*> allowed_;
  bool hasAllowed_ = false;
  std::vector<CKuni*> corridor_;
  const CSeiryoku* originClan_ = nullptr;
  std::int32_t strength_ = 0;
  std::int32_t bonus_ = 0;
  bool roadIndifferent_ = false;
  bool seaIndifferent_ = false;
  bool useLevel_ = true;
  bool useSnow_ = true;
  // The bound of BoundCost (kMaxCost: none).
  std::uint32_t costBound_ = kMaxCost;
  // ReachableElements runs with its own admission rules.
  bool reachMode_ = false;
};

// For a new game or a load: sizes the road-network search for the built map graph (left
// unsized without one), the province search and the routes' pools, and recomputes the
// road speed table. Every route handed out before is dropped.
void ResetRouteSearches();

// Turns a route of vertices into the elements a unit walks: the links of every road
// between consecutive vertices, and the chains from start element and to goal element
// when given.
void ExpandRoute(CRoute& route, const CMapGraphElement* start, const CMapGraphElement* goal);
// The same over a route's elements, touching no route pool (a save expands the routes it
// writes with it, on its own thread): nullopt for a route without a vertex, which stays as
// it is; a road that does not join its vertices ends the elements there.
std::optional<std::vector<CMapGraphElement*>> ExpandRouteElements(
    const std::vector<CMapGraphElement*>& elements, const CMapGraphElement* start,
    const CMapGraphElement* goal);
// Keeps the links only for the first n vertex hops; beyond them only vertices (and the
// tail after the last vertex when the route ends on a link).
void CompactRoute(CRoute& route, std::int32_t n);
// The same over a route's elements, touching no route pool.
std::vector<CMapGraphElement*> CompactRouteElements(const std::vector<CMapGraphElement*>& elements,
                                                    std::int32_t n);

// The length of the connection joining two adjacent elements (the stored whole-road length
// between two vertices of one road); 0 when they are not joined.
std::int32_t ConnectionLength(const CMapGraphElement* a, const CMapGraphElement* b);

// Route queries.
std::int32_t CountRouteVertices(const CRoute& route);
std::int32_t CountRouteVertexHops(const CRoute& route);
std::int32_t RouteLength(const CRoute& route);
void RouteVertices(const CRoute& route, std::vector<CMapGraphElement*>& out);
CMapGraphElement* NextRouteVertex(const CRoute& route, const CMapGraphElement* excluded,
                                  bool followRoad);
bool RouteReaches(const CRoute& route, const CMapGraphElement* element, bool followRoad);
bool RouteTouchesUnit(const CRoute& route, const CButai* unit, bool withExtra, bool firstRoadOnly);
// True when the clan is no valid record or the reference's element is not closed to it.
bool IsReachableForClan(const CEntityRef& reference, const CSeiryoku* clan);
// The element is closed to a player-controlled clan: a link whose road is, a vertex all of
// whose roads are (or which has no connection).
bool IsElementClosedToClan(const CMapGraphElement* element, const CSeiryoku* clan);
// A registry list of units (an element's occupants, a road's units) holds an active unit
// of a clan the given clan may treat as an enemy; a run of units of one clan is tested once.
bool UnitListHoldsHostileClan(const PoolNode* head, const CSeiryoku* clan, bool strict);

// A unit's route through waypoints (whole days, or -1): flags from the switches, Setup
// with the origin, then RouteThroughWaypoints from the origin's element. A route that
// costs more than a limit of 0 or more counts as none (-1: no limit).
std::int32_t UnitRouteDays(CRoute& route, const CEntityRef& origin,
                           const GameList<CEntityRef>& waypoints, bool avoidHostileUnits,
                           bool avoidHostileBases, const GameList<CEntityRef>* avoid, bool exact,
                           bool expand, std::int32_t limit);
std::int32_t UnitRouteDaysTo(CRoute& route, const CEntityRef& origin, const CEntityRef& destination,
                             const GameList<CEntityRef>* waypoints, bool avoidHostileUnits,
                             bool avoidHostileBases, const GameList<CEntityRef>* avoid, bool exact,
                             bool expand, std::int32_t limit);
// UnitRouteDaysTo for a caller that wants only the days: the search gives up as soon as the
// route must cost more than a limit of 0 or more, and the route is then left unspecified.
std::int32_t UnitRouteDaysWithin(CRoute& route, const CEntityRef& origin,
                                 const CEntityRef& destination, bool avoidHostileUnits,
                                 bool avoidHostileBases, const GameList<CEntityRef>* avoid,
                                 bool exact, bool expand, std::int32_t limit);

// The province of a map-graph element: a vertex's map node's province, for a link the
// province of the first vertex its chain reaches; null when none.
CKuni* GetElementKuni(const CMapGraphElement* element);
