// The choice of a unit's leader and deputies from a candidate list.
#include "game/ai/corps/unit_officer_selection.h"

#include "game/ai/analysis/formation_scoring.h"
#include "game/core/param_table.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/world_accessors.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace {

constexpr std::array<std::int32_t, 4> kNotableSkippedTraits = {57, 58, 65, 66};
// The traits that keep a weak candidate in the running.
constexpr std::array<std::int32_t, 4> kSelectionSkippedTraits = {57, 58, 66, 81};
constexpr std::int32_t kSelectionLeadershipCap = 100;

std::int32_t SelectionLeadership(const CBushou* officer) {
  return std::min(officer->GetTousotsu(), kSelectionLeadershipCap);
}

// The officer's traits outside the skipped set that the AI counts: held, not AI-ignored,
// graded above ALGO_H07_DENJU_TOKUSEI_NEUTRAL.
std::int32_t CountGradedTraits(const CBushou* officer, const std::array<std::int32_t, 4>& skipped) {
  const std::int32_t neutral = GetParam(ParamId::ALGO_H07_DENJU_TOKUSEI_NEUTRAL);
  std::int32_t count = 0;
  for (std::int32_t id = 0; id < kTokuseiCount; ++id) {
    if (std::find(skipped.begin(), skipped.end(), id) != skipped.end()) continue;
    if (officer->HasTokusei(id) != 1) continue;
    const CTokusei* trait = GetTokusei(id);
    if (!IsAiIgnoredTrait(trait) && GetAiTraitGrade(trait) > neutral) ++count;
  }
  return count;
}

// The leader heads the list: ordered by valour (index order among equals), each candidate
// gets as bonus what his leadership makes of the best other candidate's valour, then the
// leadership order decides.
void SortForLeader(GameList<CBushou*>& candidates) {
  candidates.sort([](const CBushou* x, const CBushou* y) { return x->GetIndex() < y->GetIndex(); });
  candidates.sort(CompareValorDesc);
  BushouBonusMap bonus;
  for (const CBushou* x : candidates) {
    const auto partner = std::find_if(candidates.begin(), candidates.end(),
                                      [x](const CBushou* p) { return p != x; });
    const std::int32_t partnerValor = partner != candidates.end() ? (*partner)->GetBuyuu() : 0;
    bonus[x] = std::max(x->GetBuyuu(), SelectionLeadership(x) * partnerValor / 100);
  }
  candidates.sort(LeadershipOrder{&bonus});
}

// A candidate who would add neither valour nor worth beyond what the leader's leadership
// gets from him, and no counted trait, is of no use as a deputy.
bool AddsNothing(const CBushou* leader, const CBushou* candidate) {
  const std::int32_t l = SelectionLeadership(leader);
  return leader->GetBuyuu() >= l * candidate->GetBuyuu() / 100 &&
         leader->GetChiryaku() >= l * candidate->GetChiryaku() / 100 &&
         CountGradedTraits(candidate, kSelectionSkippedTraits) == 0;
}

// Officers without a recorded lineage share none.
bool ShareFirstLineage(const CBushou* a, const CBushou* b) {
  return a->lineage != -1 && a->lineage == b->lineage;
}

}  // namespace

std::int32_t CountNotableTraits(const CBushou* officer) {
  return officer != nullptr ? CountGradedTraits(officer, kNotableSkippedTraits) : 0;
}

void SelectUnitBushou(const CMapObject* origin, GameList<CBushou*>& candidates, std::int32_t n,
                      GameList<CBushou*>& result) {
  result.clear();
  candidates.remove(nullptr);
  if (n < 1 || static_cast<std::int64_t>(candidates.size()) < n) return;
  if (candidates.size() >= 2) SortForLeader(candidates);
  CBushou* leader = candidates.front();
  result.push_back(leader);
  candidates.remove(leader);
  --n;
  const CSeiryoku* clan = origin != nullptr ? origin->GetSeiryoku() : nullptr;
  if (IsValidRecord(clan)) candidates.remove(clan->GetDaimyou());

  std::vector<const CBushou*> dropped;
  for (const CBushou* c : candidates)
    if (AddsNothing(leader, c)) dropped.push_back(c);
  candidates.remove_if([&](const CBushou* c) {
    return std::find(dropped.begin(), dropped.end(), c) != dropped.end();
  });

  const auto k = std::min<std::int64_t>(static_cast<std::int64_t>(candidates.size()), n);
  const CBushou* firstDeputy = nullptr;
  const std::int32_t lineageBonus = GetParam(ParamId::ALGO_H07_HYAKUMANISSHIN_TOKUSEI_PARAM);
  for (std::int64_t i = 0; i < k; ++i) {
    BushouBonusMap bonus;
    for (const CBushou* c : candidates) bonus[c] = ShareFirstLineage(leader, c) ? lineageBonus : 0;
    // Each candidate is scored once for this place; the order is the scorer's.
    const FormationScorer scorer{static_cast<std::int32_t>(result.size()), &bonus, leader,
                                 firstDeputy};
    GameMap<const CBushou*, std::pair<std::int32_t, std::int32_t>> scored;
    for (const CBushou* c : candidates) {
      std::int32_t gain = 0;
      const std::int32_t score = scorer.ScoreFormationCandidate(c, gain);
      scored[c] = {score, gain};
    }
    candidates.sort([&](const CBushou* x, const CBushou* y) {
      const auto& [sx, gx] = scored[x];
      const auto& [sy, gy] = scored[y];
      return scorer.CompareScored(x, sx, gx, y, sy, gy);
    });
    CBushou* chosen = candidates.front();
    result.push_back(chosen);
    candidates.pop_front();
    if (firstDeputy == nullptr) firstDeputy = chosen;
  }
}
