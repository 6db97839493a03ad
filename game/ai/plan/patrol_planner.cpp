// The patrol planner: the corps sends free officers on patrol to its own bases while some
// base of the clan still hides something a patrol finds, one officer a base, the bases by
// urgency, and lets a sharp officer's patrol stand for the bases within his reach.
#include "game/ai/plan/patrol_planner.h"

#include "game/ai/analysis/front_line.h"
#include "game/ai/analysis/reach_and_threat.h"
#include "game/ai/analysis/stock_estimates.h"
#include "game/ai/corps/planner_gates.h"
#include "game/ai/plan/base_presence.h"
#include "game/command/military/chousa_orders.h"
#include "game/command/military/junsatsu_command.h"
#include "game/command/mission_targets.h"
#include "game/core/param_table.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/bases/kyoten_setup.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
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
#include <map>

namespace {

// The development-set-by-hand bit of the game state's flag word.
// Idle-officer selection that leaves the bases' development officers at home.
constexpr std::int32_t kJunsatsuSkipDevelopmentOfficers = 1;
constexpr std::int32_t kJunsatsuFrontLineKind = 1;

// A missing base or vertex counts as out of reach. The search starts at the base and aims at the
// vertex, which callers look up once and reuse for many bases.
bool JunsatsuWithinNodes(const CKyoten* base, CMapGraphVertex* vertex, std::int32_t nodes) {
  if (base == nullptr || vertex == nullptr) return false;
  CEntityRef origin;
  origin.SetKyoten(const_cast<CKyoten*>(base));
  return IsWithinRoadNodes(origin, vertex, nodes, false, false, false, nullptr);
}

// The idle-officer selection: the player's lord corps keeps the development officers at home
// while the player has set the month's development by hand.
std::int32_t JunsatsuOfficerMode(const CGundan* corps) {
  return KeepsDevelopmentOfficers(corps) ? kJunsatsuSkipDevelopmentOfficers : 0;
}

// A road joins the base's node at one of its ends.
bool JunsatsuRoadOfBase(const CKaidou& road, const GameList<CKyoten*>& candidates) {
  // An end may be missing or hold no base; one end at a candidate is enough.
  for (const CMapNode* end : road.ends) {
    const CKyoten* base = end != nullptr ? end->GetOccupant().GetKyotenRaw() : nullptr;
    if (base != nullptr && ListContains(candidates, base)) return true;
  }
  return false;
}

// Some candidate still hides what a patrol brings to light: a mine site linked to a base
// nearest to it, a hidden road at it, or a district not yet surveyed.
bool JunsatsuHasSomethingToFind(const GameList<CKyoten*>& candidates) {
  // The three searches are alternatives and the first find returns at once. Without a world there
  // is nothing to find, and the corps plans no patrol.
  const CWorld* world = GetWorld();
  if (world == nullptr) return false;
  for (const CShisetsuObj* building : world->GetShisetsuObjList()) {
    if (building == nullptr || !building->IsKind56or57() || !building->IsLinkedToKyoten()) continue;
    // The site counts for the base nearest to it, so a site whose nearest base is not a candidate
    // does not justify a patrol.
    const CKyoten* nearest = FindNearestKyoten(building->GetMapPoint());
    if (nearest != nullptr && ListContains(candidates, nearest)) return true;
  }
  const std::int32_t roads = GetRecordTableCount(RecordTable::Kaidou);
  for (std::int32_t id = 0; id < roads; ++id) {
    const CKaidou* road = world->GetKaidou(id);
    if (road != nullptr && road->IsClosed() && JunsatsuRoadOfBase(*road, candidates)) return true;
  }
  for (const CKyoten* base : candidates) {
    for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d) {
      const CKukaku& district = base->District(d);
      // Built districts and those with specialShown set are passed over; a single remaining one
      // among the candidates justifies patrols.
      if (district.IsValid() && !district.IsBuilt() && district.specialShown == 0) return true;
    }
  }
  return false;
}

}  // namespace

// The front line outweighs an enemy at the base, and that outweighs the IsShijou test. The id
// comes last so that two different bases do not tie.
bool JunsatsuKyotenLess(const CKyoten* a, const CKyoten* b) {
  const bool frontA = IsFrontLineCached(a, kJunsatsuFrontLineKind);
  const bool frontB = IsFrontLineCached(b, kJunsatsuFrontLineKind);
  if (frontA != frontB) return frontA;
  const bool enemyA = IsEnemyAtKyoten(a);
  const bool enemyB = IsEnemyAtKyoten(b);
  if (enemyA != enemyB) return enemyA;
  if (a->IsShijou() != b->IsShijou()) return a->IsShijou();
  return a->GetIndex() < b->GetIndex();
}

bool JunsatsuBushouLess(const CBushou* a, const CBushou* b, const JunsatsuBushouOrder& order) {
  const std::int32_t wa = a->GetChiryaku();
  const std::int32_t wb = b->GetChiryaku();
  // High intelligence is preferred only when the patrol can stand for other bases. With both flags
  // set the high threshold is tried first, and the middle one separates officers who fall on the
  // same side of it.
  if (order.nearHigh) {
    const std::int32_t hi = GetParam(ParamId::CHOUSA_H07_CHIRYAKU_HI);
    if ((wa >= hi) != (wb >= hi)) return wa >= hi;
  }
  if (order.nearMid) {
    const std::int32_t mid = GetParam(ParamId::CHOUSA_H07_CHIRYAKU_MID);
    if ((wa >= mid) != (wb >= mid)) return wa >= mid;
  }
  // Days are rounded up to months, so patrols of 31 and 60 days tie at 2, while 30 days make 1.
  const std::int32_t monthsA = (GetChousaDays(order.clan, order.target, a) + 29) / 30;
  const std::int32_t monthsB = (GetChousaDays(order.clan, order.target, b) + 29) / 30;
  if (monthsA != monthsB) return monthsA < monthsB;
  const CMapObject* placeA = a->GetLocationObject();
  const CMapObject* placeB = b->GetLocationObject();
  if (order.freeOfficers != nullptr && IsActiveMapObject(placeA) && IsActiveMapObject(placeB)) {
    const auto count = [&](const CMapObject* place) {
      // A place absent from the map counts as having no free officer.
      const auto it = order.freeOfficers->find(place);
      return it != order.freeOfficers->end() ? it->second : 0;
    };
    const std::int32_t freeA = count(placeA);
    const std::int32_t freeB = count(placeB);
    // Homes with more free officers give one up first, judged by thresholds and not by exact
    // numbers. With thresholds of 5 and 2, counts of 6 and 3 differ at the first, 4 and 1 at the
    // second, and 4 and 3 at neither.
    for (const ParamId tier : {ParamId::ALGO_H07_CASTLE_PRIORITY_PERSON_NUM_3,
                               ParamId::ALGO_H07_CASTLE_PRIORITY_PERSON_NUM_2}) {
      const std::int32_t least = GetParam(tier);
      if ((freeA >= least) != (freeB >= least)) return freeA >= least;
    }
  }
  // Past the thresholds the less intelligent officer goes, which keeps sharper ones in the pool
  // for later targets in the same run.
  if (wa != wb) return wa < wb;
  return a->GetIndex() < b->GetIndex();
}

bool PrepareJunsatsu(CGundan* corps, GameList<CKyoten*>& patrolBases,
                     GameList<CKyoten*>& candidates, GameList<CBushou*>& pool) {
  patrolBases.clear();
  candidates.clear();
  pool.clear();
  const CGameState* state = GetGameState();
  if (corps == nullptr || !IsValidRecord(corps->GetSeiryoku()) || state == nullptr) return false;
  // While patrols are entrusted, the player's lord corps plans none here.
  if (corps->IsPlayerLordCorps() && state->IsJunsatsuEntrusted()) return false;
  if (!CanCorpsAfford(corps, GetParam(ParamId::H07_JUNSATSU_COST))) return false;
  // The candidates come from the whole clan and patrolBases is the part of them that belongs to
  // this corps. The search for hidden things uses the wider list, so a find near another corps'
  // base also lets this corps patrol.
  ListMissionTargets(corps->GetSeiryoku(), false, &candidates);
  for (CKyoten* base : corps->MemberBases()) {
    if (base != nullptr && ListContains(candidates, base)) patrolBases.push_back(base);
  }
  if (patrolBases.empty() || !JunsatsuHasSomethingToFind(candidates)) return false;
  CountIdleBushouOfGundan(corps, &pool, JunsatsuOfficerMode(corps));
  return !pool.empty();
}

// Works on the lists filled by PrepareJunsatsu and uses up both patrolBases and pool. Each pass
// removes at least one base and one officer, so the loop ends even without reaching the order
// limit.
void PlanJunsatsuOrders(CGundan* corps, GameList<CKyoten*>& patrolBases,
                        const GameList<CKyoten*>& /*candidates*/, GameList<CBushou*>& pool,
                        GameList<CKyoten*>* patrolled) {
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (clan == nullptr || !IsValidRecord(clan) || GetGameState() == nullptr) return;
  const std::int32_t most = GetParam(ParamId::ALGO_H07_JUNSATSU_ACTION_MAX);
  if (most <= 0) return;
  // Sorting once is enough, because later removals keep the order and the front stays the most
  // urgent base.
  patrolBases.sort(JunsatsuKyotenLess);
  const std::int32_t cost = GetParam(ParamId::H07_JUNSATSU_COST);
  const std::int32_t mode = JunsatsuOfficerMode(corps);
  std::int32_t issued = 0;
  while (!patrolBases.empty() && !pool.empty() && CanCorpsAfford(corps, cost)) {
    CKyoten* target = patrolBases.front();
    // The loop condition guarantees a pool that is not empty, so the officer is not null here.
    CBushou* officer = ChooseSurveyOfficer(clan, target, patrolBases, pool, mode);
    PatrolParameters request;
    request.target = target;
    request.officers.push_back(officer);
    CreatePatrolOrder(request);
    if (patrolled != nullptr) patrolled->push_back(target);
    // Bases within the officer's reach leave the list without an order and are not reported in
    // patrolled. The target itself is spared by this call, so it needs its own removal.
    DropCoveredSurveyTargets(patrolBases, target, officer);
    patrolBases.remove(target);
    pool.remove(officer);
    // The count rises before the test: with a limit of 3 the loop ends right after the third
    // order.
    if (++issued >= most) break;
  }
}

void AiPlanJunsatsu(CGundan* corps, GameList<CKyoten*>* patrolled) {
  // Cleared even for a null corps, so the caller never reads the targets of an earlier run.
  if (patrolled != nullptr) patrolled->clear();
  if (corps == nullptr) return;
  GameList<CKyoten*> patrolBases;
  GameList<CKyoten*> candidates;
  GameList<CBushou*> pool;
  if (PrepareJunsatsu(corps, patrolBases, candidates, pool))
    PlanJunsatsuOrders(corps, patrolBases, candidates, pool, patrolled);
}

// Reorders the caller's pool as a side effect and leaves the chosen officer in it; the caller has
// to remove him.
CBushou* ChooseSurveyOfficer(const CSeiryoku* clan, CKyoten* target,
                             const GameList<CKyoten*>& targets, GameList<CBushou*>& pool,
                             std::int32_t mode) {
  if (pool.empty()) return nullptr;
  const std::int32_t nodesHi = GetParam(ParamId::CHOUSA_H07_NODE_HI);
  const std::int32_t nodesMid = GetParam(ParamId::CHOUSA_H07_NODE_MID);
  CMapGraphVertex* vertex = GetKyotenNetworkVertex(target);
  std::int32_t highCount = 0;
  bool nearMid = false;
  for (const CKyoten* other : targets) {
    if (other == target) continue;
    // Counting stops at 2 because the decision below only tells none, one and several apart.
    if (highCount < 2 && JunsatsuWithinNodes(other, vertex, nodesHi)) ++highCount;
    if (!nearMid) nearMid = JunsatsuWithinNodes(other, vertex, nodesMid);
  }
  // A high officer is worth it when he covers two or more other bases, or the only one in high
  // reach while none lies in middle reach. With one in each, the middle preference is enough.
  const bool nearHigh = highCount >= 2 || (highCount == 1 && !nearMid);
  std::map<const CMapObject*, std::int32_t> freeOfficers;
  for (const CBushou* officer : pool) {
    const CMapObject* place = officer->GetLocationObject();
    // Each place is counted once, however many officers of the pool are there. The same mode as
    // for the pool keeps the counts in line with who may be sent.
    if (!IsActiveMapObject(place) || freeOfficers.count(place) != 0) continue;
    // The cast is valid only after IsKyoten; a place of another kind counts 0.
    freeOfficers[place] =
        place->IsKyoten() ? CountObjectsAt(static_cast<const CKyoten*>(place), mode) : 0;
  }
  // The two flags are both bool and go in by position, nearMid first; swapping them would still
  // compile but reverse the preference. The order points to the local map, so it must not outlive
  // this call.
  const JunsatsuBushouOrder order{clan, target, nearMid, nearHigh, &freeOfficers};
  pool.sort([&](const CBushou* a, const CBushou* b) { return JunsatsuBushouLess(a, b, order); });
  return pool.front();
}

void DropCoveredSurveyTargets(GameList<CKyoten*>& targets, const CKyoten* target,
                              const CBushou* officer) {
  const std::int32_t intelligence = officer->GetChiryaku();
  std::int32_t reach = -1;
  // The high threshold has to be tested first, since an officer above it normally passes the
  // middle one too. With thresholds of 80 and 60, intelligence 70 gets the middle reach and 50
  // covers no other base.
  if (intelligence >= GetParam(ParamId::CHOUSA_H07_CHIRYAKU_HI))
    reach = GetParam(ParamId::CHOUSA_H07_NODE_HI);
  else if (intelligence >= GetParam(ParamId::CHOUSA_H07_CHIRYAKU_MID))
    reach = GetParam(ParamId::CHOUSA_H07_NODE_MID);
  if (reach < 0) return;
  CMapGraphVertex* vertex = GetKyotenNetworkVertex(target);
  // The target is kept even though it lies within its own reach, leaving its removal to the
  // caller.
  targets.remove_if([&](const CKyoten* other) {
    return other != target && JunsatsuWithinNodes(other, vertex, reach);
  });
}
