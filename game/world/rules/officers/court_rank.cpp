/*
 * Decides which court ranks and lord posts a clan or officer may take, by comparing the level in
 * GetByte302 with that of the trait already held. Offers come from two tables in the game state,
 * where 0 closes an entry. CanReceiveKani is a one-shot wrapper around KaniEligibility, which
 * keeps the lord, his held rank and the costly answers between calls. Court ranks are climbed one
 * rung at a time, while lord posts may skip levels.
 */
#include "game/world/rules/officers/court_rank.h"

#include "game/ai/analysis/kokuryoku.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/officers/tokusei_functions.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

bool IsKaniHigher(const CBushou* officer, const CTokusei* rank) {
  if (officer == nullptr || rank == nullptr) return false;
  const CTokusei* held = FindOfficerOffice(officer);
  return held == nullptr || held->GetByte302() < rank->GetByte302();
}

bool IsYakushokuHigher(const CBushou* officer, const CTokusei* post) {
  if (officer == nullptr || post == nullptr) return false;
  // Unlike the court rank test above, this one also checks the trait's category and refuses anyone
  // but the clan's lord.
  if (post->GetCategory() != CTokusei::kCategoryRank || !officer->IsDaimyou()) return false;
  const CTokusei* held = FindOfficerRank(officer);
  return held == nullptr || held->GetByte302() < post->GetByte302();
}

namespace {

bool IsAvailabilityId(std::int32_t id) { return id >= 0 && id < CGameState::kTraits; }

const CGameState* CourtGameState() {
  const CWorld* world = GetWorld();
  return world != nullptr ? world->GetGameState() : nullptr;
}

// The lord's corps holds at least the rank's gold cost.
bool LordCorpsAffordsKani(const CBushou* lord, const CTokusei* rank) {
  const CGundan* corps = lord->GetGundan();
  return corps != nullptr && corps->GetGold() >= KaniMoneyCost(rank);
}

// One of the clan's bases, over its corps in list order, is the court base.
bool HoldsCourtKyoten(const CSeiryoku* clan) {
  for (const CGundan* corps : clan->GetGundanList()) {
    if (corps == nullptr) continue;
    for (const CKyoten* base : corps->MemberBases()) {
      if (base != nullptr && base->GetIndex() == kCourtKyotenId) return true;
    }
  }
  return false;
}

}  // namespace

std::int32_t GetYakushokuAvailability(const CGameState* state, std::int32_t id) {
  // Without a game state the answer is 0, which callers read as not offered.
  return state != nullptr && IsAvailabilityId(id) ? state->TraitValuesA[id] : 0;
}

void SetYakushokuAvailability(CGameState* state, std::int32_t id, std::int32_t word) {
  if (state != nullptr && IsAvailabilityId(id)) state->TraitValuesA[id] = word;
}

std::int32_t GetKaniAvailability(const CGameState* state, std::int32_t id) {
  return state != nullptr && IsAvailabilityId(id) ? state->TraitValuesB[id] : 0;
}

void SetKaniAvailability(CGameState* state, std::int32_t id, std::int32_t word) {
  if (state != nullptr && IsAvailabilityId(id)) state->TraitValuesB[id] = word;
}

bool CanReceiveKani(const CSeiryoku* clan, const CTokusei* rank, bool ignoreAvailability,
                    bool checkPower, bool checkCost) {
  return KaniEligibility(clan).CanReceive(rank, ignoreAvailability, checkPower, checkCost);
}

KaniEligibility::KaniEligibility(const CSeiryoku* clan)
    : clan_(clan), lord_(clan != nullptr ? clan->GetDaimyou() : nullptr) {
  // The lord and his rank are fixed here, so an object must not be kept across a change of lord or
  // rank. The cached base holding and power age in the same way; gold and availability are read
  // anew on each call.
  if (lord_ != nullptr) held_ = FindOfficerOffice(lord_);
}

bool KaniEligibility::CanReceive(const CTokusei* rank, bool ignoreAvailability, bool checkPower,
                                 bool checkCost) {
  if (clan_ == nullptr || rank == nullptr) return false;
  if (rank->GetCategory() != CTokusei::kCategoryOffice) return false;
  if (!ignoreAvailability && GetKaniAvailability(CourtGameState(), rank->GetIndex()) == 0)
    return false;
  if (lord_ == nullptr) return false;
  const std::int32_t level = rank->GetByte302();
  // With a held level of 3, only level 4 is the next rung. Level 2 can pass solely through the
  // retainer exception, and level 3 itself passes neither test. Without a held rank only level 0
  // qualifies.
  const bool nextRung = held_ == nullptr ? level == 0 : level == held_->GetByte302() + 1;
  bool forRetainers = held_ != nullptr && clan_->IsPlayer() && level < held_->GetByte302();
  if (!nextRung && forRetainers) {
    // The walk over all the clan's bases runs only when the exception would decide the result, and
    // then once per object.
    if (holdsCourtKyoten_ < 0) holdsCourtKyoten_ = HoldsCourtKyoten(clan_) ? 1 : 0;
    forRetainers = holdsCourtKyoten_ != 0;
  }
  if (!nextRung && !forRetainers) return false;
  if (checkPower) {
    // For level 3 the need is 5 x 5 = 25 times parameter A, plus parameter B.
    const std::int32_t need =
        (level + 2) * (level + 2) * GetParam(ParamId::GAIKOU_H07ZV_CHOUTEI_KANI_KOKURYOKU_A) +
        GetParam(ParamId::GAIKOU_H07ZV_CHOUTEI_KANI_KOKURYOKU_B);
    // Power is computed after the cheaper tests have passed, then reused for later ranks.
    if (power_ < 0) power_ = CalcKokuryoku(clan_);
    if (power_ < need) return false;
  }
  return !checkCost || LordCorpsAffordsKani(lord_, rank);
}

bool CanReceiveYakushoku(const CSeiryoku* clan, const CTokusei* post) {
  if (clan == nullptr || post == nullptr) return false;
  if (post->GetCategory() != CTokusei::kCategoryRank) return false;
  if (post->GetIndex() != kAlwaysOpenYakushoku &&
      GetYakushokuAvailability(CourtGameState(), post->GetIndex()) == 0)
    return false;
  const CBushou* lord = clan->GetDaimyou();
  if (lord == nullptr) return false;
  const CTokusei* held = FindOfficerRank(lord);
  // Any higher level is accepted, not just the next: a lord at level 1 may receive level 4.
  return held == nullptr || held->GetByte302() < post->GetByte302();
}
