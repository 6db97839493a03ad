/*
 * Passes over the world's lists that bring derived links and values back in line with the records
 * they come from. Each can be called alone and fetches the world itself, and those that need a
 * world do nothing without one. The two shifts at the end work only on the history or trail they
 * are given.
 */
#include "game/world/rules/world_passes.h"

#include "game/ai/corps/unit_goals.h"
#include "game/army/butai.h"
#include "game/army/kuni_search.h"
#include "game/army/route_search.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/bases/shisetsu_obj_rules.h"
#include "game/world/map/map_object.h"
#include "game/world/map/site_history.h"
#include "game/world/rules/world_rule_hooks.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/tribes/kokujin_support.h"
#include "game/world/world.h"

#include <cstdint>
#include <vector>

namespace {

// Adjacency entries of this kind are no neighbour links.
constexpr std::int32_t kPassesNonNeighbourKind = 2;

// The buildings that belong to the base whose land they stand on.
bool IsPassesRelinkedBuilding(const CShisetsuObj* building) {
  // The null and validity tests come first because the later ones read the building.
  return building != nullptr && building->IsValid() &&
         building->GetBuildState() == CShisetsuObj::kStateStanding &&
         (building->IsKind53to55() || building->IsKind56or57());
}

// A unit counts if the object is its goal or the target it is engaged with; either link is enough.
bool PassesUnitTargets(const CButai* unit, const CMapObject* object) {
  return unit->UnitGoal().GetMapObjectRaw() == object || unit->GetEngagementTarget() == object;
}

}  // namespace

void ReleaseRouteSearchObjects() {
  CRouteSearch::GetInstance().Free();
  CKuniSearch::GetInstance().Free();
}

void RelinkBuildingsToKyoten() {
  CWorld* world = GetWorld();
  IWorldRuleHooks* hooks = GetWorldRuleHooks();
  if (world == nullptr || hooks == nullptr) return;
  // Linking moves buildings between base lists, not in the world's list; a copy is walked
  // all the same, since a base's refresh may reach further.
  const std::vector<CShisetsuObj*> buildings(world->GetShisetsuObjList().begin(),
                                             world->GetShisetsuObjList().end());
  for (CShisetsuObj* building : buildings) {
    if (!IsPassesRelinkedBuilding(building)) continue;
    CKyoten* base = hooks->FindKyotenAtPoint(building->GetMapPoint());
    // Only buildings whose base has changed are attached again, so a repeated pass leaves correct
    // links alone. The base found may be null, and that is passed on too.
    if (base != building->GetKyoten()) AttachShisetsuToKyoten(building, base);
  }
}

void RetargetButaiAfterLoss(CMapObject* object) {
  CWorld* world = GetWorld();
  // The object must still be active, so this has to be called before it leaves the map.
  if (world == nullptr || !IsActiveMapObject(object)) return;
  std::vector<CButai*> units;
  for (CButai* unit : world->GetButaiList()) {
    if (unit != nullptr && PassesUnitTargets(unit, object)) units.push_back(unit);
  }
  // The units are collected before any goal is assigned, as new goals would change what the test
  // above reads.
  AssignAiUnitGoals(units);
}

void StoreAllMaxSoldiers() {
  CWorld* world = GetWorld();
  if (world == nullptr) return;
  for (CKyoten* base : world->GetKyotenList()) {
    // The base's present soldier count is overwritten with its maximum, not merely capped.
    if (base != nullptr) base->SetSoldiers(CKyoten::CalcMaxSoldiers(base));
  }
}

void RefreshKokujinReach() {
  CWorld* world = GetWorld();
  if (world == nullptr) return;
  const std::vector<CKokujin*> tribes(world->GetKokujinList().begin(),
                                      world->GetKokujinList().end());
  for (CKokujin* tribe : tribes) {
    if (tribe != nullptr && tribe->IsOnMap()) RefreshNearbyBases(tribe, nullptr);
  }
}

void RefreshKokujinCampPoints() {
  CWorld* world = GetWorld();
  if (world == nullptr) return;
  for (CKokujin* tribe : world->GetKokujinList()) {
    if (tribe != nullptr) tribe->PlaceAtBuilding();
  }
}

void RelinkKuniNeighbours() {
  CWorld* world = GetWorld();
  if (world == nullptr) return;
  for (CKuni* province : world->GetKuniList()) {
    if (province == nullptr) continue;
    GameList<CKuni*>& neighbours = province->Neighbours();
    // Emptying the list first lets the pass run again without doubling links; the adjacency
    // entries are the source and stay unchanged.
    neighbours.clear();
    for (const CKuni::AdjacencyEntry& entry : province->Adjacency()) {
      if (entry.second != kPassesNonNeighbourKind) neighbours.push_back(entry.first);
    }
  }
}

void ShiftSiteHistory(CSiteHistory* history) {
  if (history == nullptr) return;
  // The copy runs from the oldest slot down, so each value is moved before it is overwritten: a,
  // b, c becomes a, a, b. Counting upward would spread a over every slot. Slot 0 keeps its value
  // until the caller sets a new one.
  for (std::int32_t i = CSiteHistory::kValueCount - 1; i > 0; --i)
    *history->GetValue(i) = *history->GetValue(i - 1);
}

void ShiftMarchTrail(CMarchTrail* trail) {
  if (trail == nullptr) return;
  // As with the site history, the last point drops out and point 0 stays in place, doubled in
  // point 1.
  for (std::int32_t i = CMarchTrail::kPointCount - 1; i > 0; --i)
    *trail->GetPoint(i) = *trail->GetPoint(i - 1);
}
