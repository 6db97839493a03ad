// The scouting planner: the clan's front provinces and the provinces within a short route of
// them give the targets, bases of other clans the clan may scout; the corps sends one free
// officer a target, at most ALGO_H07_TEISATSU_ACTION_MAX a call.
//
// The names the planners' layer uses map to this code as follows: HasGundanKin is
// CanCorpsAfford, ListTeisatsuTargets is ListMissionTargets with the scouting set,
// ListTeisatsuBushou is CountIdleBushouOfGundan, CalcTeisatsuDays is GetChousaDays,
// ProvinceRouteSearch is CKuniSearch::KuniRouteByObject, IsWithinNodes is IsWithinRoadNodes
// from the target's base, and CreateTeisatsuOrder is the executors' scouting entry
// (IssueTeisatsuOrder). The officer ordering is the patrol planner's, rule for rule.
#include "game/ai/plan/scouting_planner.h"

#include "game/ai/analysis/front_line.h"
#include "game/ai/analysis/reach_and_threat.h"
#include "game/ai/analysis/stock_estimates.h"
#include "game/ai/corps/planner_gates.h"
#include "game/ai/plan/patrol_planner.h"
#include "game/ai/plan/plan_executors.h"
#include "game/army/kuni_search.h"
#include "game/army/route_pool.h"
#include "game/command/military/chousa_orders.h"
#include "game/command/mission_targets.h"
#include "game/core/param_table.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_date.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <utility>
#include <vector>

namespace {

// The world's valid provinces in id order (the order of its province list).
std::vector<const CKuni*> TeisatsuProvinces() {
  std::vector<const CKuni*> provinces;
  const CWorld* world = GetWorld();
  if (world == nullptr) return provinces;
  const std::int32_t count = GetRecordTableCount(RecordTable::Kuni);
  for (std::int32_t id = 0; id < count; ++id) {
    const CKuni* province = world->GetKuni(id);
    if (province != nullptr && province->IsValid()) provinces.push_back(province);
  }
  return provinces;
}

// Bit 7 of the game state's flag word: the player's lord corps leaves its scouting to him.
constexpr std::int32_t kTeisatsuPlayerOwnBit = 7;
// The front line counted: a clan hostile now or soon.
constexpr std::int32_t kTeisatsuFrontLineKind = 1;
constexpr std::int32_t kTeisatsuSkipDevelopmentOfficers = 1;

std::int32_t TeisatsuOfficerMode(const CGundan* corps) {
  return KeepsDevelopmentOfficers(corps) ? kTeisatsuSkipDevelopmentOfficers : 0;
}

// The base's owner is hostile to the clan by the hostility rule with the given strictness.
bool TeisatsuOwnerHostile(const CSeiryoku* clan, const CKyoten* base, bool strict) {
  return CheckSeiryokuHostility(clan, base->GetSeiryoku(), strict, nullptr);
}

TeisatsuDistanceMap SearchTeisatsuDistances(const GameList<const CKuni*>& fronts) {
  TeisatsuDistanceMap distances;
  const std::size_t most =
      static_cast<std::size_t>(GetParam(ParamId::ALGO_H07_TEISATSU_KEIYU_KUNI_NUM)) + 1;
  CKuniSearch& search = CKuniSearch::GetInstance();
  for (const CKuni* province : TeisatsuProvinces()) {
    if (ListContains(fronts, province)) {
      distances[province] = 0;
      continue;
    }
    for (const CKuni* front : fronts) {
      CRoute route(search.Pool());
      const RouteCost length = search.KuniRouteByObject(province, front, route);
      if (length < 0 || route.RawElements().size() > most) continue;
      distances[province] = static_cast<std::int32_t>(length);
      break;
    }
  }
  return distances;
}

}  // namespace

TeisatsuDistanceMap TeisatsuProvinceDistances(const CSeiryoku* clan,
                                              const GameList<const CKuni*>& fronts, bool useCache) {
  CGameState* state = GetGameState();
  if (!useCache || clan == nullptr || state == nullptr) return SearchTeisatsuDistances(fronts);
  std::vector<const CKuni*> key(fronts.begin(), fronts.end());
  const std::int32_t hour = state->GetCurrentDate().ToHours();
  CTeisatsuRouteCache& cache = state->GetTeisatsuRouteCache();
  if (const TeisatsuDistanceMap* kept = cache.Find(clan->GetIndex(), hour, key)) return *kept;
  return cache.Store(clan->GetIndex(), hour, std::move(key), SearchTeisatsuDistances(fronts));
}

void ClearTeisatsuRouteCache() {
  if (CGameState* state = GetGameState()) state->GetTeisatsuRouteCache().Clear();
}

bool TeisatsuKyotenLess(const CKyoten* a, const CKyoten* b, const CSeiryoku* clan,
                        const TeisatsuDistanceMap& distances) {
  if (IsValidRecord(a->GetSeiryoku()) && IsValidRecord(b->GetSeiryoku())) {
    for (const bool strict : {false, true}) {
      const bool hostileA = TeisatsuOwnerHostile(clan, a, strict);
      const bool hostileB = TeisatsuOwnerHostile(clan, b, strict);
      if (hostileA != hostileB) return hostileA;
    }
  }
  const CKuni* provinceA = a->GetKuni();
  const CKuni* provinceB = b->GetKuni();
  if (IsValidRecord(provinceA) && IsValidRecord(provinceB)) {
    const auto distance = [&](const CKuni* province) {
      const auto it = distances.find(province);
      return it != distances.end() ? it->second : 0;
    };
    const std::int32_t da = distance(provinceA);
    const std::int32_t db = distance(provinceB);
    if (da != db) return da < db;
  }
  if (a->IsHonjou() != b->IsHonjou()) return a->IsHonjou();
  return a->GetIndex() < b->GetIndex();
}

bool CollectTeisatsuCandidates(CGundan* corps, GameList<CKyoten*>& targets,
                               GameList<CBushou*>& officers, TeisatsuDistanceMap& distances) {
  targets.clear();
  officers.clear();
  distances.clear();
  const CGameState* state = GetGameState();
  CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (!IsValidRecord(clan) || state == nullptr) return false;
  if (corps->IsPlayerLordCorps() && state->TestFlagWordBit(kTeisatsuPlayerOwnBit)) return false;
  if (!CanCorpsAfford(corps, GetParam(ParamId::H07_TEISATSU_COST))) return false;
  GameList<const CKuni*> fronts;
  for (const CGundan* member : clan->GetGundanList()) {
    if (member == nullptr) continue;
    for (const CKyoten* base : member->MemberBases()) {
      if (base == nullptr || !IsFrontLineCached(base, kTeisatsuFrontLineKind)) continue;
      const CKuni* province = base->GetKuni();
      if (IsValidRecord(province) && !ListContains(fronts, province)) fronts.push_back(province);
    }
  }
  distances = TeisatsuProvinceDistances(clan, fronts, true);
  GameList<CKyoten*> accepted;
  ListMissionTargets(clan, true, &accepted);
  const bool rich = CanCorpsAfford(corps, GetParam(ParamId::ALGO_H07_YOYUU_KIN));
  for (const CKuni* province : TeisatsuProvinces()) {
    if (distances.count(province) == 0) continue;
    for (CKyoten* base : province->Bases()) {
      if (base == nullptr || !IsValidRecord(base->GetSeiryoku()) || !ListContains(accepted, base))
        continue;
      if (rich || TeisatsuOwnerHostile(clan, base, true)) targets.push_back(base);
    }
  }
  if (targets.empty()) return false;
  CountIdleBushouOfGundan(corps, &officers, TeisatsuOfficerMode(corps));
  return !officers.empty();
}

void ExecAiTeisatsu(CGundan* corps, GameList<CKyoten*>& targets, GameList<CBushou*>& officers,
                    const TeisatsuDistanceMap& distances, GameList<CKyoten*>* sent) {
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (!IsValidRecord(clan) || GetGameState() == nullptr) return;
  targets.sort([&](const CKyoten* a, const CKyoten* b) {
    return TeisatsuKyotenLess(a, b, clan, distances);
  });
  const std::int32_t most = GetParam(ParamId::ALGO_H07_TEISATSU_ACTION_MAX);
  if (most <= 0) return;
  const std::int32_t cost = GetParam(ParamId::H07_TEISATSU_COST);
  const std::int32_t spare = GetParam(ParamId::ALGO_H07_YOYUU_KIN);
  const std::int32_t mode = TeisatsuOfficerMode(corps);
  bool poorSeen = false;
  std::int32_t issued = 0;
  while (!targets.empty() && !officers.empty() && CanCorpsAfford(corps, cost)) {
    CKyoten* target = targets.front();
    CBushou* officer = ChooseSurveyOfficer(clan, target, targets, officers, mode);
    ChousaArgs request;
    request.target = target;
    request.officers.push_back(officer);
    GetAiPlanExecutors().scouting(request);
    if (sent != nullptr) sent->push_back(target);
    DropCoveredSurveyTargets(targets, target, officer);
    // Once the corps has spent into its reserve it scouts only clans it may fight.
    if (!poorSeen && !CanCorpsAfford(corps, spare)) {
      poorSeen = true;
      targets.remove_if([&](const CKyoten* other) {
        return other != target && IsValidRecord(other->GetSeiryoku()) &&
               !TeisatsuOwnerHostile(clan, other, true);
      });
    }
    targets.remove(target);
    officers.remove(officer);
    if (++issued >= most) break;
  }
}

void AiPlanTeisatsu(CGundan* corps, GameList<CKyoten*>* sent) {
  if (sent != nullptr) sent->clear();
  if (corps == nullptr) return;
  GameList<CKyoten*> targets;
  GameList<CBushou*> officers;
  TeisatsuDistanceMap distances;
  if (CollectTeisatsuCandidates(corps, targets, officers, distances))
    ExecAiTeisatsu(corps, targets, officers, distances, sent);
}
