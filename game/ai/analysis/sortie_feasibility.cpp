// Reinforcement and sortie feasibility of the AI.
#include "game/ai/analysis/sortie_feasibility.h"

#include "game/ai/analysis/ai_evaluation_peers.h"
#include "game/ai/analysis/force_estimates.h"
#include "game/ai/analysis/front_line.h"
#include "game/ai/analysis/march_distances.h"
#include "game/army/ai_think_queue.h"
#include "game/army/kuni_search.h"
#include "game/army/route_search.h"
#include "game/army/travel_cost.h"
#include "game/core/param_table.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/officers/bushou_list_order.h"
#include "game/world/world_cursors.h"

namespace {

bool SortieAnswer(SortieCheckReason* out, SortieCheckReason reason) {
  if (out != nullptr) *out = reason;
  return reason == SortieCheckReason::Possible;
}

// The provinces of both bases are valid and at most `limit` province steps apart.
bool SortieProvincesWithin(const CKyoten* a, const CKyoten* b, std::int32_t limit) {
  const CKuni* pa = a->GetKuni();
  const CKuni* pb = b->GetKuni();
  if (!IsValidRecord(pa) || !IsValidRecord(pb)) return false;
  const std::int32_t steps = CKuniSearch::GetInstance().KuniDistance(pa, pb, false);
  return steps >= 0 && steps <= limit;
}

// At least one general, and two on the front line (one stays).
template <class It>
bool SortieHasGenerals(const CKyoten* source, It first, It last) {
  const std::int32_t needed = IsFrontLineCached(source, 0) ? 1 : 0;
  std::int32_t count = 0;
  for (; first != last; ++first) {
    if (IsBushouGeneral(*first) && ++count > needed) return true;
  }
  return false;
}
bool SortieGeneralsOfList(const CKyoten* source) {
  const GameList<CBushou*>* list = source->Residents(0);
  return list != nullptr && SortieHasGenerals(source, list->begin(), list->end());
}
bool SortieGeneralsOfAll(const CKyoten* source) {
  return SortieHasGenerals(source, KyotenResidentsBegin(source, 0), KyotenResidentsEnd(source, 0));
}

bool SortieCalm(const CGundan* corps, const CKyoten* source, const AiClanAnalysis* alerts) {
  IAiEvaluationPeers& peers = GetAiEvaluationPeers();
  if (alerts != nullptr) return peers.BaseAlertForClan(corps->GetSeiryoku(), source, *alerts) <= 0;
  return peers.BaseAlert(source, nullptr) == 0;
}

// The common route test: blockers, the straight-line pre-test and the road search within
// the budget. The route length in days or -1.
std::int32_t SortieRouteDays(const CGundan* corps, const CKyoten* source, const CKyoten* to,
                             std::int32_t budget, GameList<CEntityRef>* blocked) {
  GameList<CEntityRef> own;
  GameList<CEntityRef>& list = blocked != nullptr ? *blocked : own;
  CEntityRef from;
  from.SetKyoten(const_cast<CKyoten*>(source));
  CEntityRef dest;
  dest.SetKyoten(const_cast<CKyoten*>(to));
  // The blockers cost a route search of their own: a caller that wants only the days
  // learns from the straight line first that no march can make it.
  const bool beyond = IsBeyondMarchDays(from, dest, budget);
  if (beyond && blocked == nullptr) return -1;
  const std::int32_t limit = MarchCostClass4(std::int64_t{budget} * DayMarchDistance());
  // The blockers are read off the cheapest route that keeps off nothing. A search that
  // keeps off them finds no route where that one found none, and none cheaper than it
  // (taking the first way into each node only ever costs more), so an open route dearer
  // than the limit rules out the second search: a caller that wants only the days lets the
  // first search give up at the limit (a caller that keeps the blockers gets them whole).
  const std::int32_t openDays = GetAiEvaluationPeers().CollectRouteBlockersWithDays(
      list, corps, source, to, blocked == nullptr ? limit : -1);
  if (beyond) return -1;
  if (openDays == -1) return -1;
  if (openDays != IAiEvaluationPeers::kRouteDaysUnknown && limit >= 0 &&
      std::int64_t{openDays} * kCostPerDay > limit)
    return -1;
  // Only the days are wanted: the route of one leg costs the same whether or not it is
  // expanded to the links a unit walks, so it stays at vertex level.
  CRoute route;
  return UnitRouteDaysWithin(route, from, dest, false, false, list.empty() ? nullptr : &list, false,
                             false, limit);
}

bool SortieJudgeDays(std::int32_t days, std::int32_t budget, bool anyRoute,
                     SortieCheckReason* reason, std::int32_t* daysOut) {
  if (daysOut != nullptr) *daysOut = days;
  if (days == -1) return SortieAnswer(reason, SortieCheckReason::NoRoute);
  if (days > budget && !anyRoute) return SortieAnswer(reason, SortieCheckReason::RouteTooLong);
  return SortieAnswer(reason, SortieCheckReason::Possible);
}

}  // namespace

bool IsReinforcementRouteOk(const CKyoten* destination, const CGundan* corps, const CKyoten* source,
                            std::int32_t, SortieCheckReason* reason, std::int32_t* days,
                            GameList<CEntityRef>* blocked) {
  if (destination == nullptr || corps == nullptr || source == nullptr)
    return SortieAnswer(reason, SortieCheckReason::BadArgument);
  std::int32_t budget = SortieDayBudget(corps, destination, source);
  if (IsFrontLineCached(source, 0))
    budget = std::min(budget, GetParam(ParamId::ALGO_H07_SHUTSUJIN_SAIZENSEN_MAX_DAY));
  const std::int32_t c = SortieRouteDays(corps, source, destination, budget, blocked);
  return SortieJudgeDays(c, budget, false, reason, days);
}

bool IsSortieRouteOk(const CGundan* corps, const CKyoten* target, const CKyoten* source,
                     std::int32_t* days, SortieCheckReason* reason, GameList<CEntityRef>* blocked,
                     bool wide) {
  if (target == nullptr || corps == nullptr || source == nullptr)
    return SortieAnswer(reason, SortieCheckReason::BadArgument);
  std::int32_t budget =
      GetParam(ParamId::BUTAI_CARRY_FOOD_PARAM) - GetParam(ParamId::ALGO_H07_SHUTSUJIN_FOOD_BUFFER);
  if (IsFrontLineCached(source, 0))
    budget = std::min(budget, GetParam(ParamId::ALGO_H07_SHUTSUJIN_SAIZENSEN_MAX_DAY));
  const std::int32_t c = SortieRouteDays(corps, source, target, budget, blocked);
  return SortieJudgeDays(c, budget, wide, reason, days);
}

bool CanSendReinforcement(const CKyoten* destination, const CGundan* corps, const CKyoten* source,
                          std::int32_t routeMode, SortieCheckReason* reason, std::int32_t* days,
                          std::int32_t* troops, const AiClanAnalysis* alerts,
                          GameList<CEntityRef>* blocked) {
  if (destination == nullptr || corps == nullptr || source == nullptr || source == destination)
    return SortieAnswer(reason, SortieCheckReason::BadArgument);
  if (!SortieProvincesWithin(destination, source,
                             GetParam(ParamId::ALGO_H07_SYUTSUJIN_KEIYU_KUNI_NUM)))
    return SortieAnswer(reason, SortieCheckReason::TooFar);
  if (source->GetSeiryoku() != corps->GetSeiryoku())
    return SortieAnswer(reason, SortieCheckReason::BadArgument);
  bool skipChecks = false;
  if (reason != nullptr) {
    if (!IsReinforcementRouteOk(destination, corps, source, routeMode, reason, days, blocked))
      return false;
    skipChecks = routeMode != 0 && corps->IsPlayerClan();
  } else if (routeMode != 0) {
    skipChecks = corps->IsPlayerClan();
  } else if (!source->HasRoomForUnits()) {
    return false;
  }
  if (!skipChecks) {
    if (!SortieGeneralsOfList(source))
      return SortieAnswer(reason, SortieCheckReason::TooFewGenerals);
    if (!SortieCalm(corps, source, alerts))
      return SortieAnswer(reason, SortieCheckReason::UnderAlert);
  }
  const std::int32_t n = CalcKyotenSortieTroops(source, destination, 3);
  if (n <= 0) return SortieAnswer(reason, SortieCheckReason::NoSoldiers);
  if (troops != nullptr) *troops = n;
  if (reason != nullptr) return SortieAnswer(reason, SortieCheckReason::Possible);
  return IsReinforcementRouteOk(destination, corps, source, routeMode, nullptr, days, blocked);
}

bool CanSendSortie(const CGundan* corps, const CKyoten* target, const CKyoten* source,
                   std::int32_t* days, SortieCheckReason* reason, std::int32_t* troops,
                   GameList<CEntityRef>* blocked, const AiClanAnalysis* alerts, bool wide) {
  if (days != nullptr) *days = 0;
  SortieAnswer(reason, SortieCheckReason::BadArgument);
  if (corps == nullptr || target == nullptr || source == nullptr ||
      !IsValidRecord(target->GetKuni()))
    return false;
  const ParamId steps = wide ? ParamId::ALGO_H07_ARMAGEDDON_KEIYU_KUNI_NUM
                             : ParamId::ALGO_H07_SYUTSUJIN_KEIYU_KUNI_NUM;
  if (!SortieProvincesWithin(target, source, GetParam(steps)))
    return SortieAnswer(reason, SortieCheckReason::TooFar);
  if (source->GetGundan() != corps) return SortieAnswer(reason, SortieCheckReason::BadArgument);
  if (reason == nullptr) {
    if (!source->Units().empty() || !source->HasRoomForUnits()) return false;
  } else if (!IsSortieRouteOk(corps, target, source, days, reason, blocked, wide)) {
    return false;
  }
  if (!SortieGeneralsOfAll(source)) return SortieAnswer(reason, SortieCheckReason::TooFewGenerals);
  if (!SortieCalm(corps, source, alerts))
    return SortieAnswer(reason, SortieCheckReason::UnderAlert);
  if (reason != nullptr && !source->Units().empty())
    return SortieAnswer(reason, SortieCheckReason::NoSoldiers);
  const std::int32_t n = CalcKyotenSortieTroops(source, target, 3);
  if (n <= 0) return SortieAnswer(reason, SortieCheckReason::NoSoldiers);
  if (troops != nullptr) *troops = n;
  if (reason != nullptr) return SortieAnswer(reason, SortieCheckReason::Possible);
  return IsSortieRouteOk(corps, target, source, days, nullptr, blocked, wide);
}

bool IsReinforcementPossible(const CKyoten* destination, const CGundan* corps,
                             const CKyoten* source, std::int32_t* days, std::int32_t* troops,
                             const AiClanAnalysis* alerts) {
  if (destination == nullptr || corps == nullptr || source == nullptr || source == destination)
    return false;
  if (!SortieProvincesWithin(destination, source,
                             GetParam(ParamId::ALGO_H07_SYUTSUJIN_KEIYU_KUNI_NUM)) ||
      source->GetSeiryoku() != corps->GetSeiryoku())
    return false;
  // Every test only reads, so the answer does not depend on their order: the route search,
  // by far the dearest, comes last.
  if (!SortieGeneralsOfList(source) || !SortieCalm(corps, source, alerts)) return false;
  const std::int32_t n = CalcKyotenSortieTroops(source, destination, 3);
  if (n <= 0 || !IsReinforcementRouteOk(destination, corps, source, 0, nullptr, days, nullptr))
    return false;
  if (troops != nullptr) *troops = n;
  return true;
}

bool IsSortiePossible(const CGundan* corps, const CKyoten* target, const CKyoten* source) {
  if (corps == nullptr || target == nullptr || source == nullptr ||
      !IsValidRecord(target->GetKuni()))
    return false;
  if (!SortieProvincesWithin(target, source,
                             GetParam(ParamId::ALGO_H07_SYUTSUJIN_KEIYU_KUNI_NUM)) ||
      source->GetGundan() != corps)
    return false;
  // As above: the same tests as CanSendSortie's with a reason, the route search last.
  if (!source->Units().empty() || !SortieGeneralsOfAll(source) ||
      !SortieCalm(corps, source, nullptr) || CalcKyotenSortieTroops(source, target, 3) <= 0)
    return false;
  return IsSortieRouteOk(corps, target, source, nullptr, nullptr, nullptr, false);
}

ReinforcementAlertCache* ReinforcementAlertScope::installed_ = nullptr;

ReinforcementAlertScope::ReinforcementAlertScope(ReinforcementAlertCache& cache) {
  installed_ = &cache;
}

ReinforcementAlertScope::~ReinforcementAlertScope() { installed_ = nullptr; }

const AiClanAnalysis& ReinforcementAlertScope::AlertsOf(const CSeiryoku* clan,
                                                        AiClanAnalysis& local) {
  IAiEvaluationPeers& peers = GetAiEvaluationPeers();
  if (installed_ == nullptr) {
    peers.BuildClanAlert(clan, local);
    return local;
  }
  const auto [at, added] = installed_->alerts_.try_emplace(clan);
  if (added) peers.BuildClanAlert(clan, at->second);
  return at->second;
}

void ListReinforcingBases(const CKyoten* destination, GameList<CKyoten*>& out) {
  out.clear();
  const CGundan* corps = destination != nullptr ? destination->GetGundan() : nullptr;
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (!IsValidRecord(clan)) return;
  IAiEvaluationPeers& peers = GetAiEvaluationPeers();
  // The clan's alerts cost a pass over every unit: they are built for the first base that
  // passes every other test (most lie too far away, or send nobody), from the same world,
  // or taken from the installed cache. The tests only read, so their order is free.
  AiClanAnalysis local;
  const AiClanAnalysis* alerts = nullptr;
  const std::int32_t steps = GetParam(ParamId::ALGO_H07_SYUTSUJIN_KEIYU_KUNI_NUM);
  for (const CGundan* member : clan->GetGundanList()) {
    if (member == nullptr) continue;
    for (CKyoten* base : member->MemberBases()) {
      if (base == nullptr || base == destination) continue;
      if (!SortieProvincesWithin(base, destination, steps) || base->GetSeiryoku() != clan) continue;
      if (!corps->IsPlayerClan() && !SortieGeneralsOfList(base)) continue;
      if (CalcKyotenSortieTroops(base, destination, 3) <= 0) continue;
      // Once built, the alerts answer before the route search.
      const bool alertsBuilt = alerts != nullptr;
      if (alertsBuilt && peers.BaseAlertForClan(clan, base, *alerts) >= 1) continue;
      if (!IsReinforcementRouteOk(destination, corps, base, 0, nullptr, nullptr, nullptr)) continue;
      if (!alertsBuilt) {
        alerts = &ReinforcementAlertScope::AlertsOf(clan, local);
        if (peers.BaseAlertForClan(clan, base, *alerts) >= 1) continue;
      }
      out.push_back(base);
    }
  }
}
