// RelationCache unit presence: the units on every road, at and near every map node and
// in every province, and the arrangement of the units standing at one node.
#include "game/army/butai.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/hostility_predicates.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/relation_cache.h"
#include "game/world/map_contract.h"
#include "game/world/officers/bushou.h"
#include "game/world/world_accessors.h"
#include "game/world/world_lists.h"

#include <algorithm>
#include <vector>

namespace {

// Ordinals above this saturate, so that the bystander mark stays in the high bits.
constexpr std::uint8_t kMaxOrdinal = 0x0F;

// The unit and its NodePriority key are kept side by side so that ArrangeNode works out each key
// once, before sorting, rather than in every comparison.
struct RankedUnit {
  CMapObject* unit;
  std::uint64_t priority;
};
// Nodes holding up to this many units are ranked by insertion.
constexpr std::int32_t kInsertionSortMax = 16;

// An object that AsButai does not turn into a unit reads as flags 0, so IsLead answers false for
// it, and SetButaiFlagsOf leaves it alone.
std::uint32_t ButaiFlagsOf(const CMapObject* unit) {
  const CButai* butai = AsButai(unit);
  return butai != nullptr ? butai->GetFlags() : 0;
}

void SetButaiFlagsOf(CMapObject* unit, std::uint32_t flags) {
  if (CButai* butai = AsButai(unit)) butai->SetFlags(flags);
}

CBushou* ButaiCommanderOf(const CMapObject* unit) {
  const CButai* butai = AsButai(unit);
  return butai != nullptr ? butai->GetCommander() : nullptr;
}

// One set bit of the high four is enough to mark a bystander. That works only because SetSlot caps
// the ordinal at 15, which keeps plain slots out of those bits.
bool IsBystander(IMapContract* map, const CMapObject* unit) {
  return (map->GetButaiNodeSlot(unit) & kNodeSlotBystander) != 0;
}

bool IsLead(const CMapObject* unit) { return (ButaiFlagsOf(unit) & kButaiFlagNodeLead) != 0; }

// Node priority as one key, larger first: eight true-before-false tests, then the
// commander's leadership, then the unit's table index.
std::uint64_t NodePriority(IMapContract* map, CMapObject* unit) {
  const CMapGraphVertex* vertex = map->GetButaiVertex(unit);
  const CSeiryoku* clan = GetMapObjectClan(unit);
  const CBushou* commander = ButaiCommanderOf(unit);
  const bool tests[8] = {
      !unit->IsKokujinButai(),
      vertex != nullptr && IsKyotenHostileToButai(vertex->GetKyoten(), unit),
      map->HasFirstObjectList(unit),
      (ButaiFlagsOf(unit) & kButaiFlagsLowPriority) == 0,
      map->GetButaiMode(unit) != 1,
      IsActiveMapObject(map->GetButaiGoal(unit)),
      clan != nullptr && clan->IsPlayer(),
      commander != nullptr && commander->IsDaimyou(),
  };
  std::uint64_t key = 0;
  // The first test ends in the highest bit, so a test outweighs all later ones together: passing
  // only the first gives 0x80, passing only the other seven gives 0x7F. Reordering the array
  // therefore changes who leads a node.
  for (bool t : tests) key = key << 1 | (t ? 1u : 0u);
  const std::int32_t leadership = IsValidRecord(commander) ? commander->GetTousotsu() : 0;
  // The finished key holds the tests in bits 39 to 32, leadership in 31 to 16 and the table index
  // in 15 to 0. Without the clamps a negative or large value would spill into the fields above it
  // and upset the tests.
  key = key << 16 | static_cast<std::uint64_t>(std::clamp(leadership, 0, 0xFFFF));
  key = key << 16 | static_cast<std::uint64_t>(std::clamp(unit->GetIndex(), 0, 0xFFFF));
  return key;
}

// Stores the unit's place in its group and keeps the lead flag in step with it. Ordinal 2 is
// stored as 0x02, or as 0xF2 for a bystander; ordinals from 15 upwards all read back as 15.
void SetSlot(IMapContract* map, CMapObject* unit, std::int32_t ordinal, bool bystander) {
  const auto saturated = static_cast<std::uint8_t>(std::min<std::int32_t>(ordinal, kMaxOrdinal));
  map->SetButaiNodeSlot(
      unit, bystander ? static_cast<std::uint8_t>(saturated | kNodeSlotBystander) : saturated);
  const std::uint32_t flags = ButaiFlagsOf(unit);
  // The flag is cleared as well as set, because a unit that led under an earlier arrangement would
  // otherwise stay a second lead of its group.
  SetButaiFlagsOf(unit, ordinal == 0 ? flags | kButaiFlagNodeLead : flags & ~kButaiFlagNodeLead);
}

// The first unit of the array becomes the lead, so callers pass the units already in priority
// order.
void NumberInOrder(IMapContract* map, CMapObject** units, std::int32_t count, bool bystanders) {
  for (std::int32_t i = 0; i < count; ++i) SetSlot(map, units[i], i, bystanders);
}

// The first unit's side and the side hostile to it each number their units on their own.
void NumberTwoSided(IMapContract* map, CMapObject** units, std::int32_t count) {
  if (count == 0) return;
  // The array arrives in priority order, so the reference is the highest ranked unit, and its side
  // is side 0.
  CMapObject* reference = units[0];
  std::int32_t ordinals[2] = {0, 0};
  for (std::int32_t i = 0; i < count; ++i) {
    CMapObject* u = units[i];
    // Whoever is not hostile to the reference counts on its side. For A1, B1, A2, B2 with the B
    // units hostile to A1, the ordinals are 0, 0, 1, 1, and both A1 and B1 become leads.
    const int side = u == reference || !IsButaiHostileToButai(reference, u) ? 0 : 1;
    SetSlot(map, u, ordinals[side]++, false);
  }
}

// The vertices within the node radius of the point that a unit may stand near: the two
// ends of its road, or else the node vertex it stands at. Unused entries stay null.
void NearNodeCandidates(IMapContract* map, const CMapObject* unit, const MapPoint& point,
                        CMapGraphVertex* (&out)[2]) {
  out[0] = out[1] = nullptr;
  if (const CKaidou* road = map->GetButaiRoad(unit)) {
    // On a short road both ends can lie within the radius, and the far end alone can qualify.
    // Entry 0 may then be null while entry 1 is set, so callers must test both entries.
    for (std::int32_t end = 0; end < 2; ++end) {
      CMapGraphVertex* v = road->GetEndVertex(end);
      if (IsWithinNodeRadius(point, v)) out[end] = v;
    }
  } else if (CMapGraphVertex* v = map->GetButaiCurrentVertex(unit);
             v != nullptr && v->IsVertex() && IsWithinNodeRadius(point, v)) {
    out[0] = v;
  }
}

// Walks one key's list until f returns false. The next link is read after f returns, so f must not
// remove the entry it is visiting.
template <class F>
void ForEachAt(const KeyedListStore& store, std::uint32_t key, F&& f) {
  for (PoolNode* n = store.Head(key); n != nullptr; n = n->next) {
    if (!f(n->As<CMapObject>())) return;
  }
}

}  // namespace

// Compares squared lengths, which avoids a square root. The comparison is strict, so a point
// exactly on the radius is outside.
bool IsWithinNodeRadius(const MapPoint& point, const CMapGraphVertex* vertex) {
  if (vertex == nullptr) return false;
  return VecLengthSquared({point.x - vertex->mapPoint.x, point.y - vertex->mapPoint.y}) <
         RelationCache::kNodeRadiusSquared;
}

// Counts the units in the near-node index that are not hostile to this one. A unit already
// registered at the vertex is itself among those visited, so callers unregister it first or skip
// that vertex.
bool NodeHasRoom(CMapObject* unit, const CMapGraphVertex* vertex) {
  if (vertex == nullptr) return false;
  std::int32_t friendly = 0;
  ForEachAt(RelationCache::GetInstance().NearNodeUnits(),
            static_cast<std::uint32_t>(vertex->mapNodeIndex), [&](CMapObject* q) {
              if (!IsButaiHostileToButai(unit, q)) ++friendly;
              return true;
            });
  return friendly < RelationCache::kNearNodeLimit;
}

// ---- roads --------------------------------------------------------------------------

void RelationCache::RebuildRoadUnits() {
  IMapContract* map = GetMapContract();
  // Without a contract the index is left as it was, since the clearing comes only after this test.
  if (map == nullptr) return;
  roadUnits_.ClearAll();
  ForEachInList<CMapObject>(WorldList::Butai, [&](CMapObject* unit) {
    CKaidou* road = map->GetButaiRoad(unit);
    if (road != nullptr && road->IsValid()) {
      roadUnits_.Append(ToPoolValue(unit), static_cast<std::uint32_t>(road->GetIndex()));
    }
  });
}

// ---- nodes --------------------------------------------------------------------------

void RelationCache::RebuildNodeUnits() {
  IMapContract* map = GetMapContract();
  if (map == nullptr) return;
  nodeUnits_.ClearAll();
  // Most nodes hold no unit and have nothing to arrange: the held ones are noted as their
  // first unit comes and arranged in node order.
  std::vector<std::uint32_t> held;
  ForEachInList<CMapObject>(WorldList::Butai, [&](CMapObject* unit) {
    if (const CMapGraphVertex* v = map->GetButaiVertex(unit)) {
      const auto node = static_cast<std::uint32_t>(v->mapNodeIndex);
      // A count of 1 right after a successful append means this was the node's first unit, so each
      // node enters the held list once. A failed append notes nothing.
      if (nodeUnits_.Append(ToPoolValue(unit), node) != nullptr && nodeUnits_.Count(node) == 1)
        held.push_back(node);
    }
  });
  std::sort(held.begin(), held.end());
  // Arranging waits until every unit is filed, because ranks and hostile sides depend on the
  // node's whole list.
  for (const std::uint32_t node : held) ArrangeNode(node);
}

// Ranks the node's units, then numbers them by who is at odds there. With no hostile clans there
// is one group; with every clan contested there are two sides; otherwise the uninvolved clans form
// a bystander group beside the two sides. At most kNodeGroupMax units take part, which is what
// bounds the local arrays.
void RelationCache::ArrangeNode(std::uint32_t node) {
  IMapContract* map = GetMapContract();
  const std::int32_t total = nodeUnits_.Count(node);
  if (map == nullptr || total == 0) return;

  // Stable sort by priority: the ranked units are written back over the list's nodes.
  RankedUnit ranked[kNodeGroupMax];
  std::int32_t count = 0;
  for (PoolNode* n = nodeUnits_.Head(node); n != nullptr && count < kNodeGroupMax; n = n->next) {
    ranked[count] = {n->As<CMapObject>(), 0};
    ++count;
  }
  if (count > 1) {
    for (std::int32_t i = 0; i < count; ++i) ranked[i].priority = NodePriority(map, ranked[i].unit);
    // A node holds a few units: an insertion sort, stable as the library's, which would set
    // up a buffer on the heap for every node.
    if (count <= kInsertionSortMax) {
      for (std::int32_t i = 1; i < count; ++i) {
        const RankedUnit moving = ranked[i];
        std::int32_t j = i;
        // The strict comparison leaves equal keys in their old order. Keys 5, 9, 7 become 9, 5, 7
        // after the first round and 9, 7, 5 after the second.
        for (; j > 0 && ranked[j - 1].priority < moving.priority; --j) ranked[j] = ranked[j - 1];
        ranked[j] = moving;
      }
    } else {
      std::stable_sort(ranked, ranked + count, [](const RankedUnit& a, const RankedUnit& b) {
        return a.priority > b.priority;
      });
    }
    std::int32_t i = 0;
    for (PoolNode* n = nodeUnits_.Head(node); n != nullptr && i < count; n = n->next) {
      // Only the values are rewritten; links and count stay as they are, so nothing is allocated,
      // and later walks of this node meet the units in priority order.
      n->value = ToPoolValue(ranked[i++].unit);
    }
  }

  CMapObject* eligible[kNodeGroupMax];
  CSeiryoku* eligibleClan[kNodeGroupMax];
  std::int32_t eligibleCount = 0;
  CSeiryoku* clans[kClanCount];
  std::int32_t clanCount = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    CMapObject* u = ranked[i].unit;
    // Units skipped here stay in the node's list but take up no ordinal, so they cannot become a
    // group's lead through this arrangement.
    if (!IsActiveMapObject(u) || u->IsKokujinButai()) continue;
    CSeiryoku* clan = GetMapObjectClan(u);
    eligible[eligibleCount] = u;
    eligibleClan[eligibleCount++] = clan;
    // Each clan is entered once, however many units it has here. A unit without a clan stays
    // eligible but adds no entry.
    if (clan != nullptr && clanCount < static_cast<std::int32_t>(kClanCount) &&
        std::find(clans, clans + clanCount, clan) == clans + clanCount) {
      clans[clanCount++] = clan;
    }
  }

  bool contested[kClanCount] = {};
  std::int32_t contestedCount = 0;
  for (std::int32_t c = 0; c < clanCount; ++c) {
    for (std::int32_t d = 0; d < clanCount; ++d) {
      if (c == d || !IsValidRecord(clans[c]) || !IsValidRecord(clans[d])) continue;
      if (CheckSeiryokuHostility(clans[c], clans[d], false, nullptr)) {
        // The break makes this a count of clans, not of hostile pairs, which is what allows the
        // comparison with clanCount below. If A and B are hostile and C is hostile to neither, the
        // count is 2 of 3.
        contested[c] = true;
        ++contestedCount;
        break;
      }
    }
  }

  // This test has to come before the next one: when no unit has a clan both counts are 0, and the
  // equality below would hold too.
  if (contestedCount == 0) {
    NumberInOrder(map, eligible, eligibleCount, false);
    return;
  }
  if (contestedCount == clanCount) {
    NumberTwoSided(map, eligible, eligibleCount);
    return;
  }
  // The table holds no null, so a null clan answers false here. The bystander pass must therefore
  // test for null itself.
  auto isContested = [&](const CSeiryoku* clan) {
    const auto at = std::find(clans, clans + clanCount, clan);
    return at != clans + clanCount && contested[at - clans];
  };
  CMapObject* subset[kNodeGroupMax];
  std::int32_t subsetCount = 0;
  for (std::int32_t i = 0; i < eligibleCount; ++i) {
    const CSeiryoku* clan = eligibleClan[i];
    if (clan != nullptr && !isContested(clan)) subset[subsetCount++] = eligible[i];
  }
  // Bystanders are numbered from 0 on their own with the mark set: two units of an uninvolved clan
  // get 0xF0 and 0xF1, while the contested sides start again at 0x00.
  NumberInOrder(map, subset, subsetCount, true);
  subsetCount = 0;
  for (std::int32_t i = 0; i < eligibleCount; ++i) {
    if (isContested(eligibleClan[i])) subset[subsetCount++] = eligible[i];
  }
  NumberTwoSided(map, subset, subsetCount);
}

// Finds the lead of the group the unit belongs to, and falls back to the unit itself when there is
// none to be found. The result is null only for a null unit.
CMapObject* RelationCache::GetGroupLeader(CMapObject* unit) {
  IMapContract* map = GetMapContract();
  if (map == nullptr || unit == nullptr) return unit;
  // ArrangeNode gives these units no slot, so their leader is sought in their own second object
  // list: a lead at exactly the same map point that is neither hostile nor of their kind.
  if (unit->IsKokujinButai()) {
    const MapPoint p = map->GetMapPoint(unit);
    CMapObject* leader = unit;
    auto find = [&](CMapObject* q) {
      if (q == unit || !IsLead(q) || !(map->GetMapPoint(q) == p) ||
          IsButaiHostileToButai(unit, q) || q->IsKokujinButai()) {
        return true;
      }
      leader = q;
      return false;
    };
    // The visitor casts the untyped context back to the type named in MakeVisitor, so that type
    // and the object passed must both be find's.
    map->VisitSecondObjectList(unit, MakeVisitor<CMapObject, decltype(find)>(), &find);
    return leader;
  }
  // Limits the loop to two rounds: one on the slots as stored and, if no lead turns up, one more
  // after arranging the node.
  bool arranged = false;
  for (;;) {
    // Tested again in the second round, since the arrangement may have made this very unit the
    // lead. The bystander mark is reread below for the same reason.
    if (IsLead(unit)) return unit;
    const CMapGraphVertex* vertex = map->GetButaiVertex(unit);
    if (vertex == nullptr) return unit;
    const auto node = static_cast<std::uint32_t>(vertex->mapNodeIndex);
    const bool bystander = IsBystander(map, unit);
    CMapObject* leader = nullptr;
    ForEachAt(nodeUnits_, node, [&](CMapObject* q) {
      // An arrangement can make up to three leads at one node, one for the bystanders and one for
      // each hostile side, so the lead flag alone does not identify the unit's own.
      if (IsLead(q) && IsBystander(map, q) == bystander && !IsButaiHostileToButai(unit, q)) {
        leader = q;
        return false;
      }
      return true;
    });
    if (leader != nullptr) return leader;
    if (arranged) return unit;
    ArrangeNode(node);
    arranged = true;
  }
}

// Counts the active members of the unit's group at a node, which need not be the node it stands
// at. With a null unit, all active units not excluded by the Kokujin test count, whatever their
// side.
std::int32_t RelationCache::CountGroupAtNode(CMapObject* unit, std::uint32_t node) {
  IMapContract* map = GetMapContract();
  if (map == nullptr) return 0;
  // An inactive unit is treated as no bystander and its slot is not consulted.
  const bool bystander = unit != nullptr && IsActiveMapObject(unit) && IsBystander(map, unit);
  std::int32_t n = 0;
  ForEachAt(nodeUnits_, node, [&](CMapObject* q) {
    if (!IsActiveMapObject(q) || q->IsKokujinButai()) return true;
    if (unit == nullptr || q == unit ||
        (IsBystander(map, q) == bystander && !IsButaiHostileToButai(unit, q)))
      ++n;
    return true;
  });
  return n;
}

// The caller's array must have room for kNodeGroupMax entries. Unlike CountGroupAtNode, this does
// not filter out inactive or Kokujin units, so the two results can differ.
std::int32_t RelationCache::CollectGroupAtNode(CMapObject* unit, CMapObject** out) {
  IMapContract* map = GetMapContract();
  if (map == nullptr || !IsActiveMapObject(unit)) return 0;
  const CMapGraphVertex* vertex = map->GetButaiVertex(unit);
  if (vertex == nullptr) {
    // Away from a node the unit forms a group of its own.
    out[0] = unit;
    return 1;
  }
  const bool bystander = IsBystander(map, unit);
  std::int32_t n = 0;
  ForEachAt(nodeUnits_, static_cast<std::uint32_t>(vertex->mapNodeIndex), [&](CMapObject* q) {
    if (IsBystander(map, q) == bystander && !IsButaiHostileToButai(unit, q)) out[n++] = q;
    // Stops the walk as soon as the array is full, before a further entry could be written past
    // its end.
    return n < kNodeGroupMax;
  });
  return n;
}

// ---- near nodes ---------------------------------------------------------------------

void RelationCache::AddNearNode(CMapObject* unit, CMapGraphVertex* vertex) {
  ButaiNearNodes* near = GetMapContract()->GetButaiNearNodes(unit);
  // A third vertex is refused before either side is touched, so the unit's own list and the index
  // keep naming the same registrations.
  if (near == nullptr || near->count >= 2) return;
  near->vertices[near->count++] = vertex;
  nearNodeUnits_.Append(ToPoolValue(unit), static_cast<std::uint32_t>(vertex->mapNodeIndex));
}

// Replaces the unit's registrations by those for its present position. With check false the
// stacking limit is not consulted.
void RelationCache::RegisterNearNodes(CMapObject* unit, bool check) {
  IMapContract* map = GetMapContract();
  if (map == nullptr || unit == nullptr) return;
  if (const ButaiNearNodes* near = map->GetButaiNearNodes(unit);
      near != nullptr && near->count > 0) {
    // The old entries must go first: they would use up the two places in the unit's list and count
    // against the room at their nodes.
    UnregisterNearNodes(unit);
  }
  // Tested after the unregistering, so a unit that has come to a tribe's side loses its old
  // entries and gains none.
  if (unit->IsKokujinSide()) return;
  CMapGraphVertex* candidates[2];
  NearNodeCandidates(map, unit, map->GetMapPoint(unit), candidates);
  for (CMapGraphVertex* v : candidates) {
    if (v != nullptr && (!check || NodeHasRoom(unit, v))) AddNearNode(unit, v);
  }
}

void RelationCache::UnregisterNearNodes(CMapObject* unit) {
  IMapContract* map = GetMapContract();
  ButaiNearNodes* near = map != nullptr && unit != nullptr ? map->GetButaiNearNodes(unit) : nullptr;
  if (near == nullptr) return;
  for (std::int32_t i = 0; i < near->count && i < 2; ++i) {
    if (const CMapGraphVertex* v = near->vertices[i]) {
      // The key comes from the stored vertex, not from the unit's position, so the entry is found
      // even after the unit has moved on.
      nearNodeUnits_.RemoveValue(ToPoolValue(unit), static_cast<std::uint32_t>(v->mapNodeIndex));
    }
    near->vertices[i] = nullptr;
  }
  near->count = 0;
}

void RelationCache::RebuildNearNodeUnits() {
  // Cleared before the contract test, unlike in the other rebuilds, so without a contract this
  // index ends up empty.
  nearNodeUnits_.ClearAll();
  IMapContract* map = GetMapContract();
  if (map == nullptr) return;
  // With the stacking limit, in the order of the unit list: the index follows from where
  // the units stand alone, so that a loaded game finds it as the saving game left it.
  ForEachInList<CMapObject>(WorldList::Butai, [&](CMapObject* unit) {
    // The index was cleared whole: forget the unit's own list before registering again.
    if (ButaiNearNodes* near = map->GetButaiNearNodes(unit)) *near = ButaiNearNodes{};
    RegisterNearNodes(unit, true);
  });
}

// The same limit as NodeHasRoom, but judged by hostility to the base and without counting Kokujin
// units.
bool RelationCache::KyotenHasRoom(CMapObject* base) {
  IMapContract* map = GetMapContract();
  if (map == nullptr || base == nullptr) return false;
  std::int32_t friendly = 0;
  ForEachAt(nearNodeUnits_, static_cast<std::uint32_t>(AsKyoten(base)->GetNodeIndex()),
            [&](CMapObject* q) {
              if (!q->IsKokujinButai() && !IsKyotenHostileToButai(base, q)) ++friendly;
              return true;
            });
  return friendly < kNearNodeLimit;
}

// Tells which node would be over its limit if the unit came to the given point, which may differ
// from where it stands; road and vertex are still taken from the unit. Null means that no full
// node is in the way.
CMapGraphVertex* RelationCache::FindFullNearNode(CMapObject* unit, const MapPoint& point) {
  IMapContract* map = GetMapContract();
  if (map == nullptr || unit == nullptr) return nullptr;
  CMapGraphVertex* candidates[2];
  NearNodeCandidates(map, unit, point, candidates);
  for (CMapGraphVertex* v : candidates) {
    if (v == nullptr) continue;
    const auto node = static_cast<std::uint32_t>(v->mapNodeIndex);
    // A unit already registered at the node holds its place there, so a full count does not stop
    // it.
    if (nearNodeUnits_.Find(ToPoolValue(unit), node) != nullptr) continue;
    if (!NodeHasRoom(unit, v)) return v;
  }
  return nullptr;
}

// ---- provinces ----------------------------------------------------------------------

void RelationCache::RebuildKuniUnits() {
  IMapContract* map = GetMapContract();
  if (map == nullptr) return;
  kuniUnits_.ClearAll();
  ForEachInList<CMapObject>(WorldList::Butai, [&](CMapObject* unit) {
    if (const CKuni* kuni = map->GetKuni(unit)) AddToKuni(unit, kuni);
  });
}

void RelationCache::AddToKuni(CMapObject* unit, const CKuni* kuni) {
  IMapContract* map = GetMapContract();
  if (map == nullptr || kuni == nullptr) return;
  const auto key = static_cast<std::uint32_t>(kuni->GetIndex());
  // The lookup keeps a unit from being listed twice in one province, which lets MoveToKuni call
  // this even when nothing changes.
  if (kuniUnits_.Find(ToPoolValue(unit), key) == nullptr) kuniUnits_.Append(ToPoolValue(unit), key);
}

// The key is the province the contract reports now, so this must run before the unit's position
// changes; afterwards the old entry would not be found.
void RelationCache::RemoveFromKuni(CMapObject* unit) {
  IMapContract* map = GetMapContract();
  if (map == nullptr || unit == nullptr) return;
  const CKuni* kuni = map->GetKuni(unit);
  if (kuni == nullptr || !IsValidRecord(kuni)) return;
  kuniUnits_.RemoveValue(ToPoolValue(unit), static_cast<std::uint32_t>(kuni->GetIndex()));
}

void RelationCache::MoveToKuni(CMapObject* unit, const CKuni* target) {
  IMapContract* map = GetMapContract();
  if (map == nullptr || unit == nullptr) return;
  const CKuni* current = map->GetKuni(unit);
  // When the target is the present province the entry keeps its place in the list. A null target
  // removes the unit and adds it nowhere.
  if (current == nullptr || current != target) RemoveFromKuni(unit);
  AddToKuni(unit, target);
}
