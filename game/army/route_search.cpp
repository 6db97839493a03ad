// CRouteSearch: route search over the map graph, route expansion and route queries.
#include "game/army/route_search.h"

#include "game/army/butai.h"
#include "game/army/kuni_search.h"
#include "game/army/travel_cost.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/relation_cache.h"
#include "game/world/record_table.h"
#include "game/world/world.h"

#include <algorithm>

namespace {

// The most elements one walk along a road writes.
constexpr std::int32_t kMaxChainElements = 128;

// Null and link elements both come back as null, so a caller needs a single test before it uses
// vertex-only methods.
const CMapGraphVertex* AsVertex(const CMapGraphElement* element) {
  return element != nullptr && element->IsVertex() ? static_cast<const CMapGraphVertex*>(element)
                                                   : nullptr;
}

// The elements walked from a neighbour of origin away from origin up to and including the
// first vertex (or a dead end), at most kMaxChainElements; the last element reached.
CMapGraphElement* WalkRoad(const CMapGraphElement* origin, CMapGraphElement* first,
                           std::vector<CMapGraphElement*>* walked) {
  // The pair previous and current gives the walk its direction: each step asks for the neighbour
  // of current that is not the element just left. From vertex A over links l1 and l2 to vertex B,
  // walked receives l1, l2, B and B is returned. The origin is not written, and a null first
  // returns null with walked untouched.
  const CMapGraphElement* previous = origin;
  CMapGraphElement* current = first;
  // The step limit also ends the walk on a road that runs in a circle without meeting a vertex.
  for (std::int32_t steps = 0; current != nullptr && steps < kMaxChainElements; ++steps) {
    if (walked != nullptr) walked->push_back(current);
    if (current->IsVertex()) return current;
    CMapGraphElement* next = CMapGraph::NextElementAwayFrom(current, previous);
    // At a dead end the link itself is returned, so callers that need a vertex must test IsVertex
    // on the result.
    if (next == nullptr) return current;
    previous = current;
    current = next;
  }
  return current;
}

// The chain from element (a link) to the vertex target along one road, element first and
// target last; empty when no direction of the road leads there.
std::vector<CMapGraphElement*> ChainToVertex(CMapGraphElement* element,
                                             const CMapGraphElement* target) {
  // Each neighbour slot of the link is one direction of the road. The walk is tried in each until
  // one ends on target, and the elements of a failed direction are thrown away.
  std::vector<CMapGraphElement*> walked;
  for (std::int32_t i = 0; i < element->GetNeighbourSlots(); ++i) {
    CMapGraphElement* n = element->GetNeighbour(i);
    if (n == nullptr) continue;
    // Restarts the list with the link itself at the front, because WalkRoad writes only what comes
    // after its origin.
    walked.assign(1, element);
    if (WalkRoad(element, n, &walked) == target) return walked;
  }
  return {};
}

// The chain from vertex to the element goal along the road that holds it, without the
// vertex; empty when no road of the vertex holds it.
std::vector<CMapGraphElement*> ChainFromVertex(const CMapGraphElement* vertex,
                                               const CMapGraphElement* goal) {
  // Walks each road of the vertex in turn and searches the walked elements for goal, so goal may
  // be a link in the middle of a road as well as the vertex at its far end.
  std::vector<CMapGraphElement*> walked;
  for (std::int32_t i = 0; i < vertex->GetNeighbourSlots(); ++i) {
    CMapGraphElement* n = vertex->GetNeighbour(i);
    if (n == nullptr) continue;
    walked.clear();
    WalkRoad(vertex, n, &walked);
    const auto it = std::find(walked.begin(), walked.end(), goal);
    if (it != walked.end()) {
      // Cuts off what lies beyond goal. With a road l1, l2, l3, B and goal l2 the result is l1,
      // l2.
      walked.erase(it + 1, walked.end());
      return walked;
    }
  }
  return {};
}

// The links of the road from vertex a to the adjacent vertex b, then b; empty when b is not
// one of a's vertex-level neighbours.
std::vector<CMapGraphElement*> RoadBetween(const CMapGraphVertex* a, const CMapGraphVertex* b) {
  // One slot number serves both levels: slot i names the adjacent vertex and also the first
  // element of the road that leads to it. That is why the slot found for b can be handed to
  // GetNeighbour.
  const std::int32_t slot = CMapGraph::IndexOfAdjacentVertex(a, b);
  if (slot < 0) return {};
  std::vector<CMapGraphElement*> walked;
  // The walk must really end on b. A road that stops elsewhere gives an empty list instead of a
  // wrong chain.
  if (WalkRoad(a, a->GetNeighbour(slot), &walked) != b) return {};
  return walked;
}

// Two links stand on one road: walking from a towards either end meets b before a vertex.
bool OnSameChain(const CMapGraphElement* a, const CMapGraphElement* b) {
  // The walked elements include the vertex that ends each direction, so b also counts as found
  // when it is an end vertex of the road of a. The callers here pass two links.
  if (a == b) return true;
  std::vector<CMapGraphElement*> walked;
  for (std::int32_t i = 0; i < a->GetNeighbourSlots(); ++i) {
    CMapGraphElement* n = a->GetNeighbour(i);
    if (n == nullptr) continue;
    walked.clear();
    WalkRoad(a, n, &walked);
    if (std::find(walked.begin(), walked.end(), b) != walked.end()) return true;
  }
  return false;
}

// A null clan counts as not controlled by the player, which lets the closed-road tests pass a
// missing clan straight through.
bool IsPlayerControlled(const CSeiryoku* clan) { return clan != nullptr && clan->IsPlayer(); }

// Closure binds only the player's clans: the same closed road stays open to other clans and to a
// mover without a clan. A missing road is not closed.
bool IsRoadClosedTo(const CKaidou* road, const CSeiryoku* clan) {
  return road != nullptr && road->IsClosed() && IsPlayerControlled(clan);
}

// The corps is the one the player commands himself.
bool IsPlayerMainCorpsObject(const CMapObject* object) {
  const CGundan* corps = object != nullptr ? object->GetGundan() : nullptr;
  return corps != nullptr && corps->IsPlayerLordCorps();
}

}  // namespace

// The province of an element is that of its map node. Only vertices are asked for a node, so a
// link is first taken to its nearest vertex. Null comes back when there is no such vertex, no node
// record, or no province on the node, and callers must allow for it.
CKuni* GetElementKuni(const CMapGraphElement* element) {
  if (element == nullptr) return nullptr;
  const CMapGraphElement* vertex = element;
  if (!element->IsVertex()) {
    vertex = CMapGraph::GetInstance().NearestVertexOf(const_cast<CMapGraphElement*>(element));
    if (vertex == nullptr || !vertex->IsVertex()) return nullptr;
  }
  const CMapNode* node = LookupRecord<CMapNode>(vertex->GetNodeIndex());
  return node != nullptr ? node->GetKuni() : nullptr;
}

// Tries the direct neighbours first and the whole road between two adjacent vertices second, so it
// works for expanded and compacted routes alike. For A, l1, B, the pair A and l1 gives the
// distance of that slot, while A and B give the path length of the road. A result of 0 also stands
// for a null argument or a pair that is not joined.
std::int32_t ConnectionLength(const CMapGraphElement* a, const CMapGraphElement* b) {
  if (a == nullptr || b == nullptr) return 0;
  for (std::int32_t i = 0; i < a->GetNeighbourSlots(); ++i) {
    if (a->GetNeighbour(i) == b) return a->GetDistance(i);
  }
  const CMapGraphVertex* va = AsVertex(a);
  const CMapGraphVertex* vb = AsVertex(b);
  if (va != nullptr && vb != nullptr) {
    const std::int32_t slot = CMapGraph::IndexOfAdjacentVertex(va, vb);
    if (slot >= 0) return va->GetPathLength(slot);
  }
  return 0;
}

// A link is closed when its road is. A vertex is closed only when no road out of it is open, so a
// single open road makes it reachable. For a clan the player does not control the answer is false
// at once.
bool IsElementClosedToClan(const CMapGraphElement* element, const CSeiryoku* clan) {
  if (element == nullptr || !IsPlayerControlled(clan)) return false;
  if (!element->IsVertex()) return IsRoadClosedTo(element->GetKaidou(), clan);
  // A vertex without any connection counts as closed too.
  for (std::int32_t i = 0; i < element->GetNeighbourSlots(); ++i) {
    const CMapGraphElement* n = element->GetNeighbour(i);
    if (n == nullptr) continue;
    // Two vertices joined without a link between them have no link to ask, so the road comes from
    // the pair. A connection without a road record counts as open here.
    const CKaidou* road = n->IsVertex() ? element->GetKaidou(n) : n->GetKaidou();
    if (!IsRoadClosedTo(road, clan)) return false;
  }
  return true;
}

// ---- the request and the engine hooks -------------------------------------------------------

CRouteSearch& CRouteSearch::GetInstance() {
  // Every caller shares this one instance, which carries the request (flags, origin, avoided
  // objects, limits) from Setup into the search. Each new request therefore has to begin with
  // Setup, or it runs with what the last one left.
  static CRouteSearch search;
  return search;
}

// Needs a built map graph. The node store is sized by the element count, and the routes go into
// the shared road pool. Build runs only once the base store exists; on false the caller is
// expected to call Free, as ResetRouteSearches does.
bool CRouteSearch::Allocate() {
  const CMapGraph& graph = CMapGraph::GetInstance();
  if (!graph.IsBuilt()) return false;
  const std::int32_t count = graph.ElementCount();
  if (!CGraphSearch::Allocate(count, &GetRoadRoutePool(), CRoutePool::kRoadCells,
                              CRoutePool::kRoadRouteIds)) {
    return false;
  }
  Build();
  return true;
}

// Drops everything worked out from the previous graph or world. The connection tables and the
// vertex lists of the provinces are not filled here but on first use, so a reset without a
// following search stays cheap.
void CRouteSearch::Build() {
  keptAnswers_.clear();
  graph_ = &CMapGraph::GetInstance();
  vertexCount_ = static_cast<std::int32_t>(graph_->VertexCount());
  // One entry more than there are roads. The last one has no road and takes in elements whose road
  // id is out of range: with 300 roads the ids 0 to 299 are real and 300 means no road, which
  // RefreshRoad refuses.
  const auto roads = static_cast<std::size_t>(std::max(RecordCountOf<CKaidou>(), 0)) + 1;
  roadInfo_.assign(roads, RoadInfo{});
  roadStates_.assign(roads, RoadState{});
  roadStamp_ = 0;
  linkConnections_ = ConnectionTable{};
  vertexConnections_ = ConnectionTable{};
  connectionsBuilt_ = false;
  provinceVertices_.clear();
}

// A new stamp makes every stored road state stale without clearing the table, so each search reads
// closure, grade and snow afresh.
void CRouteSearch::NextSearchStamp() {
  ++searchCount_;
  // When the counter wraps, a state left from a much older search could carry the same stamp
  // again. The table is cleared and counting goes on from 1.
  if (++roadStamp_ == 0) {
    std::fill(roadStates_.begin(), roadStates_.end(), RoadState{});
    roadStamp_ = 1;
  }
}

// Works out a road's state for the running search: whether it is refused, whether it is closed,
// and its cost rate. The rate uses the mover's strength and the switches for level, snow and sea,
// so those must be set before the first road is read.
const CRouteSearch::RoadState& CRouteSearch::RefreshRoad(std::uint16_t id) {
  RoadState& state = roadStates_[id];
  const RoadInfo& info = roadInfo_[id];
  state.stamp = roadStamp_;
  if (info.road == nullptr) {
    // Closure and rate are left as they stand, since Expand skips a refused road before it looks
    // at either.
    state.refused = true;
    return state;
  }
  state.refused = info.road->IsClosedForGood();
  state.closed = info.road->IsClosed();
  std::int32_t level = std::clamp(info.road->GetGrade(), 0, CKaidou::kMaxGrade);
  // When grades are to be ignored, poor roads are lifted to 2 and better ones keep their value:
  // grades 0 and 1 both count as 2.
  if (!useLevel_ && level < 2) level = 2;
  // Snow at either end is enough to slow the whole road.
  const bool snow = useSnow_ && (IsSnowKuni(info.ends[0]) || IsSnowKuni(info.ends[1]));
  const bool sea = info.sea && !seaIndifferent_;
  state.rate = RoadCostRate(level, snow ? 1 : 0, sea ? 1 : 0, strength_);
  return state;
}

// With graph_ null, At gives null and IndexOf gives -1, and the route searches turn a request down
// as kNoRoute until Allocate succeeds again.
void CRouteSearch::Free() {
  keptAnswers_.clear();
  CGraphSearch::Free();
  graph_ = nullptr;
  vertexCount_ = 0;
}

CMapGraphElement* CRouteSearch::At(std::int32_t node) const {
  return graph_ != nullptr ? graph_->GetElementById(node) : nullptr;
}

std::int32_t CRouteSearch::IndexOf(const CMapGraphElement* element) const {
  return graph_ != nullptr && element != nullptr ? graph_->GetNodeIndex(element) : -1;
}

void* CRouteSearch::ElementOf(std::int32_t node) const { return At(node); }

// Starts a request and overwrites every setting of the one before. The avoid list and the allowed
// provinces are copied, but origin is kept as a pointer and read again when a search starts, so it
// must stay alive until the request is done.
void CRouteSearch::Setup(std::uint32_t flags, const CMapObject* origin,
                         const GameList<CEntityRef>* avoid, std::int32_t limit,
                         const std::vector<CKuni*>* allowed) {
  flags_ = flags;
  origin_ = origin;
  avoid_.clear();
  if (avoid != nullptr) avoid_.assign(avoid->begin(), avoid->end());
  extraAvoided_.clear();
  limit_ = limit;
  // The cost bound returns to its maximum here, which is why BoundCost has an effect only when it
  // is called after Setup.
  costBound_ = kMaxCost;
  // Kept apart from the list itself, because an empty allowed list is not the same as none: with
  // an empty one no vertex may be entered, with none the provinces are not limited.
  hasAllowed_ = allowed != nullptr;
  allowed_.clear();
  if (allowed != nullptr) allowed_ = *allowed;
  // A marching unit and an active base speak for their clan; a tribe's unit speaks for no
  // clan.
  const auto* unit = AsButai(origin);
  // originClan_ decides whether closed roads and hostile objects matter at all. It stays null for
  // a unit off the map, for a tribe's unit, for an inactive base and for any other object, and the
  // search then applies no clan rules.
  if (unit != nullptr)
    originClan_ = unit->IsOnMap() && !unit->IsKokujinButai() ? unit->GetSeiryoku() : nullptr;
  else
    originClan_ = origin != nullptr && origin->IsKyoten() && IsActiveMapObject(origin)
                      ? origin->GetSeiryoku()
                      : nullptr;
  working_ = 0;
  corridor_.clear();
  // Neutral values for the mover. SearchDirect replaces them through TakeUnitValues, while
  // ReachableElements does not read the unit and works with what stands here.
  strength_ = 0;
  bonus_ = 0;
  roadIndifferent_ = false;
  seaIndifferent_ = false;
  useLevel_ = true;
  useSnow_ = true;
}

// A negative bound means no bound. The value is cut to kMaxCost before the conversion, so a large
// one cannot wrap in 32 bits.
void CRouteSearch::BoundCost(RouteCost bound) {
  costBound_ =
      bound < 0 ? kMaxCost : static_cast<std::uint32_t>(std::min<RouteCost>(bound, kMaxCost));
}

// The requested objects are resolved to graph elements at this point, and one that stands on no
// element is skipped. The extra nodes come from SearchAdjacent as indices already. Expand exempts
// the goal from this mark, so an avoided goal can still be reached.
void CRouteSearch::MarkAvoided() {
  for (const CEntityRef& ref : avoid_) {
    const std::int32_t node = IndexOf(ref.GetNetworkElementRouted());
    if (node >= 0 && node < NodeCount()) AddFlags(node, kAvoided);
  }
  for (const std::int32_t node : extraAvoided_) AddFlags(node, kAvoided);
}

// The list is gathered on the first request for a province and reused until Build clears it. A
// province without vertices is remembered too, as an empty list.
const std::vector<std::int32_t>& CRouteSearch::ProvinceVertices(const CKuni* kuni) {
  const auto [at, added] = provinceVertices_.try_emplace(kuni);
  if (added) {
    for (const CMapNode* node : kuni->Nodes()) {
      if (node == nullptr) continue;
      const std::int32_t id = node->GetIndex();
      if (id < 0) continue;
      const std::int32_t vertex = IndexOf(graph_->GetNodeVertex(static_cast<std::uint32_t>(id)));
      if (vertex >= 0) at->second.push_back(vertex);
    }
  }
  return at->second;
}

// A corridor takes the place of the caller's allowed list; the two are not combined. Only vertices
// get the mark, so a link-level search tests it on vertices and lets links pass.
void CRouteSearch::MarkAllowed() {
  const std::vector<CKuni*>& provinces = corridor_.empty() ? allowed_ : corridor_;
  for (const CKuni* kuni : provinces) {
    if (kuni == nullptr) continue;
    for (const std::int32_t vertex : ProvinceVertices(kuni)) AddFlags(vertex, kAllowed);
  }
}

// Looks at the units listed for the road as a whole, wherever on it they stand. Without a road or
// an origin clan nothing counts as hostile.
bool CRouteSearch::HostileUnitOnRoad(const CKaidou* road, bool strict) const {
  if (road == nullptr || originClan_ == nullptr) return false;
  return UnitListHoldsHostileClan(
      RelationCache::GetInstance().RoadUnits().Head(static_cast<std::uint32_t>(road->GetIndex())),
      originClan_, strict);
}

bool CRouteSearch::HostileUnitAt(std::int32_t node, bool strict) const {
  if (originClan_ == nullptr) return false;
  return UnitListHoldsHostileClan(graph_->GetOccupants(static_cast<std::uint32_t>(node)),
                                  originClan_, strict);
}

// Stops at the first active unit of a hostile clan. The hostility check is the costly part, so it
// is skipped while the clan stays the same: a list A, A, B, A asks three times. Because tested
// starts as null, leading units without a clan are skipped by the same comparison.
bool UnitListHoldsHostileClan(const PoolNode* head, const CSeiryoku* clan, bool strict) {
  if (clan == nullptr) return false;
  const CSeiryoku* tested = nullptr;
  for (const PoolNode* n = head; n != nullptr; n = n->next) {
    const CMapObject* unit = n->As<CMapObject>();
    if (!IsActiveMapObject(unit)) continue;
    const CSeiryoku* other = unit->GetSeiryoku();
    // A run of units of one clan is tested once.
    if (other == tested) continue;
    tested = other;
    if (other != nullptr && CheckSeiryokuHostility(clan, other, strict, nullptr)) return true;
  }
  return false;
}

// The rules for a unit's clan: no road closed to the player's clans, and the hostile
// bases and units the request avoids (the goal excepted).
bool CRouteSearch::ClanAdmits(std::int32_t candidate, std::int32_t goal, std::int32_t flags,
                              std::uint16_t road) {
  // Reads the road state directly, so the caller must have refreshed it with ReadRoad in this
  // search, and originClan_ must be set. The closure test comes before the goal exception: a
  // closed road does not lead the player's clans even to the goal.
  if (roadStates_[road].closed && IsPlayerControlled(originClan_)) return false;
  // A request that avoids no hostile object refuses nothing more.
  if ((working_ & (kAvoidHostileBases | kAvoidHostileUnits)) == 0) return true;
  return candidate == goal || !HostileRefuses(candidate, flags, roadInfo_[road].road);
}

// The parameter flags is the copy the caller took before the call. Findings are written to the
// node's flags, so when another road leads to the same node later in the search the clans need not
// be compared again.
bool CRouteSearch::HostileRefuses(std::int32_t candidate, std::int32_t flags, const CKaidou* road) {
  const CMapGraphElement* w = At(candidate);
  const bool strict = (working_ & kStrictHostility) != 0;
  if ((working_ & kAvoidHostileBases) != 0) {
    const CKyoten* base = w->GetKyoten();
    if (IsActiveMapObject(base)) {
      // Only a hostile finding is remembered for a base; one that is not hostile is checked again
      // for each road that leads to it.
      if ((flags & kHostileObject) != 0) return true;
      const CSeiryoku* clan = base->GetSeiryoku();
      if (clan != nullptr && CheckSeiryokuHostility(originClan_, clan, strict, nullptr)) {
        AddFlags(candidate, kHostileObject);
        return true;
      }
    }
  }
  if ((working_ & kAvoidHostileUnits) != 0) {
    if (w->IsVertex() && (flags & kHostileOccupant) != 0) return true;
    // This depends on the road taken, not on the node, so it is tested on each approach and not
    // stored. The same vertex may be refused by one road and admitted by another.
    if (HostileUnitOnRoad(road, strict)) return true;
    // For the units on a vertex both results are kept, kHostileOccupant or kOccupantsClear, so the
    // list of occupants is walked once per vertex.
    if (w->IsVertex() && (flags & kOccupantsClear) == 0) {
      if (HostileUnitAt(candidate, strict)) {
        AddFlags(candidate, kHostileOccupant);
        return true;
      }
      AddFlags(candidate, kOccupantsClear);
    }
  }
  return false;
}

// Flattens the graph into tables that Expand can read without going through the element objects.
// It makes one table of direct neighbours for all nodes and one of whole roads for the vertices,
// and then labels the parts of the map that are not joined.
void CRouteSearch::BuildConnections() {
  // Leaves out the spare last entry, whose road stays null.
  const std::size_t roadCount = roadInfo_.size() - 1;
  for (std::size_t id = 0; id < roadCount; ++id) {
    RoadInfo& info = roadInfo_[id];
    info = RoadInfo{};
    info.road = LookupRecord<CKaidou>(static_cast<std::int32_t>(id));
    if (info.road == nullptr) continue;
    for (std::int32_t end = 0; end < 2; ++end) {
      // The provinces at both ends and the sea mark are kept with the road, because RefreshRoad
      // needs them in every search and they do not depend on the mover.
      const CMapNode* node = info.road->ends[end];
      info.ends[end] = node != nullptr ? node->GetKuni() : nullptr;
    }
    info.sea = info.road->TouchesKind3or4Vertex();
  }
  const auto count = static_cast<std::size_t>(NodeCount());
  const auto vertices = static_cast<std::size_t>(vertexCount_);
  linkConnections_.entries.clear();
  // The connections of node n lie from first[n] up to but not including first[n + 1]. With 2, 0
  // and 3 connections the array is 0, 2, 2, 5, and node 1 has an empty range.
  linkConnections_.first.assign(1, 0);
  vertexConnections_.entries.clear();
  vertexConnections_.first.assign(1, 0);
  auto roadIndex = [roadCount](const CMapGraphElement* carrier) {
    // An id past the last road is mapped to the spare entry, so the connection exists in the table
    // but is refused when read.
    return static_cast<std::uint16_t>(std::min<std::size_t>(carrier->roadId, roadCount));
  };
  for (std::size_t node = 0; node < count; ++node) {
    const CMapGraphElement* element = At(static_cast<std::int32_t>(node));
    // Vertices hold the lowest node numbers, from 0 to vertexCount_ - 1. Expand relies on the same
    // order when it tells vertices from links by number.
    const CMapGraphVertex* vertex =
        element != nullptr && node < vertices ? AsVertex(element) : nullptr;
    const std::int32_t slots =
        element != nullptr ? std::min(element->GetNeighbourSlots(), kConnectionSlots) : 0;
    for (std::int32_t i = 0; i < slots; ++i) {
      const CMapGraphElement* n = element->GetNeighbour(i);
      if (n == nullptr) continue;
      // The element whose road joins the two: the link of the pair, else the neighbour.
      const CMapGraphElement* carrier = !n->IsVertex() || element->IsVertex() ? n : element;
      const std::int32_t index = IndexOf(n);
      if (index >= 0)
        linkConnections_.entries.push_back({index, element->GetDistance(i), roadIndex(carrier)});
      // Slot i leads to the adjacent vertex over the road that begins with neighbour i, so n
      // supplies the road for the whole-road connection as well.
      const CMapGraphVertex* far = vertex != nullptr ? vertex->GetAdjacentVertex(i) : nullptr;
      const std::int32_t farIndex = IndexOf(far);
      if (farIndex >= 0) {
        vertexConnections_.entries.push_back({farIndex, vertex->GetPathLength(i), roadIndex(n)});
      }
    }
    // The row is closed even for a missing element or one without neighbours. Skipping it would
    // shift the ranges of all later nodes.
    linkConnections_.first.push_back(static_cast<std::int32_t>(linkConnections_.entries.size()));
    if (node < vertices) {
      vertexConnections_.first.push_back(
          static_cast<std::int32_t>(vertexConnections_.entries.size()));
    }
  }
  // The parts of the map no road joins: every connection is taken both ways, so two
  // elements of different parts are never joined, whatever a request refuses.
  component_.resize(count);
  // Each node starts as a part of its own, named by its own number. The join below merges parts,
  // with component_ serving as the parent link.
  for (std::size_t node = 0; node < count; ++node)
    component_[node] = static_cast<std::int32_t>(node);
  // Follows the parent links to the part's root and shortens the path on the way by pointing a
  // node at its grandparent. With 5 under 3 and 3 under 1, asking for 5 puts it directly under 1
  // and returns 1.
  auto root = [this](std::int32_t node) {
    while (component_[static_cast<std::size_t>(node)] != node) {
      std::int32_t& up = component_[static_cast<std::size_t>(node)];
      up = component_[static_cast<std::size_t>(up)];
      node = up;
    }
    return node;
  };
  auto join = [&](const ConnectionTable& table, std::size_t nodes) {
    for (std::size_t node = 0; node < nodes; ++node) {
      for (auto i = table.first[node]; i < table.first[node + 1]; ++i) {
        const std::int32_t a = root(static_cast<std::int32_t>(node));
        const std::int32_t b = root(table.entries[static_cast<std::size_t>(i)].node);
        // The larger root is put under the smaller, so a part is named by its lowest node number:
        // roots 4 and 7 give component_[7] = 4. Equal roots write the value already there.
        component_[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
      }
    }
  };
  join(linkConnections_, count);
  join(vertexConnections_, vertices);
  // Points every node straight at its root, so that Joined is a single comparison.
  for (std::size_t node = 0; node < count; ++node)
    component_[node] = root(static_cast<std::int32_t>(node));
  connectionsBuilt_ = true;
}

// Builds the tables on first use. The indices are not checked here; SearchDirect tests their range
// before it asks.
bool CRouteSearch::Joined(std::int32_t a, std::int32_t b) {
  if (!connectionsBuilt_) BuildConnections();
  return component_[static_cast<std::size_t>(a)] == component_[static_cast<std::size_t>(b)];
}

// Offers every admissible neighbour of current to the search with the cost of the step. Route
// searches and the reachable set share it, and reachMode_ selects which rules apply. In reach mode
// goal is -1, so no node has the goal's exemptions.
void CRouteSearch::Expand(std::int32_t current, std::int32_t goal) {
  // Nodes come out in nondecreasing cost: one dearer than the bound leads to no goal within
  // it, and every node within it spreads exactly as without the bound.
  if (Touched(current).cost > costBound_) return;
  if (!connectionsBuilt_) BuildConnections();
  const bool vertexLevel = (working_ & kVertexLevel) != 0 || reachMode_;
  // A link has no whole-road connections.
  if (vertexLevel && current >= vertexCount_) return;
  // The same search runs at two levels: over whole roads between vertices, with few nodes, or
  // element by element along the links.
  const ConnectionTable& table = vertexLevel ? vertexConnections_ : linkConnections_;
  const Connection* const begin =
      table.entries.data() + table.first[static_cast<std::size_t>(current)];
  const Connection* const end =
      table.entries.data() + table.first[static_cast<std::size_t>(current) + 1];
  const std::int32_t parent = Touched(current).parent;
  if (reachMode_) {
    // Without kReachRoadCost each road costs 1, so the reported cost is the number of roads from
    // the start: a vertex three roads away has cost 3.
    const bool unitSteps = (working_ & kReachRoadCost) == 0;
    for (const Connection* it = begin; it != end; ++it) {
      const Connection& c = *it;
      if (c.node == parent) continue;
      // The road has to be read before CanReach, which looks at roadStates_ without refreshing it.
      const RoadState& road = ReadRoad(c.road);
      if (road.refused || !CanReach(current, c.node, c.road)) continue;
      Relax(
          current, c.node,
          unitSteps ? 1u : static_cast<std::uint32_t>(RoadCostAtRate(road.rate, c.length, bonus_)));
    }
    return;
  }
  const bool allowedSet = hasAllowed_ || !corridor_.empty();
  const bool firstReachOnly = (working_ & kFirstReachOnly) != 0;
  const std::uint32_t base = Touched(current).cost;
  for (const Connection* it = begin; it != end; ++it) {
    const Connection& c = *it;
    // The parent, a missing road and a road closed for good are never entered.
    if (c.node == parent) continue;
    const RoadState& road = ReadRoad(c.road);
    if (road.refused) continue;
    // The flags are read once for the tests below. Flags that HostileRefuses adds during this step
    // show up when the node is next offered.
    NodeRecord& record = Touch(c.node);
    const std::int32_t flags = record.flags;
    // Avoidance does not apply to the goal, but the province test after it does: a goal vertex
    // outside the allowed provinces is not entered.
    if (c.node != goal && (flags & kAvoided) != 0) continue;
    if (allowedSet && c.node < vertexCount_ && (flags & kAllowed) == 0) continue;
    // A node reached once is not offered again, so its first path stands even if a cheaper one
    // appears later. This trades the cheapest route for less work.
    if (firstReachOnly && (flags & (kOpened | kClosed)) != 0) continue;
    if (originClan_ != nullptr && !ClanAdmits(c.node, goal, flags, c.road)) continue;
    RelaxTouched(record, current, c.node,
                 CostAfterStep(base, static_cast<std::uint32_t>(
                                         RoadCostAtRate(road.rate, c.length, bonus_))));
  }
}

// ---- searches --------------------------------------------------------------------------------

bool CRouteSearch::ClosedToOrigin(const CMapGraphElement* element) const {
  return originClan_ != nullptr && IsElementClosedToClan(element, originClan_);
}

// Limits a long search to the provinces on the way and their neighbours. The corridor stays empty
// when a province is unknown or no province route exists, and an empty corridor sets no limit of
// its own.
void CRouteSearch::BuildCorridor(const CMapGraphElement* a, const CMapGraphElement* b) {
  corridor_.clear();
  CKuni* from = GetElementKuni(a);
  CKuni* to = GetElementKuni(b);
  if (from == nullptr || to == nullptr) return;
  std::vector<CKuni*> core;
  const std::int32_t distance = from->GetDistance(to);
  if (distance == 0) {
    // The same province or two adjacent ones need no province search, because the route between
    // them is already known.
    core.push_back(from);
  } else if (distance == 1) {
    core = {from, to};
  } else {
    CKuniSearch& provinces = CKuniSearch::GetInstance();
    // This route holds provinces instead of map elements, so it lives in the province search's own
    // pool and is read through RawElements.
    CRoute route(provinces.Pool());
    if (provinces.KuniRouteByObject(from, to, route) < 0) return;
    for (void* kuni : route.RawElements()) core.push_back(static_cast<CKuni*>(kuni));
  }
  auto addOnce = [this](CKuni* kuni) {
    if (kuni != nullptr && std::find(corridor_.begin(), corridor_.end(), kuni) == corridor_.end())
      corridor_.push_back(kuni);
  };
  // The provinces of the route go in first, then their neighbours, each once. If A borders B and
  // C, and B borders A and D, the route A, B gives the corridor A, B, C, D.
  for (CKuni* kuni : core) addOnce(kuni);
  for (CKuni* kuni : core) {
    for (const auto& [neighbour, value] : kuni->Adjacency()) addOnce(neighbour);
  }
}

// Everything is reset first, so an inactive or missing origin is costed with neutral values and
// not with those of the previous mover. A base contributes only its soldiers; a unit adds its
// march modifier and its indifference to roads and sea.
void CRouteSearch::TakeUnitValues() {
  strength_ = 0;
  bonus_ = 0;
  roadIndifferent_ = false;
  seaIndifferent_ = false;
  if (IsActiveMapObject(origin_)) {
    strength_ = origin_->GetSoldiers();
    if (const CButai* unit = AsButai(origin_)) {
      bonus_ = unit->GetMarchModifier();
      roadIndifferent_ = unit->HasFlags(CButai::kFlagRoadIndifferent);
      seaIndifferent_ = unit->HasFlags(CButai::kFlagSeaIndifferent);
    }
  }
  // A unit that is indifferent to roads drops both the low grades and the snow from its costs.
  useLevel_ = useSnow_ = !roadIndifferent_;
}

// Tries to keep the route on the road that joins start and goal, by marking the other ways out as
// avoided and running the normal search. It gives kNoRoute when the two are not on or at one road,
// and SearchDirect then searches widely.
RouteCost CRouteSearch::SearchAdjacent(std::int32_t a, std::int32_t b, CRoute& route, bool append) {
  const CMapGraphElement* start = At(a);
  const CMapGraphElement* goal = At(b);
  std::vector<CMapGraphElement*> avoid;
  std::vector<CMapGraphElement*> ends;
  // Two vertices must be adjacent. All other adjacent vertices are blocked, so the search cannot
  // leave by another road.
  if (start->IsVertex() && goal->IsVertex()) {
    const CMapGraphVertex* v = AsVertex(start);
    bool neighbour = false;
    for (std::int32_t i = 0; i < CMapGraphVertex::kSlots; ++i) {
      neighbour = neighbour || v->GetAdjacentVertex(i) == goal;
    }
    if (!neighbour) return kNoRoute;
    for (std::int32_t i = 0; i < CMapGraphVertex::kSlots; ++i) {
      CMapGraphVertex* other = v->GetAdjacentVertex(i);
      if (other != nullptr && other != goal) avoid.push_back(other);
    }
  } else if (start->IsVertex() != goal->IsVertex()) {
    // With one link and one vertex, the vertex must be an end of the link's road, and the opposite
    // end is blocked.
    const CMapGraphElement* link = start->IsVertex() ? goal : start;
    const CMapGraphElement* vertex = start->IsVertex() ? start : goal;
    graph_->CollectChainEnds(link, ends, 0);
    if (std::find(ends.begin(), ends.end(), vertex) == ends.end()) return kNoRoute;
    for (CMapGraphElement* end : ends) {
      if (end != vertex) avoid.push_back(end);
    }
  } else {
    // Two links on one road need neither of its ends, so both are blocked and the path stays
    // between them.
    if (!OnSameChain(start, goal)) return kNoRoute;
    graph_->CollectChainEnds(start, avoid, 0);
  }
  extraAvoided_.clear();
  for (const CMapGraphElement* e : avoid) extraAvoided_.push_back(IndexOf(e));
  const RouteCost cost = Search(a, b, route, append && !route.IsEmpty());
  // The extra marks belong to this attempt alone. Left in place they would block the wider search
  // that follows, and MayKeepAnswer would refuse later answers.
  extraAvoided_.clear();
  return cost;
}

// The central search between two nodes at the level the flags select. It checks the request, fixes
// the mover's values and the corridor, looks for a kept answer, and only then searches: first
// along the joining road, then widely. Any negative result means no route.
RouteCost CRouteSearch::SearchDirect(std::int32_t a, std::int32_t b, CRoute& route, bool append) {
  if (graph_ == nullptr || a < 0 || b < 0 || a >= NodeCount() || b >= NodeCount()) return kNoRoute;
  // Tested before closure, so a mover already standing on its goal gets cost 0 even if the goal is
  // closed to its clan.
  if (a == b) {
    route.EnsureId();
    route.Append(At(a));
    return 0;
  }
  if (ClosedToOrigin(At(b))) return kNoRoute;
  // The search works on a copy of the flags, so dropping the corridor below does not change the
  // request for the next pair of nodes.
  working_ = flags_;
  corridor_.clear();
  if ((working_ & kCorridor) != 0) {
    // The corps the player commands himself searches without a corridor, so its route is not held
    // to the provinces near the direct way.
    if (IsActiveMapObject(origin_) && IsPlayerMainCorpsObject(origin_))
      working_ &= ~kCorridor;
    else
      BuildCorridor(At(a), At(b));
  }
  if ((working_ & kVertexLevel) != 0 && (!At(a)->IsVertex() || !At(b)->IsVertex())) {
    return kNoRoute;
  }
  // The unit's values must be in place before a road is read, since the road rates are worked out
  // from them, and the new stamp makes sure no rate of an earlier mover is reused.
  TakeUnitValues();
  NextSearchStamp();
  // A goal in another part of the map would cost a flood of the start's part.
  if (!Joined(a, b)) return kNoRoute;
  const bool appendPath = append && !route.IsEmpty();
  const bool keep = MayKeepAnswer();
  if (keep) {
    // The key is made while costBound_ still holds the caller's bound, because the bound is part
    // of what makes two requests equal.
    MakeAnswerKey(a, b, appendPath);
    if (const auto kept = keptAnswers_.find(answerKey_); kept != keptAnswers_.end()) {
      ++keptAnswerCount_;
      // Failures are kept as well: a negative cost is returned without writing a path, which saves
      // repeating a search that floods the map in vain.
      if (kept->second.cost >= 0) WritePath(kept->second.path, route, appendPath);
      return kept->second.cost;
    }
  }
  // The search along the adjacency runs unbounded: whether it finds a route at all decides
  // whether the wider search runs.
  const std::uint32_t bound = std::exchange(costBound_, kMaxCost);
  RouteCost cost = SearchAdjacent(a, b, route, append);
  costBound_ = bound;
  if (cost < 0) cost = Search(a, b, route, appendPath);
  if (keep) {
    KeptAnswer answer{cost, {}};
    if (cost >= 0) PathOf(a, b, answer.path);
    // A full table is emptied as a whole; single entries are not aged out.
    if (keptAnswers_.size() >= kKeptAnswers) keptAnswers_.clear();
    keptAnswers_.emplace(answerKey_, std::move(answer));
  }
  return cost;
}

// Mixes the key word by word with exclusive-or and multiplication, in unsigned arithmetic that may
// wrap. The order of the words matters. Keys that share a hash are still told apart, because the
// table compares the whole key.
std::size_t CRouteSearch::KeyHash::operator()(const std::vector<std::int64_t>& key) const {
  std::uint64_t hash = 14695981039346656037ull;
  for (const std::int64_t word : key)
    hash = (hash ^ static_cast<std::uint64_t>(word)) * 1099511628211ull;
  return static_cast<std::size_t>(hash);
}

// Decides whether an answer depends only on the road network and the request. As a side effect it
// empties the table when the world or its road revision has changed, so it must run before the
// table is read. The world is compared too, since another world can have the same revision number.
bool CRouteSearch::MayKeepAnswer() {
  // Keeping off hostile bases and units reads the clans' relations and where units stand.
  if ((working_ & (kAvoidHostileBases | kAvoidHostileUnits)) != 0 || reachMode_ ||
      !extraAvoided_.empty())
    return false;
  const CWorld* world = GetWorld();
  if (world == nullptr) return false;
  if (world != answersWorld_ || world->GetRoadNetworkRevision() != answersRevision_) {
    keptAnswers_.clear();
    answersWorld_ = world;
    answersRevision_ = world->GetRoadNetworkRevision();
  }
  return true;
}

// The key must hold everything that can change the result. A new setting that influences a search
// has to be added here, or requests that differ in it would share an answer.
void CRouteSearch::MakeAnswerKey(std::int32_t a, std::int32_t b, bool append) {
  std::vector<std::int64_t>& key = answerKey_;
  key.clear();
  // One bit per switch: an append with levels and snow in use gives 1 + 2 + 4 = 7, and without a
  // corridor 64 more, so 71. The last bit tells a corridor from an allowed list with the same
  // provinces.
  const std::int64_t switches = (append ? 1 : 0) | (useLevel_ ? 2 : 0) | (useSnow_ ? 4 : 0) |
                                (seaIndifferent_ ? 8 : 0) |
                                (IsPlayerControlled(originClan_) ? 16 : 0) |
                                (hasAllowed_ ? 32 : 0) | (corridor_.empty() ? 64 : 0);
  // The mover's strength counts only through its road rates.
  key.insert(key.end(),
             {a, b, switches, working_, costBound_, RoadStrengthClass(strength_), bonus_});
  // The allowed provinces as MarkAllowed marks them, and the avoided nodes as MarkAvoided does.
  const std::vector<CKuni*>& provinces = corridor_.empty() ? allowed_ : corridor_;
  // The count separates the provinces from the avoided nodes that follow. Without it, province 5
  // with avoided node 9 would read the same as no province with avoided nodes 5 and 9.
  key.push_back(static_cast<std::int64_t>(provinces.size()));
  for (const CKuni* kuni : provinces) key.push_back(static_cast<std::int64_t>(ToPoolValue(kuni)));
  for (const CEntityRef& ref : avoid_) key.push_back(IndexOf(ref.GetNetworkElementRouted()));
}

void CRouteSearch::CollectEndVertices(const CMapGraphElement* link,
                                      std::vector<CMapGraphElement*>& out,
                                      const CMapGraphElement* exempt) const {
  // Finds the vertices at the ends of the link's road that can be reached without passing
  // something hostile the request avoids. It reads flags_ and not working_, because it runs before
  // SearchDirect fills the working copy. A dead end yields no vertex.
  out.clear();
  const bool units = (flags_ & kAvoidHostileUnits) != 0 && originClan_ != nullptr;
  const bool bases = (flags_ & kAvoidHostileBases) != 0 && originClan_ != nullptr;
  const bool strict = (flags_ & kStrictHostility) != 0;
  std::vector<CMapGraphElement*> walked;
  for (std::int32_t i = 0; i < link->GetNeighbourSlots(); ++i) {
    CMapGraphElement* n = link->GetNeighbour(i);
    if (n == nullptr) continue;
    walked.clear();
    const CMapGraphElement* end = WalkRoad(link, n, &walked);
    if (end == nullptr || !end->IsVertex()) continue;
    bool cut = false;
    // The walked list includes the end vertex, so a hostile base or unit standing there cuts that
    // direction too. The exempt element, the goal, does not cut; the link itself is not tested.
    for (const CMapGraphElement* e : walked) {
      if (e == exempt) continue;
      if (units && HostileUnitAt(IndexOf(e), strict)) cut = true;
      if (bases && e->IsVertex()) {
        const CKyoten* base = e->GetKyoten();
        cut = cut || (IsActiveMapObject(base) && base->GetSeiryoku() != nullptr &&
                      CheckSeiryokuHostility(originClan_, base->GetSeiryoku(), strict, nullptr));
      }
    }
    if (!cut) out.push_back(const_cast<CMapGraphElement*>(end));
  }
}

// Searches each start against each goal and keeps the cheapest route. The costs compared run from
// vertex to vertex. On a tie the earlier pair stays unless preferLater is set: with two routes at
// cost 40 it then takes the second.
RouteCost CRouteSearch::SearchBestPair(const std::vector<CMapGraphElement*>& starts,
                                       const std::vector<CMapGraphElement*>& goals, CRoute& best,
                                       bool preferLater) {
  RouteCost bestCost = kNoRoute;
  // A second handle in the same pool holds the route being tried, so a worse attempt does not
  // overwrite the best. It uses one more route id while the function runs and gives it back at the
  // end.
  CRoute attempt(best.GetPool());
  for (const CMapGraphElement* s : starts) {
    for (const CMapGraphElement* g : goals) {
      attempt.Clear();
      const RouteCost cost = SearchDirect(IndexOf(s), IndexOf(g), attempt, false);
      if (cost < 0) continue;
      if (bestCost < 0 || cost < bestCost || (preferLater && cost == bestCost)) {
        bestCost = cost;
        best.Assign(attempt);
      }
    }
  }
  return bestCost;
}

void CRouteSearch::FinishWithTemporary(CRoute& temporary, std::int32_t a, std::int32_t b,
                                       CRoute& route, bool append, bool expand) {
  if (expand) {
    // This change to flags_ outlasts the call. RouteThroughWaypoints restores its entry flags
    // before each leg for that reason.
    flags_ = (flags_ & ~kVertexLevel) | kLinkLevel;
    ExpandRoute(temporary, At(a), At(b));
  }
  if (append) {
    // CopyFrom writes nothing into a handle without an id, so the id is secured first. Assign in
    // the other branch does this itself.
    route.EnsureId();
    route.CopyFrom(temporary);
  } else {
    route.Assign(temporary);
  }
}

RouteCost CRouteSearch::SearchByIndex(std::int32_t a, std::int32_t b, CRoute& route, bool append) {
  if (graph_ == nullptr || a < 0 || b < 0 || a >= NodeCount() || b >= NodeCount()) return kNoRoute;
  // Searches over whole roads and fills in the links afterwards, which visits far fewer nodes than
  // a link-level search. Links cannot take part at that level, so a start or goal on a link is
  // replaced by the end vertices of its road, and its own stretch is added by the expansion.
  const bool expand = (flags_ & kNoExpand) == 0;
  flags_ |= kVertexLevel;
  const CMapGraphElement* start = At(a);
  const CMapGraphElement* goal = At(b);
  // Used when start and goal lie on one road: going through end vertices would add a detour, so
  // the search runs link by link between them.
  auto linkLevelDirect = [&]() {
    flags_ &= ~kVertexLevel;
    return SearchDirect(a, b, route, append);
  };
  if (start->IsVertex() && goal->IsVertex()) {
    const RouteCost cost = SearchDirect(a, b, route, append);
    if (cost >= 0 && expand) {
      flags_ = (flags_ & ~kVertexLevel) | kLinkLevel;
      ExpandRoute(route, nullptr, nullptr);
    }
    return cost;
  }
  std::vector<CMapGraphElement*> startEnds;
  std::vector<CMapGraphElement*> goalEnds;
  CRoute temporary(route.GetPool());
  RouteCost cost = kNoRoute;
  if (start->IsVertex()) {
    CollectEndVertices(goal, goalEnds, nullptr);
    if (goalEnds.empty()) return kNoRoute;
    if (std::find(goalEnds.begin(), goalEnds.end(), start) != goalEnds.end())
      return linkLevelDirect();
    // With one fixed start the later goal end wins a tie; the same holds for one fixed goal below.
    // Only the search between two links keeps the earlier pair.
    cost = SearchBestPair({const_cast<CMapGraphElement*>(start)}, goalEnds, temporary, true);
  } else {
    // The goal is exempt here, so a hostile base standing on it does not cut off the road end that
    // leads there.
    CollectEndVertices(start, startEnds, goal);
    if (startEnds.empty()) return kNoRoute;
    // End vertices that the request avoids are not used as starts.
    std::vector<CMapGraphElement*> usable;
    for (CMapGraphElement* end : startEnds) {
      const bool avoided = std::any_of(avoid_.begin(), avoid_.end(), [end](const CEntityRef& r) {
        return r.GetNetworkElementRouted() == end;
      });
      if (!avoided) usable.push_back(end);
    }
    if (goal->IsVertex()) {
      // Compared with all the ends, not just the usable ones, so a goal vertex that is itself on
      // the avoid list is still reached along its road.
      if (std::find(startEnds.begin(), startEnds.end(), goal) != startEnds.end())
        return linkLevelDirect();
      cost = SearchBestPair(usable, {const_cast<CMapGraphElement*>(goal)}, temporary, true);
    } else if (OnSameChain(start, goal)) {
      return linkLevelDirect();
    } else {
      CollectEndVertices(goal, goalEnds, nullptr);
      if (goalEnds.empty()) return kNoRoute;
      cost = SearchBestPair(usable, goalEnds, temporary, false);
    }
  }
  if (cost < 0 || temporary.IsEmpty()) return cost < 0 ? kNoRoute : cost;
  FinishWithTemporary(temporary, a, b, route, append, expand);
  return cost;
}

// kLinkLevel asks for the search element by element; otherwise the whole-road search runs and
// expands its result unless kNoExpand is set.
RouteCost CRouteSearch::FindRouteByIndex(std::int32_t a, std::int32_t b, CRoute& route) {
  return (flags_ & kLinkLevel) != 0 ? SearchDirect(a, b, route, false)
                                    : SearchByIndex(a, b, route, false);
}

RouteCost CRouteSearch::FindRoute(const CMapGraphElement* from, const CMapGraphElement* to,
                                  CRoute& route) {
  if (from == nullptr || to == nullptr) return kNoRoute;
  return FindRouteByIndex(IndexOf(from), IndexOf(to), route);
}

RouteCost CRouteSearch::FindRouteTo(const CMapGraphElement* from, const CEntityRef& destination,
                                    CRoute& route) {
  return FindRoute(from, destination.GetNetworkElementRouted(), route);
}

RouteCost CRouteSearch::AppendLeg(const CMapGraphElement* target, CRoute& route) {
  if (route.IsEmpty() || target == nullptr) return kNoRoute;
  CMapGraphElement* last = route.Last();
  // Nothing to add, and the route must not lose its last element in the step below.
  if (last == target) return 0;
  // The leg's path begins with its own start, so the shared element is taken off first. Route A,
  // l1, B with target C becomes A, l1, and the leg B, l2, C makes it A, l1, B, l2, C. Otherwise B
  // would stand there twice.
  route.RemoveLast();
  const std::int32_t a = IndexOf(last);
  const std::int32_t b = IndexOf(target);
  const RouteCost cost = (flags_ & kLinkLevel) != 0 ? SearchDirect(a, b, route, true)
                                                    : SearchByIndex(a, b, route, true);
  // A failed leg leaves the route as it was.
  if (cost < 0) route.Append(last);
  return cost;
}

RouteCost CRouteSearch::RouteThroughWaypoints(const CMapGraphElement* start,
                                              const GameList<CEntityRef>& waypoints,
                                              CRoute& route) {
  // Builds the route leg by leg. It is whole or empty: a leg that fails, or a waypoint without an
  // element, clears what was built and returns kNoRoute.
  route.Clear();
  if (waypoints.empty()) return kNoRoute;
  const CMapGraphElement* first = waypoints.front().GetNetworkElementRouted();
  if (first == nullptr) return kNoRoute;
  const std::uint32_t entryFlags = flags_;
  RouteCost total = FindRoute(start, first, route);
  if (total < 0) {
    route.Clear();
    return kNoRoute;
  }
  const CMapGraphElement* last = first;
  for (auto it = std::next(waypoints.begin()); it != waypoints.end(); ++it) {
    // The leg before may have switched flags_ to link level when it expanded its result, so each
    // leg starts again from the request's own flags.
    flags_ = entryFlags;
    last = it->GetNetworkElementRouted();
    const RouteCost leg = AppendLeg(last, route);
    if (leg < 0) {
      route.Clear();
      return kNoRoute;
    }
    // Capping after each leg keeps the sum of many long legs within the range of a search cost.
    total = std::min<RouteCost>(total + leg, kMaxCost);
  }
  // A single leg was already expanded by FindRoute. A joined route is expanded once more with its
  // real start and last waypoint, so that stretches on links at both ends are filled in.
  if (waypoints.size() >= 2 && (entryFlags & kNoExpand) == 0) ExpandRoute(route, start, last);
  return total;
}

// ---- the reachable set ------------------------------------------------------------------------

bool CRouteSearch::PathClanRule(std::int32_t current, const CMapGraphElement* candidate) const {
  // Walks the parents from current back to the start and compares the clan of each active base
  // with that of the candidate's base. If the path holds bases of clan X and the candidate is also
  // X, kReachSameClanPath admits it and kReachNoSameClanPath refuses it. Candidates without an
  // active base pass.
  const bool same = (working_ & kReachSameClanPath) != 0;
  const bool notSame = (working_ & kReachNoSameClanPath) != 0;
  if (!same && !notSame) return true;
  const CKyoten* base = candidate->GetKyoten();
  if (!IsActiveMapObject(base)) return true;
  const CSeiryoku* clan = base->GetSeiryoku();
  const bool skipStart = (working_ & kReachSkipStart) != 0;
  for (std::int32_t node = current; node >= 0; node = ParentOf(node)) {
    // The start is the node without a parent; with kReachSkipStart its own base does not count.
    if (skipStart && ParentOf(node) < 0) break;
    const CKyoten* onPath = At(node)->GetKyoten();
    if (!IsActiveMapObject(onPath)) continue;
    const bool sameClan = onPath->GetSeiryoku() == clan;
    if (same && !sameClan) return false;
    if (notSame && sameClan) return false;
  }
  return true;
}

bool CRouteSearch::CanReach(std::int32_t current, std::int32_t candidate, std::uint16_t roadId) {
  // Decides whether the reachable set may spread over this road to the candidate. The road state
  // must have been refreshed in this search. A refusal here also cuts off what lies beyond, unlike
  // ReportRefused, which only leaves an element out of the result.
  const std::int32_t flags = FlagsOf(candidate);
  if ((flags & kAvoided) != 0) return false;
  const CMapGraphElement* w = At(candidate);
  const bool allowedSet = hasAllowed_ || !corridor_.empty();
  if (allowedSet && (flags & kAllowed) == 0) return false;
  if ((flags & (kOpened | kClosed)) != 0 && (flags_ & kFirstReachOnly) != 0) return false;
  if (roadStates_[roadId].closed && (working_ & kReachClosedRoads) == 0 &&
      IsPlayerControlled(originClan_))
    return false;
  if (!PathClanRule(current, w)) return false;
  const CKaidou* road = roadInfo_[roadId].road;
  const bool strict = (working_ & kReachStrictHostility) != 0;
  // Without an origin clan or a clan on the other side the result is not hostile, so such bases
  // and units fall under the rules that block friendly ones.
  auto hostile = [&](const CSeiryoku* clan) {
    return originClan_ != nullptr && clan != nullptr &&
           CheckSeiryokuHostility(originClan_, clan, strict, nullptr);
  };
  const CKyoten* base = w->GetKyoten();
  if (IsActiveMapObject(base)) {
    const bool isHostile = hostile(base->GetSeiryoku());
    if ((working_ & kReachBlockHostileObjects) != 0 && isHostile) return false;
    if ((working_ & kReachBlockFriendlyObjects) != 0 && !isHostile) return false;
  }
  const bool blockHostile = (working_ & kReachBlockHostileUnits) != 0;
  const bool blockFriendly = (working_ & kReachBlockFriendlyUnits) != 0;
  if (blockHostile || blockFriendly) {
    auto blocks = [&](const PoolNode* n) {
      for (; n != nullptr; n = n->next) {
        const CMapObject* unit = n->As<CMapObject>();
        if (!IsActiveMapObject(unit)) continue;
        const bool isHostile = hostile(unit->GetSeiryoku());
        if ((blockHostile && isHostile) || (blockFriendly && !isHostile)) return true;
      }
      return false;
    };
    // Units along the road block it as well as units at its far end, so both lists are looked at.
    if (road != nullptr && blocks(RelationCache::GetInstance().RoadUnits().Head(
                               static_cast<std::uint32_t>(road->GetIndex())))) {
      return false;
    }
    if (blocks(graph_->GetOccupants(static_cast<std::uint32_t>(candidate)))) return false;
  }
  return true;
}

bool CRouteSearch::ReportRefused(const CMapGraphElement* element, bool isStart) const {
  // Filters the output only: an element refused here is still passed through, and the search goes
  // on behind it.
  if (isStart && (working_ & kReachSkipStart) != 0) return true;
  const CKyoten* base = element->GetKyoten();
  const bool hasObject = IsActiveMapObject(base);
  if ((working_ & kReachReportObjects) != 0 && !hasObject) return true;
  if ((working_ & kReachReportHostile) != 0) {
    if (!hasObject) return true;
    const CSeiryoku* clan = base->GetSeiryoku();
    const bool strict = (working_ & kReachStrictHostility) != 0;
    // Without an origin clan hostility cannot be judged, and every active base is reported. With
    // one, a base without a clan is left out.
    if (originClan_ != nullptr &&
        (clan == nullptr || !CheckSeiryokuHostility(originClan_, clan, strict, nullptr))) {
      return true;
    }
  }
  if ((working_ & kReachMainCorpsOnly) != 0 && !(hasObject && IsPlayerMainCorpsObject(base)))
    return true;
  return false;
}

void CRouteSearch::ReachableElements(const CMapGraphElement* start,
                                     std::vector<ReachedElement>& out, std::int32_t limit) {
  out.clear();
  // Spreads over whole roads from start and lists the elements in order of cost. A start on a link
  // has no whole-road connections, so at most the start itself is reported. Setup has to come
  // first, because the origin's clan and the corridor are taken as they stand.
  const std::int32_t first = IndexOf(start);
  if (first < 0 || first >= NodeCount()) return;
  working_ = flags_;
  // Here the flags decide about snow and grades, not the unit as in SearchDirect.
  useSnow_ = (working_ & kReachNoSnow) == 0;
  useLevel_ = (working_ & kReachFlatLevels) == 0;
  reachMode_ = true;
  NextSearchStamp();
  Reset();
  OpenStart(first);
  for (;;) {
    const std::int32_t current = PopCheapest();
    if (current < 0) break;
    // Nodes come out in nondecreasing cost: once one is dearer than the limit, so is every
    // node after it, and none of them is reported or spreads.
    const std::uint32_t cost = CostOf(current);
    // A negative limit yields nothing, in contrast to BoundCost, where it means no bound. Testing
    // it first also keeps the conversion to unsigned from turning it into a huge limit.
    if (limit < 0 || cost > static_cast<std::uint32_t>(limit)) break;
    AddFlags(current, kClosed);
    if (!ReportRefused(At(current), current == first)) {
      out.push_back({At(current), static_cast<std::int32_t>(cost)});
      // Since nodes come out by cost, the first one reported is the nearest that passes the
      // filters.
      if ((working_ & kReachFirstOnly) != 0) break;
    }
    Expand(current, -1);
  }
  // Route searches use the same Expand. If this stayed set they would follow the reach rules, so
  // each way out of the loop must lead through here.
  reachMode_ = false;
}

// To be called when the map graph or the world has been replaced. If the graph is not built the
// search is freed, and route requests then fail instead of reading old tables.
void ResetRouteSearches() {
  CRouteSearch& search = CRouteSearch::GetInstance();
  if (!search.Allocate()) search.Free();
  CKuniSearch::GetInstance().Allocate();
  RebuildRoadSpeedTable();
}

// ---- expansion and compaction ----------------------------------------------------------------

std::optional<std::vector<CMapGraphElement*>> ExpandRouteElements(
    const std::vector<CMapGraphElement*>& elements, const CMapGraphElement* start,
    const CMapGraphElement* goal) {
  // Fills in the links between consecutive vertices. For A, B, C with l1 between A and B and l2,
  // l3 between B and C, the result is A, l1, B, l2, l3, C. No value means the route needs no
  // change; a returned list replaces the route, and it is cut short where two vertices turn out
  // not to be adjacent.
  const auto firstVertex = std::find_if(elements.begin(), elements.end(),
                                        [](const CMapGraphElement* e) { return e->IsVertex(); });
  // A route without a vertex is already at link level: it is left as it is.
  if (firstVertex == elements.end()) return std::nullopt;
  std::vector<CMapGraphElement*> route;
  const auto vertexAt = static_cast<std::size_t>(firstVertex - elements.begin());
  CMapGraphElement* previous = elements[vertexAt];
  if (start != nullptr && start != previous && !start->IsVertex()) {
    // The chain runs from the start link up to and including the first vertex, so that vertex is
    // not added again. Elements that stood before it in the input are replaced by this chain.
    const std::vector<CMapGraphElement*> chain =
        ChainToVertex(const_cast<CMapGraphElement*>(start), previous);
    if (chain.empty()) return route;
    route.insert(route.end(), chain.begin(), chain.end());
  } else {
    route.push_back(previous);
  }
  for (std::size_t i = vertexAt + 1; i < elements.size(); ++i) {
    CMapGraphElement* e = elements[i];
    // Skips an element repeated directly after itself, which would otherwise be taken for two
    // vertices without a road between them.
    if (e == previous) continue;
    if (e->IsVertex() && previous->IsVertex()) {
      const std::vector<CMapGraphElement*> road = RoadBetween(
          static_cast<const CMapGraphVertex*>(previous), static_cast<const CMapGraphVertex*>(e));
      if (road.empty()) return route;
      route.insert(route.end(), road.begin(), road.end());
    } else {
      // Links already present are carried over, so a route that is partly expanded can go through
      // again.
      route.push_back(e);
    }
    previous = e;
  }
  // A goal on a link lies beyond the last vertex, so the stretch up to it is added. If no road of
  // that vertex holds the goal, nothing is added.
  if (goal != nullptr && goal != previous && previous->IsVertex()) {
    const std::vector<CMapGraphElement*> tail = ChainFromVertex(previous, goal);
    route.insert(route.end(), tail.begin(), tail.end());
  }
  return route;
}

void ExpandRoute(CRoute& route, const CMapGraphElement* start, const CMapGraphElement* goal) {
  const std::optional<std::vector<CMapGraphElement*>> expanded =
      ExpandRouteElements(route.Elements(), start, goal);
  if (!expanded) return;
  // The elements were copied out above, because clearing the route gives its cells back to the
  // pool.
  route.Clear();
  if (!route.EnsureId()) return;
  for (CMapGraphElement* e : *expanded) route.Append(e);
}

std::vector<CMapGraphElement*> CompactRouteElements(const std::vector<CMapGraphElement*>& elements,
                                                    std::int32_t n) {
  // Drops links far along the route so that it takes fewer cells, while the first n vertex hops
  // stay at link level for the march. ExpandRouteElements can fill the dropped links in again.
  if (elements.size() < 2) return elements;
  if (elements.size() == 2) {
    // Two vertices alone are a single hop, so they are expanded instead of being left without
    // links.
    if (!elements[0]->IsVertex() || !elements[1]->IsVertex()) return elements;
    std::optional<std::vector<CMapGraphElement*>> expanded =
        ExpandRouteElements(elements, nullptr, nullptr);
    return expanded ? std::move(*expanded) : elements;
  }
  // The size serves as the mark for no vertex. In that case the count of vertices stays 0 and all
  // links are kept.
  std::size_t lastVertex = elements.size();
  for (std::size_t i = elements.size(); i-- > 0;) {
    if (elements[i]->IsVertex()) {
      lastVertex = i;
      break;
    }
  }
  std::vector<CMapGraphElement*> kept;
  kept.reserve(elements.size());
  std::int32_t vertices = 0;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    CMapGraphElement* e = elements[i];
    // Links before the first vertex, within the first n hops, or after the last vertex stay.
    const bool keep = e->IsVertex() || vertices == 0 || vertices <= n ||
                      (lastVertex < elements.size() && i > lastVertex);
    // With n = 1, the route A, l1, B, l2, C, l3, D, l4 becomes A, l1, B, C, D, l4. The final l4
    // stays because no later vertex follows from which it could be found again.
    if (keep) kept.push_back(e);
    // Raised after the test, so a link is judged by the vertices in front of it.
    if (e->IsVertex()) ++vertices;
  }
  return kept;
}

void CompactRoute(CRoute& route, std::int32_t n) {
  if (route.Length() < 2) return;
  const std::vector<CMapGraphElement*> elements = route.Elements();
  const std::vector<CMapGraphElement*> kept = CompactRouteElements(elements, n);
  // An unchanged route is left alone, which spares giving back its cells and taking them again.
  if (kept == elements) return;
  route.Clear();
  if (!route.EnsureId()) return;
  for (CMapGraphElement* e : kept) route.Append(e);
}

// ---- queries -----------------------------------------------------------------------------------

std::int32_t CountRouteVertices(const CRoute& route) {
  std::int32_t count = 0;
  for (const CMapGraphElement* e : route.Elements()) count += e->IsVertex() ? 1 : 0;
  return count;
}

std::int32_t CountRouteVertexHops(const CRoute& route) {
  // A vertex at the start is where the route stands and not a hop: A, l1, B counts 1, while l1, B,
  // l2, C counts 2.
  const std::int32_t count = CountRouteVertices(route);
  const CMapGraphElement* first = route.First();
  return std::max(0, count - (first != nullptr && first->IsVertex() ? 1 : 0));
}

std::int32_t RouteLength(const CRoute& route) {
  // Adds up the pairs through ConnectionLength, so it takes links and whole roads mixed in one
  // route; a pair that is not joined adds 0. The sum runs in 64 bits and is capped at the largest
  // 32-bit value.
  const std::vector<CMapGraphElement*> elements = route.Elements();
  std::int64_t total = 0;
  for (std::size_t i = 1; i < elements.size(); ++i)
    total += ConnectionLength(elements[i - 1], elements[i]);
  return static_cast<std::int32_t>(std::min<std::int64_t>(total, 0x7FFFFFFF));
}

void RouteVertices(const CRoute& route, std::vector<CMapGraphElement*>& out) {
  // Adds to out without clearing it, so the caller can collect several routes in one list.
  for (CMapGraphElement* e : route.Elements()) {
    if (e->IsVertex()) out.push_back(e);
  }
}

namespace {

// The vertex reached by walking on from the route's final link away from the element
// before it; null when the route does not end on a link.
CMapGraphElement* RouteRoadEnd(const std::vector<CMapGraphElement*>& elements,
                               std::vector<CMapGraphElement*>* walked) {
  if (elements.empty() || elements.back()->IsVertex()) return nullptr;
  CMapGraphElement* last = elements.back();
  // The element before the last gives the direction of travel. A route of one link has none, and
  // NextElementAwayFrom is then asked with null.
  const CMapGraphElement* before = elements.size() >= 2 ? elements[elements.size() - 2] : nullptr;
  CMapGraphElement* next = CMapGraph::NextElementAwayFrom(last, before);
  if (next == nullptr) return nullptr;
  // walked receives the elements beyond the route's last link, even when the road ends dead and
  // the result is null. RouteReaches depends on this.
  CMapGraphElement* end = WalkRoad(last, next, walked);
  return end != nullptr && end->IsVertex() ? end : nullptr;
}

}  // namespace

// Gives the first vertex of the route that is not the excluded one. Only when the route holds
// none, and followRoad is set, does it look on along the road under the last link; the exclusion
// applies to that vertex as well.
CMapGraphElement* NextRouteVertex(const CRoute& route, const CMapGraphElement* excluded,
                                  bool followRoad) {
  // Most routes hold a vertex: the copy of the elements is made only for the road's end.
  if (CMapGraphElement* vertex = route.FindElement(
          [excluded](const CMapGraphElement* e) { return e->IsVertex() && e != excluded; })) {
    return vertex;
  }
  if (!followRoad) return nullptr;
  CMapGraphElement* end = RouteRoadEnd(route.Elements(), nullptr);
  return end != excluded ? end : nullptr;
}

bool RouteReaches(const CRoute& route, const CMapGraphElement* element, bool followRoad) {
  const std::vector<CMapGraphElement*> elements = route.Elements();
  if (std::find(elements.begin(), elements.end(), element) != elements.end()) return true;
  if (!followRoad) return false;
  std::vector<CMapGraphElement*> walked;
  // The returned vertex is not needed: what counts is whether the element lies among those walked,
  // be it a link, a dead end or the vertex at the end.
  RouteRoadEnd(elements, &walked);
  return std::find(walked.begin(), walked.end(), element) != walked.end();
}

// True when the route passes the place where the unit stands or the first element of the unit's
// own route. withExtra adds the nodes the unit holds as near. An inactive unit is not touched by a
// route.
bool RouteTouchesUnit(const CRoute& route, const CButai* unit, bool withExtra, bool firstRoadOnly) {
  if (!IsActiveMapObject(unit)) return false;
  const CMapGraphElement* resting = unit->GetCurrentElement();
  const CMapGraphElement* routeFirst =
      unit->GetRoute().IsValid() ? unit->GetRoute().First() : nullptr;
  for (const CMapGraphElement* e : route.Elements()) {
    if (e == resting || (routeFirst != nullptr && e == routeFirst)) return true;
    if (withExtra && unit->HasNearNode(e)) return true;
    // The break comes after the tests, so the first vertex itself is still compared. A route that
    // begins on a vertex is then tested on that one alone.
    if (firstRoadOnly && e->IsVertex()) break;
  }
  return false;
}

bool IsReachableForClan(const CEntityRef& reference, const CSeiryoku* clan) {
  // Without a valid clan, or when the reference stands on no element, the answer is true. The test
  // concerns only closed roads at the place itself and does not show that a route leads there.
  if (!IsValidRecord(clan)) return true;
  return !IsElementClosedToClan(reference.GetNetworkElementRouted(), clan);
}

// ---- unit routes -----------------------------------------------------------------------------

namespace {

std::int32_t RouteSearchUnitDays(CRoute& route, const CEntityRef& origin,
                                 const GameList<CEntityRef>& waypoints, bool avoidHostileUnits,
                                 bool avoidHostileBases, const GameList<CEntityRef>* avoid,
                                 bool exact, bool expand, std::int32_t limit, bool bounded) {
  // The common path of the unit route functions: it turns their switches into flags, sets up the
  // shared search, runs through the waypoints, and gives whole days or -1. The limit is a search
  // cost, not a number of days.
  const CMapObject* object = origin.GetMapObject();
  const CButai* unit = AsButai(object);
  if (unit != nullptr && unit->IsOnMap()) {
    const CSeiryoku* clan = unit->GetSeiryoku();
    if (IsValidRecord(clan)) {
      for (const CEntityRef& waypoint : waypoints) {
        // Any waypoint closed to the clan rules out the whole route, so it is turned down before a
        // search is made.
        if (IsElementClosedToClan(waypoint.GetNetworkElementRouted(), clan)) return -1;
      }
    }
  }
  std::uint32_t flags = CRouteSearch::kCorridor;
  // Without an object there is no clan to judge hostility by, so the avoid switches are left out.
  if (object != nullptr) {
    if (avoidHostileUnits) flags |= CRouteSearch::kAvoidHostileUnits;
    if (avoidHostileBases) flags |= CRouteSearch::kAvoidHostileBases;
  }
  if (!exact) flags |= CRouteSearch::kFirstReachOnly;
  if (!expand) flags |= CRouteSearch::kNoExpand;
  CRouteSearch& search = CRouteSearch::GetInstance();
  search.Setup(flags, object, avoid, limit, nullptr);
  // Has to follow Setup, which resets the bound. The bound applies to each search and so to single
  // legs, while the test below applies to the sum.
  if (bounded) search.BoundCost(limit);
  const RouteCost cost =
      search.RouteThroughWaypoints(origin.GetNetworkElementRouted(), waypoints, route);
  // The search itself runs unbounded; a route dearer than the limit is no route.
  if (cost < 0 || (limit >= 0 && cost > limit)) return -1;
  // Rounds down: a route costing two and a half days gives 2, and one of less than a day gives 0,
  // which is a valid route and differs from -1.
  return static_cast<std::int32_t>(cost / kCostPerDay);
}

}  // namespace

std::int32_t UnitRouteDays(CRoute& route, const CEntityRef& origin,
                           const GameList<CEntityRef>& waypoints, bool avoidHostileUnits,
                           bool avoidHostileBases, const GameList<CEntityRef>* avoid, bool exact,
                           bool expand, std::int32_t limit) {
  // The limit is only compared with the finished route's cost, so the search may spread beyond it
  // before the route is turned down.
  return RouteSearchUnitDays(route, origin, waypoints, avoidHostileUnits, avoidHostileBases, avoid,
                             exact, expand, limit, false);
}

std::int32_t UnitRouteDaysWithin(CRoute& route, const CEntityRef& origin,
                                 const CEntityRef& destination, bool avoidHostileUnits,
                                 bool avoidHostileBases, const GameList<CEntityRef>* avoid,
                                 bool exact, bool expand, std::int32_t limit) {
  // Hands the limit to the search as well, which then stops spreading from nodes dearer than it.
  // Routes within the limit come out as they would without the bound, and a hopeless request ends
  // sooner. A negative limit means none.
  GameList<CEntityRef> list;
  list.push_back(destination);
  return RouteSearchUnitDays(route, origin, list, avoidHostileUnits, avoidHostileBases, avoid,
                             exact, expand, limit, true);
}

std::int32_t UnitRouteDaysTo(CRoute& route, const CEntityRef& origin, const CEntityRef& destination,
                             const GameList<CEntityRef>* waypoints, bool avoidHostileUnits,
                             bool avoidHostileBases, const GameList<CEntityRef>* avoid, bool exact,
                             bool expand, std::int32_t limit) {
  // Works on its own copy of the waypoints, so the destination can be added at the end without
  // changing the caller's list. With no waypoints the route has a single leg.
  GameList<CEntityRef> list;
  if (waypoints != nullptr) list = *waypoints;
  list.push_back(destination);
  return UnitRouteDays(route, origin, list, avoidHostileUnits, avoidHostileBases, avoid, exact,
                       expand, limit);
}
