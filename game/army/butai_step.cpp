// The per-step operations of an army unit and the refreshes they use.
#include "game/army/butai_step.h"

#include "game/army/butai.h"
#include "game/army/butai_cleanup.h"
#include "game/army/butai_services.h"
#include "game/army/officer_fates.h"
#include "game/army/route_search.h"
#include "game/army/travel_cost.h"
#include "game/army/unit_action_handlers.h"
#include "game/army/unit_mode.h"
#include "game/battle/field_battle.h"
#include "game/core/param_table.h"
#include "game/save/first_time_help.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/hostility_predicates.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_object_grid.h"
#include "game/world/map/map_object_queries.h"
#include "game/world/map/relation_cache.h"
#include "game/world/map/unit_parts.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/officers/tokusei_functions.h"
#include "game/world/record_table.h"
#include "game/world/sim_presentation.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// A squared distance, so the threshold is 8 map units.
constexpr std::int64_t kStepHeadingThresholdSquared = 64;
constexpr std::int32_t kStepHeadingLength = 32768;
constexpr std::int32_t kStepPursuitRangeFactor = 3;
constexpr std::int32_t kStepSoldierBlock = 200;
constexpr std::int32_t kStepTraitHelpPage = 51;
// Trait ids and value indexes the march and trait-flag refreshes read.
constexpr std::int32_t kStepRoadTraitA = 50;
constexpr std::int32_t kStepRoadTraitB = 51;
constexpr std::int32_t kStepMarchValueIndex = 6;
constexpr std::int32_t kStepTurnOnlyValueIndex = 11;
constexpr std::int32_t kStepSeekValueIndex = 12;
constexpr std::int32_t kStepSeaDesignStat = 21;

std::int64_t StepSquaredDistance(MapPoint a, MapPoint b) {
  // Widened before subtracting, so neither the difference nor its square overflows 32 bits. A
  // difference of 50000 already squares to 2500000000.
  const std::int64_t dx = std::int64_t{a.x} - b.x;
  const std::int64_t dy = std::int64_t{a.y} - b.y;
  return dx * dx + dy * dy;
}

std::int64_t StepDistance(MapPoint a, MapPoint b) {
  return static_cast<std::int64_t>(std::sqrt(static_cast<double>(StepSquaredDistance(a, b))));
}

// The point `length` map units from `from` toward `to` (to itself when closer).
MapPoint StepToward(MapPoint from, MapPoint to, std::int64_t length) {
  const std::int64_t d = StepDistance(from, to);
  // The test for zero also guards the division below. From (0,0) to (300,400) with length 100, d
  // is 500 and the result (60,80).
  if (d <= length || d == 0) return to;
  return {static_cast<std::int32_t>(from.x + (std::int64_t{to.x} - from.x) * length / d),
          static_cast<std::int32_t>(from.y + (std::int64_t{to.y} - from.y) * length / d)};
}

// The heading point: the position plus the direction to the target at the fixed length.
void StepTurnToward(CButai& unit, MapPoint target) {
  // Targets within 8 units leave the heading as it was, since so short a direction is too coarse.
  // From (0,0) towards (300,400) the heading point becomes (19660,26214), the fractions being cut
  // off.
  const MapPoint position = unit.GetPosition();
  if (StepSquaredDistance(position, target) <= kStepHeadingThresholdSquared) return;
  const std::int64_t d = StepDistance(position, target);
  if (d == 0) return;
  unit.SetHeadingPoint(
      {static_cast<std::int32_t>(position.x +
                                 (std::int64_t{target.x} - position.x) * kStepHeadingLength / d),
       static_cast<std::int32_t>(position.y +
                                 (std::int64_t{target.y} - position.y) * kStepHeadingLength / d)});
}

std::uint8_t StepCountDown(std::uint8_t value) {
  return value > 0 ? static_cast<std::uint8_t>(value - 1) : 0;
}

bool StepOfficerHasTrait(const CBushou* officer, std::int32_t id) {
  if (officer == nullptr) return false;
  // A trait counts whether the officer holds it himself or has it among his activated ones. The
  // cast is needed because that map is keyed by non-const pointers.
  if (officer->HasTokusei(id) == 1) return true;
  const CTokusei* trait = GetTokusei(id);
  return trait != nullptr && officer->tempTokusei.count(const_cast<CTokusei*>(trait)) != 0;
}

// The officer drops his activated traits whose value 12 is set with the given variant.
void DropSeekTraits(CBushou* officer, std::int32_t variant) {
  if (officer == nullptr) return;
  // The iterator advances in the else branch only, as erase already returns the next entry.
  for (auto it = officer->tempTokusei.begin(); it != officer->tempTokusei.end();) {
    const CTokusei* trait = it->first;
    if (trait != nullptr && trait->GetValue(kStepSeekValueIndex) != 0 &&
        trait->GetKind() == variant)
      it = officer->tempTokusei.erase(it);
    else
      ++it;
  }
}

std::int32_t StepSoldierBlocks(const CButai& unit) {
  // Whole blocks: 399 soldiers make 1 block and 400 make 2, so small differences in strength do
  // not count when partners are compared.
  return unit.GetSoldiers() / kStepSoldierBlock;
}

// The units of the unit's group at its station element (the unit alone without one).
std::vector<const CButai*> CollectStationGroup(const CButai& unit) {
  std::vector<const CButai*> group;
  const CMapGraphElement* station = unit.GetStationElement();
  const CWorld* world = GetWorld();
  // Off a station a unit has no group to sum, so it stands for itself.
  if (station == nullptr || world == nullptr) {
    group.push_back(&unit);
    return group;
  }
  const CButai* head = unit.GetGroupHead();
  for (const CButai* other : world->GetButaiList()) {
    // Sharing a station is not enough: units there under another head belong to another group.
    if (other != nullptr && other->IsOnMap() && other->GetStationElement() == station &&
        other->GetGroupHead() == head) {
      group.push_back(other);
    }
  }
  // The unit itself is included even if the list or the map test passed it over, so the group sums
  // never omit it.
  if (std::find(group.begin(), group.end(), &unit) == group.end()) group.push_back(&unit);
  return group;
}

// The bases the self-driven target choices look at: the base at the unit's node and the
// bases near the unit.
std::vector<CKyoten*> NearbyTargetBases(CButai& unit, CKyoten* here) {
  // The base at the node comes first and is skipped in the loop, so it appears once even if it is
  // also among the nearby bases.
  std::vector<CKyoten*> bases{here};
  for (const auto& [base, cost] : unit.NearbyBases())
    if (base != here) bases.push_back(base);
  return bases;
}

}  // namespace

void ClearButaiPursuit(CButai& unit) {
  unit.SetFlags(unit.GetFlags() & ~CButai::kFlagPursued);
  // The flag and the list go together: CollectButaiContacts sets the flag on a pursued unit and
  // adds the pursuer, and SettleButaiStep reads both.
  unit.SpottedBy().clear();
}

void ClearButaiContacts(CButai& unit) {
  unit.ClearContacts();
  ClearButaiPursuit(unit);
}

void CollectButaiContacts(CButai& unit) {
  // The scan comes first, because the code below works on the opponents and hostile contacts as
  // they then stand. This function also writes to other units: it marks each unit pursued by this
  // one.
  unit.ScanContacts();
  const std::int64_t range = std::int64_t{kStepPursuitRangeFactor} * unit.GetContactRadius();
  CMapObject* target = unit.GetEngagementTarget();
  for (auto it = unit.Opponents().begin(); it != unit.Opponents().end();) {
    CButai* pursued = *it;
    // A unit engaged with something else gives up its pursuits; only the engaged unit itself may
    // stay on the list.
    bool keep =
        pursued != nullptr && pursued->IsOnMap() && (target == nullptr || target == pursued);
    if (keep) {
      const std::uint8_t kind = pursued->Actions().Top().GetKind();
      // Pursuit needs a unit that is leaving: its top action is 2, 3 or 8, it is nearer than three
      // contact radii, this unit's route touches it, and its own route does not touch this unit.
      // With a radius of 100 the squared distance must be below 90000.
      keep = (kind == 2 || kind == 3 || kind == 8) &&
             StepSquaredDistance(unit.GetPosition(), pursued->GetPosition()) < range * range &&
             RouteTouchesUnit(unit.GetRoute(), pursued, false, false) &&
             !RouteTouchesUnit(pursued->GetRoute(), &unit, true, false) &&
             IsHostileUnit(&unit, pursued);
    }
    if (!keep) {
      it = unit.Opponents().erase(it);
      continue;
    }
    pursued->SetFlags(pursued->GetFlags() | CButai::kFlagPursued);
    // Entries are only added here, so the list must be emptied by ClearButaiPursuit between rounds
    // or the same pursuer would be counted again in the pursuit losses.
    pursued->SpottedBy().push_back(&unit);
    ++it;
  }
  // Cleared and found anew at each call; one close enemy settles it, hence the break.
  unit.SetFlags(unit.GetFlags() & ~CButai::kFlagAdjacentHostile);
  for (const CButai* hostile : unit.HostileContacts()) {
    if (hostile != nullptr &&
        StepSquaredDistance(unit.GetPosition(), hostile->GetPosition()) <= kAdjacencySquared) {
      unit.SetFlags(unit.GetFlags() | CButai::kFlagAdjacentHostile);
      break;
    }
  }
}

// Order matters here: trait changes are read first, then traits may choose a target, which only
// writes a request, then the request is taken over, and finally the action stack runs on the
// result. A fixed unit skips all of it.
void UpdateButaiState(CButai& unit) {
  if (unit.HasFlags(CButai::kFlagFixed)) return;
  if (unit.HasFlags(CButai::kFlagTraitActivated)) {
    // The mark is spent before the refreshes, so they run once for each activation, and the
    // seeking flags tested below are already up to date.
    unit.SetFlags(unit.GetFlags() & ~CButai::kFlagTraitActivated);
    RefreshButaiMarchModifiers(unit);
    RefreshButaiTraitFlags(unit, true);
  }
  const std::uint8_t top = unit.Actions().Top().GetKind();
  if (unit.HasFlags(CButai::kFlagSeeksFriend) && top == 1) {
    // The chooser answers false only when there was a base to search from and no candidate was
    // found.
    if (!unit.GetRoute().IsValid() && !ChooseButaiTargetByTrait(unit)) {
      unit.SetFlags(unit.GetFlags() & ~CButai::kFlagSeeksFriend);
      // The activated traits must go along with the flag, because RefreshButaiTraitFlags would
      // otherwise set it again from them.
      for (CBushou* officer : unit.Officers()) DropSeekTraits(officer, 1);
    }
  } else if (unit.HasFlags(CButai::kFlagSeeksEnemy) && top == 1 && !unit.GetRoute().IsValid() &&
             !ChooseButaiNearestEnemyByTrait(unit)) {
    // This branch is not reached while the unit seeks a friend with action 1 on top, so that
    // search has precedence over the search for an enemy.
    unit.SetFlags(unit.GetFlags() & ~CButai::kFlagSeeksEnemy);
    for (CBushou* officer : unit.Officers()) DropSeekTraits(officer, 0);
  }
  // Follows the target choice so that a request just written is checked as well.
  unit.ValidateDestinations();
  CEntityRef& requested = unit.RequestedDestination();
  if (!requested.IsEmpty()) {
    // A unit cannot march to itself; such a request is discarded with nothing else changed.
    if (requested.GetButaiRaw() == &unit) {
      unit.ClearRequestedDestination();
    } else if (unit.Actions().Top().GetKind() != 8) {
      const bool sameTarget = requested.Equals(unit.Destination());
      // Membership is tested both ways and the sizes must match, so the order of the waypoints
      // does not matter: A, B equals B, A.
      const auto containsAll = [](const GameList<CEntityRef>& a, const GameList<CEntityRef>& b) {
        return std::all_of(a.begin(), a.end(), [&b](const CEntityRef& r) {
          return std::any_of(b.begin(), b.end(), [&r](const CEntityRef& s) { return s.Equals(r); });
        });
      };
      const bool sameWaypoints = unit.Waypoints().size() == unit.RequestedWaypoints().size() &&
                                 containsAll(unit.Waypoints(), unit.RequestedWaypoints()) &&
                                 containsAll(unit.RequestedWaypoints(), unit.Waypoints());
      // Compares the kind of march asked for with the one under way, of which action 3 on the
      // stack is the sign.
      const bool sameOrder = unit.HasFlags(CButai::kFlagOrderedMarch) == unit.Actions().HasKind(3);
      // Repeating the order already being carried out does not interrupt the running actions. A
      // real change empties the stack, puts action 1 at its base and zeroes step counter 1.
      if (!(sameTarget && sameWaypoints && sameOrder)) {
        unit.Actions().Reset();
        unit.Actions().Push(1, CEntityRef(), 0);
        unit.SetStepCounter(1, 0);
      }
      unit.Destination() = requested;
      // `requested` refers to the unit's own field, so it is released only after the copy. The
      // waypoints move over in the same way and leave the request empty.
      requested.Release();
      unit.Waypoints() = unit.RequestedWaypoints();
      unit.RequestedWaypoints().clear();
    }
  }
  RunButaiActionStack(unit);
  // Cleared after the stack has run, so the actions could still read it during this step.
  unit.SetFlags(unit.GetFlags() & ~CButai::kFlagEngaging);
  unit.SetStepCounter(1, StepCountDown(unit.GetStepCounter(1)));
  unit.DepartureObject().Release();
}

// Picks one candidate by a packed key. Bit 31, for a candidate not in action 2 or 3, outweighs bit
// 30, for one that holds the target, and both outweigh the soldier part. `reasons` runs parallel
// to `candidates`; a missing entry earns no bonus.
CButai* ChooseSwapPartner(const CButai& unit, const std::vector<CButai*>& candidates,
                          const std::vector<std::int32_t>& reasons) {
  CButai* best = nullptr;
  std::uint64_t bestKey = 0;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    CButai* candidate = candidates[i];
    // Only a weaker unit gives way, counted in blocks of 200. For a unit of 1000, or 5 blocks, one
    // of 900 with 4 blocks qualifies and one of 1050 does not.
    if (candidate == nullptr || StepSoldierBlocks(*candidate) >= StepSoldierBlocks(unit)) continue;
    const std::uint8_t kind = candidate->Actions().Top().GetKind();
    // Fewer blocks give a larger key: 4 blocks make 16777211 and 2 make 16777213. The value stays
    // under 2^24, so it cannot disturb the bits above.
    std::uint64_t key = 16777215ull - static_cast<std::uint64_t>(StepSoldierBlocks(*candidate));
    if (kind != 2 && kind != 3) key += 1ull << 31;
    if (i < reasons.size() &&
        reasons[i] == static_cast<std::int32_t>(ButaiBlockReason::HoldsTheTarget))
      key += 1ull << 30;
    // The comparison is strict, so among equals the candidate met first wins.
    if (best == nullptr || key > bestKey) {
      best = candidate;
      bestKey = key;
    }
  }
  return best;
}

void UpdateButaiMove(CButai& unit) {
  // For callers without a list to reuse; the other overload keeps the caller's storage from one
  // unit to the next.
  std::vector<CButai*> nearby;
  UpdateButaiMove(unit, nearby);
}

void UpdateButaiMove(CButai& unit, std::vector<CButai*>& nearby) {
  // Done before the early return, so a unit that does not move this step has equal previous and
  // present positions.
  unit.SetPreviousPosition(unit.GetPosition());
  // kFlagActed stops a unit already picked for an exchange in this step from also walking.
  if (unit.IsKokujinButai() || unit.HasFlags(CButai::kFlagFixed) || unit.GetHaltCountdown() != 0 ||
      unit.HasFlags(CButai::kFlagActed)) {
    return;
  }
  // Holds the units that block this one and is refilled by the walk below. SettleButaiStep later
  // starts its countdowns from whether it is empty.
  unit.Contacts().clear();
  IButaiServices* services = GetButaiServices();
  CRoute& route = unit.GetRoute();
  const std::uint8_t top = unit.Actions().Top().GetKind();
  CMapGraphElement* current = unit.GetCurrentElement();
  const bool onCurrentPoint = current != nullptr && current->mapPoint == unit.GetPosition();
  // Actions 2 and 3 walk in any case. Action 5 walks only along a route, and a unit with no route
  // that stands off its element's point walks back to it. kFlagTurnOnly overrules them all.
  const bool walks =
      !unit.HasFlags(CButai::kFlagTurnOnly) &&
      (top == 2 || top == 3 || (!route.IsValid() && !onCurrentPoint && current != nullptr) ||
       (route.IsValid() && top == 5));
  if (!walks) {
    // A unit resting at its node gives up its road and takes the node as its station, which lets
    // CollectStationGroup count it with the others there.
    if (current != nullptr && current == unit.GetCurrentNode() && !route.IsValid() &&
        services != nullptr) {
      services->SetButaiRoad(&unit, nullptr);
      if (!unit.IsKokujinButai() && unit.GetStationElement() != current)
        services->SetButaiStationElement(&unit, current);
      if (unit.NearNodes().count == 0) services->NoteUnitMoved(&unit);
    }
    CMapObject* facing = unit.GetEngagementTarget();
    // With no active engagement target the unit turns to a hostile base on its own element, if
    // there is one.
    if (!IsActiveMapObject(facing) && current != nullptr) {
      CKyoten* base = current->GetKyoten();
      if (IsActiveMapObject(base) && IsHostileMapObject(&unit, base)) facing = base;
    }
    if (IsActiveMapObject(facing)) StepTurnToward(unit, facing->GetPosition());
    return;
  }

  std::int32_t budget = unit.GetPosture() == kModeMarch ? kMarchBudgetPosture1 : kMarchBudgetOther;
  // The road may be unknown although a route exists. It is then read from the route's start: from
  // a vertex the road to the second element, from a link the link's own.
  if (unit.GetCurrentRoad() == nullptr && route.Length() > 1) {
    CMapGraphElement* first = route.First();
    SetUnitRoad(unit, first->IsVertex() ? first->GetKaidou(route.Second()) : first->GetKaidou());
  }
  if (const CKaidou* road = unit.GetCurrentRoad()) {
    // The trait flags are inverted on the way in: a unit indifferent to roads has the road's
    // influence switched off.
    const bool useRoad = !unit.HasFlags(CButai::kFlagRoadIndifferent);
    budget = RoadReachLength(budget, road, unit.GetSoldiers(), unit.GetMarchModifier(), useRoad,
                             useRoad, unit.HasFlags(CButai::kFlagSeaIndifferent));
  }

  // The objects the walk may meet.
  nearby.clear();
  CMapObjectGrid& grid = GetMapObjectGrid();
  if (grid.IsReady()) {
    // The radius covers the whole budget, so one query serves all legs of the walk.
    grid.CollectAround(&unit, unit.GetContactRadius() + kMoveQueryMargin + budget, true, false);
    // The caller's list grows to the most units near any walk, and the units are stored by
    // index: a push per result cost more than the tests.
    nearby.resize(static_cast<std::size_t>(grid.GetResultCount()));
    std::size_t count = 0;
    for (const MapObjectResult* r = grid.ResultHead(); r != nullptr; r = r->next) {
      CButai* other = AsButai(r->payload);
      // Tribe units never become blockers or exchange partners, because they are left out here.
      if (other != nullptr && other != &unit && other->IsOnMap() && !other->IsKokujinSide())
        nearby[count++] = other;
    }
    // Shrinks the list to the units actually stored. If 4 of 10 results pass the test, it ends
    // with 4 entries.
    nearby.resize(count);
  }

  // Waypoints that name units already met are passed.
  while (!unit.Waypoints().empty()) {
    const CButai* named = unit.Waypoints().front().GetButaiRaw();
    if (named == nullptr || (!ListContains(unit.HostileContacts(), const_cast<CButai*>(named)) &&
                             std::find(unit.Neighbours().begin(), unit.Neighbours().end(), named) ==
                                 unit.Neighbours().end())) {
      break;
    }
    // Only waypoints at the front are passed; the loop stops at the first that names no unit or
    // one not yet met. The flag asks for a new route, as the present one still leads by way of
    // that unit.
    unit.Waypoints().pop_front();
    unit.SetFlags(unit.GetFlags() | CButai::kFlagRerouteRequested);
  }

  CMapObject* goalObject = unit.Destination().GetMapObjectDirect();
  MapPoint position = unit.GetPosition();
  CButai* blocker = nullptr;
  bool reachedNode = false;
  // Read after the road has been filled in above, so that this repair does not count as a change
  // of road at the end.
  CKaidou* roadBefore = unit.GetCurrentRoad();
  std::vector<CButai*> candidates;
  std::vector<std::int32_t> reasons;
  // Each pass covers one leg to the next element. With budget 500 and legs of 200 and 400, the
  // first is completed, 300 remain, and the second ends 300 along.
  while (budget > 0) {
    // Without a route the only goal is the point of the current element, after which the walk
    // ends.
    CMapGraphElement* next = route.IsValid() ? route.First() : unit.GetCurrentElement();
    if (next == nullptr) break;
    const std::int64_t distance = StepDistance(position, next->mapPoint);
    const bool reaches = distance <= budget;
    const MapPoint step = reaches ? next->mapPoint : StepToward(position, next->mapPoint, budget);
    for (CButai* other : nearby) {
      // Most units near the walk are clear of this step: the body test, the block test's
      // first, is made here without the call.
      if (!BodiesOverlap(step, other->GetPosition())) continue;
      ButaiBlockReason reason = ButaiBlockReason::None;
      if (!IsButaiBlockedBy(unit, *other, &step, goalObject, &reason)) continue;
      CEntityRef contact;
      contact.SetButai(other);
      // All nearby units are tested, not just the first in the way, so the contact list and the
      // exchange candidates are complete for this step.
      if (!unit.HasContact(contact)) unit.Contacts().push_back(contact);
      if (blocker == nullptr) blocker = other;
      if (!unit.IsFreeToAct() || IsHostileUnit(&unit, other)) continue;
      const std::uint8_t otherTop = other->Actions().Top().GetKind();
      // Units standing with action 6 or 7 may be displaced only if neither side is directly under
      // the player.
      const bool direct = unit.IsPlayerDirect() || other->IsPlayerDirect();
      if (other->IsFreeToAct() && (otherTop == 1 || other->IsBlockedByFriend() ||
                                   (!direct && (otherTop == 6 || otherTop == 7)))) {
        candidates.push_back(other);
        reasons.push_back(static_cast<std::int32_t>(reason));
      }
    }
    // Leaves before `position` is updated, so it still holds the end of the last clear leg.
    if (blocker != nullptr) break;
    position = step;
    if (!reaches) {
      budget = 0;
      break;
    }
    budget = route.IsValid() ? static_cast<std::int32_t>(budget - distance) : 0;
    if (!route.IsValid()) break;
    // The element is reached: the unit stands on it and the route moves on.
    route.RemoveFirst();
    SetUnitCurrentElement(unit, next);
    // A loop, since several waypoints in a row may name the same element.
    while (!unit.Waypoints().empty() && unit.Waypoints().front().GetNetworkElementRouted() == next)
      unit.Waypoints().pop_front();
    if (next->IsVertex()) {
      reachedNode = true;
      unit.SetCurrentNode(next);
      if (services != nullptr) services->RegisterAtNode(&unit, next);
      // A vertex belongs to no single road, so the road is cleared first and then set only if the
      // route goes on.
      SetUnitRoad(unit, nullptr);
      if (route.IsValid()) {
        // Beyond its first vertex hops the route holds vertices only. A hop laid so gets the
        // links of its road from the vertex just reached; then the route takes its saved
        // form counted from its new head, so that a save writes the route as it is.
        if (route.First()->IsVertex()) {
          route.PushFront(next);
          ExpandRoute(route, nullptr, nullptr);
          if (route.First() == next) route.RemoveFirst();
        }
        // Runs after the links have been put in, so the following road is read from the expanded
        // route.
        route.TakeSavedForm();
        CMapGraphElement* following = route.First();
        CKaidou* road = following == nullptr    ? nullptr
                        : following->IsVertex() ? next->GetKaidou(following)
                                                : following->GetKaidou();
        SetUnitRoad(unit, road);
      }
    } else if (unit.GetCurrentRoad() == nullptr) {
      SetUnitRoad(unit, next->GetKaidou());
    }
    if (!route.IsValid()) break;
  }

  if (!candidates.empty()) {
    if (CButai* partner = ChooseSwapPartner(unit, candidates, reasons)) {
      // Only arranged here; ExchangeButaiPlaces carries it out. The partner is stored in this unit
      // alone, so the pair is swapped once, while both are marked as having acted.
      unit.SetPartner(partner);
      unit.SetFlags(unit.GetFlags() | CButai::kFlagActed);
      partner->SetFlags(partner->GetFlags() | CButai::kFlagActed);
    }
  }
  if (blocker != nullptr) {
    // Stand off from the unit in the way.
    const std::int64_t keep = blocker->GetContactRadius() + unit.GetContactRadius() + kUnitStandOff;
    if (StepDistance(position, blocker->GetPosition()) < keep) {
      // Measured from where the unit began the step. With `keep` at 250, a unit that began 400
      // away is put 250 from the blocker on the line towards its start; one that began 200 away
      // goes back to its start.
      const std::int64_t d = StepDistance(blocker->GetPosition(), unit.GetPosition());
      if (d > keep)
        position = StepToward(blocker->GetPosition(), unit.GetPosition(), keep);
      else
        position = unit.GetPosition();
    }
  }
  // Chosen after the stand-off, so nearness is judged from the final position. The nearest contact
  // is kept in the departure reference, which UpdateButaiState releases at the end of its next
  // run.
  if (!unit.Contacts().empty()) {
    const CEntityRef* nearest = nullptr;
    std::int64_t nearestDistance = std::numeric_limits<std::int64_t>::max();
    for (const CEntityRef& contact : unit.Contacts()) {
      const CMapObject* object = contact.GetMapObjectDirect();
      if (object == nullptr) continue;
      const std::int64_t d = StepSquaredDistance(position, object->GetPosition());
      if (d < nearestDistance) {
        nearestDistance = d;
        nearest = &contact;
      }
    }
    if (nearest != nullptr) unit.DepartureObject() = *nearest;
  }
  if (position != unit.GetPosition()) {
    const MapPoint from = unit.GetPosition();
    unit.SetPosition(position);
    // The direction is stretched 64 times so that even a tiny step passes the 8-unit threshold of
    // StepTurnToward: a move of (1,0) gives a target 64 units ahead.
    StepTurnToward(
        unit, {position.x + (position.x - from.x) * 64, position.y + (position.y - from.y) * 64});
  }
  // Supplies are taken only on arriving at a node in this walk, so a unit resting at a base does
  // not draw them here.
  if (reachedNode && unit.HasFlags(CButai::kFlagMarchOption)) {
    CGundan* corps = unit.GetGundan();
    CKyoten* base = unit.GetCurrentNode() != nullptr ? unit.GetCurrentNode()->GetKyoten() : nullptr;
    if (corps != nullptr && corps->GetSupplies() > 0 && base != nullptr &&
        IsFriendlyBaseElement(&unit, unit.GetCurrentNode())) {
      ResupplyButai(&unit, corps, base);
    }
  }
  // Units on a mission that are not directly under the player lose their nearby bases. For others
  // a refresh is marked as due once a node was reached or the road changed, so the route search
  // need not run on steps within one road.
  if (unit.GetMissionKind() != 0 && !unit.IsPlayerDirect())
    unit.NearbyBases().clear();
  else if (reachedNode || unit.GetCurrentRoad() != roadBefore)
    unit.SetFlags(unit.GetFlags() | CButai::kFlagNearbyRefreshDue);
}

// Runs the countdowns, applies the losses of the step and then settles the fate of the unit: it
// enters a base, returns if it is a tribe unit, stays as it is, or is destroyed when no soldiers
// remain.
void SettleButaiStep(CButai& unit, ButaiStepNotice& notice) {
  if (unit.HasFlags(CButai::kFlagFixed)) {
    std::int32_t loss = 0;
    if (GetFieldBattle().GetCounterpartLoss(&unit, loss)) {
      const std::int32_t base = unit.GetFrozenSoldiers();
      // The loss is in 1024ths of the frozen strength: 2000 soldiers and a loss of 256 leave 1500.
      // Working from the frozen figure keeps repeated calls from compounding it.
      const std::int32_t lost = static_cast<std::int32_t>(std::int64_t{base} * loss / 1024);
      unit.SetSoldiers(lost < base ? base - lost : 0);
      unit.ClearPendingLoss();
    }
    return;
  }
  // Runs only while the unit has nothing active to engage and pauses otherwise.
  if (!IsActiveMapObject(unit.GetEngagementTarget()))
    unit.SetNoTargetCountdown(StepCountDown(unit.GetNoTargetCountdown()));
  // Starts over as soon as the unit is free of contacts, so it reaches zero only after unbroken
  // contact.
  unit.SetContactCountdown(unit.Contacts().empty() ? kContactCountdownStart
                                                   : StepCountDown(unit.GetContactCountdown()));
  // Needs the contact countdown just updated above: counter 3 is started when a friend has been in
  // the way long enough, and runs down otherwise.
  unit.SetStepCounter(3, unit.IsBlockedByFriend() && unit.GetContactCountdown() == 0
                             ? kEngagementCountdownStart
                             : StepCountDown(unit.GetStepCounter(3)));
  if (unit.HasFlags(CButai::kFlagPursued)) {
    const std::int32_t steps = unit.GetStepCounter(0) + 1;
    // Pursuit costs soldiers at intervals: the counter climbs to kPursuitSteps, and the next
    // pursued step charges the loss and starts again. A step without pursuit resets it.
    if (steps > kPursuitSteps) {
      unit.SetStepCounter(0, 0);
      std::int64_t pursuers = 0;
      for (const CButai* other : unit.SpottedBy())
        if (other != nullptr) pursuers += other->GetSoldiers();
      // Kept at 1 or more so the division below cannot be by zero. For 3000 soldiers, 5000
      // pursuers and a divisor of 100, the share is 30; a base parameter of 50 would raise the
      // loss to 50.
      const std::int32_t divisor = std::max(1, GetParam(ParamId::TAIKYAKU_DAMAGE_TSUIGEKI_PARAM));
      const std::int64_t share = std::min<std::int64_t>(unit.GetSoldiers(), pursuers) / divisor;
      const std::int32_t loss = static_cast<std::int32_t>(
          std::max<std::int64_t>(GetParam(ParamId::TAIKYAKU_DAMAGE_BASE_PARAM), share));
      if (loss > 0) unit.AddPendingLoss(loss);
    } else {
      unit.SetStepCounter(0, static_cast<std::uint8_t>(steps));
    }
  } else {
    unit.SetStepCounter(0, 0);
  }
  // The pursuit loss joins what was already pending and is taken off in one go. Clearing it next
  // keeps it from being charged again in the following step.
  unit.SubtractSoldiers(unit.GetPendingLoss());
  unit.ClearPendingLoss();
  if (unit.GetSoldiers() > 0) {
    if (CMapObject* pending = unit.GetPendingAttack()) {
      // Cleared before entering, so the pending attack is spent even if the object is not a base.
      unit.SetPendingAttack(nullptr);
      if (CKyoten* base = AsKyoten(pending)) ButaiEnterKyoten(&unit, base, false, false);
    } else if (unit.IsKokujinButai()) {
      ReturnKokujinButai(&unit);
    }
    return;
  }
  CMapObject* victor = nullptr;
  const CButaiAction& top = unit.Actions().Top();
  // A unit lost while attacking a base gets no victor from the search below, nor does one that was
  // not attacking; DestroyButai then receives null.
  const bool attackingBase = top.GetKind() == 4 && top.Target().GetKind() == EntityKind::Kyoten;
  if (unit.IsAttacking() && !attackingBase) {
    CKaisen* kaisen = FindKaisenOf(&unit, false);
    if (kaisen == nullptr) kaisen = FindKaisenOf(&unit, true);
    if (kaisen != nullptr) {
      GameList<CMapObject*> friends;
      GameList<CMapObject*> enemies;
      kaisen->SplitSides(friends, enemies, unit.GetSeiryoku());
      std::int64_t bestKey = -1;
      for (CMapObject* other : enemies) {
        const CButai* participant = AsButai(other);
        std::int64_t leadership = participant != nullptr ? participant->GetTousotsu() : 0;
        // Enemies who outlast their own pending losses get 256 on top, to put them ahead of those
        // who fall as well. The factor 65536 lets soldiers decide only between equal leadership,
        // as long as they number less than that. At 80 and 5000 soldiers a survivor scores 336 *
        // 65536 + 5000 = 22025096.
        if (other->GetSoldiers() > other->GetPendingLoss()) leadership += 256;
        const std::int64_t key = other->GetSoldiers() + 65536 * leadership;
        if (key > bestKey) {
          bestKey = key;
          victor = other;
        }
      }
    }
  }
  DestroyButai(&unit, victor, &notice, true);
}

// Carries out the exchange arranged in UpdateButaiMove. The halt countdown runs here on each call,
// with or without a partner.
void ExchangeButaiPlaces(CButai& unit) {
  unit.SetHaltCountdown(StepCountDown(unit.GetHaltCountdown()));
  CButai* partner = unit.GetPartner();
  // Taken out before the checks, so a partner that has left the map is forgotten and not tried
  // again.
  unit.SetPartner(nullptr);
  if (partner == nullptr || !partner->IsOnMap()) return;
  CButai::Placement mine;
  CButai::Placement theirs;
  // Both places must be copied before either unit is moved; otherwise the second would receive its
  // own place back.
  unit.GetPlacement(mine);
  partner->GetPlacement(theirs);
  IButaiServices* services = GetButaiServices();
  const auto take = [services](CButai& u, const CButai::Placement& p) {
    u.SetPosition(p.position);
    u.SetPreviousPosition(p.previousPosition);
    u.SetCurrentNode(p.currentNode);
    SetUnitCurrentElement(u, p.currentElement);
    SetUnitRoad(u, p.currentRoad);
    SetUnitStationElement(u, p.stationElement);
    // A unit caught between nodes without a node of its own has no node registry to enter.
    if (services != nullptr && p.currentNode != nullptr)
      services->RegisterAtNode(&u, p.currentNode);
  };
  take(unit, theirs);
  take(*partner, mine);
  // Each unit looks onward past its new place, along the line of the swap. With places (100,0) and
  // (300,0), this unit now stands at 300 and faces (500,0), while the partner at 100 faces
  // (-100,0).
  const MapPoint ahead = {2 * theirs.position.x - mine.position.x,
                          2 * theirs.position.y - mine.position.y};
  const MapPoint back = {2 * mine.position.x - theirs.position.x,
                         2 * mine.position.y - theirs.position.y};
  StepTurnToward(unit, ahead);
  StepTurnToward(*partner, back);
  const auto reset = [](CButai& u, CMapGraphElement* formerNode) {
    u.ClearContacts();
    u.DepartureObject().Release();
    u.Contacts().clear();
    // A request already waiting is kept. Otherwise the destination is turned back into a request,
    // so UpdateButaiState plans again from the new place; a unit with no destination requests the
    // node it has just left.
    if (u.RequestedDestination().IsEmpty()) {
      if (u.Destination().IsEmpty()) {
        if (formerNode != nullptr) u.RequestedDestination().SetMapNetworkElement(formerNode);
      } else {
        u.RequestedDestination() = u.Destination();
        // Carries the ordered march over, since the request is compared by this flag and not by
        // the old actions.
        if (u.Actions().HasKind(3)) u.SetFlags(u.GetFlags() | CButai::kFlagOrderedMarch);
        u.RequestedWaypoints() = u.Waypoints();
        u.ClearDestination();
      }
    }
    // Stops the next moves of both units while it runs, as UpdateButaiMove returns early on a
    // halt.
    u.SetHaltCountdown(kHaltAfterExchange);
  };
  reset(unit, mine.currentNode);
  reset(*partner, theirs.currentNode);
  // Without this, a partner that had also chosen someone would exchange again when its own turn
  // came.
  partner->SetPartner(nullptr);
}

void RefreshButaiGroupHead(CButai& unit) { unit.SetGroupLink(unit.GetGroupHead()); }

void RearrangeNodeGroups(CWorld& world) {
  // Must precede the loop, because GetGroupHead takes the leaders from this same cache.
  RelationCache::GetInstance().RebuildNodeUnits();
  for (CButai* unit : world.GetButaiList()) RefreshButaiGroupHead(*unit);
}

TraitValueColumn MarchTraitValues() { return TraitValueColumn(kStepMarchValueIndex); }

void RefreshButaiMarchModifiers(CButai& unit) {
  // Builds the value column for one call; code that refreshes many units can build it once and use
  // the other overload.
  RefreshButaiMarchModifiers(unit, MarchTraitValues());
}

void RefreshButaiMarchModifiers(CButai& unit, const TraitValueColumn& marchValues) {
  // Both flags are worked out from nothing, so they vanish when the officer or home base that gave
  // them is gone.
  unit.SetFlags(unit.GetFlags() & ~(CButai::kFlagRoadIndifferent | CButai::kFlagSeaIndifferent));
  std::int32_t sum = 0;
  for (const CBushou* officer : unit.Officers()) {
    if (officer == nullptr) continue;
    // One officer with either trait is enough for the whole unit, and the lookup is skipped once
    // the flag is set. The march values, in contrast, are summed over all officers.
    if (!unit.HasFlags(CButai::kFlagRoadIndifferent) &&
        (StepOfficerHasTrait(officer, kStepRoadTraitA) ||
         StepOfficerHasTrait(officer, kStepRoadTraitB))) {
      unit.SetFlags(unit.GetFlags() | CButai::kFlagRoadIndifferent);
    }
    sum += marchValues.SumFor(officer);
  }
  const CKyoten* home = unit.GetHomeKyoten();
  if (home != nullptr && home->SumDesignStat(kStepSeaDesignStat, false) != 0)
    unit.SetFlags(unit.GetFlags() | CButai::kFlagSeaIndifferent);
  // Clamped while still 32 bits wide, before the cast to 16.
  unit.SetMarchModifier(
      static_cast<std::int16_t>(std::max(std::min(sum, kMarchModifierMax), kMarchModifierMin)));
}

void RefreshButaiTraitFlags(CButai& unit, bool notify) {
  unit.SetFlags(unit.GetFlags() &
                ~(CButai::kFlagTurnOnly | CButai::kFlagSeeksEnemy | CButai::kFlagSeeksFriend));
  for (const CBushou* officer : unit.Officers()) {
    if (officer == nullptr) continue;
    // Only activated traits are read, not those an officer holds permanently. One trait may set
    // several of these flags, and the trait's kind decides between enemy and friend.
    for (const auto& [trait, count] : officer->tempTokusei) {
      if (trait == nullptr) continue;
      if (trait->GetValue(kStepTurnOnlyValueIndex) != 0)
        unit.SetFlags(unit.GetFlags() | CButai::kFlagTurnOnly);
      if (trait->GetValue(kStepSeekValueIndex) != 0) {
        if (trait->GetKind() == 0) unit.SetFlags(unit.GetFlags() | CButai::kFlagSeeksEnemy);
        if (trait->GetKind() == 1) unit.SetFlags(unit.GetFlags() | CButai::kFlagSeeksFriend);
      }
    }
  }
  // The help page is for the player's own units; RecalcButaiValues passes false so that a plain
  // recalculation shows nothing.
  if (notify && unit.IsPlayerDirect() &&
      unit.HasFlags(CButai::kFlagTurnOnly | CButai::kFlagSeeksEnemy | CButai::kFlagSeeksFriend)) {
    ShowFirstTimeHelp(kStepTraitHelpPage);
  }
}

void RecalcButaiValues(CButai& unit) {
  RefreshButaiMarchModifiers(unit);
  RefreshButaiTraitFlags(unit, false);
}

void RefreshButaiNearbyKyoten(CButai& unit) {
  unit.NearbyBases().clear();
  const CKaidou* road = unit.GetCurrentRoad();
  CMapGraphElement* origins[2] = {nullptr, nullptr};
  // On a road the unit can leave by either end, so both are searched. At a node there is a single
  // origin and the null one is skipped.
  if (road != nullptr) {
    origins[0] = GetNodeNetworkVertex(road->ends[0]);
    origins[1] = GetNodeNetworkVertex(road->ends[1]);
  } else {
    origins[0] = unit.GetCurrentNode();
  }
  for (CMapGraphElement* origin : origins) {
    if (origin == nullptr) continue;
    CRouteSearch& search = CRouteSearch::GetInstance();
    search.Setup(9, &unit, nullptr, -1, nullptr);
    std::vector<ReachedElement> reached;
    search.ReachableElements(origin, reached, 3);
    for (const auto& [element, cost] : reached) {
      CKyoten* base = element != nullptr ? element->GetKyoten() : nullptr;
      if (!IsValidRecord(base)) continue;
      // A base reached from both ends keeps the lower cost: 5 from one and 3 from the other is
      // stored as 3. The cost counts from the road's end, not from the unit.
      auto found = unit.NearbyBases().find(base);
      if (found == unit.NearbyBases().end())
        unit.NearbyBases()[base] = cost;
      else
        found->second = std::min(found->second, cost);
    }
  }
}

// False means that no suitable base exists, upon which UpdateButaiState ends the search. True
// means either that a goal was set or that the unit is not at a base yet and should keep trying.
bool ChooseButaiTargetByTrait(CButai& unit) {
  CMapGraphElement* node = unit.GetCurrentNode();
  CKyoten* base = node != nullptr ? node->GetKyoten() : nullptr;
  if (!IsValidRecord(base)) return true;
  std::vector<CMapObject*> candidates;
  const auto addAt = [&](CKyoten* at) {
    if (!IsActiveMapObject(at)) return;
    if (!IsHostileMapObject(&unit, at)) candidates.push_back(at);
  };
  for (CKyoten* at : NearbyTargetBases(unit, base)) addAt(at);
  if (candidates.empty()) return false;
  // The unit's index spreads units over the candidates without chance: index 7 with 3 candidates
  // takes number 1. The list is not empty here, so the remainder is defined.
  CMapObject* chosen = candidates[static_cast<std::size_t>(unit.GetIndex()) % candidates.size()];
  CEntityRef goal;
  goal.SetMapObject(chosen);
  unit.SetGoal(goal);
  unit.SetMissionKind(2);
  // If the choice is the base the unit is already at, the goal is set but no march is requested.
  if (chosen != base) {
    unit.SetFlags(unit.GetFlags() & CButai::kDestinationResetMask);
    unit.RouteConstraints().clear();
    unit.RequestedDestination() = goal;
  }
  return true;
}

bool ChooseButaiNearestEnemyByTrait(CButai& unit) {
  CMapGraphElement* node = unit.GetCurrentNode();
  CKyoten* base = node != nullptr ? node->GetKyoten() : nullptr;
  if (!IsValidRecord(base)) return true;
  // Standing on a hostile base's own element is success already; no new target is chosen and the
  // search stays on.
  if (unit.GetCurrentElement() == node && IsHostileMapObject(&unit, base)) return true;
  CMapObject* nearest = nullptr;
  std::int64_t nearestDistance = std::numeric_limits<std::int64_t>::max();
  const auto consider = [&](CKyoten* at) {
    if (!IsActiveMapObject(at) || !IsHostileMapObject(&unit, at)) return;
    // Straight-line distance decides, not the route cost stored with the nearby bases. At equal
    // distance the one seen first stays, and the base at the node is seen first.
    const std::int64_t d = StepSquaredDistance(unit.GetPosition(), at->GetPosition());
    if (d < nearestDistance) {
      nearestDistance = d;
      nearest = at;
    }
  };
  for (CKyoten* at : NearbyTargetBases(unit, base)) consider(at);
  if (nearest == nullptr) return false;
  // The same clearing as in SetDestination, done by hand because the request is written directly.
  unit.SetFlags(unit.GetFlags() & CButai::kDestinationResetMask);
  unit.RouteConstraints().clear();
  CEntityRef target;
  target.SetMapObject(nearest);
  unit.RequestedDestination() = target;
  if (target.GetKind() != EntityKind::Butai) unit.SetGoal(target);
  unit.SetMissionKind(0);
  return true;
}

std::int32_t GetButaiGroupSoldiers(const CButai& unit) {
  // Counts the unit's group at its station, or the unit alone when it has none.
  const std::vector<const CButai*> group = CollectStationGroup(unit);
  std::int32_t sum = 0;
  for (const CButai* member : group) sum += member->GetSoldiers();
  return sum;
}

std::int32_t GetButaiGroupTousotsu(const CButai& unit) {
  const std::vector<const CButai*> group = CollectStationGroup(unit);
  std::int32_t sum = 0;
  for (const CButai* member : group) sum += member->GetTousotsu();
  return sum;
}

// Both vectors are scaled to length 32768 before the dot product, so the result depends on
// direction alone: about 1073741824 for the same direction, 0 at right angles and negative when
// opposed. A zero vector gives 0.
std::int64_t ButaiDirectionAgreement(std::int32_t ax, std::int32_t ay, std::int32_t bx,
                                     std::int32_t by) {
  const auto scale = [](std::int32_t x, std::int32_t y, std::int64_t& sx, std::int64_t& sy) {
    const double length = std::sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y);
    if (length == 0) {
      sx = sy = 0;
      return;
    }
    // Fractions are cut off: (3,4) has length 5 and becomes (19660,26214).
    sx = static_cast<std::int64_t>(x * 32768.0 / length);
    sy = static_cast<std::int64_t>(y * 32768.0 / length);
  };
  std::int64_t sax = 0, say = 0, sbx = 0, sby = 0;
  scale(ax, ay, sax, say);
  scale(bx, by, sbx, sby);
  return sax * sbx + say * sby;
}
