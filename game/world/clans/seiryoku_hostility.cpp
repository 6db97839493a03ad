// CheckSeiryokuHostility: the clan hostility rule.
#include "game/world/clans/seiryoku_hostility.h"

#include "game/core/param_table.h"
#include "game/world/clans/rengou.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/map/relation_cache.h"

namespace {

// A tie or an alliance of more than t months protects.
bool IsTiedOrAllied(const CSeiryoku* from, const CSeiryoku* to, std::int32_t t) {
  return from->HasMarriageTieWith(to) || from->GetDoumeiMonths(to) > t;
}

}  // namespace

// The first matching check returns, so a pair both married and allied reports MarriageTie.
// Reordering the checks changes the reason code.
HostilityReason EvaluateSeiryokuHostility(const CSeiryoku* a, const CSeiryoku* b, bool strict) {
  using R = HostilityReason;
  if (a == nullptr || b == nullptr) return R::Hostile;
  // Months must exceed t: with t = 0 one remaining month protects, while with t = 3 an alliance of
  // 3 months does not and one of 4 does.
  const std::int32_t t = strict ? GetParam(ParamId::ALGO_H07_JISSHITSU_TEKITAI_PERIOD) : 0;
  if (b->GetSuzerain() == a) return R::ASuzerainOfB;
  if (a->GetSuzerain() == b) return R::BSuzerainOfA;
  if (a->HasMarriageTieWith(b)) return R::MarriageTie;
  if (a->GetDoumeiMonths(b) > t) return R::Alliance;
  if (a->GetTeisenMonths(b) > t) return R::Ceasefire;
  if (a == b) return R::SameClan;
  // A's coalition must be a valid record first; otherwise two clans without one could compare
  // equal and pass as partners.
  if (IsValidRecord(a->GetRengou()) && b->GetRengou() == a->GetRengou()) {
    return R::SameCoalition;
  }
  // Once B has a suzerain the answer is settled here: A's own suzerain counts if it is the same
  // one, but its ties to B are not consulted.
  if (const CSeiryoku* s = b->GetSuzerain(); s != nullptr) {
    if (IsTiedOrAllied(a, s, t)) return R::TiedToSuzerainOfB;
    if (a->GetSuzerain() == s) return R::SameSuzerain;
    return R::Hostile;
  }
  const CSeiryoku* s = a->GetSuzerain();
  if (s == nullptr) return R::Hostile;
  return IsTiedOrAllied(s, b, t) ? R::SuzerainTiedToB : R::Hostile;
}

bool CheckSeiryokuHostility(const CSeiryoku* a, const CSeiryoku* b, bool strict,
                            std::int32_t* code) {
  if (code == nullptr) return RelationCache::GetInstance().IsHostileCached(a, b, strict) == 1;
  const HostilityReason reason = EvaluateSeiryokuHostility(a, b, strict);
  *code = static_cast<std::int32_t>(reason);
  return reason == HostilityReason::Hostile;
}
