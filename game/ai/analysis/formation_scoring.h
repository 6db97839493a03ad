// Officer scoring for unit formation: the trait bands of an officer, the score that rates a
// candidate for the leader's or a deputy's place, and the comparison rules with which the
// candidate lists and trait lists are sorted. The selection itself is unit_officer_selection.
#pragma once

#include "game/core/node_pool.h"

#include <cstdint>

class CBushou;
class CTokusei;

// Extra points per officer; an officer missing from the map counts 0 (a lookup enters him).
using BushouBonusMap = GameMap<const CBushou*, std::int32_t>;

// An officer's traits counted by grade band (band 1 the lowest).
struct TraitBands {
  std::int32_t band1 = 0;
  std::int32_t band2 = 0;
  std::int32_t band3 = 0;
  std::int32_t band4 = 0;
};

// The officer's traits by band: every trait he holds (not AI-ignored; ids 57, 58, 65 and 66
// left out without the flag, 57, 58, 66 and 81 with it) whose grade lies above
// ALGO_H07_DENJU_TOKUSEI_NEUTRAL counts in at most one band, by the three
// ALGO_H07_DENJU_SENTOU_TOKUSEI_PARAM thresholds.
void CountTraitBands(const CBushou* officer, bool flag, TraitBands& bands);

// The ordering of the deputy sort. place: 0 the leader's place, 1 the first deputy's, 2 the
// second deputy's; bonus (place > 0 only), leader (places 1 and 2) and deputy (places 0 and
// 2) are the caller's.
struct FormationScorer {
  std::int32_t place = 0;
  BushouBonusMap* bonus = nullptr;
  const CBushou* leader = nullptr;
  const CBushou* deputy = nullptr;

  // The candidate's score for the place: the weighted trait bands, what he adds above the
  // unit's best valour (and, in the second deputy's place, intelligence) as far as the
  // leader's leadership reaches, and his bonus. gain receives the intelligence the first
  // deputy brings above the leader's (may be negative).
  std::int32_t ScoreFormationCandidate(const CBushou* candidate, std::int32_t& gain) const;
  // Higher score first; in the first deputy's place then the larger gain; then lower index.
  bool CompareFormationScore(const CBushou* x, const CBushou* y) const;
  // The same rule over scores and gains computed beforehand (a sort scores each candidate
  // once, since nothing a score reads changes during the sort).
  bool CompareScored(const CBushou* x, std::int32_t sx, std::int32_t gx, const CBushou* y,
                     std::int32_t sy, std::int32_t gy) const;
  bool operator()(const CBushou* x, const CBushou* y) const { return CompareFormationScore(x, y); }
};

// The ordering of the leader sort: leadership plus bonus, then leadership, valour,
// intelligence and the count of notable traits, all larger first; then lower index.
struct LeadershipOrder {
  BushouBonusMap* bonus = nullptr;

  bool CompareLeadership(const CBushou* x, const CBushou* y) const;
  bool operator()(const CBushou* x, const CBushou* y) const { return CompareLeadership(x, y); }
};

// x before y when x's valour is higher.
bool CompareValorDesc(const CBushou* x, const CBushou* y);
// x before y by grade, then tier, then trait id, all smaller first.
bool CompareTraitRank(const CTokusei* x, const CTokusei* y);

// The grade by which the AI ranks a trait (the record's worth byte), and whether the AI
// leaves the trait out of its counts.
std::int32_t GetAiTraitGrade(const CTokusei* trait);
bool IsAiIgnoredTrait(const CTokusei* trait);
