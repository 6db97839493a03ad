// Officer scoring for unit formation: trait bands, the candidate score and the orderings.
#include "game/ai/analysis/formation_scoring.h"

#include "game/ai/corps/unit_officer_selection.h"
#include "game/core/param_table.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/world_accessors.h"

#include <algorithm>
#include <array>

namespace {

// Traits that never count in the bands: the first set without the flag, the second with it.
constexpr std::array<std::int32_t, 4> kFormationSkippedTraits = {57, 58, 65, 66};
constexpr std::array<std::int32_t, 4> kFormationSkippedTraitsFlagged = {57, 58, 66, 81};
// A deputy's ability counts only as far as the leader's leadership allows, in percent.
constexpr std::int32_t kFormationLeadershipCap = 100;

struct FormationAbilities {
  std::int32_t leadership = 0;
  std::int32_t valor = 0;
  std::int32_t intelligence = 0;
};

// A missing officer yields all zeros, so an empty place adds nothing to a score and needs no
// special case in the formulas.
FormationAbilities FormationAbilitiesOf(const CBushou* officer) {
  if (officer == nullptr) return {};
  return {officer->GetTousotsu(), officer->GetBuyuu(), officer->GetChiryaku()};
}

std::int32_t FormationBonusOf(BushouBonusMap* bonus, const CBushou* officer) {
  return bonus != nullptr ? (*bonus)[officer] : 0;
}

}  // namespace

std::int32_t GetAiTraitGrade(const CTokusei* trait) {
  return trait != nullptr ? trait->GetWorth() : 0;
}

// A null trait counts as ignored, which keeps CountTraitBands from grading an id without a record.
bool IsAiIgnoredTrait(const CTokusei* trait) {
  return trait == nullptr || trait->GetSkipWorth() != 0;
}

void CountTraitBands(const CBushou* officer, bool flag, TraitBands& bands) {
  // Cleared before the null check, so the caller gets zeros for a missing officer and never the
  // counts of an earlier one.
  bands = {};
  if (officer == nullptr) return;
  const auto& skipped = flag ? kFormationSkippedTraitsFlagged : kFormationSkippedTraits;
  const std::int32_t neutral = GetParam(ParamId::ALGO_H07_DENJU_TOKUSEI_NEUTRAL);
  const std::int32_t p1 = GetParam(ParamId::ALGO_H07_DENJU_SENTOU_TOKUSEI_PARAM);
  const std::int32_t p2 = GetParam(ParamId::ALGO_H07_DENJU_SENTOU_TOKUSEI_PARAM_2);
  const std::int32_t p3 = GetParam(ParamId::ALGO_H07_DENJU_SENTOU_TOKUSEI_PARAM_3);
  for (std::int32_t id = 0; id < kTokuseiCount; ++id) {
    if (std::find(skipped.begin(), skipped.end(), id) != skipped.end()) continue;
    if (officer->HasTokusei(id) != 1) continue;
    const CTokusei* trait = GetTokusei(id);
    if (IsAiIgnoredTrait(trait)) continue;
    // Each threshold belongs to the band above it. With neutral 10 and thresholds 20, 30 and 40,
    // grade 10 counts nowhere, 19 in band 1, 20 in band 2 and 40 in band 4.
    const std::int32_t g = GetAiTraitGrade(trait);
    // The chain of tests as the bands are defined; with thresholds out of order a grade
    // may fall into no band.
    if (g > neutral && g < p1)
      ++bands.band1;
    else if (g >= p1 && g < p2)
      ++bands.band2;
    else if (g >= p2 && g < p3)
      ++bands.band3;
    else if (g >= p3)
      ++bands.band4;
  }
}

std::int32_t FormationScorer::ScoreFormationCandidate(const CBushou* candidate,
                                                      std::int32_t& gain) const {
  // The candidate is put into the place being filled, and the other places come from the caller's
  // leader and deputy. The third officer exists only when the second deputy is sought.
  const CBushou* a = place == 0 ? candidate : leader;
  const CBushou* b = place == 1 ? candidate : deputy;
  const CBushou* c = place == 2 ? candidate : nullptr;
  const FormationAbilities abilityA = FormationAbilitiesOf(a);
  const FormationAbilities abilityB = FormationAbilitiesOf(b);
  const FormationAbilities abilityC = FormationAbilitiesOf(c);
  // Capped at 100 so that leadership can reduce a deputy's ability but never raise it: with
  // leadership 80 a valour of 90 counts as 72, with 120 it counts as 90.
  const std::int32_t l = std::min(abilityA.leadership, kFormationLeadershipCap);

  TraitBands bands;
  CountTraitBands(candidate, place > 0, bands);
  const std::int32_t bonusPoints = place > 0 ? FormationBonusOf(bonus, candidate) : 0;

  std::int32_t gain1 = 0;
  // Only valour above the leader's own counts. A scaled valour of 72 beside a leader with 60 gives
  // 12, beside one with 75 it gives 0.
  if (place == 1) gain1 = std::max(0, l * abilityB.valor / 100 - abilityA.valor);
  std::int32_t gain2 = 0;
  if (place == 2) {
    const std::int32_t sVal = l * abilityB.valor / 100;
    // The second deputy must beat the better of the leader and the scaled first deputy. With
    // leadership 90, leader's valour 70, first deputy's 80 (scaled 72) and candidate's 90 (scaled
    // 81), the gain is 9.
    const std::int32_t gainV =
        std::max(0, l * abilityC.valor / 100 - std::max(abilityA.valor, sVal));
    const std::int32_t sInt = l * abilityB.intelligence / 100;
    const std::int32_t gainI =
        std::max(0, l * abilityC.intelligence / 100 - std::max(abilityA.intelligence, sInt));
    gain2 = gainV + gainI;
  }
  // Not clamped at 0, so candidates below the leader's intelligence can still be ranked against
  // each other. In place 2 it does not depend on the candidate, and CompareScored reads it only in
  // place 1.
  gain = l * abilityB.intelligence / 100 - abilityA.intelligence;
  return bands.band1 * GetParam(ParamId::ALGO_H07_HENSEI_SENTOU_TOKUSEI_PARAM_1) +
         bands.band2 * GetParam(ParamId::ALGO_H07_HENSEI_SENTOU_TOKUSEI_PARAM_2) +
         bands.band3 * GetParam(ParamId::ALGO_H07_HENSEI_SENTOU_TOKUSEI_PARAM_3) +
         bands.band4 * GetParam(ParamId::ALGO_H07_HENSEI_SENTOU_TOKUSEI_PARAM_4) + gain2 + gain1 +
         bonusPoints;
}

bool FormationScorer::CompareFormationScore(const CBushou* x, const CBushou* y) const {
  std::int32_t gx = 0;
  std::int32_t gy = 0;
  const std::int32_t sx = ScoreFormationCandidate(x, gx);
  const std::int32_t sy = ScoreFormationCandidate(y, gy);
  return CompareScored(x, sx, gx, y, sy, gy);
}

bool FormationScorer::CompareScored(const CBushou* x, std::int32_t sx, std::int32_t gx,
                                    const CBushou* y, std::int32_t sy, std::int32_t gy) const {
  if (sx != sy) return sx > sy;
  if (place == 1 && gx != gy) return gx > gy;
  // The index settles full ties, so the order does not depend on the input order, and an officer
  // compared with himself gives false, as a sort requires.
  return x->GetIndex() < y->GetIndex();
}

// The bonus counts only in the first key. An officer with 80 plus a bonus of 10 ties with one at
// 90 without a bonus, and the plain leadership then puts the latter first.
bool LeadershipOrder::CompareLeadership(const CBushou* x, const CBushou* y) const {
  const std::int32_t kx = x->GetTousotsu() + FormationBonusOf(bonus, x);
  const std::int32_t ky = y->GetTousotsu() + FormationBonusOf(bonus, y);
  if (kx != ky) return kx > ky;
  if (x->GetTousotsu() != y->GetTousotsu()) return x->GetTousotsu() > y->GetTousotsu();
  if (x->GetBuyuu() != y->GetBuyuu()) return x->GetBuyuu() > y->GetBuyuu();
  if (x->GetChiryaku() != y->GetChiryaku()) return x->GetChiryaku() > y->GetChiryaku();
  const std::int32_t nx = CountNotableTraits(x);
  const std::int32_t ny = CountNotableTraits(y);
  if (nx != ny) return nx > ny;
  return x->GetIndex() < y->GetIndex();
}

// Officers of equal valour are equivalent here; their relative order is left to the sort that uses
// this.
bool CompareValorDesc(const CBushou* x, const CBushou* y) { return x->GetBuyuu() > y->GetBuyuu(); }

// The lowest grade comes first, so the highest-ranked trait ends up last. Both pointers must be
// set, because a tie in grade reads the records directly.
bool CompareTraitRank(const CTokusei* x, const CTokusei* y) {
  const std::int32_t gx = GetAiTraitGrade(x);
  const std::int32_t gy = GetAiTraitGrade(y);
  if (gx != gy) return gx < gy;
  if (x->GetTier() != y->GetTier()) return x->GetTier() < y->GetTier();
  return x->GetIndex() < y->GetIndex();
}
