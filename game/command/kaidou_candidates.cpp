// Road and key-point candidates: the running orders on a road or point, point lists.
#include "game/command/kaidou_candidates.h"

#include "game/command/work_rates.h"
#include "game/core/param_table.h"
#include "game/world/entity_ref.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/meirei_registry.h"
#include "game/world/orders/meirei.h"
#include "game/world/world.h"

namespace {

// Walks the running orders in registry order until match answers true; that order.
template <class Match>
CMeirei* FindRunningSeibiOrder(Match match) {
  // Either a missing world or a missing registry counts as no running order, so the searches built
  // on this helper answer false instead of failing.
  CWorld* world = GetWorld();
  IMeireiRegistry* registry = world != nullptr ? world->GetMeireiRegistry() : nullptr;
  if (registry == nullptr) return nullptr;
  CMeirei* found = nullptr;
  registry->ForEach([&](CMeirei* order) {
    // ForEach still visits the orders after a match, so the found test is what keeps the first
    // match and stops match from running on later orders.
    if (found == nullptr && order != nullptr && !order->IsFinished() && match(*order))
      found = order;
  });
  return found;
}

// GetSeibiDaysToSite is 0 for any order, so an order passes from elapsed day 0 on. A travel time
// added there would take effect here at once.
bool IsSeibiOrderWorking(const CMeirei& order) {
  return order.GetElapsedDays() >= GetSeibiDaysToSite(&order, order.GetKyoten());
}

// The order's first target, or any of its targets, passes test.
template <class Test>
bool SeibiTargetMatches(const CMeirei& order, bool anyTarget, Test test) {
  // An order without targets fails both ways: the first target is null, and any_of over an empty
  // range is false.
  if (!anyTarget) {
    const CEntityRef* first = order.GetFirstTarget();
    return first != nullptr && test(*first);
  }
  return std::any_of(order.TargetsBegin(), order.TargetsEnd(), test);
}

// Turns a search result into the callers' bool. Both outputs are optional and stay untouched when
// nothing was found, so a caller must not read them after false.
bool StoreSeibiOrder(CMeirei* order, std::int32_t kind, CMeirei** orderOut, std::int32_t* kindOut) {
  if (order == nullptr) return false;
  if (orderOut != nullptr) *orderOut = order;
  if (kindOut != nullptr) *kindOut = kind;
  return true;
}

}  // namespace

bool HasBothEndsIn(const GameList<CMapGraphElement*>& points, const CKaidou* road) {
  // Both ends are dereferenced below, so a road with an open or invalid end answers false first.
  if (road == nullptr || road->ends[0] == nullptr || road->ends[1] == nullptr) return false;
  if (!road->ends[0]->IsValid() || !road->ends[1]->IsValid()) return false;
  const std::int32_t a = road->ends[0]->GetIndex();
  const std::int32_t b = road->ends[1]->GetIndex();
  bool metA = false;
  bool metB = false;
  for (const CMapGraphElement* point : points) {
    if (point == nullptr) continue;
    // The flags stick once set, so the points may come in any order. For ends 4 and 9 and points
    // at nodes 9, 2 and 4, metB is set first and the third point gives true.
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
    // Excluding an order lets a caller ask whether another order works on the road besides its
    // own.
    if (candidate.GetKind() != kaidou_candidates::kKindKaidou || &candidate == excluded)
      return false;
    if (workingOnly && !IsSeibiOrderWorking(candidate)) return false;
    return SeibiTargetMatches(candidate, anyTarget, [road](const CEntityRef& target) {
      // The kind is tested before the raw pointer is read as a road, since targets can be of other
      // kinds.
      return target.GetKind() == EntityKind::Kaidou &&
             target.GetRaw<CKaidou>(EntityKind::Kaidou) == road;
    });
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
  // The order found may be of either kind, so its own kind is stored; the 0 for a null order is
  // not written out.
  return StoreSeibiOrder(order, order != nullptr ? order->GetKind() : 0, orderOut, kindOut);
}

bool IsInIntList(const GameList<std::int32_t>& list, std::int32_t value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

std::int32_t CalcSeibiItemDays(const GameList<CBushou*>& officers, bool road) {
  if (officers.empty()) return 0;
  const std::int32_t w = CalcKukakuWorkPoints(officers, true);
  // Without daily work the division below would divide by zero. The 0 days returned then look the
  // same as for an empty list.
  if (w <= 0) return 0;
  const std::int32_t points = GetParam(road ? ParamId::NAISEI_H07_SEIBI_POINT_ROAD0
                                            : ParamId::NAISEI_H07_SEIBI_POINT_NODE0);
  // Integer division rounded up: 100 points at 30 a day give (99 + 30) / 30 = 4 days, the last one
  // partly used.
  return (points - 1 + w) / w;
}
