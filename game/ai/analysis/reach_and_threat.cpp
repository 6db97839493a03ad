// Reach, threat and contact tests of the AI evaluations.
#include "game/ai/analysis/reach_and_threat.h"

#include "game/ai/analysis/front_line.h"
#include "game/ai/analysis/march_distances.h"
#include "game/ai/analysis/nearby_objects.h"
#include "game/ai/corps/corps_policy.h"
#include "game/army/butai.h"
#include "game/army/kuni_search.h"
#include "game/army/route_pool.h"
#include "game/army/route_search.h"
#include "game/army/travel_cost.h"
#include "game/core/param_table.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/hostility_predicates.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/record_table.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// The clan-against-clan tests in this file all go through here, so they share the same trailing
// arguments and cannot drift apart.
bool ReachHostile(const CSeiryoku* a, const CSeiryoku* b) {
  return CheckSeiryokuHostility(a, b, false, nullptr);
}

bool ReachValidClan(const CSeiryoku* clan) { return IsValidRecord(clan); }

// The province steps between two provinces; -1 when unknown or unreachable.
std::int32_t ReachProvinceDistance(const CKuni* a, const CKuni* b) {
  if (a == nullptr || b == nullptr) return -1;
  // The search's own marker for an unknown distance becomes -1 here, so callers need to test only
  // for a negative result.
  const std::int32_t d = CKuniSearch::GetInstance().KuniDistance(a, b, false);
  return d == CKuniSearch::kUnknownDistance ? -1 : d;
}

bool ReachWithinProvinceSteps(const CKuni* a, const CKuni* b) {
  const std::int32_t d = ReachProvinceDistance(a, b);
  // The lower bound matters: an unknown distance is -1 and would otherwise pass as within the
  // limit. With a parameter of 2, distances 0 to 2 pass, while 3 and -1 fail.
  return d >= 0 && d <= GetParam(ParamId::ALGO_H07_SYUTSUJIN_KEIYU_KUNI_NUM);
}

// The march cost of days: the distance of days of class-4 march, as the route search costs.
std::int32_t ReachMarchCostOfDays(std::int32_t days) {
  const std::int64_t distance = std::int64_t{days} * DayMarchDistance();
  // The product is taken in 64 bits and clamped before the cast, so a huge day count becomes the
  // largest 32-bit distance and a negative one becomes 0. Three days at 1000 a day are costed as a
  // distance of 3000.
  return RoadMoveCostByKind(static_cast<std::int32_t>(std::clamp<std::int64_t>(
                                distance, 0, std::numeric_limits<std::int32_t>::max())),
                            kEvaluationArmyClass, 0, 0, 0, 0);
}

// Where a search from the reference starts: a base's vertex, a unit's current node, an
// element itself.
CMapGraphElement* ReachStartElement(const CEntityRef& origin) {
  // A unit is resolved through its current node and yields null when it is not usable. Callers
  // have to treat a null start as not reachable.
  if (origin.GetKind() == EntityKind::Butai) {
    const CButai* unit = origin.GetUsableUnit();
    return unit != nullptr ? unit->GetCurrentNode() : nullptr;
  }
  return origin.GetNetworkElement();
}

// Null corps and null bases are skipped, but the clan itself is dereferenced unchecked, so callers
// rule out a missing clan first. The walk has no early exit: a visitor that already has its answer
// must ignore the remaining bases itself.
template <class Visit>
void ReachForEachClanBase(const CSeiryoku* clan, Visit visit) {
  for (const CGundan* corps : clan->GetGundanList()) {
    if (corps == nullptr) continue;
    for (CKyoten* base : corps->MemberBases()) {
      if (base != nullptr) visit(base);
    }
  }
}

void ReachAddUnique(std::vector<const CKuni*>& list, const CKuni* province) {
  if (std::find(list.begin(), list.end(), province) == list.end()) list.push_back(province);
}

bool ReachListHolds(const std::vector<CMapObject*>& list, const CMapObject* object) {
  return std::find(list.begin(), list.end(), object) != list.end();
}

}  // namespace

bool AreBasesHostile(const CKyoten* a, const CKyoten* b) {
  if (!IsActiveMapObject(a) || !IsActiveMapObject(b)) return false;
  const CSeiryoku* ca = a->GetSeiryoku();
  const CSeiryoku* cb = b->GetSeiryoku();
  // Pact cover is asked in both directions, each base against the other's clan. Cover on either
  // side ends the test before the general hostility of the two clans is looked at.
  if (IsKyotenCoveredByPact(a, cb) || IsKyotenCoveredByPact(b, ca)) return false;
  return ReachHostile(ca, cb);
}

bool IsUnitHostileToBase(const CButai* unit, const CKyoten* base) {
  if (!IsActiveMapObject(unit) || !IsActiveMapObject(base)) return false;
  const CSeiryoku* cu = unit->GetSeiryoku();
  const CSeiryoku* cb = base->GetSeiryoku();
  // Cover is checked before the tribe case is split off, so a covered tribe unit is never matched
  // through its tribe's clan.
  if (IsButaiCoveredByPact(unit, cb) || IsKyotenCoveredByPact(base, cu)) return false;
  if (!unit->IsKokujinSide()) return ReachHostile(cu, cb);
  // A tribe's unit counts for its tribe's clan, else the first clan it stands with at 50 or
  // more; without either it is nobody's enemy.
  const CSeiryoku* tribeClan = GetKokujinHostilityClan(unit);
  if (tribeClan == nullptr || cb == nullptr) return false;
  return ReachHostile(tribeClan, cb);
}

std::int32_t CalcRouteDistance(const CEntityRef& a, const CEntityRef& b, std::int32_t days,
                               const GameList<CEntityRef>* waypoints, bool exact, bool expand,
                               const GameList<CEntityRef>* blocked, bool avoidHostile,
                               CRoute* route) {
  // The cheap straight-line test spares the route search and shares its -1 with "too far". It
  // answers false when a position cannot be resolved, so such a pair still goes on to the search.
  if (IsBeyondMarchDays(a, b, days)) return -1;
  CRoute temporary;
  CRoute& used = route != nullptr ? *route : temporary;
  // The caller's route is used when one is given; otherwise a local one serves for this call only.
  // The same day count bounds both tests, here converted to a march cost.
  return UnitRouteDaysTo(used, a, b, waypoints, avoidHostile, avoidHostile, blocked, exact, expand,
                         ReachMarchCostOfDays(days));
}

bool IsRouteWithinNodes(const CEntityRef& origin, const CMapGraphElement* target,
                        std::int32_t limit, const GameList<CEntityRef>* blocked) {
  if (limit < 0 || target == nullptr) return false;
  CMapGraphElement* start = ReachStartElement(origin);
  if (start == nullptr) return false;
  // Standing on the target succeeds for every limit from 0 up, before the blocked list is read.
  if (start == target) return true;
  // A target that is not a vertex is replaced by the ends of its chain, and reaching any one of
  // them is enough. The steps are therefore counted to that end and not to the target's own place
  // on the road.
  std::vector<CMapGraphElement*> goals;
  if (target->IsVertex())
    goals.push_back(const_cast<CMapGraphElement*>(target));
  else
    CMapGraph::GetInstance().CollectChainEnds(target, goals, 0);
  // The target itself is never avoided.
  GameList<CEntityRef> avoid;
  if (blocked != nullptr) {
    for (const CEntityRef& ref : *blocked) {
      // IsUnitThreatToBase blocks every nearby base hostile to the unit, which can include the
      // very base being tested. Leaving goals out of the avoid list keeps that base reachable.
      if (std::find(goals.begin(), goals.end(), ref.GetNetworkElementRouted()) == goals.end())
        avoid.push_back(ref);
    }
  }
  CRouteSearch& search = CRouteSearch::GetInstance();
  // The search is a shared instance, so it is set up afresh right before use; settings from
  // another caller would otherwise shape the result. The avoid list only has to live until the
  // search below has run.
  search.Setup(0, origin.GetMapObject(), avoid.empty() ? nullptr : &avoid, limit, nullptr);
  std::vector<ReachedElement> reached;
  search.ReachableElements(start, reached, limit);
  return std::any_of(reached.begin(), reached.end(), [&goals](const ReachedElement& r) {
    return std::find(goals.begin(), goals.end(), r.element) != goals.end();
  });
}

bool IsWithinRoadNodes(const CEntityRef& position, const CMapGraphElement* target,
                       std::int32_t nodes, bool keepOrigin, bool inclusive, bool skipStraight,
                       const GameList<CEntityRef>* blocked) {
  // The straight-line test is one span looser than the road search. With nodes 3, the inclusive
  // form rejects beyond 4 spans and searches 3 steps; the exclusive form rejects beyond 3 spans
  // and searches 2. An exclusive count of 0 gives a limit of -1, which IsRouteWithinNodes refuses.
  if (!skipStraight && IsBeyondLinkSpans(position, target, inclusive ? nodes + 1 : nodes))
    return false;
  const std::int32_t limit = inclusive ? nodes : nodes - 1;
  if (keepOrigin ||
      (position.GetKind() != EntityKind::Kyoten && position.GetKind() != EntityKind::Butai)) {
    return IsRouteWithinNodes(position, target, limit, blocked);
  }
  // A base or unit is reduced to the element it stands on, so the search is set up from a network
  // reference and not from the object. With keepOrigin the object itself is passed on. A position
  // without an element is out of reach.
  CEntityRef origin;
  origin.SetMapNetworkElement(ReachStartElement(position));
  if (origin.IsEmpty()) return false;
  return IsRouteWithinNodes(origin, target, limit, blocked);
}

bool IsUnitThreatToBase(const CKyoten* base, const CButai* unit, const NearbyObjects& near) {
  if (base == nullptr || unit == nullptr) return false;
  const CKuni* province = base->GetKuni();
  if (province == nullptr) return false;
  // For a unit already heading for the base, closeness by provinces decides alone; neither the
  // road search nor the blocking bases are consulted.
  if (ReachListHolds(near.incoming, unit))
    return ReachWithinProvinceSteps(province, unit->GetKuni());
  // A unit heading elsewhere is no threat.
  if (IsActiveMapObject(unit->UnitGoal().GetMapObject())) return false;
  // What remains are units without an active goal. They must pass the province test and then the
  // road test below, and the cheaper one comes first.
  if (!ReachWithinProvinceSteps(province, unit->GetKuni())) return false;
  GameList<CEntityRef> blocked;
  const CSeiryoku* unitClan = unit->GetSeiryoku();
  for (const CMapObject* object : near.near) {
    // The near list mixes bases and units; this filter is also what makes the cast to CKyoten
    // below valid.
    if (object == nullptr || !object->IsKyoten()) continue;
    const CSeiryoku* owner = object->GetSeiryoku();
    // Only bases hostile to the unit's clan block its way, so the unit must find a road around
    // them. If either clan is not valid the base blocks nothing.
    if (!ReachValidClan(owner) || !ReachValidClan(unitClan) || !ReachHostile(unitClan, owner))
      continue;
    CEntityRef vertex;
    vertex.SetMapNetworkElement(GetKyotenNetworkVertex(static_cast<const CKyoten*>(object)));
    if (vertex.IsEmpty()) continue;
    // Each vertex is entered once, even when several bases resolve to the same one.
    if (std::none_of(blocked.begin(), blocked.end(),
                     [&vertex](const CEntityRef& r) { return r.Equals(vertex); }))
      blocked.push_back(vertex);
  }
  CMapGraphVertex* target = GetKyotenNetworkVertex(base);
  if (target == nullptr) return false;
  const std::int32_t d = GetParam(ParamId::ALGO_H07_KYOTEN_GOAL_DISTANCE_MIN);
  CEntityRef self;
  self.SetButai(const_cast<CButai*>(unit));
  // The parameter bounds both tests: with 4, a unit farther than 4 link spans is dropped at once,
  // and the others need a road of at most 3 steps. That is the same step limit
  // CollectNearbyObjects uses for the near list.
  if (IsBeyondLinkSpans(self, target, d)) return false;
  return IsRouteWithinNodes(self, target, d - 1, blocked.empty() ? nullptr : &blocked);
}

bool IsBaseThreatenedByClan(CKyoten* base, const CSeiryoku* clan, const NearbyObjectsMemo* known) {
  if (base == nullptr || clan == nullptr || !ReachHostile(clan, base->GetSeiryoku())) return false;
  NearbyObjects collected;
  // Kept lists are used only when the memo holds this base; otherwise they are collected now. The
  // memo must still match the world, and no slot may be added to it during this call, as that
  // could move the lists being read.
  const NearbyObjects* kept = known != nullptr ? known->Find(base) : nullptr;
  if (kept == nullptr) CollectNearbyObjects(collected, base);
  // The reference binds to either source, which is why collected is declared outside the branch:
  // it has to outlive every use below.
  const NearbyObjects& near = kept != nullptr ? *kept : collected;
  // A unit of owner that is sent against the base (checkExempt: unless exempt from the
  // threat test), or the player's lord unit standing at it.
  const auto threatens = [&](const CSeiryoku* owner, bool checkExempt) {
    for (CMapObject* object : near.near) {
      if (!IsActiveMapObject(object) || !object->IsButai()) continue;
      const auto* unit = static_cast<const CButai*>(object);
      if (unit->GetSeiryoku() != owner) continue;
      // The exemption and the mission kind matter only for a sent unit. The lord unit qualifies by
      // its location alone, whatever its mission.
      const bool sent = unit->GetMissionKind() == 0 && !(checkExempt && unit->IsThreatExempt()) &&
                        unit->UnitGoal().GetKyotenRaw() == base;
      const bool lordAtBase =
          unit->IsPlayerLordUnit() && unit->GetLocationRef().GetKyotenRaw() == base;
      // Qualifying is not enough: the unit must also pass the distance rules. That test may run a
      // route search, so it comes last.
      if ((sent || lordAtBase) && IsUnitThreatToBase(base, unit, near)) return true;
    }
    return false;
  };
  // The clan's own units are judged first, with exemptions honoured. Success here spares the walk
  // over the other clans.
  if (threatens(clan, true)) return true;
  // Only a clan with a unit near the base can threaten it: the clans' helpers are asked
  // only for those.
  std::vector<const CSeiryoku*> owners;
  for (const CMapObject* object : near.near) {
    if (!IsActiveMapObject(object) || !object->IsButai()) continue;
    const CSeiryoku* owner = static_cast<const CButai*>(object)->GetSeiryoku();
    // A unit without a clan may put a null owner in this list. It does no harm, because the loop
    // below skips null clans before it looks them up.
    if (std::find(owners.begin(), owners.end(), owner) == owners.end()) owners.push_back(owner);
  }
  if (owners.empty()) return false;
  const CWorld* world = GetWorld();
  if (world == nullptr) return false;
  for (const CSeiryoku* other : world->GetSeiryokuList()) {
    if (other == nullptr || std::find(owners.begin(), owners.end(), other) == owners.end())
      continue;
    const CKyoten* request = other->GetEngunTarget(clan->GetIndex());
    // Another clan counts only while its target entry for this clan is an active object other than
    // this base. Its units are then tested without regard to the exemption.
    if (!IsActiveMapObject(request) || request == base) continue;
    if (threatens(other, false)) return true;
  }
  return false;
}

namespace {

// Where a clan meets others: in the provinces of its bases and next to its main castles
// (close), where any base counts, and next to its other bases (far), where the province's
// main castle counts.
struct ContactProvinces {
  std::vector<const CKuni*> close;
  std::vector<const CKuni*> far;
};

// Duplicates are removed within each list, not between them. A main castle in A next to B, plus a
// lesser base in C next to B and D, gives close A, B, C and far B, D. A clan without bases gives
// two empty lists and so meets nobody.
ContactProvinces ContactProvincesOf(const CSeiryoku* clan) {
  ContactProvinces area;
  ReachForEachClanBase(clan, [&](const CKyoten* base) {
    const CKuni* province = base->GetKuni();
    if (!IsValidRecord(province)) return;
    ReachAddUnique(area.close, province);
    for (const CKuni* next : province->Neighbours())
      ReachAddUnique(base->IsHonjou() ? area.close : area.far, next);
  });
  return area;
}

// The clans AreClansInContact finds in contact with the clan of the area (itself among them
// when it holds a base there), each once.
std::vector<const CSeiryoku*> ClansMetIn(const ContactProvinces& area) {
  // This applies the same rule as AreClansInContact but gathers all clans in one pass. The two
  // must be changed together, or SwitchCorpsPolicyOnThreat will disagree with the pairwise test.
  std::vector<const CSeiryoku*> clans;
  const auto add = [&](const CKyoten* base) {
    const CSeiryoku* clan = base != nullptr ? base->GetSeiryoku() : nullptr;
    if (clan != nullptr && std::find(clans.begin(), clans.end(), clan) == clans.end())
      clans.push_back(clan);
  };
  for (const CKuni* province : area.close)
    for (const CKyoten* base : province->Bases()) add(base);
  for (const CKuni* province : area.far) add(province->GetMainCastle());
  return clans;
}

}  // namespace

bool AreClansInContact(const CSeiryoku* a, const CSeiryoku* b, bool requireHostile) {
  if (a == nullptr || b == nullptr || a == b) return false;
  if (requireHostile && !ReachHostile(a, b)) return false;
  const ContactProvinces area = ContactProvincesOf(a);
  // Any base of b suffices in the close provinces; in the far ones only the province's main castle
  // is compared.
  for (const CKuni* province : area.close) {
    for (const CKyoten* base : province->Bases())
      if (base != nullptr && base->GetSeiryoku() == b) return true;
  }
  return std::any_of(area.far.begin(), area.far.end(), [b](const CKuni* province) {
    const CKyoten* castle = province->GetMainCastle();
    return castle != nullptr && castle->GetSeiryoku() == b;
  });
}

namespace {

template <class T>
void ReachAddUniqueTo(std::vector<T*>* list, T* item) {
  // A null list means the caller does not want that side, so the item is dropped.
  if (list != nullptr && std::find(list->begin(), list->end(), item) == list->end())
    list->push_back(item);
}

}  // namespace

// Found bases are appended and the lists are not cleared, so results of several calls can
// accumulate without duplicates. With both lists null this is a plain contact test. Hostility
// plays no part.
bool CollectBorderKyoten(const CSeiryoku* clan, const CSeiryoku* other, std::vector<CKyoten*>* own,
                         std::vector<CKyoten*>* theirs) {
  if (clan == nullptr || other == nullptr || clan == other) return false;
  bool touching = false;
  // The other's base touches the clan's base x: both found once.
  const auto touch = [&](CKyoten* x, CKyoten* y) {
    if (y == nullptr || y->GetSeiryoku() != other) return;
    touching = true;
    // A base of the clan that touches two of the other's bases is added once to own, while both of
    // those enter theirs.
    ReachAddUniqueTo(own, x);
    ReachAddUniqueTo(theirs, y);
  };
  ReachForEachClanBase(clan, [&](CKyoten* x) {
    const CKuni* province = x->GetKuni();
    if (!IsValidRecord(province)) return;
    for (CKyoten* y : province->Bases()) touch(x, y);
    for (const CKuni* next : province->Neighbours()) {
      // This is the close and far rule of ContactProvincesOf, applied base by base because the
      // result has to name the bases that touch.
      if (x->IsHonjou()) {
        for (CKyoten* y : next->Bases()) touch(x, y);
      } else {
        touch(x, next->GetMainCastle());
      }
    }
  });
  return touching;
}

bool IsProvinceHeldBy(std::int32_t provinceId, const CSeiryoku* clan, bool tolerant) {
  const CKuni* province = LookupRecord<CKuni>(provinceId);
  if (!IsValidRecord(province)) return true;
  for (const CKyoten* base : province->Bases()) {
    const CSeiryoku* owner = base != nullptr ? base->GetSeiryoku() : nullptr;
    // Bases without a valid owner are passed over, so a province with no others counts as held.
    // With one base of the clan, one of a clan not hostile to it and one unowned, the tolerant
    // answer is true and the strict one false.
    if (!ReachValidClan(owner)) continue;
    const bool held = tolerant ? !ReachHostile(owner, clan) : owner == clan;
    if (!held) return false;
  }
  return true;
}

bool IsProvinceMainCastleHeldBy(std::int32_t provinceId, const CSeiryoku* clan,
                                CKyoten** mainCastle, bool tolerant) {
  const CKuni* province = LookupRecord<CKuni>(provinceId);
  if (!IsValidRecord(province)) return true;
  CKyoten* castle = province->GetMainCastle();
  if (!IsActiveMapObject(castle)) return true;
  // The castle is handed out even when the answer is false. The early returns above leave the
  // caller's pointer untouched, so it should be initialised before the call.
  if (mainCastle != nullptr) *mainCastle = castle;
  const CSeiryoku* owner = castle->GetSeiryoku();
  // Unlike in IsProvinceHeldBy, a castle without an owner is not passed over: the strict form
  // answers false for it whenever a clan is given.
  return tolerant ? !ReachHostile(owner, clan) : owner == clan;
}

bool HasClanPairRecord(const CSeiryoku* clan) {
  const CWorld* world = GetWorld();
  CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  if (clan == nullptr || state == nullptr) return false;
  for (std::int32_t i = 0; i < CGameState::kClanPairSlots; ++i) {
    const CGameState::ClanPairSlot& slot = state->GetClanPairSlot(i);
    // Only the first member of the pair is compared, and a slot whose value is -1 is ignored even
    // if it still names the clan.
    if (slot.value != -1 && slot.first == clan) return true;
  }
  return false;
}

bool IsBaseTargetedByCorps(const CGundan* corps, const CKyoten* base) {
  if (!IsValidRecord(corps) || !IsActiveMapObject(base)) return false;
  const CKuni* province = base->GetKuni();
  for (const CKyoten* target : corps->GoalBases()) {
    if (!IsActiveMapObject(target)) continue;
    if (target == base) return true;
    const CKuni* targetProvince = target->GetKuni();
    // Aiming at a province's main castle targets every base in that province, while a lesser
    // target counts only for itself. Both provinces are checked for validity first, so two bases
    // without one do not match each other.
    if (target->IsHonjou() && IsValidRecord(targetProvince) && IsValidRecord(province) &&
        targetProvince == province)
      return true;
  }
  return false;
}

bool SwitchCorpsPolicyOnThreat(CGundan* corps) {
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  const CWorld* world = GetWorld();
  if (!ReachValidClan(clan) || world == nullptr) return false;
  // The clans in contact, as AreClansInContact finds them, read once for every other clan:
  // nothing changes before the policy is set.
  const std::vector<const CSeiryoku*> met = ClansMetIn(ContactProvincesOf(clan));
  for (const CSeiryoku* other : world->GetSeiryokuList()) {
    // Player clans and clans not in contact are dropped before any goal list is read.
    if (other == nullptr || other == clan || other->IsPlayer() ||
        std::find(met.begin(), met.end(), other) == met.end())
      continue;
    const CGundan* lordCorps = other->GetGundan(0);
    bool targeted = false;
    ReachForEachClanBase(clan, [&](const CKyoten* base) {
      // The flag keeps its first success and short-circuits the remaining bases, since the walk
      // cannot be stopped.
      targeted = targeted || IsBaseTargetedByCorps(lordCorps, base);
    });
    if (targeted) {
      // One match settles it, whichever clan it came from. Returning at once also means the
      // contact list read earlier is not used after the policy has changed.
      SetCorpsPolicy(corps, kThreatPolicyId);
      ClearCorpsPolicyTargets(corps);
      return true;
    }
  }
  return false;
}
