// The policy planner. A computer clan's adoption is the clan's adopted-policy set
// (CSeiryoku::SetPolicyAdopted), which the monthly clan update puts into force; the corps
// pays each policy's cost at once.
#include "game/ai/plan/policy_planner.h"

#include "game/ai/analysis/stock_estimates.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seisaku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/officers/bushou.h"
#include "game/world/world.h"

#include <algorithm>
#include <limits>

namespace {

// Positions in a policy's effect array, read through SeisakuEffect.
constexpr std::int32_t kSeisakuSupportEffect = 13;
constexpr std::int32_t kSeisakuArmsEffect = 37;
constexpr std::int32_t kSeisakuHorseEffect = 39;
constexpr std::int32_t kSeisakuGunEffect = 41;
constexpr std::int32_t kSeisakuWorkerEffect = 52;
// A threshold, not a position: the support effect from which SeisakuGoesFirst counts a policy as
// popular.
constexpr std::int32_t kSeisakuPopularSupport = 10;
// The lord trait that makes a clan choose its policies by its lord's leadership.
constexpr std::int32_t kSeisakuLordTrait = 30;
// Policies the computer never adopts at game level 0, and those a choosing lord always may.
constexpr std::int32_t kSeisakuLevel0Barred[] = {21, 23, 32, 44};
constexpr std::int32_t kSeisakuLevel0Kept[] = {22, 42, 34};

bool SeisakuIn(const std::vector<CSeisaku*>& list, const CSeisaku* policy) {
  return std::find(list.begin(), list.end(), policy) != list.end();
}

template <std::size_t N>
bool SeisakuIdIn(const std::int32_t (&ids)[N], const CSeisaku* policy) {
  return std::find(std::begin(ids), std::end(ids), policy->GetIndex()) != std::end(ids);
}

std::int32_t SeisakuEffect(const CSeisaku* policy, std::int32_t index) {
  return policy->effect[index];
}

std::int32_t SeisakuEffectSum(const std::vector<CSeisaku*>& list, std::int32_t index) {
  std::int32_t sum = 0;
  for (const CSeisaku* policy : list) sum += SeisakuEffect(policy, index);
  return sum;
}

// The arms a corps holds fall short of what its soldiers would carry.
bool SeisakuShortOf(std::int32_t stock, std::int32_t soldiers, ParamId carry) {
  // Evaluated left to right, each division truncating. With 1250 soldiers and parameters of 50 and
  // 80, 1250 * 50 / 100 = 625 and 625 * 80 / 100 = 500, so a stock of 499 is short and 500 is not.
  const std::int32_t need = soldiers * GetParam(carry) / 100 *
                            GetParam(ParamId::ALGO_H07_SEISAKU_GUNBI_HOLD_PER_MIN) / 100;
  return stock < need;
}

// The categories a lord of the choosing trait keeps by game level and leadership x 10.
bool SeisakuKeptByLord(const CSeisaku* policy, std::int32_t level, std::int32_t x) {
  const std::int32_t category = policy->policyClass;
  if (category == 1 || category == 5) return true;
  if (level == 0) {
    // Leadership 70 and up keeps category 2, 30 to 69 category 3, below 30 category 4; the listed
    // ids stay at any leadership.
    return (category == 2 && x >= 700) || (category == 4 && x < 300) ||
           (category == 3 && x >= 300 && x < 700) || SeisakuIdIn(kSeisakuLevel0Kept, policy);
  }
  // Level 1: category 3 stays either way, while leadership 50 (x = 500) still keeps category 4 and
  // 51 keeps category 2 instead.
  if (x <= 500) return category == 3 || category == 4;
  return category == 2 || category == 3;
}

void SeisakuFilterByLevel(const CSeiryoku* clan, std::vector<CSeisaku*>& candidates) {
  const std::int32_t level = CSystemConfig::GetInstance().GetOption4();
  // Levels above 1 leave the list whole; level 1 skips the barred ids but still applies the lord's
  // choice.
  if (level > 1) return;
  if (level == 0)
    std::erase_if(candidates,
                  [](const CSeisaku* policy) { return SeisakuIdIn(kSeisakuLevel0Barred, policy); });
  const CBushou* lord = clan->GetDaimyou();
  if (!IsValidRecord(lord) || lord->HasTokusei(kSeisakuLordTrait) == 0) return;
  const std::int32_t x = lord->GetTousotsu() * 10;
  std::erase_if(candidates,
                [&](const CSeisaku* policy) { return !SeisakuKeptByLord(policy, level, x); });
}

// The lowest popular-support limit over every base of the clan.
std::int32_t SeisakuSupportFloor(const CSeiryoku* clan) {
  // Stays at the maximum when the clan has no base, so support then never counts as low. Callers
  // must add to it in 64 bits, since any positive effect would overflow 32.
  std::int32_t floor = std::numeric_limits<std::int32_t>::max();
  const CWorld* world = GetWorld();
  if (world == nullptr) return floor;
  for (const CKyoten* base : world->GetKyotenList()) {
    if (base == nullptr || base->GetSeiryoku() != clan) continue;
    floor = std::min(floor, CKyoten::CalcTamichuuLimit(base, true, false, 0));
  }
  return floor;
}

}  // namespace

// Sort order for ExecAiSeisaku. With low support, a policy of support effect 10 and priority 5
// without a valid first link precedes one of effect 5 and priority 1; otherwise the priority 1
// policy leads. The id settles ties, so the order does not depend on how the list was built.
bool SeisakuGoesFirst(const CSeisaku* a, const CSeisaku* b, bool supportLow) {
  if (supportLow) {
    const auto popular = [](const CSeisaku* p) {
      return SeisakuEffect(p, kSeisakuSupportEffect) >= kSeisakuPopularSupport &&
             !IsValidRecord(p->prerequisite[0]);
    };
    if (popular(a) != popular(b)) return popular(a);
  }
  if (a->aiUse != b->aiUse) return a->aiUse < b->aiUse;
  return a->GetIndex() < b->GetIndex();
}

bool HasAdoptableSeisaku(const CGundan* corps) {
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  return IsValidRecord(clan) && ListAdoptableSeisaku(clan, nullptr, false, false, false) > 0;
}

bool CollectSeisakuCandidates(CGundan* corps, std::vector<CSeisaku*>& candidates) {
  candidates.clear();
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (!IsValidRecord(corps) || !IsValidRecord(clan)) return false;
  GameList<CSeisaku*> adoptable;
  // Gold and links are left untested here because ExecAiSeisaku tests both itself, against the
  // running total of a whole batch.
  ListAdoptableSeisaku(clan, &adoptable, true, true, false);
  for (CSeisaku* policy : adoptable) {
    // A second corps of the clan in the same month must not pay again for a policy the
    // first one adopted.
    if (!clan->IsPolicyAdopted(policy->GetIndex())) candidates.push_back(policy);
  }
  // The two stock tests overlap: a policy with the arms effect goes when either horses or muskets
  // are short, one with only the horse or gun effect just for its own shortage.
  const std::int32_t soldiers = SumCorpsKeySoldiers(corps, true);
  if (SeisakuShortOf(corps->GetHorses(), soldiers, ParamId::BUTAI_CARRY_GUNBA_PARAM))
    std::erase_if(candidates, [](const CSeisaku* p) {
      return SeisakuEffect(p, kSeisakuArmsEffect) > 0 || SeisakuEffect(p, kSeisakuHorseEffect) > 0;
    });
  if (SeisakuShortOf(corps->GetMuskets(), soldiers, ParamId::BUTAI_CARRY_TEPPOU_PARAM))
    std::erase_if(candidates, [](const CSeisaku* p) {
      return SeisakuEffect(p, kSeisakuArmsEffect) > 0 || SeisakuEffect(p, kSeisakuGunEffect) > 0;
    });
  SeisakuFilterByLevel(clan, candidates);
  return !candidates.empty();
}

void ExecAiSeisaku(CGundan* corps, std::vector<CSeisaku*>& candidates) {
  CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  const CWorld* world = GetWorld();
  if (world == nullptr || !IsValidRecord(corps) || !IsValidRecord(clan)) return;
  const std::int32_t floor = SeisakuSupportFloor(clan);
  const std::int32_t unrest = GetParam(ParamId::TURN_H07_IKKI_KIJYUN);
  std::stable_sort(candidates.begin(), candidates.end(),
                   [supportLow = floor < unrest](const CSeisaku* a, const CSeisaku* b) {
                     return SeisakuGoesFirst(a, b, supportLow);
                   });
  std::int64_t reserve = 0;
  std::int64_t developing = 0;
  for (const CKyoten* base : corps->MemberBases()) {
    if (base == nullptr) continue;
    // The reserve is the development cost still ahead for the corps' bases; income has to cover it
    // on top of the policies' price.
    if (!IsBaseFullyDeveloped(base)) reserve += CalcDevelopmentCost(base);
    // Bases at stage 3 or lower each claim workersPerBase workers in the worker test below.
    if (GetDevelopmentStage(base) <= 3) ++developing;
  }
  const std::int64_t income = SumBaseValueEx(corps, -1, false);
  const std::int64_t workers = CalcWorkers(corps, false);
  const std::int64_t workersPerBase = GetParam(ParamId::H07NUMWOKER_CMDNAISEIKAIHATSU);
  const std::int64_t months = GetParam(ParamId::ALGO_H07_KIN_ENOUGH_MONTH_PARAM);
  std::vector<CSeisaku*> adopted;
  std::int64_t adoptedCost = 0;
  // Nothing changes until the adopted policies are paid at the end: the income read above
  // serves every test.
  const auto afford = [&](std::int64_t price) {
    // A sum beyond the 32-bit range counts as unaffordable, so the cast below never cuts it.
    const auto has = [&](std::int64_t gold) {
      return gold <= std::numeric_limits<std::int32_t>::max() &&
             CanCorpsAffordWithIncome(corps, static_cast<std::int32_t>(gold), income);
    };
    // Either income carries the price and the reserve, or the corps can afford the price several
    // times over. With price 1000, reserve 500 and months 3, an income of 1500 passes if 1000 is
    // affordable; at 1400 the corps must be able to afford 3000.
    return (has(price) && income >= price + reserve) || has(price * months);
  };
  // Each pass takes the first candidate and gathers it with its links into a batch that is
  // accepted or refused as a whole. It removes at least that candidate either way, so the loop
  // ends.
  while (!candidates.empty()) {
    CSeisaku* head = candidates.front();
    std::vector<CSeisaku*> batch;
    std::vector<CSeisaku*> work{head};
    std::int64_t batchCost = 0;
    bool failed = false;
    while (!work.empty()) {
      CSeisaku* next = work.front();
      // The head always passes this test; a link that is neither adopted nor still a candidate
      // sinks the whole batch.
      if (!SeisakuIn(candidates, next)) {
        failed = true;
        break;
      }
      const std::int64_t cost = CSeisaku::GetCost(next, clan);
      // The price tested is everything accepted so far plus this batch, since nothing has been
      // paid yet.
      if (!afford(batchCost + cost + adoptedCost)) {
        failed = true;
        break;
      }
      const std::int32_t support = SeisakuEffect(next, kSeisakuSupportEffect);
      const std::int64_t supportTotal = static_cast<std::int64_t>(floor) +
                                        SeisakuEffectSum(batch, kSeisakuSupportEffect) +
                                        SeisakuEffectSum(adopted, kSeisakuSupportEffect) + support;
      // Below the unrest limit only a policy that raises support gets through, even if the total
      // stays too low. With a limit of 50, a floor of 42 and 5 gained so far, a policy of effect 0
      // fails at 47 and one of effect 1 passes at 48.
      if (supportTotal < unrest && support <= 0) {
        failed = true;
        break;
      }
      const std::int32_t workerEffect = SeisakuEffect(next, kSeisakuWorkerEffect);
      if (workerEffect < 0) {
        // Effects add up as percentage points before they are applied: -10 after an earlier -5
        // leaves 85 percent, so 200 workers count as 170. With 30 workers per base, five
        // developing bases (150) pass and six (180) fail.
        const std::int64_t percent = workerEffect + 100 +
                                     SeisakuEffectSum(batch, kSeisakuWorkerEffect) +
                                     SeisakuEffectSum(adopted, kSeisakuWorkerEffect);
        if (workers * percent / 100 < workersPerBase * developing) {
          failed = true;
          break;
        }
      }
      batch.push_back(next);
      batchCost += cost;
      work.erase(work.begin());
      // Matching by pointer against the world's policies leaves out a null link or one that is not
      // among them. Links of links are followed too, as each queued policy comes through this loop
      // in turn.
      for (std::int32_t id = 0; id < CSeisaku::kCount; ++id) {
        CSeisaku* linked = world->GetSeisaku(id);
        if (linked == nullptr ||
            (linked != next->prerequisite[0] && linked != next->prerequisite[1]))
          continue;
        // A policy reached through two links enters the batch, and is charged, once.
        if (SeisakuIn(adopted, linked) || SeisakuIn(batch, linked) || SeisakuIn(work, linked))
          continue;
        work.push_back(linked);
      }
    }
    if (failed) {
      // Only the head is dropped. Its links stay candidates and may still be adopted in a batch of
      // their own.
      candidates.erase(candidates.begin());
      continue;
    }
    // Leaving the candidates keeps an accepted policy from heading a later batch; being in
    // adopted, it satisfies later links at no further cost.
    for (CSeisaku* policy : batch) {
      adopted.push_back(policy);
      std::erase(candidates, policy);
    }
    adoptedCost += batchCost;
  }
  // Marking and paying wait until all batches are settled, so a refused batch needs no undoing.
  for (CSeisaku* policy : adopted) {
    clan->SetPolicyAdopted(policy->GetIndex(), true);
    SubGundanKin(corps, CSeisaku::GetCost(policy, clan));
  }
}

void AiPlanSeisaku(CGundan* corps) {
  // Asks first whether any policy passes every adoption test; if none does, no candidates are
  // gathered.
  if (corps == nullptr || !HasAdoptableSeisaku(corps)) return;
  std::vector<CSeisaku*> candidates;
  if (CollectSeisakuCandidates(corps, candidates)) ExecAiSeisaku(corps, candidates);
}
