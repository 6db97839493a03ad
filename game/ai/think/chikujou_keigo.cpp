// Think modules 19 and 20: guards for castle-building works. Module 19 stops idle units of
// the corps whose road to their goal passes a castle site the clan is building, so that
// they stand guard there (AI state bit 2); module 20 sends guards on to their goal once the
// work is gone, or when too many gather at one site (the two with the fewest soldiers stay).
#include "game/ai/analysis/force_estimates.h"
#include "game/ai/analysis/reach_and_threat.h"
#include "game/ai/corps/corps_lists.h"
#include "game/ai/think/think_modules.h"
#include "game/ai/think/think_shared.h"
#include "game/army/butai.h"
#include "game/army/route_pool.h"
#include "game/army/route_search.h"
#include "game/command/domestic/chikujou_order.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/meirei_registry.h"
#include "game/world/officers/bushou.h"
#include "game/world/world.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace {

// Status bits 4, 5 and 22: a unit driven by a trait.
constexpr std::uint32_t kKeigoBusyBits = 0x400030;
// More guards than this at one site are too many.
constexpr std::size_t kKeigoGuardsKept = 2;

// The bases of the clan's castle works (kind-14 orders with a building), once per officer
// of the clan the order lists.
std::vector<const CKyoten*> ListKeigoWorkBases(const CSeiryoku* clan) {
  std::vector<const CKyoten*> out;
  const CWorld* world = GetWorld();
  const IMeireiRegistry* registry = world != nullptr ? world->GetMeireiRegistry() : nullptr;
  if (registry == nullptr) return out;
  registry->ForEach([&](CMeirei* order) {
    if (order == nullptr || order->GetKind() != CMeireiChikujou::kKind) return;
    const CShisetsuObj* building = static_cast<CMeireiChikujou*>(order)->GetShisetsuObj();
    if (building == nullptr) return;
    for (const CBushou* officer : order->Officers()) {
      if (IsValidRecord(officer) && officer->GetSeiryoku() == clan)
        out.push_back(building->GetKyoten());
    }
  });
  return out;
}

bool IsKeigoWorkBase(const std::vector<const CKyoten*>& works, const CKyoten* base) {
  return base != nullptr && std::find(works.begin(), works.end(), base) != works.end();
}

// The building standing on the element's node, or null.
const CShisetsuObj* KeigoBuildingAt(const CMapGraphElement* element) {
  const CMapNode* node = element != nullptr ? GetObjectNode(element) : nullptr;
  return node != nullptr ? node->GetOccupant().GetShisetsuObjRaw() : nullptr;
}

// The element a reference names: a base's vertex, or a network element.
CMapGraphElement* KeigoRefElement(const CEntityRef& ref) {
  if (const CKyoten* base = ref.GetKyotenRaw()) return GetKyotenNetworkVertex(base);
  return ref.GetNetworkElementRaw();
}

// The element the unit is sent to (its requested destination, else its destination).
CMapGraphElement* KeigoDestinationElement(const CButai* unit) {
  const CEntityRef& requested = unit->RequestedDestination();
  return KeigoRefElement(requested.IsEmpty() ? unit->Destination() : requested);
}

// The free units both modules look at: home base active, no task, not fixed or busy, not
// excluded from the modules.
bool IsKeigoFreeUnit(const CButai* unit) {
  return unit != nullptr && IsActiveMapObject(unit->GetHomeKyoten()) &&
         GetOperation(unit) == kOpCapture && !unit->HasFlags(CButai::kFlagFixed) &&
         !unit->HasFlags(kKeigoBusyBits) && !HasAiState(unit, kAiStateExcluded);
}

// Clears the unit's requested destination and via points, then sends it to the reference.
void KeigoRedirect(CButai* unit, const CEntityRef& destination) {
  unit->Waypoints().clear();
  unit->RequestedWaypoints().clear();
  unit->ClearRequestedDestination();
  unit->SetDestination(destination);
}

// A guard stands at (or is sent to) the site.
bool IsKeigoGuardAt(const CButai* guard, const CMapGraphElement* site) {
  return guard->GetCurrentElement() == site || KeigoDestinationElement(guard) == site;
}

bool IsKeigoViaPoint(const CButai* unit, const CMapGraphElement* site) {
  return std::any_of(unit->Waypoints().begin(), unit->Waypoints().end(),
                     [site](const CEntityRef& via) { return KeigoRefElement(via) == site; });
}

bool SelectChikujouKeigo(const CGundan* corps, std::vector<CButai*>& units,
                         std::map<CButai*, CMapGraphElement*>& sites) {
  units.clear();
  sites.clear();
  const CSeiryoku* clan = corps->GetSeiryoku();
  if (!IsValidRecord(clan) || GetClanAiGrade(clan) < 3) return false;
  std::vector<CButai*> stationed;
  ListCorpsStationedUnits(corps, stationed);
  std::vector<const CButai*> guards;
  for (const CButai* unit : stationed) {
    if (HasAiState(unit, kAiState2)) guards.push_back(unit);
  }
  GameList<CButai*> corpsUnits;
  ListCorpsUnits(corps, corpsUnits);
  const std::int32_t limit = GetParam(ParamId::ALGO_H07_MAX_DISTANCE_DAY);
  // The works, a walk over every running order, are listed once a unit may go at all.
  std::optional<std::vector<const CKyoten*>> works;
  for (CButai* unit : corpsUnits) {
    if (!IsKeigoFreeUnit(unit) || HasAiState(unit, kAiState1 | kAiState2)) continue;
    if (const CKyoten* goal = GoalKyoten(unit); goal != nullptr && FindCommonKaisen(unit, goal))
      continue;
    if (unit->GetPendingAttack() != nullptr || unit->UnitGoal().IsEmpty()) continue;
    if (!works) works = ListKeigoWorkBases(clan);
    if (works->empty()) return false;
    CEntityRef home;
    home.SetKyoten(unit->GetHomeKyoten());
    CRoute route;
    if (CalcRouteDistance(home, unit->UnitGoal(), limit, nullptr, false, true, nullptr, false,
                          &route) < 0)
      continue;
    std::vector<CMapGraphElement*> elements;
    RouteVertices(route, elements);
    CMapGraphElement* site = nullptr;
    for (CMapGraphElement* element : elements) {
      const CShisetsuObj* building = KeigoBuildingAt(element);
      if (building != nullptr && IsKeigoWorkBase(*works, building->GetKyoten())) site = element;
    }
    if (site == nullptr) continue;
    const auto present = std::count_if(guards.begin(), guards.end(),
                                       [site](const CButai* g) { return IsKeigoGuardAt(g, site); });
    if (present > 2 && !IsKeigoViaPoint(unit, site)) continue;
    units.push_back(unit);
    sites[unit] = site;
  }
  return !units.empty();
}

void AssignChikujouKeigo(const std::vector<CButai*>& units,
                         const std::map<CButai*, CMapGraphElement*>& sites) {
  for (CButai* unit : units) {
    CEntityRef site;
    site.SetMapNetworkElement(sites.at(unit));
    KeigoRedirect(unit, site);
    if (!unit->HasFlags(CButai::kFlagMarchOption)) unit->ToggleMarchOption();
    ChangeAiState(unit, kAiState2 | kAiState8, kAiState1 | kAiState4);
  }
}

// Of the guards gathered at one site, all but the two with the fewest soldiers go on (more
// soldiers first; the lower id first among equals).
bool IsKeigoSurplus(const CButai* unit, std::vector<CButai*> gathered) {
  std::sort(gathered.begin(), gathered.end(), LessButaiId);
  std::stable_sort(gathered.begin(), gathered.end(), [](const CButai* a, const CButai* b) {
    return a->GetSoldiers() > b->GetSoldiers();
  });
  const auto released =
      gathered.begin() + static_cast<std::ptrdiff_t>(gathered.size() - kKeigoGuardsKept);
  return std::find(gathered.begin(), released, unit) != released;
}

bool SelectChikujouKeigoKaijo(const CGundan* corps, std::vector<CButai*>& units) {
  units.clear();
  const CSeiryoku* clan = corps->GetSeiryoku();
  if (!IsValidRecord(clan)) return false;
  GameList<CButai*> corpsUnits;
  ListCorpsUnits(corps, corpsUnits);
  std::vector<CButai*> guards;
  for (CButai* unit : corpsUnits) {
    if (unit != nullptr && HasAiState(unit, kAiState2)) guards.push_back(unit);
  }
  // Only a guard is ever released: without one the works (a walk over every running order)
  // are not wanted.
  if (guards.empty()) return false;
  const std::vector<const CKyoten*> works = ListKeigoWorkBases(clan);
  for (CButai* unit : corpsUnits) {
    if (!IsKeigoFreeUnit(unit) || !HasAiState(unit, kAiState2)) continue;
    const CShisetsuObj* building = KeigoBuildingAt(KeigoRefElement(unit->GetLocationRef()));
    if (building == nullptr) building = KeigoBuildingAt(KeigoDestinationElement(unit));
    if (building == nullptr) building = KeigoBuildingAt(unit->GetCurrentElement());
    if (building == nullptr || !IsKeigoWorkBase(works, building->GetKyoten())) {
      units.push_back(unit);
      continue;
    }
    for (const CKyoten* work : works) {
      const CMapGraphElement* vertex = GetKyotenNetworkVertex(work);
      std::vector<CButai*> gathered;
      for (CButai* guard : guards) {
        if (!guard->HasFlags(CButai::kFlagFixed) && guard->GetCurrentElement() == vertex)
          gathered.push_back(guard);
      }
      if (gathered.size() <= kKeigoGuardsKept ||
          std::find(gathered.begin(), gathered.end(), unit) == gathered.end())
        continue;
      // A guard travelling linked with a friendly unit stands there.
      if (std::none_of(gathered.begin(), gathered.end(),
                       [](const CButai* g) { return g->IsBlockedByFriend(); }))
        continue;
      if (IsKeigoSurplus(unit, gathered)) {
        units.push_back(unit);
        break;
      }
    }
  }
  return !units.empty();
}

void ReleaseChikujouKeigo(const std::vector<CButai*>& units) {
  for (CButai* unit : units) {
    // Back on the way to its goal, without re-routing from here.
    const CEntityRef goal = unit->UnitGoal();
    unit->Waypoints().clear();
    unit->RequestedWaypoints().clear();
    unit->ClearRequestedDestination();
    unit->RequestedDestination() = goal;
    ChangeAiState(unit, kAiState8, kAiState2 | kAiState4);
  }
}

}  // namespace

void AiThinkChikujouKeigo(CGundan* corps) {
  if (corps == nullptr) return;
  std::vector<CButai*> units;
  std::map<CButai*, CMapGraphElement*> sites;
  if (SelectChikujouKeigo(corps, units, sites)) AssignChikujouKeigo(units, sites);
}

void AiThinkChikujouKeigoKaijo(CGundan* corps) {
  if (corps == nullptr) return;
  std::vector<CButai*> units;
  if (SelectChikujouKeigoKaijo(corps, units)) ReleaseChikujouKeigo(units);
}
