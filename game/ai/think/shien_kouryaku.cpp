// Think module 15: the support capture. Units of the corps' quiet bases join attacks that
// friendly units already make (the corps' second linked corps, neighbouring corps of the
// clan, or the corps' own units). It works in the cycles the capture sortie leaves out, for
// delegated corps and for computer corps of a clan in an all-out condition; a delegated
// corps asks the player first, and reports to him when it helps a linked corps.
#include "game/ai/analysis/clan_alert.h"
#include "game/ai/analysis/force_estimates.h"
#include "game/ai/analysis/front_line.h"
#include "game/ai/analysis/reach_and_threat.h"
#include "game/ai/analysis/sortie_feasibility.h"
#include "game/ai/think/think_modules.h"
#include "game/ai/think/think_shared.h"
#include "game/army/butai.h"
#include "game/army/kuni_search.h"
#include "game/core/param_table.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_houshin.h"
#include "game/world/entity_ref.h"
#include "game/world/world.h"

#include <algorithm>
#include <vector>

namespace {

// Policy flag that allows support-capture proposals.
constexpr std::int32_t kShienPolicyFlag = 3;
constexpr std::int32_t kShienQuestion = 16562;
// Reports to a delegated linked corps and to the player's own corps.
constexpr std::int32_t kShienReportDelegated = 16546;
constexpr std::int32_t kShienReportPlayer = 16557;
constexpr std::int32_t kShienReportPriority = 3;

// A linear search is enough here: the joined list is short-lived and used only for membership, so
// its id order plays no part in the result.
bool ShienHolds(const std::vector<CKyoten*>& list, const CKyoten* base) {
  return std::find(list.begin(), list.end(), base) != list.end();
}

// Requires an active base with a valid owner before hostility is tested, so every base accepted
// here has a clan that later code can read without checking again.
bool ShienHostileBase(const CKyoten* base, const CSeiryoku* clan) {
  const CSeiryoku* owner = base != nullptr ? base->GetSeiryoku() : nullptr;
  return IsActiveMapObject(base) && IsValidRecord(owner) &&
         CheckSeiryokuHostility(clan, owner, false, nullptr);
}

// The corps of clans not hostile to the corps' clan with bases in or next to the provinces
// of the corps' bases.
std::vector<const CGundan*> ListNeighbourFriendlyGundan(const CGundan* corps) {
  // Provinces are gathered first and without repeats, so a province bordering several of the
  // corps' own is scanned for bases only once.
  std::vector<const CKuni*> provinces;
  const auto add = [&provinces](const CKuni* p) {
    if (p != nullptr && std::find(provinces.begin(), provinces.end(), p) == provinces.end())
      provinces.push_back(p);
  };
  for (const CKyoten* base : corps->MemberBases()) {
    const CKuni* province = base != nullptr ? base->GetKuni() : nullptr;
    if (province == nullptr) continue;
    add(province);
    for (const CKuni* next : province->Neighbours()) add(next);
  }
  std::vector<const CGundan*> out;
  for (const CKuni* province : provinces) {
    for (const CKyoten* base : province->Bases()) {
      const CGundan* other = base != nullptr ? base->GetGundan() : nullptr;
      // One corps may hold several bases, so it is added at its first base only. Nothing here
      // leaves out the asking corps itself, and corps of other non-hostile clans can also appear;
      // the caller narrows by clan.
      if (!IsValidRecord(other) || std::find(out.begin(), out.end(), other) != out.end()) continue;
      if (!CheckSeiryokuHostility(corps->GetSeiryoku(), other->GetSeiryoku(), false, nullptr))
        out.push_back(other);
    }
  }
  return out;
}

// Fills the list with hostile bases that qualifying units already attack, and returns true only if
// the list is non-empty and the corps can afford and raise a unit. On false the list may still
// hold entries, so callers must go by the result.
bool CollectShienKouryakuTargets(CGundan* corps, std::vector<CKyoten*>& out) {
  out.clear();
  CSeiryoku* clan = corps->GetSeiryoku();
  const CWorld* world = GetWorld();
  if (!IsValidRecord(clan) || world == nullptr || world->GetGameState() == nullptr) return false;
  if (!IsThinkCaptureCycle(corps, 1)) return false;
  // An inactive corps goes on only when its grace check returns nonzero; an active corps skips
  // that check.
  if (!corps->IsActive() && IsPlayerGraceWaived(corps) == 0) return false;
  const std::vector<const CGundan*> neighbours = ListNeighbourFriendlyGundan(corps);
  const CGundan* linked = corps->GetCooperatingCorps();
  const CGundanHoushin* policy = corps->GetPolicy();
  // This gates only the route through neighbouring corps. While the countdown is above 0, attacks
  // of the linked corps can still be joined.
  const bool mayPropose = policy != nullptr && policy->HasBehaviour(kShienPolicyFlag) &&
                          corps->GetCountdown(kTeianSupport) <= 0;
  std::vector<CKyoten*> goals;
  std::vector<CKyoten*> orders;
  for (std::int32_t id = 0; id < CButai::kCount; ++id) {
    CButai* unit = world->GetButai(id);
    if (unit == nullptr || !unit->IsOnMap()) continue;
    const CGundan* unitCorps = unit->GetGundan();
    // Three independent routes qualify a unit: it belongs to the linked corps; it belongs to a
    // neighbouring corps of the same clan while proposals are open; or it is the corps' own unit
    // and the clan is not the player's.
    const bool qualifies =
        (IsValidRecord(linked) && unitCorps == linked) ||
        (mayPropose && unit->GetSeiryoku() == clan &&
         std::find(neighbours.begin(), neighbours.end(), unitCorps) != neighbours.end()) ||
        (!corps->IsPlayerClan() && unitCorps == corps);
    if (!qualifies) continue;
    // For the player lord's unit the requested destination counts first. If that is not a hostile
    // base, control falls through and the unit's goal is tested like that of other units.
    if (unit->IsPlayerLordUnit()) {
      CKyoten* ordered = unit->RequestedDestination().GetKyotenRaw();
      if (ShienHostileBase(ordered, clan)) {
        orders.push_back(ordered);
        continue;
      }
    }
    if (CKyoten* goal = GoalKyoten(unit); ShienHostileBase(goal, clan)) goals.push_back(goal);
  }
  out = goals;
  out.insert(out.end(), orders.begin(), orders.end());
  // Bases the corps' own lent units already march on are not offered again.
  std::vector<CButai*> stationed;
  ListCorpsStationedUnits(corps, stationed);
  for (const CButai* unit : stationed) {
    // Only units with the support state are considered, the state that ExecuteShienKouryaku sets
    // on lent units. The erase removes every copy of the base, so it works before duplicates are
    // dropped.
    if (HasAiState(unit, kAiStateSupport) && GoalKyoten(unit) != nullptr)
      std::erase(out, GoalKyoten(unit));
  }
  if (out.empty() || GetRiceStock(corps) < GetParam(ParamId::ALGO_H07_SHUTSUJIN_HEIRYOKU_MIN) ||
      !CanCreateButai(corps))
    return false;
  // The sort must come first because unique drops only adjacent duplicates: ids 7, 3, 7 become 3,
  // 7, 7 and then 3, 7. It also fixes the order in which enemy clans are visited later, which
  // matters for full ties.
  std::sort(out.begin(), out.end(), LessKyotenId);
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return true;
}

// One possible target together with the values used to rank it. The heading count changes during a
// pass as units are sent out.
struct ShienFront {
  CKyoten* base = nullptr;
  std::int64_t weight = 0;
  std::int32_t heading = 0;
};

// The front-line bases of the enemy clans that lie near the corps, with their weight and
// the number of the corps' units already heading there.
std::vector<ShienFront> ShienFrontBases(const CGundan* corps, const std::vector<CKyoten*>& joined) {
  // The joined bases serve here only to name the enemy clans. A front may therefore be another
  // base of the same clan that nobody attacks yet.
  std::vector<const CSeiryoku*> enemies;
  for (const CKyoten* t : joined) {
    if (std::find(enemies.begin(), enemies.end(), t->GetSeiryoku()) == enemies.end())
      enemies.push_back(t->GetSeiryoku());
  }
  std::vector<CButai*> stationed;
  ListCorpsStationedUnits(corps, stationed);
  std::vector<ShienFront> out;
  for (const CSeiryoku* enemy : enemies) {
    for (const CGundan* holder : enemy->GetGundanList()) {
      if (holder == nullptr) continue;
      for (CKyoten* base : holder->MemberBases()) {
        if (base == nullptr || !IsFrontLineCached(base, 0)) continue;
        const CKuni* province = base->GetKuni();
        if (province == nullptr) continue;
        // Near means one of two things: the corps holds the main castle of a neighbouring
        // province, or it holds any base in the same province. A lesser base in a neighbouring
        // province is not enough.
        const bool near =
            std::any_of(province->Neighbours().begin(), province->Neighbours().end(),
                        [corps](const CKuni* p) {
                          const CKyoten* castle = p != nullptr ? p->GetMainCastle() : nullptr;
                          return castle != nullptr && castle->GetGundan() == corps;
                        }) ||
            std::any_of(
                province->Bases().begin(), province->Bases().end(),
                [corps](const CKyoten* b) { return b != nullptr && b->GetGundan() == corps; });
        if (!near) continue;
        ShienFront front;
        front.base = base;
        const CShisetsuObj* building = base->GetMainBuilding();
        // Durability plus soldiers, summed in 64 bits: durability 3000 with 2000 soldiers gives
        // 5000. Without a main building only the soldiers count.
        front.weight =
            std::int64_t{building != nullptr ? building->GetTaikyuu() : 0} + base->GetSoldiers();
        // A unit whose requested destination and goal are both this base is still counted once.
        front.heading = static_cast<std::int32_t>(
            std::count_if(stationed.begin(), stationed.end(), [base](const CButai* u) {
              return u->RequestedDestination().GetKyotenRaw() == base || GoalKyoten(u) == base;
            }));
        out.push_back(front);
      }
    }
  }
  return out;
}

// Returns -1 when either base has no province, so callers must test for a negative value before
// comparing with a range.
std::int32_t ShienKuniSteps(const CKyoten* a, const CKyoten* b) {
  if (a->GetKuni() == nullptr || b->GetKuni() == nullptr) return -1;
  return CKuniSearch::GetInstance().KuniDistance(a->GetKuni(), b->GetKuni(), false);
}

// A unit of the corps (other than the new one) already goes for the target's clan, or a
// unit of the linked corps already goes for the target: no question is needed.
bool ShienAlreadyAgreed(const CGundan* corps, const CButai* fresh, const CKyoten* target) {
  std::vector<CButai*> units;
  ListCorpsStationedUnits(corps, units);
  // The new unit is left out so that it cannot count as its own agreement. Own units match on the
  // target's clan, while the linked corps' units below must match the very same base.
  if (std::any_of(units.begin(), units.end(), [fresh, target](const CButai* u) {
        const CKyoten* goal = GoalKyoten(u);
        return u != fresh && goal != nullptr && goal->GetSeiryoku() == target->GetSeiryoku();
      }))
    return true;
  const CGundan* linked = corps->GetCooperatingCorps();
  if (!IsValidRecord(linked)) return false;
  ListCorpsStationedUnits(linked, units);
  return std::any_of(units.begin(), units.end(), [target](const CButai* u) {
    return GoalKyoten(u) == target || u->RequestedDestination().GetKyotenRaw() == target;
  });
}

void ShienReport(CGundan* corps) {
  CGundan* linked = corps->GetCooperatingCorps();
  // Only an active corps with a valid linked corps reports. The two tests that follow are
  // independent of each other, so neither report excludes the other.
  if (!corps->IsActive() || !IsValidRecord(linked)) return;
  if (linked->IsActive())
    PostThinkReportNaming(corps, kShienReportDelegated, linked->GetCommander(),
                          kShienReportPriority);
  if (linked->IsPlayerLordCorps())
    PostThinkReportNaming(corps, kShienReportPlayer, linked->GetDaimyou(), kShienReportPriority);
}

// Takes the quiet source bases one by one, picks the best front for each, raises a unit there and
// either sends it out or, after a refusal, turns it back and ends the pass.
void ExecuteShienKouryaku(CGundan* corps, const std::vector<CKyoten*>& joined,
                          const AiClanAnalysis& analysis) {
  std::vector<ShienFront> fronts = ShienFrontBases(corps, joined);
  const std::int32_t range =
      GetParam(corps->IsActive() ? ParamId::ALGO_H07_SYUTSUJIN_KEIYU_KUNI_NUM
                                 : ParamId::ALGO_H07_ARMAGEDDON_KEIYU_KUNI_NUM);
  std::vector<CKyoten*> sources;
  for (CKyoten* base : corps->MemberBases()) {
    // A base with an alert level of 1 or more keeps its soldiers at home and never becomes a
    // source.
    if (base == nullptr || BaseAlertForCorps(corps, base, analysis.alertBases) >= 1) continue;
    // One front within range is enough to make the base a source. An unknown distance of -1 is
    // rejected here, since it would otherwise pass as smaller than the range.
    if (std::any_of(fronts.begin(), fronts.end(), [base, range](const ShienFront& f) {
          const std::int32_t steps = ShienKuniSteps(f.base, base);
          return steps >= 0 && steps <= range;
        }))
      sources.push_back(base);
  }
  for (CKyoten* source : sources) {
    // The corps' rice must at least equal the soldiers of the source: with 4000 rice and 5000
    // soldiers the whole pass ends, and later sources are not tried.
    if (GetRiceStock(corps) < source->GetSoldiers()) return;
    ShienFront* best = nullptr;
    std::int32_t bestSteps = 0;
    std::int32_t bestTroops = 0;
    for (ShienFront& front : fronts) {
      std::int32_t troops = 0;
      // This call also fills in the number of troops for this pairing of front and source, which
      // is kept only if the front becomes the best one.
      if (!CanSendSortie(corps, front.base, source, nullptr, nullptr, &troops, nullptr, &analysis,
                         true))
        continue;
      const std::int32_t steps = ShienKuniSteps(front.base, source);
      // Fewer province steps, then fewer units heading there, then a joined target, then
      // the larger weight; the first candidate wins full ties.
      bool better = false;
      if (best == nullptr)
        better = true;
      else if (steps != bestSteps)
        better = steps < bestSteps;
      else if (front.heading != best->heading)
        better = front.heading < best->heading;
      else if (ShienHolds(joined, front.base) != ShienHolds(joined, best->base))
        better = ShienHolds(joined, front.base);
      else
        better = front.weight > best->weight;
      if (better) {
        // The pointer refers into the fronts vector, so that vector must not grow or be reordered
        // while sources are handled.
        best = &front;
        bestSteps = steps;
        bestTroops = troops;
      }
    }
    if (best == nullptr) continue;
    CKyoten* target = best->base;
    CEntityRef to;
    to.SetKyoten(target);
    // The unit is raised before the player is asked, because the agreement check needs it to tell
    // it apart from the units already marching.
    CButai* unit = RaiseThinkUnit(corps, source, ChooseCaptureOfficers(source), bestTroops, to);
    if (unit != nullptr) {
      const CGundanHoushin* policy = corps->GetPolicy();
      // The order of these tests matters: the question comes last, so the player is asked only if
      // the corps is active, no agreement exists and the policy flag is set.
      if (corps->IsActive() && !ShienAlreadyAgreed(corps, unit, target) && policy != nullptr &&
          policy->HasBehaviour(kShienPolicyFlag) &&
          !AskThinkProposalAbout(corps, kShienQuestion, target)) {
        CEntityRef back;
        back.SetKyoten(source);
        // After a refusal both waypoint lists are emptied before the source is set as destination,
        // so no stop of the planned march remains in them.
        unit->Waypoints().clear();
        unit->RequestedWaypoints().clear();
        unit->SetDestination(back);
        // Restarting the countdown closes the neighbour route in CollectShienKouryakuTargets until
        // it has run down to 0. The return also drops the remaining sources.
        corps->SetCountdown(kTeianSupport, GetParam(ParamId::GUNDAN_TEIAN_SHIENKOURYAKU_INTERVAL));
        return;
      }
      // The reports follow a unit that really sets out.
      ShienReport(corps);
      unit->SetGoal(to);
      SetOperation(unit, kOpCapture);
      const CGundan* linked = corps->GetCooperatingCorps();
      // The support state marks help for a linked corps other than the player lord's own. The next
      // collection reads it and no longer offers this goal.
      const bool lent = corps->IsActive() && IsValidRecord(linked) && !linked->IsPlayerLordCorps();
      ChangeAiState(unit, static_cast<std::uint16_t>(kAiState8 | (lent ? kAiStateSupport : 0)), 0);
      // Later sources in this pass see the new unit. If two fronts are equally far from the next
      // source and both had 0 units heading there, the one just chosen now has 1 and the other
      // wins.
      ++best->heading;
    }
    // Checked again after each attempt, since a unit raised for one source may leave no room for
    // another.
    if (!CanCreateButai(corps)) return;
  }
}

}  // namespace

void AiThinkShienKouryaku(CGundan* corps) {
  if (corps == nullptr) return;
  AiClanAnalysis* analysis = ThinkAnalysisFor(corps);
  if (analysis == nullptr) return;
  std::vector<CKyoten*> joined;
  // The analysis is fetched before the targets are collected, so a corps without one stops before
  // any unit is scanned.
  if (!CollectShienKouryakuTargets(corps, joined)) return;
  ExecuteShienKouryaku(corps, joined, *analysis);
}
