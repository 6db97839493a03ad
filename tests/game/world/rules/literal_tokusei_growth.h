// Trait growth as its rules read: one table scan for side links and one walk of every held
// line per question. The tests and the benchmark hold the fast growth against it.
#pragma once

#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/record_table.h"
#include "game/world/rules/officers/court_rank.h"
#include "game/world/rules/officers/tokusei_rules.h"

#include <cstdint>

namespace rules_test {

// The eligibility test as its rules read, one table scan and one line walk per question;
// the fast growth must agree with it.
inline bool LiteralTokuseiLineFree(const CBushou* officer, const CTokusei* trait) {
  const std::int32_t c = trait->GetCategory();
  if (c < 0 || (c > 3 && c != 5)) return true;
  for (std::int32_t i = 0; i < kTokuseiCount; ++i) {
    const CTokusei* held = LookupRecord<CTokusei>(i);
    if (held->GetCategory() != c || held->GetNext() == nullptr || officer->HasTokusei(i) != 1)
      continue;
    const CTokusei* step = held->GetNext();
    for (std::int32_t n = 0; n < kTokuseiCount && step != nullptr; ++n) {
      if (step == trait) return false;
      step = step->GetNext();
    }
  }
  return true;
}

inline bool LiteralCanLearnTokusei(const CBushou* officer, const CTokusei* trait) {
  const std::int32_t id = trait->GetIndex();
  if (officer->HasTokusei(id) == 1) return false;
  if ((id == 107 || id == 108) && !officer->IsFemale()) return false;
  for (std::int32_t i = 0; i < kTokuseiCount; ++i) {
    const CTokusei* held = LookupRecord<CTokusei>(i);
    if (officer->HasTokusei(i) == 1 && held->GetPrevious() == trait &&
        held->GetTier() >= trait->GetTier())
      return false;
  }
  const CTokuseiProfile* profile = LookupRecord<CTokuseiProfile>(officer->tokuseiProfile);
  if (!IsValidRecord(profile)) return false;
  const CTokuseiJouken* need = profile->GetRequirement(trait);
  if (need == nullptr || (need->femaleOnly != 0 && !officer->IsFemale())) return false;
  if (need->minLea < 0 || need->minVal < 0 || need->minInt < 0 || need->minPol < 0) return false;
  if (officer->tousotsuExp / 100 < need->minLea || officer->buyuuExp / 100 < need->minVal ||
      officer->chiryakuExp / 100 < need->minInt || officer->seijiExp / 100 < need->minPol)
    return false;
  if (!LiteralTokuseiLineFree(officer, trait)) return false;
  if (trait->GetCategory() == 6) return IsYakushokuHigher(officer, trait);
  if (trait->GetCategory() == 7) return IsKaniHigher(officer, trait);
  return true;
}

inline void LiteralGrowTokusei(CBushou* officer) {
  const CTokuseiProfile* profile = LookupRecord<CTokuseiProfile>(officer->tokuseiProfile);
  for (std::int32_t id = 0; id < kTokuseiCount; ++id) {
    const CTokusei* trait = LookupRecord<CTokusei>(id);
    if (!IsValidRecord(trait)) continue;
    if (IsValidRecord(profile) && (profile->requirement[id] == 0 || profile->requirement[id] == 22))
      continue;
    if (!LiteralCanLearnTokusei(officer, trait)) continue;
    const CTokusei* replaced = nullptr;
    if (officer->CountTokusei(1, true) >= 20) {
      replaced = GetTokuseiToReplace(officer, trait);
      if (replaced == nullptr) continue;
    }
    LearnTokusei(officer, trait, replaced);
  }
}

}  // namespace rules_test
