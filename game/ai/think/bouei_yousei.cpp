// Think module 6: defence requests. When bases of a clan's lord corps face more than they
// can hold, ask another clan to help defend them: per threatened base (the largest
// shortfall first) the best clan that can reach it, is hostile to every attacker of the
// base and has not been asked in this run.
#include "game/ai/analysis/clan_alert.h"
#include "game/ai/analysis/force_estimates.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/ai/diplomacy/gaikou_proposals.h"
#include "game/ai/diplomacy/reinforcement.h"
#include "game/ai/think/think_modules.h"
#include "game/ai/think/think_shared.h"
#include "game/army/butai.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/corps/gundan.h"
#include "game/world/world.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

struct BoueiYouseiTarget {
  CKyoten* base = nullptr;
  std::int32_t shortfall = 0;
};

struct BoueiYouseiCandidate {
  CSeiryoku* clan = nullptr;
  std::int32_t help = 0;  // soldiers of its bases that can reach the base
  bool friendly = false;
};

// Larger shortfall first; equal shortfalls by lower base id.
bool BoueiYouseiTargetLess(const BoueiYouseiTarget& a, const BoueiYouseiTarget& b) {
  if (a.shortfall != b.shortfall) return a.shortfall > b.shortfall;
  return a.base->GetIndex() < b.base->GetIndex();
}

// A friend of the own clan first, then more help, the player's clan, the lower clan id.
bool BoueiYouseiClanLess(const BoueiYouseiCandidate& a, const BoueiYouseiCandidate& b) {
  if (a.friendly != b.friendly) return a.friendly;
  if (a.help != b.help) return a.help > b.help;
  if (a.clan->IsPlayer() != b.clan->IsPlayer()) return a.clan->IsPlayer();
  return a.clan->GetIndex() < b.clan->GetIndex();
}

bool CollectBoueiYouseiTargets(const CGundan* corps, const AiClanAnalysis& analysis,
                               std::vector<BoueiYouseiTarget>& threatened,
                               std::vector<CSeiryoku*>& candidates) {
  threatened.clear();
  candidates.clear();
  CSeiryoku* own = corps->GetSeiryoku();
  if (!corps->IsDaimyouGundan()) return false;
  if (GetAiLevel(corps, false) < GetParam(ParamId::ALGO_H07_NANIDOKAKUDUKE_PARAM)) return false;
  const CWorld* world = GetWorld();
  // Own bases that another clan already defends under an agreement.
  std::vector<const CKyoten*> defended;
  for (const CSeiryoku* other : world->GetSeiryokuList()) {
    if (const CKyoten* base = GetEngunKyoten(other, own)) defended.push_back(base);
  }
  for (CKyoten* base : corps->MemberBases()) {
    if (base == nullptr || BaseAlertForCorps(corps, base, analysis.alertBases) <= 0) continue;
    if (std::find(defended.begin(), defended.end(), base) != defended.end()) continue;
    const std::int64_t shortfall =
        static_cast<std::int64_t>(ThreatSoldiersAt(corps, base, analysis.threatSoldiers)) -
        static_cast<std::int64_t>(CalcDefencePower(base, true, nullptr)) *
            GetParam(ParamId::ALGO_H07_BOUEI_YOUSEI_DEMAND_MAX_PER) / 100;
    if (shortfall > 0)
      threatened.push_back({base, static_cast<std::int32_t>(std::min<std::int64_t>(
                                      shortfall, std::numeric_limits<std::int32_t>::max()))});
  }
  if (threatened.empty()) return false;
  // The clans that may take a diplomatic request from the own clan, one code per live clan.
  std::vector<std::int32_t> codes;
  ListReinforcementSupporters(own, codes);
  std::size_t i = 0;
  for (CSeiryoku* clan : world->GetSeiryokuList()) {
    if (!IsValidRecord(clan)) continue;
    const bool open = i < codes.size() && codes[i] == 0;
    ++i;
    if (open && clan != own && clan->GetKousenMonths(own) <= 0) candidates.push_back(clan);
  }
  return !candidates.empty();
}

// The clan may treat the owner of every unit that threatens the base as an enemy.
bool BoueiYouseiOpposesAll(const CSeiryoku* clan, const GameList<CButai*>& attackers) {
  return std::all_of(attackers.begin(), attackers.end(), [clan](const CButai* unit) {
    return unit != nullptr && CheckSeiryokuHostility(clan, unit->GetSeiryoku(), false, nullptr);
  });
}

void RequestBoueiYousei(const CGundan* corps, const AiClanAnalysis& analysis,
                        std::vector<BoueiYouseiTarget>& threatened,
                        std::vector<CSeiryoku*>& candidates) {
  CSeiryoku* own = corps->GetSeiryoku();
  std::stable_sort(threatened.begin(), threatened.end(), BoueiYouseiTargetLess);
  for (const BoueiYouseiTarget& target : threatened) {
    GameList<CButai*> attackers;
    ThreatUnitsAt(corps, target.base, analysis.threatUnitsByBase, attackers);
    std::vector<BoueiYouseiCandidate> passing;
    for (CSeiryoku* clan : candidates) {
      // Both tests only read: the clans' relations to the attackers before the proposal's
      // route searches.
      if (!BoueiYouseiOpposesAll(clan, attackers)) continue;
      std::int32_t help = 0;
      if (!CanProposeReinforcement(own, clan, target.base, &help)) continue;
      passing.push_back({clan, help, IsFriendlyClan(own, clan)});
    }
    if (passing.empty()) continue;
    std::stable_sort(passing.begin(), passing.end(), BoueiYouseiClanLess);
    CSeiryoku* chosen = passing.front().clan;
    RequestReinforcement(own, chosen, target.base, false);
    candidates.erase(std::find(candidates.begin(), candidates.end(), chosen));
    if (candidates.empty()) break;
  }
}

}  // namespace

void AiThinkBoueiYousei(CGundan* corps) {
  if (corps == nullptr || GetWorld() == nullptr) return;
  AiClanAnalysis* analysis = ThinkAnalysisFor(corps);
  if (analysis == nullptr) return;
  std::vector<BoueiYouseiTarget> threatened;
  std::vector<CSeiryoku*> candidates;
  if (CollectBoueiYouseiTargets(corps, *analysis, threatened, candidates))
    RequestBoueiYousei(corps, *analysis, threatened, candidates);
}
