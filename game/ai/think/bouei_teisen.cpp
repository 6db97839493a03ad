// Think module 7: ceasefire requests while defending. When bases of a clan's lord corps
// cannot hold, seek a ceasefire with one clan attacking each of them (the player's clan
// first) through the strongest third clan able to mediate; a clan is asked at most once a
// run, and a war older than "GAIKOU_H07_KOUSEN_KIKAN_0" months is never ended this way.
#include "game/ai/analysis/clan_alert.h"
#include "game/ai/analysis/force_estimates.h"
#include "game/ai/analysis/kokuryoku.h"
#include "game/ai/diplomacy/attitude.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/ai/diplomacy/gaikou_proposals.h"
#include "game/ai/think/think_modules.h"
#include "game/ai/think/think_shared.h"
#include "game/army/butai.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei.h"
#include "game/world/world.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

namespace {

struct BoueiTeisenTarget {
  CKyoten* base = nullptr;
  std::int32_t shortfall = 0;
};

// Larger shortfall first; equal shortfalls by lower base id.
bool BoueiTeisenTargetLess(const BoueiTeisenTarget& a, const BoueiTeisenTarget& b) {
  if (a.shortfall != b.shortfall) return a.shortfall > b.shortfall;
  return a.base->GetIndex() < b.base->GetIndex();
}

// The player's clan first, then the lower clan id.
bool BoueiTeisenClanLess(const CSeiryoku* a, const CSeiryoku* b) {
  if (a->IsPlayer() != b->IsPlayer()) return a->IsPlayer();
  return a->GetIndex() < b->GetIndex();
}

// The mediator rating of a clan's attitude toward the player (0..7).
std::int32_t BoueiTeisenMediatorRating(const CSeiryoku* clan) {
  static constexpr std::array<ParamId, kGaikouStanceCount> kRatings = {
      ParamId::GAIKOU_H07_KOUSAKU_KIHON_FUTSUU,  ParamId::GAIKOU_H07_KOUSAKU_KIHON_DANZETSU,
      ParamId::GAIKOU_H07_KOUSAKU_KIHON_TEKISHI, ParamId::GAIKOU_H07_KOUSAKU_KIHON_IFU,
      ParamId::GAIKOU_H07_KOUSAKU_KIHON_KEIBU,   ParamId::GAIKOU_H07_KOUSAKU_KIHON_KANSHIN,
      ParamId::GAIKOU_H07_KOUSAKU_KIHON_SHINRAI, ParamId::GAIKOU_H07_KOUSAKU_KIHON_KONWAKU};
  const auto stance = static_cast<std::size_t>(
      std::clamp(static_cast<std::int32_t>(GetAttitudeToPlayer(clan)), 0, kGaikouStanceCount - 1));
  return GetParam(kRatings[stance]);
}

// The keys of one mediator for the attacker E, computed once before the sort.
struct BoueiTeisenMediator {
  CSeiryoku* clan = nullptr;
  std::int32_t friendshipBand = 0;  // toward E, in steps of ten (E the player's clan only)
  std::int32_t rating = 0;          // by its attitude toward the player (E the player only)
  std::int32_t power = 0;
  std::int32_t activity = 0;
};

// For a player attacker: the lower friendship band, the lower rating; then the higher
// national power, the higher activity level, the lower clan id.
bool BoueiTeisenMediatorLess(const BoueiTeisenMediator& a, const BoueiTeisenMediator& b) {
  if (a.friendshipBand != b.friendshipBand) return a.friendshipBand < b.friendshipBand;
  if (a.rating != b.rating) return a.rating < b.rating;
  if (a.power != b.power) return a.power > b.power;
  if (a.activity != b.activity) return a.activity > b.activity;
  return a.clan->GetIndex() < b.clan->GetIndex();
}

// The clan is a party of a used clan-pair slot of the game state.
bool BoueiTeisenInPairSlot(const CSeiryoku* clan) {
  return HasClanPairSlot(clan, nullptr, -1) || HasClanPairSlot(nullptr, clan, -1);
}

bool BoueiTeisenGatesPass(const CGundan* corps) {
  const CSeiryoku* own = corps->GetSeiryoku();
  return IsValidRecord(own) && own->GetDaimyou() != nullptr && corps->IsDaimyouGundan() &&
         GetClanAiGrade(own) > 2 && own->GetSuzerain() == nullptr && !BoueiTeisenInPairSlot(own);
}

// The clans whose bases the corps' units are sent to capture.
std::vector<const CSeiryoku*> BoueiTeisenAttackedClans(const CGundan* corps) {
  std::vector<CButai*> units;
  ListCorpsStationedUnits(corps, units);
  std::vector<const CSeiryoku*> out;
  for (const CButai* unit : units) {
    const CKyoten* goal = GetOperation(unit) == kOpCapture ? GoalKyoten(unit) : nullptr;
    const CSeiryoku* owner = goal != nullptr ? goal->GetSeiryoku() : nullptr;
    if (owner != nullptr && std::find(out.begin(), out.end(), owner) == out.end())
      out.push_back(owner);
  }
  return out;
}

// A unit of the clan carries AI state bit 16.
bool BoueiTeisenHasExcludedUnit(const CSeiryoku* clan) {
  const GameList<CButai*>& units = GetWorld()->GetButaiList();
  return std::any_of(units.begin(), units.end(), [clan](const CButai* unit) {
    return IsActiveMapObject(unit) && unit->GetSeiryoku() == clan &&
           HasAiState(unit, kAiStateExcluded);
  });
}

bool BoueiTeisenIsCandidate(CSeiryoku* own, CSeiryoku* f,
                            const std::vector<const CSeiryoku*>& attacked) {
  if (f == own || !IsValidRecord(f) || f->GetDaimyou() == nullptr) return false;
  const std::int32_t war = f->GetKousenMonths(own);
  if (war <= 0 || war >= GetParam(ParamId::GAIKOU_H07_KOUSEN_KIKAN_0)) return false;
  if (f->GetTeisenMonths(own) > 0) return false;
  if (f->GetSuzerain() != nullptr || IsRivalRengou(f, own)) return false;
  const bool player = f->IsPlayer();
  if (GetClanAiGrade(f) > 0 && !(player && CalcKokuryoku(f) >= CalcKokuryoku(own))) return false;
  // Either lord in the other's relation list bars the proposal.
  const CBushou* ownLord = own->GetDaimyou();
  const CBushou* fLord = f->GetDaimyou();
  if (ownLord->IsDisliked(fLord) || fLord->IsDisliked(ownLord)) return false;
  if (player && CGameDate::IsLaterThan(own->GetDate(1), GetTodayDate())) return false;
  if (std::find(attacked.begin(), attacked.end(), f) != attacked.end()) return false;
  return player || !BoueiTeisenHasExcludedUnit(f);
}

bool CollectBoueiTeisenTargets(const CGundan* corps, const AiClanAnalysis& analysis,
                               std::vector<CSeiryoku*>& candidates,
                               std::vector<BoueiTeisenTarget>& threatened) {
  candidates.clear();
  threatened.clear();
  if (!BoueiTeisenGatesPass(corps)) return false;
  // Only a base at alert 4 or more can want a ceasefire: most corps have none, and the
  // clans in reach are a walk over every base, tribe and unit of the world.
  const auto highAlert = [&](CKyoten* base) {
    return base != nullptr && BaseAlertForCorps(corps, base, analysis.alertBases) >= 4;
  };
  if (std::none_of(corps->MemberBases().begin(), corps->MemberBases().end(), highAlert))
    return false;
  CSeiryoku* own = corps->GetSeiryoku();
  const std::vector<const CSeiryoku*> attacked = BoueiTeisenAttackedClans(corps);
  GameList<CSeiryoku*> targets;
  CollectGaikouTargetClans(targets, own, false);
  for (CSeiryoku* f : targets) {
    if (BoueiTeisenIsCandidate(own, f, attacked)) candidates.push_back(f);
  }
  if (candidates.empty()) return false;
  std::vector<const CKyoten*> defended;
  for (const CSeiryoku* other : GetWorld()->GetSeiryokuList()) {
    const CKyoten* base = GetEngunKyoten(other, own);
    if (base != nullptr && corps->HasMemberBase(base)) defended.push_back(base);
  }
  for (CKyoten* base : corps->MemberBases()) {
    if (!highAlert(base)) continue;
    if (std::find(defended.begin(), defended.end(), base) != defended.end()) continue;
    const std::int64_t shortfall =
        static_cast<std::int64_t>(ThreatSoldiersAt(corps, base, analysis.threatSoldiers)) -
        static_cast<std::int64_t>(CalcDefencePower(base, true, nullptr)) *
            GetParam(ParamId::ALGO_H07_BOUEI_TEISEN_DEMAND_MAX_PER) / 100;
    if (shortfall > 0)
      threatened.push_back({base, static_cast<std::int32_t>(std::min<std::int64_t>(
                                      shortfall, std::numeric_limits<std::int32_t>::max()))});
  }
  return !threatened.empty();
}

// The base is the subject of an attack agreement of the clan with any clan, either way.
bool BoueiTeisenIsAgreementSubject(const CSeiryoku* clan, const CKyoten* base) {
  for (const CSeiryoku* other : GetWorld()->GetSeiryokuList()) {
    if (!IsValidRecord(other) || other == clan) continue;
    if (clan->GetEngunTarget(other->GetIndex()) == base ||
        other->GetEngunTarget(clan->GetIndex()) == base)
      return true;
  }
  return false;
}

std::vector<BoueiTeisenMediator> BoueiTeisenMediators(CSeiryoku* own, const CSeiryoku* attacker) {
  std::vector<std::int32_t> codes;
  ListCeasefireMediators(own, attacker, codes);
  std::vector<BoueiTeisenMediator> out;
  std::size_t i = 0;
  const bool player = attacker->IsPlayer();
  for (CSeiryoku* clan : GetWorld()->GetSeiryokuList()) {
    if (!IsValidRecord(clan)) continue;
    const bool open = i < codes.size() && codes[i] == 0;
    ++i;
    if (!open) continue;
    BoueiTeisenMediator m;
    m.clan = clan;
    if (player) {
      m.friendshipBand = GetFriendship(clan, attacker) / 10;
      m.rating = BoueiTeisenMediatorRating(clan);
    }
    m.power = CalcKokuryoku(clan);
    m.activity = GetClanAiGrade(clan);
    out.push_back(m);
  }
  return out;
}

void RequestBoueiTeisen(const CGundan* corps, const AiClanAnalysis& analysis,
                        std::vector<CSeiryoku*>& candidates,
                        std::vector<BoueiTeisenTarget>& threatened) {
  CSeiryoku* own = corps->GetSeiryoku();
  std::stable_sort(threatened.begin(), threatened.end(), BoueiTeisenTargetLess);
  for (const BoueiTeisenTarget& target : threatened) {
    if (candidates.empty()) break;
    GameList<CButai*> threats;
    ThreatUnitsAt(corps, target.base, analysis.threatUnitsByBase, threats);
    std::vector<CSeiryoku*> attackers;
    for (CSeiryoku* clan : candidates) {
      const bool attacks = std::any_of(threats.begin(), threats.end(), [clan](const CButai* u) {
        return u != nullptr && u->GetSeiryoku() == clan;
      });
      if (attacks && !BoueiTeisenIsAgreementSubject(clan, target.base)) attackers.push_back(clan);
    }
    if (attackers.empty()) continue;
    std::stable_sort(attackers.begin(), attackers.end(), BoueiTeisenClanLess);
    CSeiryoku* attacker = attackers.front();
    std::vector<BoueiTeisenMediator> mediators = BoueiTeisenMediators(own, attacker);
    if (mediators.empty()) continue;
    std::stable_sort(mediators.begin(), mediators.end(), BoueiTeisenMediatorLess);
    RequestMediatedCeasefire(own, attacker, mediators.front().clan, false);
    candidates.erase(std::find(candidates.begin(), candidates.end(), attacker));
  }
}

}  // namespace

void AiThinkBoueiTeisen(CGundan* corps) {
  if (corps == nullptr || GetWorld() == nullptr) return;
  AiClanAnalysis* analysis = ThinkAnalysisFor(corps);
  if (analysis == nullptr) return;
  std::vector<CSeiryoku*> candidates;
  std::vector<BoueiTeisenTarget> threatened;
  if (CollectBoueiTeisenTargets(corps, *analysis, candidates, threatened))
    RequestBoueiTeisen(corps, *analysis, candidates, threatened);
}
