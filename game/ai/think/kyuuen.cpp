// Think module 2: relief of threatened bases. The bases that need help are found and their
// demand sized (threat x the demand percentage - defence); the demand is then covered base by
// base, by turning units already out toward the base or by sending new units from the
// corps' bases. Relief of another corps' base by a player-side corps is first put to the
// player; a refusal sends the new unit back and keeps that question away for a while.
#include "game/ai/analysis/clan_alert.h"
#include "game/ai/analysis/force_estimates.h"
#include "game/ai/analysis/front_line.h"
#include "game/ai/analysis/reach_and_threat.h"
#include "game/ai/analysis/sortie_feasibility.h"
#include "game/ai/think/think_modules.h"
#include "game/ai/think/think_shared.h"
#include "game/army/butai.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_houshin.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_object_queries.h"
#include "game/world/map/map_route_queries.h"
#include "game/world/world.h"
#include "game/world/world_cursors.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

// Policy flag that allows relief proposals.
constexpr std::int32_t kKyuuenPolicyFlag = 1;

using KyuuenDemand = std::map<const CKyoten*, std::int32_t>;

// State that the planning functions share for one call of AiThinkKyuuen. The corps and the
// analysis must be set before any helper runs, since they are dereferenced without a check.
struct KyuuenRun {
  CGundan* corps = nullptr;
  const AiClanAnalysis* analysis = nullptr;
  // Works as cache and ledger: a missing entry means not calculated yet, and each unit sent lowers
  // the entry of its target. A value of zero or less means covered.
  KyuuenDemand demand;
  GameList<CKyoten*> wards;  // the request-table list
  // A redirected unit leaves this list, so a later target in the same run cannot claim it again.
  std::vector<CButai*> freeUnits;
  bool declined = false;
};

bool KyuuenExcluded(const CKyoten* base) {
  return base->TestFlag(kBaseBitExcludedA) || base->TestFlag(kBaseBitExcludedB);
}

std::int32_t KyuuenAlert(const KyuuenRun& run, CKyoten* base) {
  return BaseAlertForCorps(run.corps, base, run.analysis->alertBases);
}

}  // namespace

// With a threat of 10000, a percentage of 120 and a defence of 9000, the demand is 12000 - 9000 =
// 3000. The result goes negative when the base can hold by itself; callers test for <= 0 and do
// not clamp it.
std::int32_t CalcKyuuenDemand(const CGundan* corps, CKyoten* base, const AiClanAnalysis& analysis) {
  const std::int64_t threat = ThreatSoldiersAt(corps, base, analysis.threatSoldiers);
  // The base's own defence, without the help the clan's other bases could send: that help is
  // what this demand asks for.
  return static_cast<std::int32_t>(threat * GetParam(ParamId::ALGO_H07_KYUUEN_DEMAND_MAX_PER) /
                                       100 -
                                   CalcDefencePower(base, true, nullptr));
}

namespace {

// Looks up with find() because operator[] would insert a zero that later reads as a calculated
// demand. Once stored, the value is not recalculated, which preserves the changes made by units
// sent earlier in the run.
std::int32_t KyuuenDemandOf(KyuuenRun& run, CKyoten* base) {
  const auto found = run.demand.find(base);
  if (found != run.demand.end()) return found->second;
  return run.demand[base] = CalcKyuuenDemand(run.corps, base, *run.analysis);
}

// Gathers candidates in three passes: the clan's alerted bases, the bases on the request list, and
// the alerted bases of the cooperating corps. Returns false when there is nothing to plan.
bool CollectKyuuenTargets(const CGundan* corps, const AiClanAnalysis& analysis,
                          GameList<CKyoten*>& targets) {
  const bool playerSide = IsPlayerSideCorps(corps);
  const CGundanHoushin* policy = corps->GetPolicy();
  // The countdown is the one started by a refusal in DispatchKyuuenButai. It matters here only for
  // a player-side corps, which may otherwise take just its own bases from the clan's list.
  const bool mayPropose = policy != nullptr && policy->HasBehaviour(kKyuuenPolicyFlag) &&
                          corps->GetCountdown(kTeianRelief) <= 0;
  ForEachSeiryokuKyoten(corps->GetSeiryoku(), [&](const CKyoten* constBase, CMapObject*) {
    auto* base = const_cast<CKyoten*>(constBase);
    if (KyuuenExcluded(base) || BaseAlertForCorps(corps, base, analysis.alertBases) <= 0) return;
    if (!playerSide || base->GetGundan() == corps || mayPropose) targets.push_back(base);
  });
  GameList<CKyoten*> wards;
  ListEngunKyoten(corps->GetSeiryoku(), wards);
  // No alert level is asked of these bases here; PlanKyuuen checks their demand and alert when
  // they reach the front of its list.
  for (CKyoten* base : wards) {
    if (!KyuuenExcluded(base) && std::find(targets.begin(), targets.end(), base) == targets.end())
      targets.push_back(base);
  }
  // These bases are admitted even when mayPropose is false.
  const CGundan* linked = corps->GetCooperatingCorps();
  if (playerSide && IsValidRecord(linked)) {
    for (CKyoten* base : linked->MemberBases()) {
      if (base != nullptr && !KyuuenExcluded(base) &&
          BaseAlertForCorps(corps, base, analysis.alertBases) > 0 &&
          std::find(targets.begin(), targets.end(), base) == targets.end())
        targets.push_back(base);
    }
  }
  return !targets.empty();
}

// The units at the corps' bases that may be turned toward a threatened base.
void KyuuenFreeUnits(KyuuenRun& run) {
  std::vector<CButai*> units;
  ListCorpsStationedUnits(run.corps, units);
  for (CButai* unit : units) {
    const std::uint8_t op = GetOperation(unit);
    if (op == kOpIntercept || op == kOpSupply || IsThinkUnitHeld(unit)) continue;
    // A unit on its way home to a weakly manned front-line base is left to arrive. With a rate of
    // 60 the limit is 55 percent: a home with 1000 of 2000 soldiers gives 100000 < 110000, so its
    // unit is not free. Multiplying both sides in 64 bits avoids rounding and overflow.
    if (op == kOpRetreat) {
      CKyoten* home = unit->GetHomeKyoten();
      if (GoalKyoten(unit) == home && IsActiveMapObject(home) && IsFrontLineCached(home, 0) &&
          std::int64_t{home->GetSoldiers()} * 100 <
              std::int64_t{CKyoten::CalcMaxSoldiers(home)} *
                  (GetParam(ParamId::SHUTSUJIN_HEIRYOKU_RATE_1) - 5))
        continue;
    }
    run.freeUnits.push_back(unit);
  }
}

// Own clan first, then higher alert, then larger remaining demand; the id settles ties so that the
// order is fixed.
bool KyuuenTargetLess(const KyuuenRun& run, CKyoten* a, CKyoten* b) {
  const CSeiryoku* clan = run.corps->GetSeiryoku();
  const bool ownA = a->GetSeiryoku() == clan;
  const bool ownB = b->GetSeiryoku() == clan;
  if (ownA != ownB) return ownA;
  const std::int32_t levelA = KyuuenAlert(run, a);
  const std::int32_t levelB = KyuuenAlert(run, b);
  if (levelA != levelB) return levelA > levelB;
  // The run is const here, so nothing can be calculated and a missing demand counts as 0.
  // PlanKyuuen therefore fills in the demand of every target before it sorts.
  const auto demandA = run.demand.count(a) != 0 ? run.demand.at(a) : 0;
  const auto demandB = run.demand.count(b) != 0 ? run.demand.at(b) : 0;
  if (demandA != demandB) return demandA > demandB;
  return LessKyotenId(a, b);
}

// A source: a base with its reported soldiers, or a unit; days to the target.
struct KyuuenSource {
  // Exactly one of base and unit is set, and code tells the two kinds apart by the null one. For a
  // unit, soldiers stays 0 and the strength is read from the unit itself.
  CKyoten* base = nullptr;
  CButai* unit = nullptr;
  std::int32_t days = 0;
  std::int32_t soldiers = 0;
};

// The lowest value is used first. A base counts only its days; a unit on the map adds or subtracts
// parameters that stack. If the unit surcharge were 4 and the home bonus 3, a unit 3 days away
// whose home is the target would get 3 + 4 - 3 = 4 and go before a base 5 days away.
std::int32_t CalcKyuuenSourcePriority(const CKyoten* target, const KyuuenSource& source) {
  std::int32_t priority = source.days;
  const CButai* unit = source.unit;
  if (unit == nullptr || !unit->IsOnMap()) return priority;
  priority += GetParam(ParamId::ALGO_H07_KYUUEN_PRIORITY_BUTAI);
  const std::uint8_t op = GetOperation(unit);
  if (op == kOpCapture || op == kOpHold)
    priority += GetParam(ParamId::ALGO_H07_KYUUEN_PRIORITY_BUTAI_2);
  if (op == kOpFrontPost) priority += GetParam(ParamId::ALGO_H07_KYUUEN_PRIORITY_BUTAI_3);
  if (IsInKaisen(unit)) priority += GetParam(ParamId::ALGO_H07_KYUUEN_PRIORITY_BUTAI_4);
  if (unit->GetGroupLink() != nullptr && unit->GetGroupLink() != unit)
    priority -= GetParam(ParamId::ALGO_H07_KYUUEN_PRIORITY_BUTAI_5);
  if (unit->GetHomeKyoten() == target)
    priority -= GetParam(ParamId::ALGO_H07_KYUUEN_PRIORITY_BUTAI_6);
  return priority;
}

// Whether a free unit is considered for the target (rules a to d).
bool KyuuenUnitConsidered(KyuuenRun& run, CButai* unit, CKyoten* target, std::int32_t level) {
  const std::uint8_t op = GetOperation(unit);
  const bool easy = CSystemConfig::GetInstance().GetOption4() == 0 && !run.corps->IsPlayerClan();
  // Only an alert of 4 or more pulls a unit off a capture.
  if (op == kOpCapture && level < 4) return false;
  // For a base of another clan only units already retreating are used, so no running task is given
  // up for it.
  if (target->GetSeiryoku() != run.corps->GetSeiryoku() && op != kOpRetreat) return false;
  // A holding unit leaves its goal for a higher alert, not for a lower one. At equal alert up to 4
  // the demands decide.
  if (op == kOpHold) {
    CKyoten* goal = GoalKyoten(unit);
    if (goal == target) return false;
    if (goal == nullptr) return true;
    if (easy) return unit->GetHomeKyoten() == target && level >= 4;
    const std::int32_t goalLevel = KyuuenAlert(run, goal);
    if (goalLevel > level) return false;
    if (goalLevel < level) return true;
    if (level > 4) return false;
    const std::int64_t soldiers = unit->GetSoldiers();
    // Compares both demands as they would stand after the move and asks for a margin, which keeps
    // a unit from swinging between two similar bases. With demands of 500 and 4000, 1000 soldiers
    // and a buffer of 1000, 2500 < 3000 lets it go.
    return KyuuenDemandOf(run, goal) + soldiers + GetParam(ParamId::ALGO_H07_KYUUEN_BUFFER) <
           KyuuenDemandOf(run, target) - soldiers;
  }
  if (op == kOpFrontPost) {
    CMapGraphElement* post = GoalElement(unit);
    if (post == nullptr) return false;
    if (!IsNeighbourOf(KyotenVertex(target), post) && easy)
      return unit->GetHomeKyoten() == target && level >= 4;
    // The unit stays while any active base next to its post is alerted at least as highly as the
    // target. This includes the target itself, so a post beside the target is not given up for it.
    for (std::int32_t i = 0; i < post->GetNeighbourSlots(); ++i) {
      const CMapGraphElement* next = post->GetNeighbour(i);
      CKyoten* other = next != nullptr ? next->GetKyoten() : nullptr;
      if (IsActiveMapObject(other) && KyuuenAlert(run, other) >= level) return false;
    }
  }
  return true;
}

void KyuuenCollectSources(KyuuenRun& run, CKyoten* target, std::vector<KyuuenSource>& sources) {
  sources.clear();
  CEntityRef to;
  to.SetKyoten(target);
  // Without enough rice, or when no further unit can be created, the bases are skipped and only
  // units in the field remain as sources.
  if (GetRiceStock(run.corps) >= GetParam(ParamId::ALGO_H07_SHUTSUJIN_HEIRYOKU_MIN) &&
      CanCreateButai(run.corps)) {
    for (CKyoten* base : run.corps->MemberBases()) {
      if (base == nullptr || base == target) continue;
      // A besieged base sends nobody unless its other flag permits the sortie.
      if (base->TestFlag(kBaseBitBesieged) && !base->TestFlag(kBaseBitSortieAnyway)) continue;
      std::int32_t days = 0;
      std::int32_t troops = 0;
      if (IsReinforcementPossible(target, run.corps, base, &days, &troops, run.analysis))
        sources.push_back({base, nullptr, days, troops});
    }
  }
  const std::int32_t level = KyuuenAlert(run, target);
  for (CButai* unit : run.freeUnits) {
    if (!unit->IsOnMap() || !KyuuenUnitConsidered(run, unit, target, level)) continue;
    CEntityRef from;
    from.SetButai(unit);
    const std::int32_t days =
        CalcRouteDistance(from, to, GetParam(ParamId::ALGO_H07_MAX_DISTANCE_DAY), nullptr, false,
                          false, nullptr, false);
    if (days < 0) continue;
    // Provisions must outlast the march: for 12 days, an interval of 5 and a buffer of 3, a unit
    // with 19 is refused and one with 20 passes.
    if (unit->GetProvisions() < days + GetParam(ParamId::ALGO_H07_PROGRESS_ALGO_INTERVAL) +
                                    GetParam(ParamId::ALGO_H07_KOME_BUFFER))
      continue;
    if (SortieDayBudget(run.corps, target, unit->GetHomeKyoten()) < days) continue;
    sources.push_back({nullptr, unit, days, 0});
  }
  // On equal priority a base comes before a unit, then the lower id, so the order does not depend
  // on how the sources were gathered.
  std::stable_sort(sources.begin(), sources.end(),
                   [target](const KyuuenSource& a, const KyuuenSource& b) {
                     const std::int32_t pa = CalcKyuuenSourcePriority(target, a);
                     const std::int32_t pb = CalcKyuuenSourcePriority(target, b);
                     if (pa != pb) return pa < pb;
                     if ((a.base != nullptr) != (b.base != nullptr)) return a.base != nullptr;
                     if (a.base != nullptr) return LessKyotenId(a.base, b.base);
                     return LessButaiId(a.unit, b.unit);
                   });
}

// Sends a unit already in the field and returns true once the target's demand is covered.
bool RedirectButaiForKyuuen(KyuuenRun& run, CButai* unit, CKyoten* target) {
  const std::uint8_t op = GetOperation(unit);
  // What the unit protected so far gets its soldiers added back as demand: -200 becomes 600 when
  // 800 soldiers leave. This has to come before SendThinkUnit, which replaces the goal being read
  // here.
  if (op == kOpHold) {
    if (CKyoten* goal = GoalKyoten(unit); IsActiveMapObject(goal))
      run.demand[goal] = KyuuenDemandOf(run, goal) + unit->GetSoldiers();
  } else if (op == kOpFrontPost) {
    if (CMapGraphElement* post = GoalElement(unit)) {
      for (std::int32_t i = 0; i < post->GetNeighbourSlots(); ++i) {
        const CMapGraphElement* next = post->GetNeighbour(i);
        CKyoten* other = next != nullptr ? next->GetKyoten() : nullptr;
        if (IsActiveMapObject(other))
          run.demand[other] = KyuuenDemandOf(run, other) + unit->GetSoldiers();
      }
    }
  }
  if (IsPlayerSideCorps(run.corps)) PostThinkReport(run.corps, 16544, target);
  CEntityRef goal;
  goal.SetKyoten(target);
  SendThinkUnit(unit, goal, kOpHold, kAiState8, kAiState4 | kAiState1 | kAiState2);
  run.freeUnits.erase(std::remove(run.freeUnits.begin(), run.freeUnits.end(), unit),
                      run.freeUnits.end());
  // Relies on the right side of an assignment being evaluated first, as C++17 guarantees.
  // Otherwise operator[] could insert a 0 for a missing entry and KyuuenDemandOf would take it as
  // calculated.
  return (run.demand[target] = KyuuenDemandOf(run, target) - unit->GetSoldiers()) <= 0;
}

// A unit of the corps already marches on a base of the target's clan.
bool KyuuenCorpsHeadsForClan(const CGundan* corps, const CKyoten* target) {
  std::vector<CButai*> units;
  ListCorpsStationedUnits(corps, units);
  return std::any_of(units.begin(), units.end(), [target](const CButai* unit) {
    const CKyoten* goal = GoalKyoten(unit);
    return goal != nullptr && goal->GetSeiryoku() == target->GetSeiryoku();
  });
}

// Raises a new unit at the source base and, where needed, asks the player about it. Returns true
// when the target needs no more sources, or when the player refused.
bool DispatchKyuuenButai(KyuuenRun& run, const KyuuenSource& source, CKyoten* target,
                         std::vector<KyuuenSource>& sources) {
  CKyoten* base = source.base;
  const GameList<CBushou*> generals = GeneralsAt(base);
  const auto count = static_cast<std::int32_t>(generals.size());
  // A front-line base keeps one general back: with 3 present it sends 2, while a base elsewhere
  // sends all 3. From 4 generals on both send 3.
  const std::int32_t n = IsFrontLineCached(base, 0) ? std::min(count - 1, 3) : std::min(count, 3);
  const std::int32_t soldiers = CalcKyotenSortieTroops(base, target, 3);
  CEntityRef to;
  to.SetKyoten(target);
  CButai* unit =
      RaiseThinkUnit(run.corps, base, ChooseThinkOfficers(base, generals, n), soldiers, to);
  // The question comes after the unit is raised, so a refusal has a unit to turn around. Requested
  // bases, and clans that a unit of the corps already heads for, are relieved without asking; so
  // is a cooperating corps' base when the policy flag is not set.
  if (unit != nullptr && IsPlayerSideCorps(run.corps) && target->GetGundan() != run.corps &&
      !KyuuenCorpsHeadsForClan(run.corps, target) &&
      std::find(run.wards.begin(), run.wards.end(), target) == run.wards.end() &&
      run.corps->GetPolicy() != nullptr &&
      run.corps->GetPolicy()->HasBehaviour(kKyuuenPolicyFlag)) {
    const CGundan* holder = target->GetGundan();
    const bool lordCorps = holder != nullptr && holder->IsPlayerLordCorps();
    const bool yes = lordCorps
                         ? AskThinkProposal(run.corps, 16564, nullptr)
                         : AskThinkProposal(run.corps, 16565,
                                            holder != nullptr ? holder->GetCommander() : nullptr);
    if (!yes) {
      CEntityRef back;
      back.SetKyoten(base);
      // Both waypoint lists are emptied first so that no earlier stop remains on the way back to
      // the source base.
      unit->Waypoints().clear();
      unit->RequestedWaypoints().clear();
      unit->SetDestination(back);
      run.corps->SetCountdown(kTeianRelief, GetParam(ParamId::GUNDAN_TEIAN_BOUEI_INTERVAL));
      // Returning true only ends the work on this target; this flag makes PlanKyuuen drop the
      // remaining targets too.
      run.declined = true;
      return true;
    }
  }
  if (unit != nullptr) {
    unit->SetGoal(to);
    ChangeAiState(unit, kAiState8, 0);
    SetOperation(unit, kOpHold);
  }
  // The unit just raised may have used the last free place, so the remaining bases are dropped
  // while field units stay usable.
  if (!CanCreateButai(run.corps))
    std::erase_if(sources, [](const KyuuenSource& s) { return s.base != nullptr; });
  const std::int32_t rice = GetRiceStock(run.corps);
  // One base that needs more than the rice left removes all bases: with 3000 rice, sources of 2000
  // and 3500 both go.
  if (std::any_of(sources.begin(), sources.end(),
                  [rice](const KyuuenSource& s) { return s.base != nullptr && rice < s.soldiers; }))
    std::erase_if(sources, [](const KyuuenSource& s) { return s.base != nullptr; });
  return (run.demand[target] = KyuuenDemandOf(run, target) - soldiers) <= 0;
}

// No active unit of the own clan stands at the base's node.
bool KyuuenNoOwnUnitAt(const CGundan* corps, CKyoten* base) {
  // Stays empty when the base has no node on the map, and the answer is then true.
  std::vector<CMapObject*> standing;
  if (CMapGraphElement* vertex = KyotenVertex(base))
    CollectObjectsNear(standing, vertex, GetParam(ParamId::ALGO_H07_KYOTEN_GOAL_DISTANCE_MIN) - 1,
                       false, 0, false);
  return std::none_of(standing.begin(), standing.end(), [corps](const CMapObject* object) {
    return object->IsButai() && IsActiveMapObject(object) &&
           object->GetSeiryoku() == corps->GetSeiryoku();
  });
}

// Serves one target per round until the list is empty or the player refuses. The request list and
// all demands must be ready before the first sort, which reads the demands.
void PlanKyuuen(KyuuenRun& run, GameList<CKyoten*>& targets) {
  KyuuenFreeUnits(run);
  ListEngunKyoten(run.corps->GetSeiryoku(), run.wards);
  for (CKyoten* base : targets) KyuuenDemandOf(run, base);
  std::vector<KyuuenSource> sources;
  while (!targets.empty()) {
    // Sorted again each round because redirecting a unit can raise the demand of bases still
    // waiting.
    targets.sort([&run](CKyoten* a, CKyoten* b) { return KyuuenTargetLess(run, a, b); });
    CKyoten* target = nullptr;
    while (!targets.empty()) {
      CKyoten* first = targets.front();
      const bool ward = std::find(run.wards.begin(), run.wards.end(), first) != run.wards.end();
      // A requested base under alert gets help even with its demand covered, as long as no own
      // unit stands there. One source is then enough, since the demand is still <= 0 after it.
      if (KyuuenDemandOf(run, first) > 0 ||
          (ward && KyuuenAlert(run, first) >= 1 && KyuuenNoOwnUnitAt(run.corps, first))) {
        target = first;
        break;
      }
      // A base dropped here does not return, even if a later redirect raises its demand.
      targets.pop_front();
    }
    if (target == nullptr) return;
    KyuuenCollectSources(run, target, sources);
    // Sources are taken in order; a dispatch may drop the remaining bases.
    while (!sources.empty()) {
      // Must be a copy: the erase below and the dropping of bases in DispatchKyuuenButai would
      // both invalidate a reference into the list.
      const KyuuenSource source = sources.front();
      sources.erase(sources.begin());
      bool done = false;
      if (source.unit != nullptr && source.unit->IsOnMap())
        done = RedirectButaiForKyuuen(run, source.unit, target);
      else if (source.base != nullptr)
        done = DispatchKyuuenButai(run, source, target, sources);
      if (done) break;
    }
    // The target leaves whether or not its demand was met, so each round shortens the list and the
    // loop ends.
    targets.remove(target);
    if (run.declined) return;
  }
}

}  // namespace

void AiThinkKyuuen(CGundan* corps) {
  if (corps == nullptr) return;
  AiClanAnalysis* analysis = ThinkAnalysisFor(corps);
  if (analysis == nullptr) return;
  GameList<CKyoten*> targets;
  // Checked before the run is set up, so a corps without targets costs no unit listing or route
  // search.
  if (!CollectKyuuenTargets(corps, *analysis, targets)) return;
  KyuuenRun run;
  run.corps = corps;
  run.analysis = analysis;
  PlanKyuuen(run, targets);
}
