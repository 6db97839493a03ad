// The counter-strike of a coalition war's loser (see counter_strike.h).
#include "game/ai/think/counter_strike.h"

#include "game/ai/analysis/force_estimates.h"
#include "game/ai/analysis/sortie_feasibility.h"
#include "game/ai/think/think_shared.h"
#include "game/army/butai.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/world.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// A base counts as strong above this strength.
constexpr std::int32_t kCounterStrikeStrength = 200;

// Strength is measured once while the list is built and stored beside the base, so the sort
// compares fixed numbers and raising units later does not reorder the bases.
struct CounterStrikeSource {
  CKyoten* base;
  std::int32_t strength;
};

// The loser's strong bases, strongest first, the lower id first on equal strength.
std::vector<CounterStrikeSource> CounterStrikeSources(const CSeiryoku* loser) {
  std::vector<CounterStrikeSource> sources;
  for (const CGundan* corps : loser->GetGundanList()) {
    if (corps == nullptr) continue;
    for (CKyoten* base : corps->MemberBases()) {
      if (base == nullptr || !IsActiveMapObject(base)) continue;
      const std::int32_t strength = CalcKyotenStrength(base, false, false);
      // The bound itself is excluded: a base of strength 200 stays home, one of 201 is listed.
      if (strength > kCounterStrikeStrength) sources.push_back({base, strength});
    }
  }
  // std::sort keeps no order among equals, so the id decides ties. Bases 7 (500), 4 (500) and 2
  // (900) come out as 2, 4, 7.
  std::sort(sources.begin(), sources.end(),
            [](const CounterStrikeSource& a, const CounterStrikeSource& b) {
              if (a.strength != b.strength) return a.strength > b.strength;
              return a.base->GetIndex() < b.base->GetIndex();
            });
  return sources;
}

// The winner's active bases nearest first from the source (the lower id on equal distance).
std::vector<CKyoten*> CounterStrikeTargets(const CSeiryoku* winner, const CKyoten* source) {
  std::vector<std::pair<std::int64_t, CKyoten*>> near;
  for (const CGundan* corps : winner->GetGundanList()) {
    if (corps == nullptr) continue;
    for (CKyoten* base : corps->MemberBases()) {
      if (base != nullptr && IsActiveMapObject(base))
        near.emplace_back(ThinkStraightDistance(source->GetPosition(), base->GetPosition()), base);
    }
  }
  std::sort(near.begin(), near.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    return a.second->GetIndex() < b.second->GetIndex();
  });
  std::vector<CKyoten*> targets;
  for (const auto& [distance, base] : near) targets.push_back(base);
  return targets;
}

// One capture unit from the source against the first target it can sortie to.
bool SendCounterStrikeUnit(CKyoten* source, const CSeiryoku* winner) {
  // Asked again for each source, because several sources can belong to one corps and a unit raised
  // for an earlier one may change the answer.
  CGundan* corps = source->GetGundan();
  if (corps == nullptr || !CanCreateButai(corps)) return false;
  for (CKyoten* target : CounterStrikeTargets(winner, source)) {
    if (!CanSendSortie(corps, target, source, nullptr, nullptr, nullptr, nullptr, nullptr, false))
      continue;
    const std::int32_t soldiers = CalcKyotenSortieTroops(source, target, 3);
    // Only a target that cannot be reached passes the turn to the next nearest. Once a sortie is
    // possible, a lack of soldiers or a failed raise ends the attempt for this source.
    if (soldiers <= 0) return false;
    CEntityRef goal;
    goal.SetKyoten(target);
    CButai* unit = RaiseThinkUnit(corps, source, ChooseCaptureOfficers(source), soldiers, goal);
    if (unit == nullptr) return false;
    unit->SetGoal(goal);
    SetOperation(unit, kOpCapture);
    ChangeAiState(unit, kAiState8, 0);
    return true;
  }
  return false;
}

}  // namespace

std::int32_t LaunchCounterStrike(CSeiryoku* loser, const CSeiryoku* winner, std::int32_t count) {
  // Both records are checked before IsPlayer reads the loser, and 0 here means that nothing was
  // raised.
  if (!IsValidRecord(loser) || !IsValidRecord(winner) || loser == winner || loser->IsPlayer())
    return 0;
  if (!CheckSeiryokuHostility(loser, winner, false, nullptr)) return 0;
  std::int32_t sent = 0;
  // Each source gets one try, and a failed one does not use up the count. With count 2 and three
  // sources of which the first fails, the second and third send and the result is 2. A count of 0
  // or less sends nothing.
  for (const CounterStrikeSource& source : CounterStrikeSources(loser)) {
    if (sent >= count) break;
    if (SendCounterStrikeUnit(source.base, winner)) ++sent;
  }
  return sent;
}
