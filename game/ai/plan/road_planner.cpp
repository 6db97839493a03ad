// The road planner: a corps improves roads through the road command's order (order kind 9),
// the roads of its under-populated bases first, then the roads of the marches between its
// main castles and the clan's other castles and bases and toward weaker neighbours.
//
// The names the planners' layer uses map to this code as follows: HasGundanKin is
// CanCorpsAfford, CanAffordNaiseiCommand is CanAffordDevelopment, IsClanNaiseiTurn and
// IsClanPlanningTurn are IsClanTurnByOption and IsClanTurnByGrade, GetKyotenThreatLevel is
// BaseThreatGrade (every base asked about is the clan's own), FindAiRoute is
// CalcRouteDistance without waypoints or blockers, ListKaidouBushou is CountSeibiBushou,
// CalcKaidouDays is CalcSeibiItemDays for a road, GetKenchikuTokuseiBonus is
// SumOfficerTraitBonus, CSeiryoku::SumSoldiers is CountSoldiers, GetMaxJinkou is
// GetJinkouMax, and CreateKaidouOrder and CKaidouOrder::AddRoad are the executors' road
// entries (IssueRoadOrder and CMeireiKaidou::AddRoads).
#include "game/ai/plan/road_planner.h"

#include "game/ai/analysis/clan_ai_level.h"
#include "game/ai/analysis/front_line.h"
#include "game/ai/analysis/reach_and_threat.h"
#include "game/ai/analysis/stock_estimates.h"
#include "game/ai/corps/planner_gates.h"
#include "game/ai/plan/plan_executors.h"
#include "game/ai/think/think_modules.h"
#include "game/army/ai_think_queue.h"
#include "game/army/route_pool.h"
#include "game/command/domestic/kaidou_candidates.h"
#include "game/command/domestic/kaidou_order.h"
#include "game/core/param_table.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_houshin.h"
#include "game/world/entity_ref.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// Bit 3 of the game state's flag word: the player's lord corps plans its own roads.
constexpr std::int32_t kRoadPlanPlayerOwnBit = 3;
// Passed as the officer mode both when listing officers for a road and when counting those left at
// a base, so the two counts follow the same filter.
constexpr std::int32_t kRoadPlanSkipDevelopmentOfficers = 1;
// The policy whose corps work their bases only now and then builds no roads.
constexpr std::int32_t kRoadPlanCasualPolicy = 2;
// Clans whose AI level is 0 or 1 get no road planning at all; level 2 is the first that passes.
constexpr std::int32_t kRoadPlanLeastAiLevel = 2;
constexpr std::int32_t kRoadPlanFrontLineKind = 1;
// A base below this share of its population maximum wants its roads.
constexpr std::int32_t kRoadPlanPopulationPercent = 90;
// A neighbour is weaker when the clan has this many more soldiers.
constexpr std::int32_t kRoadPlanSoldierLead = 10000;
// A busy officer takes another road while his order runs more than the first and the new
// road would not take it past the second (days).
constexpr std::int32_t kRoadPlanReuseShortest = 30;
// Both bounds are tested against the order's total days: 30 is excluded, 31 to 90 qualifies.
constexpr std::int32_t kRoadPlanReuseLongest = 90;
// Far below its kind's top level the doubling trait's leader is worth most.
constexpr std::int32_t kRoadPlanDoublingMargin = 2;
constexpr std::int32_t kRoadPlanDoublingTrait = 23;
// The top level of each road kind.
constexpr std::array<std::int32_t, 5> kRoadPlanTopLevel = {4, 2, 4, 4, 1};

std::int32_t RoadPlanOfficerMode(const CGundan* corps) {
  return KeepsDevelopmentOfficers(corps) ? kRoadPlanSkipDevelopmentOfficers : 0;
}

// The worker count and gold price of a single road are fixed here, so the check before planning
// and the one after each issued road differ only in partial.
bool RoadPlanAffordable(const CGundan* corps, bool partial) {
  return CanAffordDevelopment(corps, GetParam(ParamId::KAIDOU_COST),
                              GetParam(ParamId::H07NUMWOKER_CMDNAISEIKAIDOU), partial);
}

// Without an analysis the grade is 0, which callers read as unthreatened, so a missing analysis
// lets roads through instead of blocking them.
std::int32_t RoadPlanThreat(const CGundan* corps, const CKyoten* base,
                            const AiClanAnalysis* analysis) {
  return analysis != nullptr ? BaseThreatGrade(corps, base, *analysis) : 0;
}

// The order set on the officer himself wins; only when he has none is the order his location
// refers to used. The result can be null.
CMeirei* RoadPlanHeldOrder(const CBushou* officer) {
  if (CMeirei* order = officer->GetMeirei()) return order;
  return officer->GetLocation().GetMeireiRaw();
}

// The kind is compared before the static_cast, so an officer busy with another sort of order gives
// null and not a wrongly typed pointer.
CMeireiKaidou* RoadPlanOrderOf(const CBushou* officer) {
  CMeirei* order = RoadPlanHeldOrder(officer);
  return order != nullptr && order->GetKind() == CMeireiKaidou::kKind
             ? static_cast<CMeireiKaidou*>(order)
             : nullptr;
}

// Measures the work with the officer as a party of one, matching the single officer put into each
// request. The const_cast is there only because the list type holds non-const pointers.
std::int32_t RoadPlanDays(const CBushou* officer) {
  GameList<CBushou*> party;
  party.push_back(const_cast<CBushou*>(officer));
  return CalcSeibiItemDays(party, true);
}

// Null when the end has no node or the node holds no base. Both callers put the result through
// IsActiveMapObject before reading it.
CKyoten* RoadPlanEndBase(const CKaidou* road, std::int32_t end) {
  const CMapNode* node = road->ends[end];
  return node != nullptr ? node->GetOccupant().GetKyotenRaw() : nullptr;
}

// Gives 0, 1 or 2. KaidouRoadLess puts the larger count first, so a road joining two front-line
// bases precedes one that touches the front at one end.
std::int32_t RoadPlanFrontEnds(const CKaidou* road) {
  std::int32_t count = 0;
  for (std::int32_t end = 0; end < 2; ++end) {
    const CKyoten* base = RoadPlanEndBase(road, end);
    if (IsActiveMapObject(base) && IsFrontLineCached(base, kRoadPlanFrontLineKind)) ++count;
  }
  return count;
}

bool RoadPlanCastleEnd(const CKaidou* road) {
  for (std::int32_t end = 0; end < 2; ++end) {
    const CKyoten* base = RoadPlanEndBase(road, end);
    if (IsActiveMapObject(base) && base->IsHonjou()) return true;
  }
  return false;
}

// The route of a march from one base to another within ALGO_H07_MAX_DISTANCE_DAY days, as
// its vertices; empty when there is none.
std::vector<CMapGraphElement*> RoadPlanRoute(CKyoten* from, CKyoten* to) {
  CEntityRef a;
  a.SetKyoten(from);
  CEntityRef b;
  b.SetKyoten(to);
  CRoute route;
  // A negative distance means no route within the day limit; the empty result then makes the
  // caller add nothing.
  if (CalcRouteDistance(a, b, GetParam(ParamId::ALGO_H07_MAX_DISTANCE_DAY), nullptr, false, false,
                        nullptr, false, &route) < 0)
    return {};
  // Only the vertices are kept, since AddRouteRoads looks up the road between consecutive vertices
  // itself.
  std::vector<CMapGraphElement*> vertices;
  for (CMapGraphElement* element : route.Elements())
    if (element != nullptr && element->IsVertex()) vertices.push_back(element);
  return vertices;
}

void RoadPlanAddKaidouMarch(KaidouLinkKind kind, const CSeiryoku* clan, CKyoten* from, CKyoten* to,
                            KaidouCandidates& candidates) {
  const std::vector<CMapGraphElement*> route = RoadPlanRoute(from, to);
  if (!route.empty()) AddRouteRoads(kind, clan, route, candidates);
}

void RoadPlanAddPopulationRoads(const CKyoten* base, KaidouCandidates& candidates) {
  // The threshold is multiplied first and then divided in whole numbers. With a maximum of 10000
  // it is 9000: a base with 8999 people goes on, one with 9000 returns here.
  if (base->GetJinkou() >= base->GetJinkouMax() * kRoadPlanPopulationPercent / 100) return;
  const CMapGraphVertex* vertex = GetKyotenNetworkVertex(base);
  if (vertex == nullptr) return;
  std::vector<CKaidou*> roads;
  CMapGraph::CollectNeighbourRoads(vertex, roads);
  // Roads already at this level or above are left out; population work therefore raises a road
  // only up to the parameter's level, though a march may still list the same road under another
  // kind.
  const std::int32_t below = GetParam(ParamId::NAISEI_H07_JINKOU_ROAD_LEVEL);
  for (CKaidou* road : roads)
    if (road != nullptr && road->GetGrade() < below)
      candidates.Add(road, KaidouLinkKind::Population);
}

// The march roads of a main castle of the corps that no threat holds back.
void RoadPlanAddCastleRoads(const CGundan* corps, CKyoten* castle, const AiClanAnalysis* analysis,
                            const std::vector<const CKyoten*>& handled,
                            KaidouCandidates& candidates) {
  const CSeiryoku* clan = corps->GetSeiryoku();
  const CKuni* province = castle->GetKuni();
  // First pass: links to the clan's own main castles next door. handled holds this castle and
  // those visited before it, so a pair A and B is routed once, from whichever comes first among
  // the member bases. A castle of another corps of the clan is not in handled and is still linked.
  for (const CKuni* next : province->Neighbours()) {
    if (!IsValidRecord(next)) continue;
    CKyoten* other = next->GetMainCastle();
    if (!IsActiveMapObject(other) || other->GetSeiryoku() != clan ||
        std::find(handled.begin(), handled.end(), other) != handled.end() ||
        IsKuniThreatened(corps, next, analysis))
      continue;
    RoadPlanAddKaidouMarch(KaidouLinkKind::Castles, clan, castle, other, candidates);
  }
  // No threat test is needed per base here: the caller has already skipped the castle if a base of
  // the clan in this province is threatened.
  for (CKyoten* base : province->Bases())
    if (base != nullptr && base->GetSeiryoku() == clan)
      RoadPlanAddKaidouMarch(KaidouLinkKind::Province, clan, castle, base, candidates);
  // Third pass: an owner with 12000 soldiers counts as weaker only from 22000 of ours upward. The
  // clan's own total does not change during the pass, so it is counted once before the loop.
  const std::int32_t soldiers = clan->CountSoldiers();
  for (const CKuni* next : province->Neighbours()) {
    if (!IsValidRecord(next)) continue;
    CKyoten* other = next->GetMainCastle();
    if (!IsActiveMapObject(other)) continue;
    const CSeiryoku* owner = other->GetSeiryoku();
    if (!IsValidRecord(owner) || owner == clan ||
        soldiers < owner->CountSoldiers() + kRoadPlanSoldierLead ||
        IsKuniThreatened(corps, next, analysis))
      continue;
    // If the neighbour is hostile, AddRouteRoads stops before its castle, so only the stretch
    // ahead of the first hostile base is listed.
    RoadPlanAddKaidouMarch(KaidouLinkKind::Neighbour, clan, castle, other, candidates);
  }
}

// A busy officer whose order would still end within the reuse window with the road added.
CBushou* RoadPlanReusableOfficer(const std::vector<CBushou*>& busy) {
  for (CBushou* officer : busy) {
    const CMeireiKaidou* order = RoadPlanOrderOf(officer);
    if (order == nullptr) continue;
    // Example: an order of 45 days plus a road of 40 makes 85 and the officer is reused; with a
    // road of 60 it would be 105 and the search moves on. The first officer in busy that fits is
    // taken, not the one with the shortest order.
    const std::int32_t length = order->GetTotalDays();
    if (length <= kRoadPlanReuseShortest || length > kRoadPlanReuseLongest) continue;
    if (RoadPlanDays(officer) + length <= kRoadPlanReuseLongest) return officer;
  }
  return nullptr;
}

}  // namespace

// roads and kinds must describe the same set. A road found as Province and later as Population
// keeps its place in roads and only its kind drops to Population.
void KaidouCandidates::Add(CKaidou* road, KaidouLinkKind kind) {
  const auto it = kinds.find(road);
  if (it == kinds.end()) {
    roads.push_back(road);
    kinds.emplace(road, kind);
  } else if (kind < it->second) {
    it->second = kind;
  }
}

bool IsKuniThreatened(const CGundan* corps, const CKuni* province, const AiClanAnalysis* analysis) {
  // A null corps or invalid province counts as unthreatened. Only the clan's own bases are graded,
  // so a province where it owns none is never threatened, whatever stands there.
  if (corps == nullptr || !IsValidRecord(province)) return false;
  const CSeiryoku* clan = corps->GetSeiryoku();
  for (const CKyoten* base : province->Bases())
    if (base != nullptr && base->GetSeiryoku() == clan &&
        RoadPlanThreat(corps, base, analysis) != 0)
      return true;
  return false;
}

void AddRouteRoads(KaidouLinkKind kind, const CSeiryoku* clan,
                   const std::vector<CMapGraphElement*>& route, KaidouCandidates& candidates) {
  const CMapGraph& graph = CMapGraph::GetInstance();
  const CMapGraphElement* previous = nullptr;
  for (const CMapGraphElement* vertex : route) {
    if (vertex == nullptr || !vertex->IsVertex()) continue;
    const CKyoten* base = GetObjectNodeBase(vertex);
    // Tested before the road into this vertex is added. On a route A, B, C with a hostile base at
    // C, the road A-B is listed and B-C is not; what was listed before the stop stays listed.
    if (IsActiveMapObject(base) &&
        CheckSeiryokuHostility(clan, base->GetSeiryoku(), false, nullptr))
      return;
    if (previous != nullptr) {
      // previous is the last vertex passed, so a pair without a direct road ends the walk instead
      // of being bridged by a later one.
      CKaidou* road = graph.FindKaidouBetween(previous, vertex);
      if (road == nullptr) return;
      candidates.Add(road, kind);
    }
    previous = vertex;
  }
}

bool KaidouRoadLess(const CKaidou* a, const CKaidou* b, const KaidouCandidates& candidates) {
  // A road without a recorded kind ranks as Neighbour, the last kind, so the comparison works for
  // roads that were never listed.
  const auto kindOf = [&](const CKaidou* road) {
    const auto it = candidates.kinds.find(road);
    return it != candidates.kinds.end() ? it->second : KaidouLinkKind::Neighbour;
  };
  if (kindOf(a) != kindOf(b)) return kindOf(a) < kindOf(b);
  // The end bases are compared only when both roads are valid; otherwise level and then index
  // decide.
  if (a->IsValid() && b->IsValid()) {
    const std::int32_t fa = RoadPlanFrontEnds(a);
    const std::int32_t fb = RoadPlanFrontEnds(b);
    if (fa != fb) return fa > fb;
    const bool ca = RoadPlanCastleEnd(a);
    const bool cb = RoadPlanCastleEnd(b);
    if (ca != cb) return ca;
  }
  if (a->GetGrade() != b->GetGrade()) return a->GetGrade() < b->GetGrade();
  return a->GetIndex() < b->GetIndex();
}

bool KaidouBushouLess(const CBushou* a, const CBushou* b, const CKaidou* road,
                      const std::map<const CKyoten*, std::int32_t>& spare) {
  // As an unsigned size, a negative kind would become a huge number and fail the range test below,
  // so the table is not read out of bounds.
  const std::size_t kind = road->GetRoadKind();
  // With a top level of 4 the trait counts at levels 0 to 2, with a top of 2 only at level 0. A
  // top of 1 gives a limit of -1, so the trait plays no part for level 0 or higher.
  if (kind < kRoadPlanTopLevel.size() &&
      road->GetGrade() <= kRoadPlanTopLevel[kind] - kRoadPlanDoublingMargin) {
    const bool da = a->HasTokusei(kRoadPlanDoublingTrait) != 0;
    const bool db = b->HasTokusei(kRoadPlanDoublingTrait) != 0;
    if (da != db) return da;
  }
  // Days are rounded up to months of 30, so 30 days is 1 month and 31 is 2. Officers needing 35
  // and 58 days tie here and are separated by the later rules.
  const std::int32_t ma = (RoadPlanDays(a) + 29) / 30;
  const std::int32_t mb = (RoadPlanDays(b) + 29) / 30;
  if (ma != mb) return ma < mb;
  const CMapObject* la = a->GetLocationObject();
  const CMapObject* lb = b->GetLocationObject();
  if ((la != nullptr) != (lb != nullptr)) return la != nullptr;
  const bool bothActive = IsActiveMapObject(la) && IsActiveMapObject(lb);
  const auto spareAt = [&](const CMapObject* at) {
    const auto it = spare.find(AsKyoten(at));
    return it != spare.end() ? it->second : 0;
  };
  // Returns -1 when only a's base has enough officers, 1 when only b's has, 0 when they agree.
  // With least 3, counts of 5 and 3 tie, while 5 and 2 favour a. A base missing from spare counts
  // as 0.
  const auto roomy = [&](std::int32_t least) {
    const bool ra = spareAt(la) >= least;
    const bool rb = spareAt(lb) >= least;
    return ra == rb ? 0 : ra ? -1 : 1;
  };
  // Spare officers are weighed twice against different parameters: this one outranks the
  // construction bonus, the second only breaks ties left by it.
  if (bothActive) {
    if (const std::int32_t r = roomy(GetParam(ParamId::ALGO_H07_CASTLE_PRIORITY_PERSON_NUM_2)))
      return r < 0;
  }
  const std::int32_t ta = SumOfficerTraitBonus(a);
  const std::int32_t tb = SumOfficerTraitBonus(b);
  if (ta != tb) return ta > tb;
  if (bothActive) {
    if (const std::int32_t r = roomy(GetParam(ParamId::ALGO_H07_CASTLE_PRIORITY_PERSON_NUM_3)))
      return r < 0;
  }
  // With all else equal the lower politics goes first, which leaves the better administrator free.
  // The index makes the order total.
  if (a->GetSeiji() != b->GetSeiji()) return a->GetSeiji() < b->GetSeiji();
  return a->GetIndex() < b->GetIndex();
}

bool CollectKaidouCandidates(CGundan* corps, const AiClanAnalysis* analysis,
                             KaidouCandidates& candidates, std::int32_t fromPanel) {
  // Emptied before the checks, so each early return leaves no stale roads behind.
  candidates = {};
  const CGameState* state = GetGameState();
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (!IsValidRecord(clan) || state == nullptr) return false;
  if (corps->IsPlayerLordCorps() && state->TestFlagWordBit(kRoadPlanPlayerOwnBit)) return false;
  if (!IsClanTurnByOption(corps) || !IsClanTurnByGrade(corps)) return false;
  if (GetClanAiLevel(clan) < kRoadPlanLeastAiLevel) return false;
  if (!corps->IsPlayerClan()) {
    const CGundanHoushin* policy = corps->GetPolicy();
    if (policy != nullptr && policy->GetDomesticStyle() == kRoadPlanCasualPolicy) return false;
  }
  if (!CanCorpsAfford(corps, GetParam(ParamId::KAIDOU_COST)) ||
      corps->GetFreeWorkers() < GetParam(ParamId::H07NUMWOKER_CMDNAISEIKAIDOU))
    return false;
  // The panel or the absence of a running road order turns on the partial form of the
  // affordability test; ExecAiKaidou always uses the full form after handing out a road.
  const bool noRoadRunning = fromPanel != 0 || !CorpsRunsOrderOfKind(corps, CMeireiKaidou::kKind);
  if (!RoadPlanAffordable(corps, noRoadRunning)) return false;
  GameList<CKaidou*> accepted;
  GameList<CKaidou*> reachable;
  GameList<CKaidou*> unworked;
  GameList<CKaidou*> safe;
  // accepted is the filter applied at the end; when the road command would take nothing, the route
  // searches below are skipped.
  if (ListKaidouCandidates(corps, accepted, reachable, unworked, safe) <= 0) return false;

  std::vector<const CKyoten*> handled;
  for (CKyoten* base : corps->MemberBases()) {
    if (base == nullptr || !IsValidRecord(base->GetKuni())) continue;
    // Population roads depend on the threat to this base alone, castle roads on the whole
    // province. A quiet base in a threatened province can thus still get the former.
    if (RoadPlanThreat(corps, base, analysis) == 0) RoadPlanAddPopulationRoads(base, candidates);
    if (!base->IsHonjou()) continue;
    // Recorded before the threat test and before its own links are sought, so the castle is not
    // paired with itself and later castles do not route back to it.
    handled.push_back(base);
    if (IsKuniThreatened(corps, base->GetKuni(), analysis)) continue;
    RoadPlanAddCastleRoads(corps, base, analysis, handled, candidates);
  }
  std::vector<CKaidou*> kept;
  // Keeps only roads the command accepts now. Dropped roads leave kinds as well, so list and map
  // stay in step, and the order of discovery survives.
  for (CKaidou* road : candidates.roads) {
    if (IsInObjectList(accepted, road))
      kept.push_back(road);
    else
      candidates.kinds.erase(road);
  }
  candidates.roads = std::move(kept);
  return !candidates.roads.empty();
}

void ExecAiKaidou(CGundan* corps, KaidouCandidates& candidates, GameList<CKaidou*>* given) {
  if (corps == nullptr || !IsValidRecord(corps->GetSeiryoku()) || GetGameState() == nullptr) return;
  // A copy is sorted because the comparison reads candidates; the caller's order of discovery is
  // left as it was.
  std::vector<CKaidou*> roads = candidates.roads;
  std::stable_sort(roads.begin(), roads.end(), [&](const CKaidou* a, const CKaidou* b) {
    return KaidouRoadLess(a, b, candidates);
  });
  const std::int32_t mode = RoadPlanOfficerMode(corps);
  const std::int32_t cost = GetParam(ParamId::KAIDOU_COST);
  const std::int32_t most = GetParam(ParamId::SEIBI_H07ZV_ROAD_NUM_MAX);
  const AiPlanExecutors& executors = GetAiPlanExecutors();
  // Officers who took a road order in this call and may still take more roads.
  std::vector<CBushou*> busy;
  for (CKaidou* road : roads) {
    // Rebuilt for each road because busy grows and shrinks as orders are given. Officers in it may
    // turn up in able, which is why they are filtered out again before a new order is made.
    GameList<CBushou*> busyList(busy.begin(), busy.end());
    GameList<CBushou*> able;
    CountSeibiBushou(corps, nullptr, road, &able, mode, &busyList);
    // Only this road is skipped; a later one may still have officers who can take it.
    if (able.empty()) continue;
    // Extending a running order comes before starting a new one, so idle officers are used only
    // when no busy one fits.
    CBushou* chosen = RoadPlanReusableOfficer(busy);
    if (chosen != nullptr) {
      CMeireiKaidou* order = RoadPlanOrderOf(chosen);
      KaidouExtraRoads extra;
      extra.officers.push_back(chosen);
      extra.roads.push_back(road);
      extra.gold = cost;
      executors.roadAppend(*order, extra);
      // An officer whose order has reached the road limit leaves busy and is not extended again.
      // The find cannot miss, as chosen was taken from busy.
      if (order->GetRoadCount() >= most) busy.erase(std::find(busy.begin(), busy.end(), chosen));
    } else {
      std::vector<CBushou*> idle;
      for (CBushou* officer : able)
        if (std::find(busy.begin(), busy.end(), officer) == busy.end()) idle.push_back(officer);
      if (idle.empty()) continue;
      // Counted afresh for each new order, since earlier orders may have taken officers from a
      // base, and once per base however many idle officers stand there.
      std::map<const CKyoten*, std::int32_t> spare;
      for (const CBushou* officer : idle) {
        const CKyoten* at = AsKyoten(officer->GetLocationObject());
        if (at != nullptr && spare.count(at) == 0) spare[at] = CountObjectsAt(at, mode);
      }
      std::stable_sort(idle.begin(), idle.end(), [&](const CBushou* a, const CBushou* b) {
        return KaidouBushouLess(a, b, road, spare);
      });
      chosen = idle.front();
      MeireiRequest request;
      request.officers.push_back(chosen);
      request.roads.push_back(road);
      request.cost = cost;
      executors.road(request, 0);
      if (given != nullptr) given->push_back(road);
      // He becomes reusable only if he really holds a road order after the executor ran; the
      // append branch dereferences that order without a null test and relies on this.
      if (RoadPlanOrderOf(chosen) != nullptr) busy.push_back(chosen);
    }
    // Checked after each road given out, appended or new, so the loop ends as soon as another is
    // not affordable. Skipped roads do not reach this line.
    if (!RoadPlanAffordable(corps, false)) return;
  }
}

void AiPlanKaidou(CGundan* corps, GameList<CKaidou*>* given, std::int32_t fromPanel) {
  // Cleared before the corps is checked, so a caller passing a null or clanless corps gets an
  // empty list and not the previous result.
  if (given != nullptr) given->clear();
  if (corps == nullptr || !IsValidRecord(corps->GetSeiryoku())) return;
  const AiClanAnalysis* analysis = ThinkAnalysisFor(corps);
  KaidouCandidates candidates;
  if (CollectKaidouCandidates(corps, analysis, candidates, fromPanel))
    ExecAiKaidou(corps, candidates, given);
}
