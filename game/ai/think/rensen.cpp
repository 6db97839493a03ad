// Think modules 13 and 14: capture tasks for units already in the field. Module 14 gives
// units back from a general retreat, and relief units whose base is safe again, a nearby
// enemy base to take instead of marching home; module 13 carries a winning campaign on to
// the next base of the same enemy with free units linked to the fighting ones. Both raise
// no unit and ask nothing; they share the target passes: targets are grouped with the
// candidate units in or next to their province and taken nearest first.
#include "game/ai/analysis/clan_alert.h"
#include "game/ai/analysis/force_estimates.h"
#include "game/ai/analysis/reach_and_threat.h"
#include "game/ai/analysis/stock_estimates.h"
#include "game/ai/corps/corps_lists.h"
#include "game/ai/think/think_modules.h"
#include "game/ai/think/think_shared.h"
#include "game/army/butai.h"
#include "game/army/unit_action.h"
#include "game/core/param_table.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_houshin.h"
#include "game/world/entity_ref.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/map_graph.h"
#include "game/world/world.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

constexpr std::int32_t kRensenReport = 16548;
constexpr std::int32_t kRensenReportPriority = 3;
// Module 14 works from this difficulty on.
constexpr std::int32_t kRensenKouryakuDifficulty = 4;

CEntityRef RensenRef(CKyoten* base) {
  CEntityRef ref;
  ref.SetKyoten(base);
  return ref;
}

CEntityRef RensenUnitRef(CButai* unit) {
  CEntityRef ref;
  ref.SetButai(unit);
  return ref;
}

bool RensenAdjacent(const CKuni* a, const CKuni* b) {
  return a == b ||
         std::find(a->Neighbours().begin(), a->Neighbours().end(), b) != a->Neighbours().end();
}

// The candidates' provinces with their neighbours, each once.
std::vector<const CKuni*> RensenProvinces(const std::vector<CButai*>& candidates) {
  std::vector<const CKuni*> out;
  const auto add = [&out](const CKuni* p) {
    if (p != nullptr && std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
  };
  for (const CButai* unit : candidates) {
    const CKuni* province = unit->GetKuni();
    if (!IsValidRecord(province)) continue;
    add(province);
    for (const CKuni* next : province->Neighbours()) add(next);
  }
  return out;
}

// The capture targets the corps may attack in the candidates' provinces.
void RensenCollectTargets(const CGundan* corps, const std::vector<CButai*>& candidates,
                          std::vector<CKyoten*>& targets) {
  GameList<CKyoten*> agreements;
  ListAgreementTargetBases(corps->GetSeiryoku(), agreements);
  GameList<CKyoten*> allowed;
  ListAttackTargets(corps, &agreements, allowed, false);
  const std::vector<const CKuni*> provinces = RensenProvinces(candidates);
  for (CKyoten* base : allowed) {
    if (std::find(provinces.begin(), provinces.end(), base->GetKuni()) != provinces.end())
      targets.push_back(base);
  }
}

// The next target of the passes with its units: targets in invalid provinces and targets
// without a candidate in or next to their province leave the list first, then the nearest
// by mean straight distance (ties by base index) is taken out. Null when none is left.
CKyoten* RensenNextTarget(std::vector<CKyoten*>& targets, const std::vector<CButai*>& candidates,
                          std::vector<CButai*>& units) {
  std::map<const CKyoten*, std::vector<CButai*>> unitsOf;
  std::erase_if(targets, [&](CKyoten* t) {
    const CKuni* province = t->GetKuni();
    if (!IsValidRecord(province)) return true;
    std::vector<CButai*>& list = unitsOf[t];
    for (CButai* unit : candidates) {
      const CKuni* at = unit->GetKuni();
      if (IsValidRecord(at) && RensenAdjacent(province, at)) list.push_back(unit);
    }
    return list.empty();
  });
  if (targets.empty()) return nullptr;
  // Every target left has units, so the mean never divides by zero.
  std::map<const CKyoten*, std::int64_t> mean;
  for (const CKyoten* t : targets) {
    std::int64_t sum = 0;
    for (const CButai* unit : unitsOf[t])
      sum += ThinkStraightDistance(unit->GetPosition(), t->GetPosition());
    mean[t] = sum / static_cast<std::int64_t>(unitsOf[t].size());
  }
  const auto first =
      std::min_element(targets.begin(), targets.end(), [&mean](const CKyoten* a, const CKyoten* b) {
        if (mean[a] != mean[b]) return mean[a] < mean[b];
        return a->GetIndex() < b->GetIndex();
      });
  CKyoten* target = *first;
  targets.erase(first);
  units = unitsOf[target];
  return target;
}

// The march days of the unit to the target; -1 beyond the limit or without a route.
std::int32_t RensenDays(CButai* unit, CKyoten* target) {
  const std::int32_t limit = GetParam(ParamId::ALGO_H07_RENSEN_KOURYAKU_MAX_DAY);
  const std::int32_t days = CalcRouteDistance(RensenUnitRef(unit), RensenRef(target), limit,
                                              nullptr, false, true, nullptr, false);
  return days >= 0 && days <= limit ? days : -1;
}

std::int64_t RensenSquared(MapPoint a, MapPoint b) {
  const std::int64_t dx = std::int64_t{a.x} - b.x;
  const std::int64_t dy = std::int64_t{a.y} - b.y;
  return dx * dx + dy * dy;
}

bool RensenUsable(const CButai* unit) {
  return !IsThinkUnitHeld(unit) &&
         unit->GetSoldiers() >= GetParam(ParamId::ALGO_H07_SHUTSUJIN_HEIRYOKU_MIN);
}

struct RensenChoice {
  CButai* unit = nullptr;
  std::int32_t days = 0;
};

// ---- module 14

bool RensenKouryakuCollect(const CGundan* corps, const AiClanAnalysis& analysis,
                           std::vector<CKyoten*>& targets, std::vector<CButai*>& candidates) {
  targets.clear();
  candidates.clear();
  const CGundanHoushin* policy = corps->GetPolicy();
  const bool bold =
      GetAiLevel(corps, true) >= kRensenKouryakuDifficulty || IsPlayerGraceWaived(corps) != 0;
  const bool cautious =
      !corps->IsPlayerClan() && policy != nullptr && policy->GetMilitaryStyle() == 3;
  if (!bold || cautious) return false;
  std::vector<CButai*> stationed;
  ListCorpsStationedUnits(corps, stationed);
  // Only a unit that retreats or holds may go on: most corps have none, and the rice reserve
  // is summed over the corps' front area.
  const auto retreatsOrHolds = [](const CButai* unit) {
    const std::uint8_t op = GetOperation(unit);
    return (op == kOpRetreat || op == kOpHold) && !HasAiState(unit, kAiStateSupport) &&
           RensenUsable(unit);
  };
  if (std::none_of(stationed.begin(), stationed.end(), retreatsOrHolds)) return false;
  // Rice for the standing troops of the corps' front area, as many as its bases can hold.
  const std::int64_t reserve = std::int64_t{SumCorpsKeySoldiers(corps, false)} *
                               GetParam(ParamId::ALGO_H07_RENSEN_KOURYAKU_JOUBI_HYOUROU_RATE) / 100;
  if (corps->GetSupplies() < reserve) return false;
  for (CButai* unit : stationed) {
    if (HasAiState(unit, kAiStateSupport) || !RensenUsable(unit)) continue;
    const std::uint8_t op = GetOperation(unit);
    bool done = op == kOpRetreat;
    if (op == kOpHold) {
      CKyoten* goal = GoalKyoten(unit);
      done = !IsActiveMapObject(goal) || BaseAlertForCorps(corps, goal, analysis.alertBases) < 1;
    }
    if (done) candidates.push_back(unit);
  }
  if (candidates.empty()) return false;
  RensenCollectTargets(corps, candidates, targets);
  return !targets.empty();
}

// Whether the soldiers fall short of what an attack on the target needs: its share of the
// target's defence, at least the sortie minimum. The cheap bounds decide first: the minimum,
// and with a share that is not negative the share of the defence without the reinforcements
// (they never lower the defence), which costs none of their route searches.
bool RensenShort(const CKyoten* target, std::int64_t sum) {
  const std::int64_t share = GetParam(ParamId::ALGO_H07_RENSEN_KOURYAKU_HEIRYOKU_SUM_NOMAL);
  if (sum < GetParam(ParamId::ALGO_H07_SHUTSUJIN_HEIRYOKU_SUM_MIN)) return true;
  if (share >= 0 && sum < std::int64_t{CalcDefencePower(target, true, nullptr)} * share / 100)
    return true;
  return sum < std::int64_t{CalcDefencePower(target, false, nullptr)} * share / 100;
}

void RensenKouryakuSend(CGundan* corps, std::vector<CKyoten*>& targets,
                        std::vector<CButai*>& candidates) {
  CSeiryoku* clan = corps->GetSeiryoku();
  std::vector<CButai*> units;
  while (CKyoten* target = RensenNextTarget(targets, candidates, units)) {
    std::vector<RensenChoice> chosen;
    for (CButai* unit : units) {
      const CKyoten* home = unit->GetHomeKyoten();
      if (!IsActiveMapObject(home) || RensenSquared(unit->GetPosition(), target->GetPosition()) >=
                                          RensenSquared(home->GetPosition(), target->GetPosition()))
        continue;
      const std::int32_t days = RensenDays(unit, target);
      if (days >= 0) chosen.push_back({unit, days});
    }
    if (chosen.empty()) continue;
    if (!IsBaseThreatenedByClan(target, clan)) {
      std::int64_t sum = 0;
      for (const RensenChoice& c : chosen) sum += c.unit->GetSoldiers();
      if (RensenShort(target, sum)) continue;
    }
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const RensenChoice& a, const RensenChoice& b) {
                       if (a.days != b.days) return a.days < b.days;
                       if (a.unit->GetSoldiers() != b.unit->GetSoldiers())
                         return a.unit->GetSoldiers() > b.unit->GetSoldiers();
                       return LessButaiId(a.unit, b.unit);
                     });
    for (const RensenChoice& c : chosen) {
      if (IsSortieForceSufficient(corps, target, nullptr)) break;
      CButai* unit = c.unit;
      unit->Waypoints().clear();
      unit->RequestedWaypoints().clear();
      // A relief unit still short of its old goal passes it on the way.
      bool passesOld = false;
      if (GetOperation(unit) == kOpHold && !unit->UnitGoal().IsEmpty() &&
          GoalElement(unit) != unit->GetCurrentElement()) {
        unit->AddRequestedWaypoint(unit->UnitGoal());
        if (!unit->HasFlags(CButai::kFlagMarchOption))
          unit->SetFlags(unit->GetFlags() | CButai::kFlagMarchOption);
        passesOld = true;
      }
      unit->SetDestination(RensenRef(target));
      if (IsPlayerSideCorps(corps))
        PostThinkReport(corps, kRensenReport, target, kRensenReportPriority);
      unit->SetGoal(RensenRef(target));
      SetOperation(unit, kOpCapture);
      ChangeAiState(unit, static_cast<std::uint16_t>(kAiState8 | (passesOld ? kAiState1 : 0)),
                    kAiState4);
      std::erase(candidates, unit);
    }
  }
}

// ---- module 13

bool RensenFighting(const CButai* unit) {
  const std::uint8_t kind = unit->Actions().Top().GetKind();
  return kind >= 4 && kind <= 7;
}

// A chain of linked units, walked once, reaches a unit that fights (state class 4 to 7).
bool RensenLinkedToFight(const CButai* unit) {
  std::vector<const CButai*> visited;
  const CButai* e = unit->GetPartner();
  while (e != nullptr && IsActiveMapObject(e)) {
    if (RensenFighting(e)) return true;
    visited.push_back(e);
    const CButai* next = nullptr;
    for (const CEntityRef& linked : const_cast<CButai*>(e)->Contacts()) {
      const CButai* other = linked.GetUsableUnit();
      if (other != nullptr && std::find(visited.begin(), visited.end(), other) == visited.end()) {
        next = other;
        break;
      }
    }
    e = next;
  }
  return false;
}

// The remaining length of the unit's route, or its straight distance to its current
// element without one.
std::int64_t RensenRemaining(const CButai* unit) {
  const CRoute& route = unit->GetRoute();
  MapPoint from = unit->GetPosition();
  if (!route.IsValid()) {
    const CMapGraphElement* at = unit->GetCurrentElement();
    return at != nullptr ? ThinkStraightDistance(from, at->mapPoint) : 0;
  }
  std::int64_t sum = 0;
  for (const CMapGraphElement* element : route.Elements()) {
    sum += ThinkStraightDistance(from, element->mapPoint);
    from = element->mapPoint;
  }
  return sum;
}

bool RensenCollect(const CGundan* corps, std::vector<CKyoten*>& targets,
                   std::vector<CButai*>& candidates) {
  targets.clear();
  candidates.clear();
  GameList<CButai*> units;
  ListCorpsUnits(corps, units);
  for (CButai* unit : units) {
    if (unit == nullptr || !unit->IsOnMap() || GetOperation(unit) != kOpCapture ||
        !RensenUsable(unit) || !unit->IsBlockedByFriend())
      continue;
    if (FindKaisenOf(unit, false) != nullptr || !unit->Waypoints().empty() ||
        !unit->RequestedWaypoints().empty())
      continue;
    if (RensenLinkedToFight(unit)) candidates.push_back(unit);
  }
  if (candidates.empty()) return false;
  RensenCollectTargets(corps, candidates, targets);
  std::vector<const CSeiryoku*> enemies;
  for (const CButai* unit : candidates) {
    const CSeiryoku* owner = unit->UnitGoal().GetSeiryoku();
    if (IsValidRecord(owner) && std::find(enemies.begin(), enemies.end(), owner) == enemies.end())
      enemies.push_back(owner);
  }
  const CSeiryoku* clan = corps->GetSeiryoku();
  std::erase_if(targets, [&](CKyoten* t) {
    return std::find(enemies.begin(), enemies.end(), t->GetSeiryoku()) == enemies.end() ||
           IsBaseThreatenedByClan(t, clan);
  });
  return !targets.empty();
}

void RensenSend(CGundan* corps, std::vector<CKyoten*>& targets, std::vector<CButai*>& candidates) {
  // The units with the longest way still to go are offered first.
  std::map<const CButai*, std::int64_t> remaining;
  for (const CButai* unit : candidates) remaining[unit] = RensenRemaining(unit);
  std::stable_sort(candidates.begin(), candidates.end(),
                   [&remaining](const CButai* a, const CButai* b) {
                     if (remaining[a] != remaining[b]) return remaining[a] > remaining[b];
                     if (a->GetSoldiers() != b->GetSoldiers())
                       return a->GetSoldiers() > b->GetSoldiers();
                     return LessButaiId(a, b);
                   });
  const std::int32_t minimum = GetParam(ParamId::ALGO_H07_SHUTSUJIN_HEIRYOKU_SUM_MIN);
  std::vector<CButai*> units;
  while (CKyoten* target = RensenNextTarget(targets, candidates, units)) {
    std::vector<CButai*> chosen;
    for (CButai* unit : units) {
      if (!IsActiveMapObject(unit->GetHomeKyoten()) || RensenDays(unit, target) < 0) continue;
      CKyoten* goal = GoalKyoten(unit);
      if (!IsActiveMapObject(goal)) continue;
      // Enough force must stay before the old goal without this unit.
      std::int64_t already = 0;
      for (const CButai* c : chosen)
        if (GoalKyoten(c) == goal) already += c->GetSoldiers();
      const std::int64_t own = CalcAttackPower(corps, goal, GameList<CKyoten*>{});
      const std::int64_t hold =
          std::max<std::int64_t>(CalcDefencePower(goal, true, nullptr), minimum);
      if (own - already - unit->GetSoldiers() >= hold) chosen.push_back(unit);
    }
    const std::int64_t need = std::max(target->GetSoldiers(), minimum);
    std::int64_t sum = 0;
    for (const CButai* c : chosen) sum += c->GetSoldiers();
    if (chosen.empty() || sum < need) continue;
    const std::int64_t cap = need * GetParam(ParamId::ALGO_H07_SHUTSUJIN_MAX_POWER_PARAM_2) / 100;
    std::int64_t sent = 0;
    for (CButai* unit : chosen) {
      if (sent >= cap) break;
      SendThinkUnit(unit, RensenRef(target), kOpCapture, kAiState8, kAiState4);
      std::erase(candidates, unit);
      sent += unit->GetSoldiers();
    }
  }
}

}  // namespace

void AiThinkRensenKouryaku(CGundan* corps) {
  if (corps == nullptr) return;
  AiClanAnalysis* analysis = ThinkAnalysisFor(corps);
  if (analysis == nullptr) return;
  std::vector<CKyoten*> targets;
  std::vector<CButai*> candidates;
  if (RensenKouryakuCollect(corps, *analysis, targets, candidates))
    RensenKouryakuSend(corps, targets, candidates);
}

void AiThinkRensen(CGundan* corps) {
  if (corps == nullptr || !IsValidRecord(corps->GetSeiryoku()) || GetWorld() == nullptr ||
      GetWorld()->GetGameState() == nullptr)
    return;
  std::vector<CKyoten*> targets;
  std::vector<CButai*> candidates;
  if (RensenCollect(corps, targets, candidates)) RensenSend(corps, targets, candidates);
}
