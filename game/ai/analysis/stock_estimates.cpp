// Strength, stock and need estimates of the AI.
#include "game/ai/analysis/stock_estimates.h"

#include "game/ai/analysis/ai_evaluation_peers.h"
#include "game/ai/corps/corps_lists.h"
#include "game/army/butai.h"
#include "game/command/domestic/kenchiku_candidates.h"
#include "game/command/domestic/kenchiku_order.h"
#include "game/core/param_table.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/entity_ref.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_route_queries.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/orders/meirei.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <algorithm>

namespace {

// Turns counts read from bases, corps, clans and units into amounts and yes-or-no answers for the
// AI. Thresholds and rates come from the parameter table at each call, and percentages are
// multiplied in 64 bits before the division by 100. The helpers up front hold the shared
// arithmetic: sortie levels, development limits and the innovation of running constructions.
// CanAffordDevelopment builds on GetDevelopmentStage, and CalcInterceptionDemand on
// AreThreatsOnLink. Optional output pointers may be null.
constexpr std::int32_t kStockSoldierCap = 60000;
// The mission of a unit sent to stop an enemy on a road.
constexpr std::uint8_t kStockInterceptMission = 7;
// The road class on which threats are stopped on the link itself.
constexpr std::uint8_t kStockMainRoadClass = 1;

// amount(k) of the sortie levels: the class rate (1..3) or all above the reserve (4).
std::int32_t StockLevelAmount(std::int32_t troops, std::int32_t level) {
  // Troops below the reserve would make the amount negative; CalcSortieTroops rules that out
  // before it asks for a level.
  const std::int64_t reserve = GetParam(ParamId::SHUTSUJIN_TAIKI_HEIRYOKU_MIN);
  std::int64_t amount = troops - reserve;
  if (level >= 1 && level <= 3) {
    static constexpr ParamId kStockRates[3] = {ParamId::SHUTSUJIN_HEIRYOKU_RATE_1,
                                               ParamId::SHUTSUJIN_HEIRYOKU_RATE_2,
                                               ParamId::SHUTSUJIN_HEIRYOKU_RATE_3};
    // The smaller value wins, so a high rate cannot eat into the reserve. With a reserve of 1,000
    // and a rate of 50, 5,250 troops give min(2,625, 4,250) = 2,625.
    amount = std::min<std::int64_t>(std::int64_t{troops} * GetParam(kStockRates[level - 1]) / 100,
                                    amount);
  }
  // Rounds down to whole hundreds, so 2,625 becomes 2,600.
  return static_cast<std::int32_t>(amount / 100 * 100);
}

// Agriculture (development kind 0) and crafts (kind 1) against their maxima at a percentage.
bool StockBelow(const CKyoten* base, std::int32_t kind, ParamId percent) {
  // The limit is truncated and the test is strict: a maximum of 333 at 50 percent gives 166, and a
  // value of 166 is no longer below it.
  return base->GetDevelopment(kind) <
         std::int64_t{base->GetDevelopmentMax(kind)} * GetParam(percent) / 100;
}

// The innovation the clan's running constructions add or remove.
std::int32_t StockInnovationUnderWay(const CSeiryoku* clan) {
  std::int32_t delta = 0;
  for (const CGundan* corps : clan->GetGundanList()) {
    if (corps == nullptr) continue;
    for (const CKyoten* base : corps->MemberBases()) {
      if (base == nullptr) continue;
      for (const CMeirei* order : base->AwayOrders()) {
        // The kind test makes the cast below valid; orders of other kinds are skipped.
        if (order == nullptr || order->GetKind() != CMeireiKenchiku::kKind) continue;
        delta += static_cast<const CMeireiKenchiku*>(order)->GetInnovationChange();
      }
    }
  }
  return delta;
}

}  // namespace

std::int32_t CalcSortieTroops(std::int32_t troops, std::int32_t* level, std::int32_t requested,
                              std::int32_t demand) {
  std::int32_t used = -1;
  std::int32_t result = 0;
  const std::int32_t minimum = GetParam(ParamId::SHUTSUJIN_HEIRYOKU_MIN);
  // Neither a level nor a demand was given, so nothing marches and the level is 0.
  if (requested == -1 && demand == -1) {
    used = 0;
  } else if ((demand == -1 ? troops : std::min(troops, demand)) <
             minimum + GetParam(ParamId::SHUTSUJIN_TAIKI_HEIRYOKU_MIN)) {
    // The smaller of stock and demand must cover the minimum sortie plus the reserve. With 1,000
    // and 500 for these, a demand of 1,200 gives 0 even from 20,000 troops. A demand of -1 is kept
    // out of the comparison, since it would always be the smaller.
    used = 0;
  } else if (requested >= 1 && requested <= 4) {
    // The requested level is reported even when its amount falls below the minimum and the result
    // is 0.
    used = requested;
    const std::int32_t v = StockLevelAmount(troops, requested);
    result = std::min(v < minimum ? 0 : v, kStockSoldierCap);
  } else if (requested == 0) {
    used = 0;
  } else {
    used = 0;
    // Takes the first level from 4 downward whose amount the demand covers, so the result does not
    // exceed the demand. With amounts of 9,000, 6,000, 4,000 and 2,000 for levels 4 to 1, a demand
    // of 5,000 gives level 2 and 4,000 soldiers. When no level fits, both stay 0. The comparison
    // uses the amount before the cap.
    for (std::int32_t k = 4; k >= 1; --k) {
      const std::int32_t amount = StockLevelAmount(troops, k);
      if (demand >= amount) {
        used = k;
        result = std::min(amount, kStockSoldierCap);
        break;
      }
    }
  }
  if (level != nullptr) *level = used;
  return result;
}

std::int32_t GetDevelopmentStage(const CKyoten* base) {
  if (base == nullptr) return 1;
  static constexpr ParamId kStockStageLimits[3] = {
      ParamId::NAISEI_H07_KAIHATSU_JOUGENHOSEI_IKICHI0,
      ParamId::NAISEI_H07_KAIHATSU_JOUGENHOSEI_IKICHI1,
      ParamId::NAISEI_H07_KAIHATSU_JOUGENHOSEI_IKICHI2};
  // The value that lags behind decides the stage. With limits of 25, 50 and 75 percent, crafts at
  // 80 and agriculture at 40 pass the first limit, but agriculture fails the second, which gives
  // stage 2.
  for (std::int32_t i = 0; i < 3; ++i) {
    if (StockBelow(base, 1, kStockStageLimits[i]) || StockBelow(base, 0, kStockStageLimits[i]))
      return i + 1;
  }
  const ParamId top = ParamId::NAISEI_H07_KAIHATSU_JOUGENHOSEI_IKICHI3;
  // Stage 5 needs both values at or above the last limit; one of them below it leaves the base at
  // 4.
  return !StockBelow(base, 1, top) && !StockBelow(base, 0, top) ? 5 : 4;
}

bool IsBaseFullyDeveloped(const CKyoten* base) {
  if (base == nullptr) return false;
  // The goal for Heishitsu is the smaller of two maxima: with a Kokudaka maximum of 800 and a
  // Heishitsu maximum of 1,000, 800 counts as full.
  if (base->GetShougyou() != base->GetShougyouMax() ||
      base->GetKokudaka() != base->GetKokudakaMax() ||
      base->GetHeishitsu() != std::min(base->GetKokudakaMax(), base->GetHeishitsuMax()))
    return false;
  // Only the number of candidates matters here, so no output lists are passed. The plain value
  // comparisons above come first and spare this search for most unfinished cases.
  if (ListKenchikuKukaku(base, true, nullptr, nullptr) > 0) return false;
  for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d) {
    const CKukaku& district = base->District(d);
    // A district whose facility has no kind record has nothing to upgrade and does not block the
    // result.
    const CShisetsu* kind = district.facility.GetKindRecord();
    if (kind != nullptr && ListShisetsuUpgrades(kind, nullptr, base, &district) > 0) return false;
  }
  return true;
}

std::int32_t SumCorpsKeySoldiers(const CGundan* corps, bool current) {
  GameList<CKuni*> sortie;
  GameList<CKuni*> own;
  // A null corps, or one without a valid clan, leaves both lists empty, so the sum is 0.
  CollectCorpsProvinces(sortie, own, corps);
  std::int64_t sum = 0;
  for (const CKuni* province : sortie) {
    // The sortie list also holds provinces reached by spreading outward; only those where the
    // corps has a base of its own count.
    if (std::find(own.begin(), own.end(), province) == own.end()) continue;
    for (const CKyoten* base : province->Bases()) {
      // Other corps can hold bases in the same province, so each base is checked for its owner.
      if (base == nullptr || base->GetGundan() != corps) continue;
      sum += current ? base->GetSoldiers() : CKyoten::CalcMaxSoldiers(base);
    }
  }
  return static_cast<std::int32_t>(std::min<std::int64_t>(sum, INT32_MAX));
}

bool IsBaseUnderAlert(const CKyoten* base, std::int32_t* level, std::vector<CButai*>* units) {
  // The unit list is handed straight to the peer evaluation, and the level is written even when it
  // is 0.
  const std::int32_t n = GetAiEvaluationPeers().BaseAlert(base, units);
  if (level != nullptr) *level = n;
  return n != 0;
}

bool CanAffordDevelopment(const CGundan* corps, std::int32_t goldReserve,
                          std::int32_t workerReserve, bool keep) {
  if (corps == nullptr) return false;
  std::int64_t count = 0;
  std::int64_t cost = 0;
  for (const CKyoten* base : corps->MemberBases()) {
    // Stage 5 bases are left out of both the gold and the worker estimate.
    if (base == nullptr || GetDevelopmentStage(base) > 4) continue;
    ++count;
    cost += CalcDevelopmentCost(base);
  }
  const std::int64_t percent = keep ? GetParam(ParamId::ALGO_H07_GOLD_WORKER_KEEP_PER) : 100;
  // The percentage scales the costs but not the reserve: a reserve of 1,000 and costs of 3,000 at
  // 50 percent need 2,500.
  const std::int64_t need = goldReserve + cost * percent / 100;
  const std::int64_t gold = corps->GetGold();
  // Both sums must suffice. For a need of 2,500, gold of 2,600 with an income of -300 fails, and a
  // positive income cannot make up for gold missing now.
  if (gold < need || gold + SumBaseValueEx(corps, -1, false) < need) return false;
  // Workers are counted per base and truncated at the end: 3 bases at 5 workers and 50 percent ask
  // for 7 above the reserve.
  return corps->GetFreeWorkers() >=
         workerReserve + GetParam(ParamId::H07NUMWOKER_CMDNAISEIKAIHATSU) * percent * count / 100;
}

bool CanCorpsAfford(const CGundan* corps, std::int32_t gold) {
  // The income is summed only when the gold at hand suffices.
  return corps != nullptr && gold <= corps->GetGold() &&
         CanCorpsAffordWithIncome(corps, gold, SumBaseValueEx(corps, -1, false));
}

bool CanCorpsAffordWithIncome(const CGundan* corps, std::int32_t gold, std::int64_t income) {
  if (corps == nullptr) return false;
  const std::int64_t have = corps->GetGold();
  // Only a negative income changes the answer, since the gold at hand must already cover the sum.
  return gold <= have && gold <= have + income;
}

std::int32_t SumOfficerTraitBonus(const CBushou* officer) {
  if (officer == nullptr) return 0;
  std::int32_t sum = 0;
  for (std::int32_t id : {18, 19, 20}) {
    // The record supplies the amount and the officer whether it applies, so an id without a record
    // adds nothing.
    const CTokusei* trait = GetTokusei(id);
    if (trait != nullptr && officer->HasTokusei(id) == 1) sum += trait->GetValue(0);
  }
  return sum;
}

std::int32_t InnovationShortfall(const CSeiryoku* clan) {
  if (clan == nullptr) return 0;
  std::int32_t lower = 0;
  std::int32_t upper = 1000;
  GetAiEvaluationPeers().GetClanInnovationBounds(clan, lower, upper);
  return StockInnovationUnderWay(clan) + lower - clan->GetInnovation();
}

std::int32_t InnovationExcess(const CSeiryoku* clan) {
  if (clan == nullptr) return 0;
  std::int32_t lower = 0;
  std::int32_t upper = 1000;
  GetAiEvaluationPeers().GetClanInnovationBounds(clan, lower, upper);
  // A positive result is the amount above the bound, a negative one the room left: 480 now, 30
  // under way and a bound of 500 give 10.
  return StockInnovationUnderWay(clan) + clan->GetInnovation() - upper;
}

bool IsSideOutnumbered(const CButai* unit, GameList<CMapObject*>* ownSide,
                       GameList<CMapObject*>* otherSide, const CKaisen* engagement) {
  if (engagement == nullptr) engagement = FindKaisenOf(unit, false);
  if (engagement == nullptr) return false;
  GameList<CMapObject*> own;
  GameList<CMapObject*> other;
  // The sides are split as seen from the unit's clan, so the unit must not be null once an
  // engagement is known.
  engagement->SplitSides(own, other, unit->GetSeiryoku());
  // A unit missing from its own side ends the call before the caller's lists are written; they
  // keep their former content.
  if (std::find(own.begin(), own.end(), static_cast<const CMapObject*>(unit)) == own.end())
    return false;
  if (ownSide != nullptr) *ownSide = own;
  if (otherSide != nullptr) *otherSide = other;
  std::int64_t ours = 0;
  std::int64_t theirs = 0;
  for (const CMapObject* o : own) ours += o != nullptr ? o->GetSoldiers() : 0;
  for (const CMapObject* o : other) theirs += o != nullptr ? o->GetSoldiers() : 0;
  // At 80 percent, 10,000 enemies set the mark at 8,000: 7,999 soldiers are outnumbered, 8,000 are
  // not.
  return ours < theirs * GetParam(ParamId::ALGO_H07_RESSEI_HEIRYOKU_PER) / 100;
}

bool CalcInterceptionDemand(const CGundan* corps, const CMapGraphElement* point,
                            const CKyoten* base, const CSeiryoku* clan,
                            const AiClanAnalysis* alerts, std::int32_t* soldiers) {
  // Cleared first, so each false return leaves the amount at 0.
  if (soldiers != nullptr) *soldiers = 0;
  const CWorld* world = GetWorld();
  if (world == nullptr || !IsValidRecord(clan) || point == nullptr) return false;
  // The clan's own units, and those of clans defending a ward of the clan.
  std::int64_t committed = 0;
  // A unit counts only when it has the interception mission and its goal is exactly this point;
  // units are found through their home bases.
  auto addCommitted = [&committed, point](const CSeiryoku* owner) {
    for (const CGundan* member : owner->GetGundanList()) {
      if (member == nullptr) continue;
      for (const CKyoten* home : member->MemberBases()) {
        if (home == nullptr) continue;
        for (const CButai* unit : home->Units()) {
          if (unit != nullptr && unit->GetMissionKind() == kStockInterceptMission &&
              unit->UnitGoal().GetNetworkElement() == point)
            committed += unit->GetSoldiers();
        }
      }
    }
  };
  addCommitted(clan);
  // The clan itself is skipped because its units were added just above and would count twice.
  for (const CSeiryoku* other : world->GetSeiryokuList()) {
    if (other != nullptr && other != clan &&
        IsActiveMapObject(other->GetEngunDefence(clan->GetIndex())))
      addCommitted(other);
  }
  std::vector<CMapObject*> standing;
  CollectObjectsNear(standing, const_cast<CMapGraphElement*>(point), 0, true, 0, false);
  std::int64_t hostile = 0;
  for (const CMapObject* object : standing) {
    const CSeiryoku* owner = object != nullptr ? object->GetSeiryoku() : nullptr;
    if (IsValidRecord(owner) && CheckSeiryokuHostility(clan, owner, false, nullptr))
      hostile += object->GetSoldiers();
  }
  const std::int64_t demand =
      hostile * GetParam(ParamId::ALGO_H07_ZENSENGEIGEKI_DEMAND_MAX_PER) / 100;
  std::int64_t need = demand;
  // With threats on the link, troops already committed end the request; otherwise they are
  // deducted. For 4,000 hostile soldiers at 150 percent the demand is 6,000, and with 2,000
  // committed this gives false on the link and 4,000 elsewhere.
  if (AreThreatsOnLink(corps, base, point, alerts)) {
    if (committed != 0) return false;
  } else {
    need = demand - committed;
    if (need <= 0) return false;
  }
  if (soldiers != nullptr)
    *soldiers = static_cast<std::int32_t>(std::min<std::int64_t>(need, INT32_MAX));
  return true;
}

bool AreThreatsOnLink(const CGundan* corps, const CKyoten* base, const CMapGraphElement* point,
                      const AiClanAnalysis* alerts) {
  const CMapGraphVertex* vertex = GetKyotenNetworkVertex(base);
  if (vertex == nullptr || point == nullptr || corps == nullptr) return false;
  bool linked = false;
  // The point must be a direct neighbour of the base's vertex. The vertex is not null here, so
  // empty slots cannot match.
  for (std::int32_t i = 0; i < point->GetNeighbourSlots(); ++i)
    if (point->GetNeighbour(i) == vertex) linked = true;
  if (!linked) return false;
  const CKaidou* road = point->GetKaidou(vertex);
  if (road == nullptr || road->GetRoadKind() != kStockMainRoadClass) return false;
  std::vector<CButai*> threats;
  GetAiEvaluationPeers().ThreatUnitsAt(corps->GetSeiryoku(), base, alerts, threats);
  for (const CButai* unit : threats) {
    const CMapGraphElement* at = unit != nullptr ? unit->GetCurrentElement() : nullptr;
    if (at == nullptr) continue;
    // Only elements that are not vertices are compared by road; a unit on a vertex counts only
    // when that vertex is the point itself.
    if (at == point || (!at->IsVertex() && at->GetKaidou() == road)) return true;
  }
  return false;
}
