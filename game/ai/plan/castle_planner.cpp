// The castle-building planner: a corps founds a castle where its armies march beyond its last
// base, near a tribe of a province it holds, or in a safe home province, always at a site
// the castle command itself offers and with the officer best suited to the work.
#include "game/ai/plan/castle_planner.h"

#include "game/ai/analysis/force_estimates.h"
#include "game/ai/analysis/reach_and_threat.h"
#include "game/ai/analysis/stock_estimates.h"
#include "game/ai/think/field_routes.h"
#include "game/ai/think/think_shared.h"
#include "game/army/butai.h"
#include "game/army/route_pool.h"
#include "game/command/domestic/chikujou_command.h"
#include "game/command/domestic/chikujou_order.h"
#include "game/command/domestic/chikujou_sites.h"
#include "game/command/mission_targets.h"
#include "game/core/param_table.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_object.h"
#include "game/world/map/map_route_queries.h"
#include "game/world/officers/bushou.h"
#include "game/world/record_table.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <algorithm>
#include <set>

namespace {

// A lord who never builds in one province.
constexpr std::int32_t kChikujouRestrictedLord = 453;
constexpr std::int32_t kChikujouRestrictedProvince = 18;
// The least clan AI grade that builds at all: FindChikujouSites gives up below 3, before it
// collects any site.
constexpr std::int32_t kChikujouLeastGrade = 3;
constexpr std::int32_t kChikujouBuilderTrait = 26;

using ChikujouElements = GameList<CMapGraphElement*>;

// An element without a province counts as outside, so the lord's restriction does not drop it.
bool ChikujouInRestrictedProvince(const CMapGraphElement* element) {
  const CKuni* province = GetObjectNodeKuni(element);
  return province != nullptr && province->GetIndex() == kChikujouRestrictedProvince;
}

// Two valid clans are needed, so a base or unit without a valid clan never counts as hostile and
// never blocks a site.
bool ChikujouHostile(const CSeiryoku* a, const CSeiryoku* b) {
  return IsValidRecord(a) && IsValidRecord(b) && CheckSeiryokuHostility(a, b, false, nullptr);
}

// The building of a facility site on the element's node: an active keep linked to a base.
const CShisetsuObj* ChikujouFacilityAt(const CMapGraphElement* element) {
  return element != nullptr ? GetActiveShisetsuObj(element) : nullptr;
}

CEntityRef ChikujouRefOf(CKyoten* base) {
  CEntityRef ref;
  ref.SetKyoten(base);
  return ref;
}

// Walks the route backwards because it can mix roads and vertices and hold null entries; null when
// there is no vertex in it.
CMapGraphElement* ChikujouLastVertex(const std::vector<CMapGraphElement*>& route) {
  for (auto it = route.rbegin(); it != route.rend(); ++it)
    if (*it != nullptr && (*it)->IsVertex()) return *it;
  return nullptr;
}

// Keeps the elements of the list that the collected buildable sites hold.
void ChikujouKeepBuildable(const ChikujouElements& buildable, ChikujouElements& list) {
  // The order of the list survives, which matters to callers that then take its first or last
  // element. An empty buildable list empties it.
  list.remove_if([&](const CMapGraphElement* e) { return !ListContains(buildable, e); });
}

// One unit's possible march: the route worked out anew from the base it stands in to its goal, the
// days it takes, and how many of the corps' units already head for the vertex where it ends.
struct ChikujouMarch {
  CButai* unit;
  std::vector<CMapGraphElement*> route;
  std::int32_t days;
  std::int32_t tally;
};

// Shorter march first, then the route end more units head for, then the lower unit id.
bool ChikujouButaiLess(const ChikujouMarch& a, const ChikujouMarch& b) {
  // The id settles what days and tally leave equal, so the choice does not depend on the order in
  // which units were listed. With marches of 4 days and tally 1, 4 days and tally 3, and 6 days
  // and tally 5, the second comes first.
  if (a.days != b.days) return a.days < b.days;
  if (a.tally != b.tally) return a.tally > b.tally;
  return a.unit->GetIndex() < b.unit->GetIndex();
}

// Strategy 1: a forward castle on the march of one of the corps' free units.
CMapGraphElement* ChikujouRouteSite(CGundan* corps, bool restricted,
                                    const ChikujouElements& buildable) {
  const CWorld* world = GetWorld();
  CSeiryoku* clan = corps->GetSeiryoku();
  // Bases that the clan's record names as its target for some other clan do not count as goals for
  // a forward castle.
  std::vector<const CKyoten*> excluded;
  for (const CSeiryoku* other : world->GetSeiryokuList()) {
    if (other == nullptr || other == clan) continue;
    if (const CKyoten* base = clan->GetEngunTarget(other->GetIndex())) excluded.push_back(base);
  }
  // Vertices where a stationed unit of any corps of the clan already stands. A goal on one of them
  // is passed over below, so this set must be complete before the corps' own units are examined.
  std::set<const CMapGraphElement*> occupied;
  std::vector<CButai*> units;
  for (const CGundan* member : clan->GetGundanList()) {
    ListCorpsStationedUnits(member, units);
    for (const CButai* unit : units) {
      const CMapGraphElement* at = unit->GetCurrentElement();
      if (at != nullptr && at->IsVertex()) occupied.insert(at);
    }
  }

  std::map<const CMapGraphElement*, std::int32_t> tally;
  std::vector<std::pair<CButai*, CKyoten*>> candidates;
  ListCorpsStationedUnits(corps, units);
  for (CButai* unit : units) {
    CKyoten* goal = GoalKyoten(unit);
    // A unit with an operation, or without a goal base, neither becomes a candidate nor adds to
    // the tally.
    if (GetOperation(unit) != 0 || goal == nullptr) continue;
    if (std::find(excluded.begin(), excluded.end(), goal) != excluded.end() ||
        occupied.count(GetKyotenNetworkVertex(goal)) != 0)
      continue;
    // The tally uses the route the unit has now and counts every unit that got this far, also one
    // that the next line refuses as a candidate. Three units whose routes end at the same vertex
    // give it a tally of 3.
    if (const CMapGraphElement* end = ChikujouLastVertex(unit->GetRoute().Elements())) ++tally[end];
    if (unit->Goal().IsEmpty()) candidates.emplace_back(unit, goal);
  }
  std::vector<ChikujouMarch> marches;
  const std::int32_t limit = GetParam(ParamId::ALGO_H07_MAX_DISTANCE_DAY);
  for (const auto& [unit, goal] : candidates) {
    const CMapGraphElement* at = unit->GetCurrentElement();
    CKyoten* inside = at != nullptr ? at->GetKyoten() : nullptr;
    // The march is measured from a base, so a unit standing on an element without one is left out.
    if (inside == nullptr) continue;
    CRoute route;
    const std::int32_t days = CalcButaiRouteDays(ChikujouRefOf(inside), ChikujouRefOf(goal), limit,
                                                 nullptr, false, nullptr, &route);
    // A negative day count means that no usable route came back, so the march is dropped.
    if (days < 0) continue;
    ChikujouMarch march{unit, route.Elements(), days, 0};
    const CMapGraphElement* end = ChikujouLastVertex(march.route);
    // The lookup uses the end of the newly calculated route, which need not be the end of the
    // unit's present one; an end nobody heads for gets 0.
    const auto counted = end != nullptr ? tally.find(end) : tally.end();
    march.tally = counted != tally.end() ? counted->second : 0;
    marches.push_back(std::move(march));
  }
  if (marches.empty()) return nullptr;
  // Only the first march after the sort is followed up. If it yields no site, the strategy returns
  // nothing instead of trying the next one.
  std::stable_sort(marches.begin(), marches.end(), ChikujouButaiLess);

  // The stretch beyond the last own base along the first march.
  CMapGraphElement* lastOwn = nullptr;
  CMapGraphElement* routeEnd = nullptr;
  std::vector<CMapGraphElement*> stretch;
  // The first vertex is taken as own without a test, since the march starts at the base the unit
  // stands in. Each later own base empties the stretch again. For own A, B, own C, D, E, F the
  // result is lastOwn C, routeEnd F and the stretch D, E, F, with the end of the route included.
  for (CMapGraphElement* element : marches.front().route) {
    if (element == nullptr || !element->IsVertex()) continue;
    routeEnd = element;
    if (lastOwn == nullptr) {
      lastOwn = element;
      continue;
    }
    const CShisetsuObj* building = ChikujouFacilityAt(element);
    // A facility of the clan at any later vertex of the march ends the strategy, even when another
    // own base follows it.
    if (building != nullptr && building->GetOwnerClan() == clan) return nullptr;
    const CKyoten* base = GetObjectNodeBase(element);
    if (IsActiveMapObject(base) && base->GetSeiryoku() == clan) {
      stretch.clear();
      lastOwn = element;
    } else {
      stretch.push_back(element);
    }
  }
  const CKuni* fromProvince = GetObjectNodeKuni(lastOwn);
  const CKuni* toProvince = GetObjectNodeKuni(routeEnd);
  if (fromProvince == nullptr || toProvince == nullptr) return nullptr;
  // One hostile unit in the province of the last own base or in that of the route's end is enough
  // to call off the forward castle.
  for (const CButai* unit : world->GetButaiList()) {
    const CKuni* province = unit != nullptr ? unit->GetKuni() : nullptr;
    if ((province == fromProvince || province == toProvince) &&
        ChikujouHostile(clan, unit->GetSeiryoku()))
      return nullptr;
  }

  std::vector<CMapGraphElement*> chosen = SelectChikujouStretch(stretch, restricted);
  const std::int32_t radius = GetParam(ParamId::ALGO_H07_HAKAI_RANGE_NODE);
  // A vertex is dropped when a hostile base lies within the radius and nothing of this corps does;
  // an own object nearby outweighs the hostile base. Tribe objects count for neither side.
  std::erase_if(chosen, [&](CMapGraphElement* vertex) {
    std::vector<CMapObject*> near;
    CollectObjectsNear(near, vertex, radius, true, 0, false);
    bool hostileBase = false;
    bool ownObject = false;
    for (const CMapObject* object : near) {
      if (object == nullptr || object->IsKokujinSide()) continue;
      ownObject = ownObject || object->GetGundan() == corps;
      hostileBase =
          hostileBase || (object->IsKyoten() && ChikujouHostile(object->GetSeiryoku(), clan));
    }
    return hostileBase && !ownObject;
  });
  ChikujouElements sites(chosen.begin(), chosen.end());
  ChikujouKeepBuildable(buildable, sites);
  // The steps above keep the order of the march, so the last site is the one farthest along it.
  return sites.empty() ? nullptr : sites.back();
}

// Sort order for the sites around one tribe; tribeAt is the tribe's own element and is used only
// for the neighbour test.
struct ChikujouTribeSiteOrder {
  const CMapGraphElement* tribeAt;

  // Counts the filled neighbour slots, since a slot may be null.
  std::int32_t Links(const CMapGraphElement* e) const {
    std::int32_t n = 0;
    for (std::int32_t i = 0; i < e->GetNeighbourSlots(); ++i) n += e->GetNeighbour(i) != nullptr;
    return n;
  }
  // The better rated site, then more road links, then next to the tribe, then the lower id.
  bool operator()(const CMapGraphElement* a, const CMapGraphElement* b) const {
    const std::int32_t ra = RateChikujouSite(a);
    const std::int32_t rb = RateChikujouSite(b);
    if (ra != rb) return ra > rb;
    if (Links(a) != Links(b)) return Links(a) > Links(b);
    const bool nextA = IsNeighbourOf(tribeAt, a);
    const bool nextB = IsNeighbourOf(tribeAt, b);
    if (nextA != nextB) return nextA;
    const CMapGraph& graph = CMapGraph::GetInstance();
    return graph.GetNodeIndex(a) < graph.GetNodeIndex(b);
  }
};

// Strategy 2: a castle within reach of a tribe in a province of one of the corps' main castles.
CMapGraphElement* ChikujouTribeSite(const CGundan* corps, bool restricted,
                                    const ChikujouElements& buildable) {
  // Provinces in which the corps itself holds a main castle; only tribes in these are considered.
  // The restricted lord's province is left out here, so no tribe in it is looked at.
  std::set<const CKuni*> home;
  for (const CKyoten* base : corps->MemberBases()) {
    const CKuni* province = base != nullptr && base->IsHonjou() ? base->GetKuni() : nullptr;
    if (province != nullptr && !(restricted && province->GetIndex() == kChikujouRestrictedProvince))
      home.insert(province);
  }
  const std::int32_t reach = GetParam(ParamId::KOKUJIN_H07_SHIJI_RANGE_NODE);
  CMapGraph& graph = CMapGraph::GetInstance();
  for (CKokujin* tribe : GetWorld()->GetKokujinList()) {
    if (!IsActiveMapObject(tribe) || home.count(tribe->GetKuni()) == 0) continue;
    CMapGraphElement* at = tribe->GetNode();
    if (at == nullptr) continue;
    std::vector<CMapObject*> near;
    CollectObjectsNear(near, at, reach, true, 0, true);
    // A tribe that already has a base within reach, whoever owns it, needs no new castle.
    if (std::any_of(near.begin(), near.end(),
                    [](const CMapObject* o) { return o != nullptr && o->IsKyoten(); }))
      continue;
    ChikujouElements sites;
    for (std::int32_t id = 0; id < graph.ElementCount(); ++id) {
      CMapGraphElement* element = graph.GetElementById(id);
      // The tribe's own element is no site, and sites must lie in the tribe's province even when a
      // neighbouring province is within reach.
      if (element == nullptr || element == at || GetObjectNodeKuni(element) != tribe->GetKuni())
        continue;
      CEntityRef origin;
      origin.SetMapNetworkElement(element);
      if (IsWithinRoadNodes(origin, at, reach, false, false, false, nullptr))
        sites.push_back(element);
    }
    ChikujouKeepBuildable(buildable, sites);
    // A tribe without a buildable site passes the turn to the next tribe; the first one with a
    // site decides the result.
    if (sites.empty()) continue;
    sites.sort(ChikujouTribeSiteOrder{at});
    return sites.front();
  }
  return nullptr;
}

// Most able builder first: trait 26, then politics, then the building traits, then lower id.
bool ChikujouBushouLess(const CBushou* a, const CBushou* b) {
  const bool traitA = a->HasTokusei(kChikujouBuilderTrait) == 1;
  const bool traitB = b->HasTokusei(kChikujouBuilderTrait) == 1;
  if (traitA != traitB) return traitA;
  // Higher politics wins here, after the trait and before the summed trait bonus.
  if (a->GetSeiji() != b->GetSeiji()) return a->GetSeiji() > b->GetSeiji();
  const std::int32_t bonusA = SumOfficerTraitBonus(a);
  const std::int32_t bonusB = SumOfficerTraitBonus(b);
  if (bonusA != bonusB) return bonusA > bonusB;
  return a->GetIndex() < b->GetIndex();
}

// Both the gold and the free workers must suffice. It is tested before the search and again before
// each order.
bool ChikujouCanPay(const CGundan* corps) {
  return CanCorpsAfford(corps, GetParam(ParamId::CHIKUJOU_COST)) &&
         corps->GetFreeWorkers() >= GetParam(ParamId::H07NUMWOKER_CMDNAISEICHIKUJOU);
}

// Counts bases with a main building across the whole world, not just those of the corps, because
// the result is compared with the limit on castles.
std::int32_t ChikujouCountMainBuildings() {
  std::int32_t count = 0;
  for (const CKyoten* base : GetWorld()->GetKyotenList())
    if (base != nullptr && base->GetMainBuilding() != nullptr) ++count;
  return count;
}

}  // namespace

std::vector<CMapGraphElement*> SelectChikujouStretch(const std::vector<CMapGraphElement*>& stretch,
                                                     bool restricted) {
  const std::int32_t n = static_cast<std::int32_t>(stretch.size());
  if (n < GetParam(ParamId::ALGO_H07_CHIKUJOU_DISTANCE_NODE)) return {};
  // Only the near half of the stretch qualifies, without its first vertex. If a stretch of 7
  // passes the length test, middle is 4 and k runs from 2 to 4, so the second, third and fourth
  // vertices are tried, at indices 1 to 3.
  const std::int32_t middle = (n + 1) / 2;
  std::vector<CMapGraphElement*> chosen;
  for (std::int32_t k = 2; k <= middle; ++k) {
    CMapGraphElement* vertex = stretch[static_cast<std::size_t>(k - 1)];
    if (vertex == nullptr || (restricted && ChikujouInRestrictedProvince(vertex))) continue;
    bool crowded = false;
    // A vertex is crowded when a direct neighbour holds a facility or a base; one such neighbour
    // ends the loop.
    for (std::int32_t i = 0; i < vertex->GetNeighbourSlots() && !crowded; ++i) {
      const CMapGraphElement* next = vertex->GetNeighbour(i);
      crowded = next != nullptr && (ChikujouFacilityAt(next) != nullptr || HasBaseOccupant(next));
    }
    if (!crowded) chosen.push_back(vertex);
  }
  return chosen;
}

bool IsChikujouProvinceAllowed(const CGundan* corps, const CKuni* province) {
  if (corps == nullptr || province == nullptr) return false;
  // The corps must hold the province's main castle itself; another corps of the same clan does not
  // do.
  const CKyoten* mainCastle = province->GetMainCastle();
  if (!IsActiveMapObject(mainCastle) || mainCastle->GetGundan() != corps) return false;
  const CSeiryoku* clan = corps->GetSeiryoku();
  const CWorld* world = GetWorld();
  for (const CKyoten* base : world->GetKyotenList()) {
    if (base == nullptr || base->GetKuni() != province) continue;
    // A hostile base anywhere in the province rules it out, and so does any base in it that is
    // under alert.
    if (ChikujouHostile(clan, base->GetSeiryoku()) || IsBaseUnderAlert(base, nullptr, nullptr))
      return false;
  }
  const CSeiryoku* player = GetPlayerSeiryoku();
  // This extra distance is kept only by a clan hostile to the player. The player's own clan and
  // clans at peace with him skip it.
  if (IsValidRecord(player) && clan != player && ChikujouHostile(clan, player)) {
    std::vector<const CKuni*> around{province};
    around.insert(around.end(), province->Neighbours().begin(), province->Neighbours().end());
    const auto near = [&](const CKuni* k) {
      return std::find(around.begin(), around.end(), k) != around.end();
    };
    for (const CKyoten* base : world->GetKyotenList())
      if (base != nullptr && base->GetSeiryoku() == player && near(base->GetKuni())) return false;
    // Units of every clan count here, so any army in the province or next to it rules the province
    // out.
    for (const CButai* unit : world->GetButaiList())
      if (unit != nullptr && near(unit->GetKuni())) return false;
  }
  return true;
}

// Collects, in order of element id, the sites that already carry a facility and lie in an allowed
// province. A memo holds answers by province alone, so it must not be shared between corps or kept
// after the world has changed.
void CollectChikujouHomeSites(const CGundan* corps, bool restricted,
                              GameList<CMapGraphElement*>& out, ChikujouProvinceMemo* memo) {
  out.clear();
  CMapGraph& graph = CMapGraph::GetInstance();
  // GetObjectNode's table, looked up once for the walk over every element.
  const RecordTableView nodes = GetRecordTable(RecordTable::MapNode);
  for (std::int32_t id = 0; id < graph.ElementCount(); ++id) {
    CMapGraphElement* element = graph.GetElementById(id);
    const auto* node = element != nullptr
                           ? static_cast<const CMapNode*>(nodes.At(element->GetNodeIndex()))
                           : nullptr;
    if (node == nullptr) continue;
    const CKuni* province = node->GetKuni();
    if (province == nullptr || (restricted && province->GetIndex() == kChikujouRestrictedProvince))
      continue;
    if (ChikujouFacilityAt(element) == nullptr) continue;
    bool allowed = false;
    if (memo != nullptr) {
      // The entry is made with false and filled in at once when new, so the walk over all bases
      // and units runs once per province and not once per element.
      const auto [it, fresh] = memo->try_emplace(province, false);
      if (fresh) it->second = IsChikujouProvinceAllowed(corps, province);
      allowed = it->second;
    } else {
      allowed = IsChikujouProvinceAllowed(corps, province);
    }
    if (allowed) out.push_back(element);
  }
}

void FilterChikujouSites(const CGundan* corps, GameList<CMapGraphElement*>& list) {
  // Returning early spares an empty list the collection of the site lists.
  if (list.empty()) return;
  ChikujouSiteLists lists;
  CollectChikujouSiteLists(corps, lists);
  ChikujouKeepBuildable(lists.buildable, list);
}

// Tries the strategies in a fixed order, route, tribe, then home province, and stops at the first
// that finds a site. The result therefore holds at most one site, with its kind noted for the
// choice of officer.
bool FindChikujouSites(CGundan* corps, GameList<CMapGraphElement*>& sites,
                       ChikujouSiteKinds& kinds) {
  sites.clear();
  kinds.clear();
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (!IsValidRecord(clan) || GetWorld() == nullptr) return false;
  if (GetClanAiGrade(clan) < kChikujouLeastGrade || !ChikujouCanPay(corps)) return false;
  const CBushou* lord = clan->GetDaimyou();
  const bool restricted = IsValidRecord(lord) && lord->GetIndex() == kChikujouRestrictedLord;
  // The sites the command offers, collected once for every strategy.
  ChikujouSiteLists lists;
  CollectChikujouSiteLists(corps, lists);
  // Records a site with its kind and reports whether there was one, so the || below starts the
  // tribe search only after the route search has failed.
  const auto found = [&](CMapGraphElement* site, ChikujouSiteKind kind) {
    if (site == nullptr) return false;
    sites.push_back(site);
    kinds[site] = kind;
    return true;
  };
  // The castle limit applies to the route and tribe strategies; the home search below runs
  // whatever the count is.
  if (ChikujouCountMainBuildings() < kMaxCastles) {
    if (found(ChikujouRouteSite(corps, restricted, lists.buildable), ChikujouSiteKind::kRoute) ||
        found(ChikujouTribeSite(corps, restricted, lists.buildable), ChikujouSiteKind::kTribe))
      return true;
  }
  ChikujouElements home;
  ChikujouProvinceMemo memo;
  CollectChikujouHomeSites(corps, restricted, home, &memo);
  ChikujouKeepBuildable(lists.buildable, home);
  // The home list is in element order, so the site with the lowest id is taken.
  if (!home.empty()) found(home.front(), ChikujouSiteKind::kHomeProvince);
  return !sites.empty();
}

// Issues one order at most: the first site with a fitting officer gets it and the loop ends. A
// site without a node record or without an officer is passed over.
void OrderChikujouAtSites(CGundan* corps, const GameList<CMapGraphElement*>& sites,
                          const ChikujouSiteKinds& kinds) {
  for (CMapGraphElement* site : sites) {
    if (!ChikujouCanPay(corps)) return;
    if (GetObjectNode(site) == nullptr) continue;
    GameList<CBushou*> builders;
    CountIdleBushouAround(corps, GetObjectNodeKuni(site), &builders, 0);
    const auto kind = kinds.find(site);
    // Only a forward castle on a march asks for a least politics value; a site of another kind, or
    // one missing from kinds, takes any idle officer found.
    if (kind != kinds.end() && kind->second == ChikujouSiteKind::kRoute) {
      const std::int32_t least = GetParam(ParamId::ALGO_H07_CHIKUJOU_SEIJI_MIN);
      builders.remove_if([&](const CBushou* b) { return b->GetSeiji() < least; });
    }
    if (builders.empty()) continue;
    builders.sort(ChikujouBushouLess);
    CChikujouRequest request;
    request.site = site;
    request.officers.push_back(builders.front());
    request.building = GetChikujouSiteBuilding(site);
    IssueChikujouOrder(request, false);
    return;
  }
}

// The castle step of the strategy turn: it searches first and orders only when a site was found. A
// null corps does nothing.
void AiPlanChikujou(CGundan* corps) {
  if (corps == nullptr) return;
  GameList<CMapGraphElement*> sites;
  ChikujouSiteKinds kinds;
  if (FindChikujouSites(corps, sites, kinds)) OrderChikujouAtSites(corps, sites, kinds);
}
