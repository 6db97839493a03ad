// The camp planner: a corps fortifies the key points next to its quiet front-line bases
// through the fortify command's execution, the points near the player and near the enemy
// first, and only points that the nearest hostile base could reach within a march limit,
// until the search has failed often enough (a rich corps then goes on without it).
//
// The names the planners' layer uses map to this code as follows: HasGundanKin is
// CanCorpsAfford, IsClanNaiseiTurn is IsClanTurnByOption, IsClanPlanningTurn is
// IsClanTurnByGrade, IsKyotenThreatened is IsBaseUnderAlert, IsHostileToKyoten is
// IsUnitHostileToBase, GetKenchikuTokuseiBonus is SumOfficerTraitBonus,
// ListSetsueiCandidates is ListYoushoCandidates (its accepted list), ListKaidouBushou is
// CountSeibiBushou, CalcKaidouDays without a road is CalcSeibiItemDays (no road),
// BuildAiRouteFilter is CollectRouteBlockers, FindAiRoute is CalcRouteDistance, and
// CreateSetsueiOrder is the executors' camp entry (IssueSetsueiOrder, with the request's one
// officer and one key point as its targets).
//
// The camp order (kind 0) walks a tour of points that carry a base and has no operation
// that adds points to a running tour, so the planners' layer's reuse of a busy officer
// (CSetsueiOrder::AddNode on his running order) has no counterpart: every camp is a new
// order of a free officer, and an officer who has just received one is no longer free.
#include "game/ai/plan/camp_planner.h"

#include "game/ai/analysis/clan_ai_level.h"
#include "game/ai/analysis/front_line.h"
#include "game/ai/analysis/reach_and_threat.h"
#include "game/ai/analysis/stock_estimates.h"
#include "game/ai/corps/planner_gates.h"
#include "game/ai/corps/unit_goals.h"
#include "game/ai/plan/plan_executors.h"
#include "game/ai/plan/province_contest.h"
#include "game/army/butai.h"
#include "game/command/domestic/kaidou_candidates.h"
#include "game/command/strategy/setsuei_command.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_houshin.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Bit 2 of the game state's flag word: the player's lord corps leaves its camps to him.
constexpr std::int32_t kSetsueiPlayerOwnBit = 2;
// The policy whose corps work only now and then (restricted mode).
constexpr std::int32_t kSetsueiCasualPolicy = 2;
// The front line counted: a clan hostile now.
constexpr std::int32_t kSetsueiFrontLineKind = 0;
// The trait that raises a point without a camp by two levels.
constexpr std::int32_t kSetsueiCampTrait = 23;
constexpr std::int32_t kSetsueiFar = std::numeric_limits<std::int32_t>::max();

std::int32_t SetsueiCost() { return GetParam(ParamId::H07_NAISEI_YOUSYO_COMMAND_COST); }

bool SetsueiHasWorkers(const CGundan* corps) {
  return corps->GetFreeWorkers() >= GetParam(ParamId::H07NUMWOKER_CMDNAISEISETSUEI);
}

bool SetsueiHostile(const CSeiryoku* clan, const CSeiryoku* other) {
  return IsValidRecord(other) && CheckSeiryokuHostility(clan, other, false, nullptr);
}

std::int32_t SetsueiProvinceId(const CMapNode* node) {
  const CKuni* province = node != nullptr ? node->GetKuni() : nullptr;
  return IsValidRecord(province) ? province->GetIndex() : -1;
}

// An active army unit in the base's province is hostile to it.
bool SetsueiHostileUnitInProvince(const CKyoten* base) {
  const CWorld* world = GetWorld();
  if (world == nullptr) return false;
  const CKuni* province = base->GetKuni();
  for (const CButai* unit : world->GetButaiList()) {
    if (IsActiveMapObject(unit) && unit->GetKuni() == province && IsUnitHostileToBase(unit, base))
      return true;
  }
  return false;
}

// The vertex V next to the base's vertex leads on (not back to `from`) to an active base of
// a clan hostile to the corps' clan.
bool SetsueiFacesHostileBase(const CMapGraphVertex* v, const CMapGraphVertex* from,
                             const CSeiryoku* clan) {
  for (std::int32_t j = 0; j < CMapGraphVertex::kSlots; ++j) {
    const CMapGraphVertex* next = v->GetAdjacentVertex(j);
    if (next == nullptr || next == from) continue;
    const CKyoten* base = next->GetKyoten();
    if (IsActiveMapObject(base) && SetsueiHostile(clan, base->GetSeiryoku())) return true;
  }
  return false;
}

std::int32_t SetsueiIntegerSqrt(std::int64_t value) {
  auto root = static_cast<std::int64_t>(std::sqrt(static_cast<double>(value)));
  while (root * root > value) --root;
  while ((root + 1) * (root + 1) <= value) ++root;
  return static_cast<std::int32_t>(root);
}

// The base of a clan hostile to the corps' clan nearest to the point among the bases of the
// point's province and of its neighbours (the first found keeps a tie), with its distance;
// none and kSetsueiFar without one.
CKyoten* SetsueiNearestHostileBase(const CMapGraphElement* point, const CSeiryoku* clan,
                                   std::int32_t* distance) {
  *distance = kSetsueiFar;
  const CMapNode* node = GetObjectNode(point);
  const CKuni* province = node != nullptr ? node->GetKuni() : nullptr;
  if (!IsValidRecord(province)) return nullptr;
  std::vector<const CKuni*> area{province};
  for (const CKuni* n : province->Neighbours()) area.push_back(n);
  const MapPoint at = node->GetPoint();
  CKyoten* nearest = nullptr;
  std::int64_t best = 0;
  for (const CKuni* each : area) {
    if (each == nullptr) continue;
    for (CKyoten* base : each->Bases()) {
      if (base == nullptr || !SetsueiHostile(clan, base->GetSeiryoku())) continue;
      const MapPoint p = base->GetPosition();
      const std::int64_t dx = static_cast<std::int64_t>(p.x) - at.x;
      const std::int64_t dy = static_cast<std::int64_t>(p.y) - at.y;
      const std::int64_t d2 = dx * dx + dy * dy;
      if (nearest == nullptr || d2 < best) {
        nearest = base;
        best = d2;
      }
    }
  }
  if (nearest != nullptr && best <= std::numeric_limits<std::int32_t>::max())
    *distance = SetsueiIntegerSqrt(best);
  return nearest;
}

// The hostile base could march to the point within ALGO_H07_SETSUEI_PASS_SEARCH_MAX_DAY days.
// Near the player a computer corps asks for any route; elsewhere the march keeps away from
// what a march of the hostile base's corps to the corps' own object next to the point avoids.
bool SetsueiReachable(const CGundan* corps, const CMapGraphElement* point, CKyoten* target,
                      const SetsueiNodeOrder& order) {
  if (!IsActiveMapObject(target)) return false;
  CEntityRef from;
  from.SetKyoten(target);
  CEntityRef to;
  to.SetMapNetworkElement(const_cast<CMapGraphElement*>(point));
  GameList<CEntityRef> options;
  const std::int32_t province = SetsueiProvinceId(GetObjectNode(point));
  const bool nearPlayer =
      order.computerClan && province >= 0 && order.playerNeighbourhood.count(province) != 0;
  if (!nearPlayer && point->IsVertex()) {
    const auto* vertex = static_cast<const CMapGraphVertex*>(point);
    for (std::int32_t i = 0; i < CMapGraphVertex::kSlots; ++i) {
      const CMapGraphVertex* next = vertex->GetAdjacentVertex(i);
      CKyoten* own = next != nullptr ? next->GetKyoten() : nullptr;
      if (!IsActiveMapObject(own) || own->GetGundan() != corps) continue;
      CEntityRef ownRef;
      ownRef.SetKyoten(own);
      CollectRouteBlockers(options, target->GetGundan(), from, ownRef);
      break;
    }
  }
  const std::int32_t limit = GetParam(ParamId::ALGO_H07_SETSUEI_PASS_SEARCH_MAX_DAY);
  const std::int32_t days = CalcRouteDistance(from, to, limit, nullptr, false, true,
                                              options.empty() ? nullptr : &options, false);
  return days >= 0 && days <= limit;
}

std::int32_t SetsueiMonths(const CBushou* officer) {
  GameList<CBushou*> alone;
  alone.push_back(const_cast<CBushou*>(officer));
  return (CalcSeibiItemDays(alone, false) + 29) / 30;
}

// The spare-officer count is taken with development officers left out, except for the
// player's lord corps while he keeps them.
std::int32_t SetsueiSpareMode(const CGundan* corps) {
  if (!corps->IsPlayerLordCorps()) return 1;
  const CGameState* state = GetGameState();
  return state != nullptr && state->IsDevelopmentSetByPlayer() ? 1 : 0;
}

SetsueiSpareOfficers SetsueiCountSpare(const GameList<CBushou*>& officers, std::int32_t mode) {
  SetsueiSpareOfficers spare;
  for (const CBushou* officer : officers) {
    const CKyoten* base = officer->GetLocationKyoten();
    if (base != nullptr && spare.count(base) == 0) spare[base] = CountObjectsAt(base, mode);
  }
  return spare;
}

std::int32_t SetsueiSpareAt(const CBushou* officer, const SetsueiSpareOfficers& spare) {
  const auto it = spare.find(officer->GetLocationKyoten());
  return it != spare.end() ? it->second : 0;
}

// The corps may place another camp this call.
bool SetsueiGoesOn(const CGundan* corps) {
  return CanCorpsAfford(corps, SetsueiCost()) && SetsueiHasWorkers(corps) &&
         !corps->IsPlayerLordCorps() && corps->GetGold() >= GetParam(ParamId::ALGO_H07_YOYUU_KIN);
}

}  // namespace

bool SetsueiNodeLess(const CMapGraphElement* a, const CMapGraphElement* b,
                     const SetsueiNodeOrder& order) {
  const CMapNode* na = GetObjectNode(a);
  const CMapNode* nb = GetObjectNode(b);
  if ((na != nullptr) != (nb != nullptr)) return na != nullptr;
  const std::int32_t pa = SetsueiProvinceId(na);
  const std::int32_t pb = SetsueiProvinceId(nb);
  if (order.computerClan && pa >= 0 && pb >= 0) {
    for (const std::set<std::int32_t>* set : {&order.playerProvinces, &order.playerNeighbourhood}) {
      const bool ia = set->count(pa) != 0;
      const bool ib = set->count(pb) != 0;
      if (ia != ib) return ia;
    }
  }
  const auto distance = [&order](const CMapGraphElement* point) {
    const auto it = order.distance.find(point);
    return it != order.distance.end() ? it->second : kSetsueiFar;
  };
  const std::int32_t da = distance(a);
  const std::int32_t db = distance(b);
  if (da != db) return da < db;
  return a->GetNodeIndex() < b->GetNodeIndex();
}

bool SetsueiBushouLess(const CBushou* a, const CBushou* b, const CMapNode* node,
                       const SetsueiSpareOfficers& spare) {
  if (node != nullptr && node->GetFortLevel() <= 0) {
    const bool ta = a->HasTokusei(kSetsueiCampTrait) != 0;
    const bool tb = b->HasTokusei(kSetsueiCampTrait) != 0;
    if (ta != tb) return ta;
  }
  const std::int32_t ma = SetsueiMonths(a);
  const std::int32_t mb = SetsueiMonths(b);
  if (ma != mb) return ma < mb;
  const CMapObject* la = a->GetLocationObject();
  const CMapObject* lb = b->GetLocationObject();
  if ((la != nullptr) != (lb != nullptr)) return la != nullptr;
  const bool bothActive = IsActiveMapObject(la) && IsActiveMapObject(lb);
  const auto atLeast = [&spare](const CBushou* officer, ParamId least) {
    return SetsueiSpareAt(officer, spare) >= GetParam(least);
  };
  if (bothActive) {
    const bool sa = atLeast(a, ParamId::ALGO_H07_CASTLE_PRIORITY_PERSON_NUM_2);
    const bool sb = atLeast(b, ParamId::ALGO_H07_CASTLE_PRIORITY_PERSON_NUM_2);
    if (sa != sb) return sa;
  }
  const std::int32_t ba = SumOfficerTraitBonus(a);
  const std::int32_t bb = SumOfficerTraitBonus(b);
  if (ba != bb) return ba > bb;
  if (bothActive) {
    const bool sa = atLeast(a, ParamId::ALGO_H07_CASTLE_PRIORITY_PERSON_NUM_3);
    const bool sb = atLeast(b, ParamId::ALGO_H07_CASTLE_PRIORITY_PERSON_NUM_3);
    if (sa != sb) return sa;
  }
  if (a->GetSeiji() != b->GetSeiji()) return a->GetSeiji() < b->GetSeiji();
  return a->GetIndex() < b->GetIndex();
}

bool CollectSetsueiCandidates(CGundan* corps, GameList<CMapGraphElement*>& list) {
  list.clear();
  const CGameState* state = GetGameState();
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (!IsValidRecord(clan) || state == nullptr) return false;
  if (corps->IsPlayerLordCorps() && state->TestFlagWordBit(kSetsueiPlayerOwnBit)) return false;
  if (!IsClanTurnByOption(corps) || !IsClanTurnByGrade(corps)) return false;
  if (!CanCorpsAfford(corps, SetsueiCost()) || !SetsueiHasWorkers(corps)) return false;
  // A clan of a low AI level, or a corps that works only now and then, fortifies only near
  // the player and not at all on the easiest game level.
  const CGundanHoushin* policy = corps->GetPolicy();
  const bool restricted = GetClanAiLevel(clan) <= 1 ||
                          (policy != nullptr && policy->GetDomesticStyle() == kSetsueiCasualPolicy);
  const PlayerProvinceSets player = restricted ? ListPlayerProvinces() : PlayerProvinceSets{};
  GameList<CMapGraphElement*> accepted;
  GameList<CMapGraphElement*> p1;
  GameList<CMapGraphElement*> p2;
  GameList<CMapGraphElement*> p3;
  if (ListYoushoCandidates(corps, accepted, p1, p2, p3) < 1) return false;
  for (const CKyoten* base : corps->MemberBases()) {
    if (base == nullptr || !IsValidRecord(base->GetKuni())) continue;
    if (!IsFrontLineCached(base, kSetsueiFrontLineKind)) continue;
    if (IsBaseUnderAlert(base, nullptr, nullptr) || SetsueiHostileUnitInProvince(base)) continue;
    if (restricted && (CSystemConfig::GetInstance().GetOption4() == 0 ||
                       player.near.count(base->GetKuni()->GetIndex()) == 0))
      continue;
    const CMapGraphVertex* vertex = GetKyotenNetworkVertex(base);
    if (vertex == nullptr) continue;
    for (std::int32_t i = 0; i < CMapGraphVertex::kSlots; ++i) {
      CMapGraphVertex* next = vertex->GetAdjacentVertex(i);
      CMapGraphElement* point = next;
      if (point == nullptr || !ListContains(accepted, point)) continue;
      if (SetsueiFacesHostileBase(next, vertex, clan)) continue;
      if (!ListContains(list, point)) list.push_back(point);
    }
  }
  return !list.empty();
}

void ExecAiSetsuei(CGundan* corps, const GameList<CMapGraphElement*>& candidates,
                   GameList<CMapGraphElement*>* placed) {
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (!IsValidRecord(clan) || GetGameState() == nullptr) return;
  SetsueiNodeOrder order;
  order.computerClan = !corps->IsPlayerClan();
  const PlayerProvinceSets player = ListPlayerProvinces();
  order.playerProvinces = player.own;
  order.playerNeighbourhood = player.near;
  std::map<const CMapGraphElement*, CKyoten*> targets;
  for (const CMapGraphElement* point : candidates) {
    std::int32_t distance = kSetsueiFar;
    targets[point] = SetsueiNearestHostileBase(point, clan, &distance);
    order.distance[point] = distance;
  }
  std::vector<CMapGraphElement*> sorted(candidates.begin(), candidates.end());
  std::stable_sort(sorted.begin(), sorted.end(),
                   [&order](const CMapGraphElement* a, const CMapGraphElement* b) {
                     return SetsueiNodeLess(a, b, order);
                   });
  const std::int32_t tries = GetParam(ParamId::ALGO_H07_SETSUEI_PASS_SEARCH_TRY_TIMES);
  const std::int32_t spareGold = GetParam(ParamId::ALGO_H07_YOYUU_KIN);
  const std::int32_t officerMode = KeepsDevelopmentOfficers(corps) ? 1 : 0;
  const std::int32_t spareMode = SetsueiSpareMode(corps);
  std::int32_t failures = 0;
  for (CMapGraphElement* point : sorted) {
    const CMapNode* node = GetObjectNode(point);
    if (node == nullptr) continue;
    if (failures < tries && !SetsueiReachable(corps, point, targets[point], order)) {
      // Once the search has failed often enough only a rich corps goes on, and without it.
      if (++failures < tries) continue;
      if (corps->GetGold() < spareGold) return;
      continue;
    }
    GameList<CBushou*> officers;
    if (CountSeibiBushou(corps, point, nullptr, &officers, officerMode, nullptr) == 0) continue;
    const SetsueiSpareOfficers spare = SetsueiCountSpare(officers, spareMode);
    std::vector<CBushou*> ranked(officers.begin(), officers.end());
    std::stable_sort(ranked.begin(), ranked.end(), [&](const CBushou* a, const CBushou* b) {
      return SetsueiBushouLess(a, b, node, spare);
    });
    SetsueiRequest request;
    request.officers.push_back(ranked.front());
    request.targets.push_back(point);
    request.expectedCost = SetsueiCost();
    GetAiPlanExecutors().camp(request, false);
    if (placed != nullptr) placed->push_back(point);
    if (!SetsueiGoesOn(corps)) return;
  }
}

void AiPlanSetsuei(CGundan* corps, GameList<CMapGraphElement*>* placed) {
  if (placed != nullptr) placed->clear();
  if (corps == nullptr) return;
  GameList<CMapGraphElement*> candidates;
  if (CollectSetsueiCandidates(corps, candidates)) ExecAiSetsuei(corps, candidates, placed);
}
