// Road and key-point candidates: the running orders on a road or point, point lists.
#include "game/command/domestic/kaidou_candidates.h"

#include "game/army/butai.h"
#include "game/command/domestic/work_rates.h"
#include "game/core/param_table.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_object.h"
#include "game/world/meirei_registry.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei.h"
#include "game/world/world.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

namespace {

// Walks the running orders in registry order until match answers true; that order.
template <class Match>
CMeirei* FindRunningSeibiOrder(Match match) {
  CWorld* world = GetWorld();
  IMeireiRegistry* registry = world != nullptr ? world->GetMeireiRegistry() : nullptr;
  if (registry == nullptr) return nullptr;
  CMeirei* found = nullptr;
  registry->ForEach([&](CMeirei* order) {
    if (found == nullptr && order != nullptr && !order->IsFinished() && match(*order))
      found = order;
  });
  return found;
}

bool IsSeibiOrderWorking(const CMeirei& order) {
  return order.GetElapsedDays() >= GetSeibiDaysToSite(&order, order.GetKyoten());
}

// The order's first target, or any of its targets, passes test.
template <class Test>
bool SeibiTargetMatches(const CMeirei& order, bool anyTarget, Test test) {
  if (!anyTarget) {
    const CEntityRef* first = order.GetFirstTarget();
    return first != nullptr && test(*first);
  }
  return std::any_of(order.TargetsBegin(), order.TargetsEnd(), test);
}

bool StoreSeibiOrder(CMeirei* order, std::int32_t kind, CMeirei** orderOut, std::int32_t* kindOut) {
  if (order == nullptr) return false;
  if (orderOut != nullptr) *orderOut = order;
  if (kindOut != nullptr) *kindOut = kind;
  return true;
}

// Excluded points: no work uses a vertex of kind 3 or 4.
bool IsExcludedSeibiPoint(const CMapGraphElement* point) {
  return point->kind == 3 || point->kind == 4;
}

bool IsOpenSeibiRoad(const CKaidou* road) {
  return road != nullptr && road->IsValid() && !road->IsClosed() && !road->IsClosedForGood();
}

CMapGraphElement* SeibiPointOfBase(const CKyoten* base) {
  if (base == nullptr || base->GetNodeIndex() < 0) return nullptr;
  return CMapGraph::GetInstance().GetNodeVertex(static_cast<std::uint32_t>(base->GetNodeIndex()));
}

// Point lists are worked on as vectors and copied into a GameList once, at the end.
using SeibiPoints = std::vector<CMapGraphElement*>;

void SortSeibiPoints(SeibiPoints& points) {
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());
}

// Grows a sorted point set without repeats by steps links. A point can first be reached
// only from a point added by the step before, so each step follows the links of those
// alone (the seeds at first).
void ExpandSeibiPoints(SeibiPoints& points, std::int32_t steps, bool openRoadsOnly) {
  SeibiPoints frontier = points;
  SeibiPoints reached;
  SeibiPoints merged;
  for (std::int32_t step = 0; step < steps && !frontier.empty(); ++step) {
    reached.clear();
    for (CMapGraphElement* point : frontier) {
      auto* vertex = dynamic_cast<CMapGraphVertex*>(point);
      if (vertex == nullptr) continue;
      for (std::int32_t i = 0; i < CMapGraphVertex::kSlots; ++i) {
        CMapGraphVertex* next = vertex->GetAdjacentVertex(i);
        if (next == nullptr) continue;
        if (openRoadsOnly && !IsOpenSeibiRoad(vertex->GetKaidou(next))) continue;
        reached.push_back(next);
      }
    }
    SortSeibiPoints(reached);
    frontier.clear();
    std::set_difference(reached.begin(), reached.end(), points.begin(), points.end(),
                        std::back_inserter(frontier));
    merged.clear();
    std::merge(points.begin(), points.end(), frontier.begin(), frontier.end(),
               std::back_inserter(merged));
    points.swap(merged);
  }
}

// Every vertex of the provinces whose main castle the corps holds, excluded points left out.
template <class Visit>
void ForEachMainCastleSeibiPoint(const CGundan* corps, Visit visit) {
  CMapGraph& graph = CMapGraph::GetInstance();
  const std::uint32_t count = graph.VertexCount();
  // The vertices of a province mostly follow each other: its answer is kept for the next.
  const CKuni* lastKuni = nullptr;
  bool lastHeld = false;
  for (std::uint32_t i = 0; i < count; ++i) {
    CMapGraphVertex* point = graph.NodeVertices().Get(i);
    const CMapNode* node = point != nullptr ? GetObjectNode(point) : nullptr;
    const CKuni* kuni = node != nullptr ? node->GetKuni() : nullptr;
    if (kuni == nullptr) continue;
    if (kuni != lastKuni) {
      lastKuni = kuni;
      lastHeld = kuni->GetMainCastleCorps() == corps;
    }
    if (!lastHeld) continue;
    if (IsExcludedSeibiPoint(point)) continue;
    visit(point);
  }
}

// The points of the corps' active member bases.
SeibiPoints GundanBaseSeibiPoints(const CGundan* corps) {
  SeibiPoints points;
  for (const CKyoten* base : corps->MemberBases()) {
    if (!IsActiveMapObject(base) || base->GetGundan() != corps) continue;
    if (CMapGraphElement* point = SeibiPointOfBase(base)) points.push_back(point);
  }
  return points;
}

// ListHostilePoints before its sort: in any order, with repeats.
void CollectHostilePoints(const CSeiryoku* clan, SeibiPoints& out) {
  out.clear();
  const CWorld* world = GetWorld();
  if (!IsValidRecord(clan) || world == nullptr) return;
  // Built on the first unit that needs it; the graph does not change during the call.
  std::optional<CNodeVertexGrid> nearest;
  const auto visit = [&](const CMapObject* object, CMapGraphElement* ownPoint) {
    if (!IsActiveMapObject(object) || object->IsKokujinSide()) return;
    const CSeiryoku* owner = object->GetSeiryoku();
    if (!IsValidRecord(owner) || !CheckSeiryokuHostility(owner, clan, false, nullptr)) return;
    CMapGraphElement* point = ownPoint;
    if (point == nullptr) {
      if (!nearest) nearest.emplace(CMapGraph::GetInstance());
      point = nearest->FindNearest(object->GetPosition());
    }
    if (point != nullptr) out.push_back(point);
  };
  for (const CKyoten* base : world->GetKyotenList()) visit(base, SeibiPointOfBase(base));
  for (const CButai* unit : world->GetButaiList()) visit(unit, nullptr);
}

void SortSeibiBases(GameList<CKyoten*>& bases) {
  std::vector<CKyoten*> sorted(bases.begin(), bases.end());
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  bases.assign(sorted.begin(), sorted.end());
}

// The working bases of a province and of its neighbours, appended.
void CollectProvinceSideKyoten(const CGundan* corps, const CKuni* kuni, GameList<CKyoten*>& out) {
  if (kuni == nullptr) return;
  CollectWorkingKyoten(out, kuni->Bases(), corps);
  for (const CKuni* near : kuni->Neighbours()) {
    if (near != nullptr) CollectWorkingKyoten(out, near->Bases(), corps);
  }
}

// Node indices of point lists, for the end-node tests over whole road tables, with the most
// steps the vertex at each node has been walked on from (a walk of no more steps from the
// same vertex marks nothing new).
struct SeibiNodeMask {
  struct Walked {
    const CMapGraphVertex* vertex = nullptr;
    std::int32_t steps = 0;
  };
  std::vector<bool> marked = std::vector<bool>(CMapGraph::kMapNodeCount, false);
  std::vector<Walked> walked = std::vector<Walked>(CMapGraph::kMapNodeCount);
};

bool SeibiNodeInRange(const SeibiNodeMask& mask, std::int32_t node) {
  return node >= 0 && node < static_cast<std::int32_t>(mask.marked.size());
}

void MarkSeibiNode(SeibiNodeMask& mask, const CMapGraphElement* point) {
  const std::int32_t node = point != nullptr ? point->GetNodeIndex() : -1;
  if (SeibiNodeInRange(mask, node)) mask.marked[static_cast<std::size_t>(node)] = true;
}

// Marks the nodes of the vertices within steps links of vertex, vertex itself left out.
void MarkSeibiNodesAround(SeibiNodeMask& mask, const CMapGraphVertex* vertex, std::int32_t steps,
                          bool openRoadsOnly, bool skipExcluded) {
  if (const std::int32_t node = vertex->GetNodeIndex(); SeibiNodeInRange(mask, node)) {
    SeibiNodeMask::Walked& walked = mask.walked[static_cast<std::size_t>(node)];
    if (walked.vertex == vertex && walked.steps >= steps) return;
    walked = {vertex, steps};
  }
  for (std::int32_t i = 0; i < CMapGraphVertex::kSlots; ++i) {
    const CMapGraphVertex* next = vertex->GetAdjacentVertex(i);
    if (next == nullptr) continue;
    if (openRoadsOnly && !IsOpenSeibiRoad(vertex->GetKaidou(next))) continue;
    if (!(skipExcluded && IsExcludedSeibiPoint(next))) MarkSeibiNode(mask, next);
    if (steps > 1) MarkSeibiNodesAround(mask, next, steps - 1, openRoadsOnly, skipExcluded);
  }
}

// Marks the nodes of the points within steps links of point (ExpandPointSet's set, with
// excluded points left unmarked when asked). Walking the paths, with no vertex walked on
// twice with as few steps, is cheaper than sorting the points away at two steps of four
// links; a mask marks with one set of switches only.
void MarkSeibiNodesWithin(SeibiNodeMask& mask, const CMapGraphElement* point, std::int32_t steps,
                          bool openRoadsOnly, bool skipExcluded) {
  if (point == nullptr) return;
  if (!(skipExcluded && IsExcludedSeibiPoint(point))) MarkSeibiNode(mask, point);
  const auto* vertex = dynamic_cast<const CMapGraphVertex*>(point);
  if (vertex != nullptr && steps > 0)
    MarkSeibiNodesAround(mask, vertex, steps, openRoadsOnly, skipExcluded);
}

// HasBothEndsIn over a node mask of the same list.
bool SeibiRoadEndsIn(const SeibiNodeMask& mask, const CKaidou* road) {
  if (road == nullptr || road->ends[0] == nullptr || road->ends[1] == nullptr) return false;
  if (!road->ends[0]->IsValid() || !road->ends[1]->IsValid()) return false;
  const auto in = [&mask](std::int32_t node) {
    return SeibiNodeInRange(mask, node) && mask.marked[static_cast<std::size_t>(node)];
  };
  return in(road->ends[0]->GetIndex()) && in(road->ends[1]->GetIndex());
}

// Roads in the target list of any running road order.
std::vector<const CKaidou*> RoadsOfRunningOrders() {
  std::vector<const CKaidou*> roads;
  CWorld* world = GetWorld();
  IMeireiRegistry* registry = world != nullptr ? world->GetMeireiRegistry() : nullptr;
  if (registry == nullptr) return roads;
  registry->ForEach([&roads](CMeirei* order) {
    if (order == nullptr || order->IsFinished() ||
        order->GetKind() != kaidou_candidates::kKindKaidou)
      return;
    for (auto it = order->TargetsBegin(); it != order->TargetsEnd(); ++it) {
      if (it->GetKind() == EntityKind::Kaidou)
        roads.push_back(it->GetRaw<CKaidou>(EntityKind::Kaidou));
    }
  });
  std::sort(roads.begin(), roads.end());
  return roads;
}

// Points in the target list of any running key-point order (kinds 14 and 0).
SeibiPoints PointsOfRunningOrders() {
  SeibiPoints points;
  CWorld* world = GetWorld();
  IMeireiRegistry* registry = world != nullptr ? world->GetMeireiRegistry() : nullptr;
  if (registry == nullptr) return points;
  registry->ForEach([&points](CMeirei* order) {
    if (order == nullptr || order->IsFinished()) return;
    const std::int32_t kind = order->GetKind();
    if (kind != kaidou_candidates::kKindChikujou && kind != kaidou_candidates::kKindYousho) return;
    for (auto it = order->TargetsBegin(); it != order->TargetsEnd(); ++it) {
      if (it->GetKind() == EntityKind::MapNetwork) points.push_back(it->GetNetworkElement());
    }
  });
  SortSeibiPoints(points);
  return points;
}

}  // namespace

std::int32_t ExpandPointSet(const GameList<CMapGraphElement*>& seeds, std::int32_t steps,
                            bool openRoadsOnly, GameList<CMapGraphElement*>& out) {
  SeibiPoints points(seeds.begin(), seeds.end());
  // No step leaves the seeds as they came.
  if (steps > 0) {
    SortSeibiPoints(points);
    ExpandSeibiPoints(points, steps, openRoadsOnly);
  }
  out.assign(points.begin(), points.end());
  return static_cast<std::int32_t>(out.size());
}

void ListGundanSeibiPoints(const CGundan* corps, GameList<CMapGraphElement*>& out) {
  out.clear();
  if (!IsValidRecord(corps)) return;
  SeibiPoints points;
  ForEachMainCastleSeibiPoint(corps,
                              [&points](CMapGraphElement* point) { points.push_back(point); });
  SeibiPoints near = GundanBaseSeibiPoints(corps);
  SortSeibiPoints(near);
  ExpandSeibiPoints(near, 2, true);
  for (CMapGraphElement* point : near) {
    if (point != nullptr && !IsExcludedSeibiPoint(point)) points.push_back(point);
  }
  SortSeibiPoints(points);
  out.assign(points.begin(), points.end());
}

std::int32_t ListHostilePoints(const CSeiryoku* clan, GameList<CMapGraphElement*>& out) {
  SeibiPoints points;
  CollectHostilePoints(clan, points);
  SortSeibiPoints(points);
  out.assign(points.begin(), points.end());
  return static_cast<std::int32_t>(out.size());
}

void CollectWorkingKyoten(GameList<CKyoten*>& out, const GameList<CKyoten*>& bases,
                          const CGundan* corps) {
  CommandAtBaseOptions options;
  options.ignoreBusy = true;
  for (CKyoten* base : bases) {
    if (base == nullptr || base->GetGundan() != corps) continue;
    if (!CanIssueAnyCommandAtBase(base, -1, options)) continue;
    out.push_back(base);
  }
}

void ListRoadSideKyoten(const CGundan* corps, const CKaidou* road, GameList<CKyoten*>& out) {
  if (!IsValidRecord(corps) || road == nullptr) return;
  const CKuni* a = road->ends[0] != nullptr ? road->ends[0]->GetKuni() : nullptr;
  const CKuni* b = road->ends[1] != nullptr ? road->ends[1]->GetKuni() : nullptr;
  CollectProvinceSideKyoten(corps, a, out);
  if (b != a) CollectProvinceSideKyoten(corps, b, out);
  SortSeibiBases(out);
}

void ListPointSideKyoten(const CGundan* corps, const CMapGraphElement* point,
                         GameList<CKyoten*>& out) {
  if (!IsValidRecord(corps)) return;
  const CMapNode* node = GetObjectNode(point);
  CollectProvinceSideKyoten(corps, node != nullptr ? node->GetKuni() : nullptr, out);
  SortSeibiBases(out);
}

std::int32_t CountSeibiBushou(const CGundan* corps, const CMapGraphElement* point,
                              const CKaidou* road, GameList<CBushou*>* out, std::int32_t mode,
                              const GameList<CBushou*>* extra,
                              const GameList<CKyoten*>* allowedBases) {
  if (!IsValidRecord(corps)) return 0;
  GameList<CKyoten*> bases;
  if (point != nullptr) {
    const CMapNode* node = GetObjectNode(point);
    CollectProvinceSideKyoten(corps, node != nullptr ? node->GetKuni() : nullptr, bases);
  } else {
    ListRoadSideKyoten(corps, road, bases);
  }
  std::int32_t count = 0;
  for (const CKyoten* base : bases) {
    if (allowedBases != nullptr && !IsInObjectList(*allowedBases, base)) continue;
    count += CollectObjectsAt(base, out, mode);
    if (extra == nullptr) continue;
    for (CBushou* officer : *extra) {
      if (officer == nullptr || officer->GetLocationObject() != base) continue;
      ++count;
      if (out != nullptr) out->push_back(officer);
    }
  }
  return count;
}

std::int32_t ListKaidouCandidates(const CGundan* corps, GameList<CKaidou*>& out,
                                  GameList<CKaidou*>& p1, GameList<CKaidou*>& p2,
                                  GameList<CKaidou*>& p3, const GameList<CKyoten*>* allowedBases) {
  out.clear();
  p1.clear();
  p2.clear();
  p3.clear();
  const CWorld* world = GetWorld();
  if (world == nullptr) return 0;
  // Only the nodes of the point lists are asked, so the lists are never made.
  SeibiNodeMask workableMask;
  if (IsValidRecord(corps)) {
    ForEachMainCastleSeibiPoint(
        corps, [&workableMask](CMapGraphElement* point) { MarkSeibiNode(workableMask, point); });
    for (CMapGraphElement* point : GundanBaseSeibiPoints(corps))
      MarkSeibiNodesWithin(workableMask, point, 2, true, true);
  }
  const std::int32_t roads = GetRecordTableCount(RecordTable::Kaidou);
  for (std::int32_t id = 0; id < roads; ++id) {
    CKaidou* road = world->GetKaidou(id);
    if (!IsValidRecord(road)) continue;
    if ((road->GetFlags() & CKaidou::kFlag3) != 0 || road->TouchesKind3or4Vertex()) continue;
    if (road->IsClosed() || road->IsClosedForGood()) continue;
    const std::int32_t kind = road->GetRoadKind();
    if (kind == 3 || kind == 4) continue;
    if (road->GetGrade() >= (kind == 1 ? 2 : CKaidou::kMaxGrade)) continue;
    if (!SeibiRoadEndsIn(workableMask, road)) continue;
    p1.push_back(road);
  }
  const std::vector<const CKaidou*> worked = RoadsOfRunningOrders();
  for (CKaidou* road : p1) {
    if (!std::binary_search(worked.begin(), worked.end(), road)) p2.push_back(road);
  }
  // The hostile points (every hostile base and unit of the world) only sort the roads left.
  if (!p2.empty()) {
    SeibiPoints hostile;
    CollectHostilePoints(corps != nullptr ? corps->GetSeiryoku() : nullptr, hostile);
    SeibiNodeMask hostileMask;
    for (CMapGraphElement* point : hostile)
      MarkSeibiNodesWithin(hostileMask, point, 2, false, false);
    for (CKaidou* road : p2) {
      if (!SeibiRoadEndsIn(hostileMask, road)) p3.push_back(road);
    }
  }
  for (CKaidou* road : p3) {
    if (CountSeibiBushou(corps, nullptr, road, nullptr, 0, nullptr, allowedBases) >= 1)
      out.push_back(road);
  }
  return static_cast<std::int32_t>(out.size());
}

std::int32_t ListYoushoCandidates(const CGundan* corps, GameList<CMapGraphElement*>& out,
                                  GameList<CMapGraphElement*>& p1, GameList<CMapGraphElement*>& p2,
                                  GameList<CMapGraphElement*>& p3) {
  out.clear();
  p1.clear();
  p2.clear();
  GameList<CMapGraphElement*> workable;
  ListGundanSeibiPoints(corps, workable);
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  for (CMapGraphElement* point : workable) {
    const CMapNode* node = GetObjectNode(point);
    if (node == nullptr || node->GetOccupant().GetKyotenRaw() != nullptr) continue;
    const CShisetsuObj* building = node->GetOccupant().GetShisetsuObjRaw();
    if (building != nullptr && building->IsValid() &&
        building->GetBuildState() == CShisetsuObj::kStateStanding)
      continue;
    if (node->GetFortLevel() >= 2) continue;
    if (node->GetFortClan() != nullptr && node->GetFortClan() != clan) continue;
    p1.push_back(point);
  }
  const SeibiPoints worked = PointsOfRunningOrders();
  for (CMapGraphElement* point : p1) {
    if (!std::binary_search(worked.begin(), worked.end(), point)) p2.push_back(point);
  }
  p3.assign(p2.begin(), p2.end());
  for (CMapGraphElement* point : p3) {
    if (CountSeibiBushou(corps, point, nullptr, nullptr, 0, nullptr) >= 1) out.push_back(point);
  }
  return static_cast<std::int32_t>(out.size());
}

bool HasBothEndsIn(const GameList<CMapGraphElement*>& points, const CKaidou* road) {
  if (road == nullptr || road->ends[0] == nullptr || road->ends[1] == nullptr) return false;
  if (!road->ends[0]->IsValid() || !road->ends[1]->IsValid()) return false;
  const std::int32_t a = road->ends[0]->GetIndex();
  const std::int32_t b = road->ends[1]->GetIndex();
  bool metA = false;
  bool metB = false;
  for (const CMapGraphElement* point : points) {
    if (point == nullptr) continue;
    metA = metA || point->GetNodeIndex() == a;
    metB = metB || point->GetNodeIndex() == b;
    if (metA && metB) return true;
  }
  return false;
}

std::int32_t GetSeibiDaysToSite(const CMeirei*, const CKyoten*) { return 0; }

bool FindKaidouMeirei(const CKaidou* road, bool workingOnly, CMeirei** orderOut,
                      std::int32_t* kindOut, const CMeirei* excluded, bool anyTarget) {
  if (road == nullptr) return false;
  CMeirei* order = FindRunningSeibiOrder([&](const CMeirei& candidate) {
    if (candidate.GetKind() != kaidou_candidates::kKindKaidou || &candidate == excluded)
      return false;
    // The target test first: it is cheaper than the dates and rarely passes.
    const bool onRoad = SeibiTargetMatches(candidate, anyTarget, [road](const CEntityRef& target) {
      return target.GetKind() == EntityKind::Kaidou &&
             target.GetRaw<CKaidou>(EntityKind::Kaidou) == road;
    });
    return onRoad && (!workingOnly || IsSeibiOrderWorking(candidate));
  });
  return StoreSeibiOrder(order, kaidou_candidates::kKindKaidou, orderOut, kindOut);
}

bool FindYoushoMeirei(const CMapGraphElement* point, bool workingOnly, CMeirei** orderOut,
                      std::int32_t* kindOut, bool anyTarget) {
  if (point == nullptr) return false;
  CMeirei* order = FindRunningSeibiOrder([&](const CMeirei& candidate) {
    const std::int32_t kind = candidate.GetKind();
    if (kind != kaidou_candidates::kKindChikujou && kind != kaidou_candidates::kKindYousho)
      return false;
    if (workingOnly && !IsSeibiOrderWorking(candidate)) return false;
    return SeibiTargetMatches(candidate, anyTarget, [point](const CEntityRef& target) {
      return target.GetKind() == EntityKind::MapNetwork && target.GetNetworkElement() == point;
    });
  });
  return StoreSeibiOrder(order, order != nullptr ? order->GetKind() : 0, orderOut, kindOut);
}

bool IsInIntList(const GameList<std::int32_t>& list, std::int32_t value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

std::int32_t CalcSeibiItemDays(const GameList<CBushou*>& officers, bool road) {
  if (officers.empty()) return 0;
  const std::int32_t w = CalcKukakuWorkPoints(officers, true);
  if (w <= 0) return 0;
  const std::int32_t points = GetParam(road ? ParamId::NAISEI_H07_SEIBI_POINT_ROAD0
                                            : ParamId::NAISEI_H07_SEIBI_POINT_NODE0);
  return (points - 1 + w) / w;
}
