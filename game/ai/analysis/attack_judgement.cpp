// Attack target judgement of the AI.
#include "game/ai/analysis/attack_judgement.h"

#include "game/ai/analysis/ai_evaluation_peers.h"
#include "game/ai/analysis/force_estimates.h"
#include "game/ai/analysis/front_line.h"
#include "game/ai/corps/corps_lists.h"
#include "game/ai/diplomacy/attitude.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/army/butai.h"
#include "game/army/kuni_search.h"
#include "game/army/route_pool.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_houshin.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <algorithm>
#include <vector>

namespace {

// The province whose bases decide whether a clan still has a rival at the centre.
constexpr std::int32_t kAttackCentralProvince = 39;
// Flag-word bits of a base that keep it out of the policy judgement.
constexpr std::int32_t kAttackExemptBitA = 15;
constexpr std::int32_t kAttackExemptBitB = 16;

std::int32_t AttackSetting13() { return CSystemConfig::GetInstance().GetOptions().GetSetting2(13); }

std::int32_t AttackPolicyType(const CGundan* corps) {
  const CGundanHoushin* policy = corps->GetPolicy();
  return policy != nullptr ? policy->GetMilitaryStyle() : -1;
}

bool AttackRiskPositive(const CKyoten* base) {
  const CGundan* corps = base->GetGundan();
  return corps != nullptr && corps->GetRiskCounter() > 0;
}

bool IsPlayerKyoten(const CKyoten* base) {
  const CGundan* corps = base->GetGundan();
  return corps != nullptr && corps->IsPlayerClan();
}

// The provinces of the clan's bases, each once.
std::vector<const CKuni*> AttackClanProvinces(const CSeiryoku* clan) {
  std::vector<const CKuni*> out;
  for (const CGundan* corps : clan->GetGundanList()) {
    if (corps == nullptr) continue;
    for (const CKyoten* base : corps->MemberBases()) {
      const CKuni* province = base != nullptr ? base->GetKuni() : nullptr;
      if (province != nullptr && std::find(out.begin(), out.end(), province) == out.end())
        out.push_back(province);
    }
  }
  return out;
}

// A base in one of the clan's provinces belongs to a clan hostile to it.
bool AttackHostileInOwnProvinces(const CSeiryoku* clan) {
  for (const CKuni* province : AttackClanProvinces(clan)) {
    for (const CKyoten* base : province->Bases()) {
      const CSeiryoku* owner = base != nullptr ? base->GetSeiryoku() : nullptr;
      if (owner != nullptr && IsClanHostileInMode(clan, owner, 0)) return true;
    }
  }
  return false;
}

AttackPolicyJudgement AttackByPolicyType(const CGundan* corps, const CKuni* province,
                                         std::int32_t type) {
  const CSeiryoku* clan = corps->GetSeiryoku();
  switch (type) {
    case 0: {
      std::int32_t all = 0;
      std::int32_t whole = 0;
      for (const CKuni* next : province->Neighbours()) {
        if (next == nullptr) continue;
        ++all;
        const bool ours = std::all_of(
            next->Bases().begin(), next->Bases().end(),
            [clan](const CKyoten* b) { return b == nullptr || b->GetSeiryoku() == clan; });
        if (ours) ++whole;
      }
      return all <= 2 * whole ? AttackPolicyJudgement::Allowed
                              : AttackPolicyJudgement::NotByPolicyAlone;
    }
    case 1: {
      GameList<CSeiryoku*> neighbours;
      ListNeighbourClans(clan, neighbours, true, -1);
      std::int32_t free = 0;
      for (const CSeiryoku* other : neighbours) {
        if (IsValidRecord(other->GetSuzerain())) continue;
        const CGundan* lord = other->GetGundan(0);
        if (lord == nullptr || AttackPolicyType(lord) != 4) ++free;
      }
      if (free > 2) return AttackPolicyJudgement::NotByPolicyAlone;
      return AttackHostileInOwnProvinces(clan) ? AttackPolicyJudgement::NotByPolicyAlone
                                               : AttackPolicyJudgement::Allowed;
    }
    case 2: {
      const GameList<CKyoten*>& targets = const_cast<CGundan*>(corps)->GoalBases();
      const bool aimed = std::any_of(targets.begin(), targets.end(), [province](const CKyoten* b) {
        return b != nullptr && b->IsHonjou() && b->GetKuni() == province;
      });
      if (!aimed) return AttackPolicyJudgement::NotByPolicyAlone;
      GameList<CSeiryoku*> neighbours;
      ListNeighbourClans(clan, neighbours, false, -1);
      const auto calm = std::count_if(
          neighbours.begin(), neighbours.end(),
          [clan](const CSeiryoku* other) { return !IsClanHostileInMode(clan, other, 0); });
      if (calm < 2) return AttackPolicyJudgement::NotByPolicyAlone;
      return AttackHostileInOwnProvinces(clan) ? AttackPolicyJudgement::NotByPolicyAlone
                                               : AttackPolicyJudgement::Allowed;
    }
    default:
      return AttackPolicyJudgement::NotByPolicyAlone;
  }
}

// Step 5 of the full test: reasons to skip the policy judgement.
bool AttackSkipsPolicy(const CGundan* corps, const CKyoten* target, const CSeiryoku* owner) {
  const bool playerBase = IsPlayerKyoten(target);
  if (AttackPolicyType(corps) == 4 && !playerBase) return true;
  if (corps->GetOperationMode() != 0) return true;
  if (corps->IsPlayerClan()) {
    const GaikouStance stance = GetAttitudeToPlayer(owner);
    if (stance != GaikouStance::Danzetsu && stance != GaikouStance::Tekishi &&
        stance != GaikouStance::Keibu)
      return true;
  }
  if ((corps->GetFlags() & 1u) != 0) {
    const std::int32_t mode = corps->GetSettingA();
    const CGundanHoushin* policy = corps->GetPolicy();
    const bool policyFlag = policy != nullptr && policy->HasBehaviour(0);
    if (mode > 1 || (mode == 1 && (corps->GetCountdown(0) != 0 || !policyFlag))) return true;
  }
  if (target->TestFlag(kAttackExemptBitA) || target->TestFlag(kAttackExemptBitB)) return true;
  const CSeiryoku* player = GetPlayerSeiryoku();
  const std::int32_t setting = AttackSetting13();
  if (playerBase && setting < 2 && IsValidRecord(player)) {
    // The player's bases that already have one of our attacking units on the way.
    std::int32_t attacked = 0;
    bool targetAttacked = false;
    for (const CGundan* playerCorps : player->GetGundanList()) {
      if (playerCorps == nullptr) continue;
      for (CKyoten* base : playerCorps->MemberBases()) {
        if (base == nullptr) continue;
        const bool hit =
            std::any_of(base->Units2().begin(), base->Units2().end(),
                        [](const CButai* u) { return u != nullptr && u->GetMissionKind() == 0; });
        if (!hit) continue;
        ++attacked;
        if (base == target) targetAttacked = true;
      }
    }
    const std::int32_t cap = setting != 0 ? GetParam(ParamId::ALGO_H07_SHUTSUJIN_USER_TARGET_MAX_1)
                                          : GetParam(ParamId::ALGO_H07_SHUTSUJIN_USER_TARGET_MAX_0);
    if (!targetAttacked && attacked >= cap) return true;
  }
  return false;
}

// Step 6: the target lies where the corps may go (its base places and the ways from them
// to the clan's provinces).
bool AttackApproaches(const CGundan* corps, const CKyoten* target, const CSeiryoku* owner,
                      const GameList<CKyoten*>* preset) {
  const CSeiryoku* clan = corps->GetSeiryoku();
  if (AttackRiskPositive(target) && !corps->IsPlayerClan()) return true;
  if ((corps->GetFlags() & 1u) != 0 && corps->GetRivalCorps() != nullptr &&
      corps->GetRivalCorps() == target->GetGundan())
    return true;
  if (preset != nullptr && std::find(preset->begin(), preset->end(), target) != preset->end())
    return true;
  if (IsValidRecord(corps->GetOperationClan()) && corps->GetOperationClan() == owner) return true;
  if (!IsCorpsOnOffensive(corps)) return false;
  const CKuni* province = target->GetKuni();
  const std::vector<const CKuni*> own = AttackClanProvinces(clan);
  CKuniSearch& search = CKuniSearch::GetInstance();
  for (std::int32_t i = 0; i < CGundan::kDesignatedBases; ++i) {
    const CKyoten* place = corps->GetDesignatedBase(i);
    if (!IsActiveMapObject(place)) continue;
    const CKuni* from = place->GetKuni();
    if (from == province) return true;
    std::int32_t best = -1;
    std::vector<const CKuni*> onRoutes;
    for (const CKuni* to : own) {
      CRoute route(search.Pool());
      const RouteCost length = search.KuniRouteByObject(from, to, route);
      if (length < 0) continue;
      if (best >= 0 && length > best) continue;
      if (best < 0 || length < best) onRoutes.clear();
      best = static_cast<std::int32_t>(length);
      for (void* p : route.RawElements()) onRoutes.push_back(static_cast<const CKuni*>(p));
    }
    if (std::find(onRoutes.begin(), onRoutes.end(), province) != onRoutes.end()) return true;
  }
  return false;
}

// Step 7: another clan hostile to the owner threatens the target.
bool AttackThreatenedByOthers(const CKyoten* target, const CSeiryoku* clan,
                              const CSeiryoku* owner) {
  IAiEvaluationPeers& peers = GetAiEvaluationPeers();
  NearbyObjects nearObjects;
  peers.CollectNearbyObjects(target, nearObjects);
  for (const CMapObject* object : nearObjects.near) {
    if (!IsActiveMapObject(object) || !peers.IsUnitThreatToBase(target, object, nearObjects))
      continue;
    const CSeiryoku* other = object->GetSeiryoku();
    if (IsValidRecord(other) && other != clan && IsClanHostileInMode(other, owner, 0)) return true;
  }
  return false;
}

// Step 7's exemption: the target is the aim of a running reinforcement request between
// the clan and another.
bool AttackIsRequestTarget(const CKyoten* target, const CSeiryoku* clan) {
  const CWorld* world = GetWorld();
  if (world == nullptr) return false;
  for (const CSeiryoku* other : world->GetSeiryokuList()) {
    if (other == nullptr || other == clan) continue;
    if (clan->GetEngunTarget(other->GetIndex()) == target ||
        other->GetEngunTarget(clan->GetIndex()) == target)
      return true;
  }
  return false;
}

}  // namespace

AttackPolicyJudgement JudgeAttackByPolicy(const CGundan* corps, const CKyoten* target) {
  if (!IsValidRecord(corps) || !IsActiveMapObject(target))
    return AttackPolicyJudgement::NotByPolicyAlone;
  if (AttackSetting13() == 3 || corps->IsPlayerClan() || AttackRiskPositive(target))
    return AttackPolicyJudgement::Never;
  const CSeiryoku* clan = corps->GetSeiryoku();
  const CKuni* province = target->GetKuni();
  if (province == nullptr) return AttackPolicyJudgement::NotByPolicyAlone;
  bool vassalBase = false;
  for (const CKyoten* base : province->Bases()) {
    if (base == nullptr) continue;
    if (base->GetGundan() == corps) return AttackPolicyJudgement::Never;
    const CSeiryoku* owner = base->GetSeiryoku();
    if (owner != nullptr && owner->GetSuzerain() == clan) vassalBase = true;
  }
  if (vassalBase) {
    for (const CKuni* next : province->Neighbours()) {
      if (next == nullptr) continue;
      for (const CKyoten* base : next->Bases())
        if (base != nullptr && base->GetGundan() == corps) return AttackPolicyJudgement::Never;
    }
  }
  const std::int32_t type = AttackPolicyType(corps);
  if (type == 3) return AttackPolicyJudgement::Allowed;
  const CWorld* world = GetWorld();
  const CKuni* central = world != nullptr ? world->GetKuni(kAttackCentralProvince) : nullptr;
  const bool rivalAtCentre =
      central != nullptr &&
      std::any_of(central->Bases().begin(), central->Bases().end(), [clan](const CKyoten* b) {
        const CSeiryoku* owner = b != nullptr ? b->GetSeiryoku() : nullptr;
        return (b != nullptr && b->IsHonjou() && owner != clan) ||
               (owner != nullptr && IsClanHostileInMode(clan, owner, 0));
      });
  if (!rivalAtCentre) return AttackPolicyJudgement::Allowed;
  return AttackByPolicyType(corps, province, type);
}

bool IsAttackTargetAllowed(const CGundan* corps, const CKyoten* target,
                           const GameList<CKyoten*>* presetTargets, std::int32_t, bool full) {
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  const CSeiryoku* owner = target != nullptr ? target->GetSeiryoku() : nullptr;
  if (!IsValidRecord(clan) || !IsValidRecord(owner) || !IsValidRecord(target->GetKuni()))
    return false;
  const bool playerBase = IsPlayerKyoten(target);
  if (playerBase && GetAttitudeToPlayer(clan) == GaikouStance::Shinrai) return false;
  if (CSystemConfig::GetInstance().GetOption4() == 0 && playerBase && target->IsHonjou() &&
      owner->CountKyoten(true) == 1)
    return false;
  if (GetNegotiationDays(owner, clan) > 0 || !IsClanHostileInMode(clan, owner, 0)) return false;
  // Every gate below only refuses, so the cheap cached front-line test may come first: most
  // bases of a world are off every front line and need no province routes or threat scan.
  if (!IsFrontLineCached(target, 0)) return false;
  bool approachTest = true;
  if (!AttackSkipsPolicy(corps, target, owner)) {
    approachTest = JudgeAttackByPolicy(corps, target) == AttackPolicyJudgement::NotByPolicyAlone;
  }
  if (approachTest && !AttackApproaches(corps, target, owner, presetTargets)) return false;
  const std::int32_t setting = AttackSetting13();
  const bool skipThreats = AttackRiskPositive(target) || (setting >= 2 && playerBase) ||
                           AttackIsRequestTarget(target, clan);
  if (!skipThreats && AttackThreatenedByOthers(target, clan, owner)) return false;
  if (IsAttackAlreadyCommitted(corps, target, true, nullptr) != 0) return false;
  if (!full) return true;
  if (IsPlayerGraceWaived(corps) == 0 && setting < 2 && playerBase) {
    const CWorld* world = GetWorld();
    const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
    if (state != nullptr && state->GetCurrentDate().ToDays() < state->PlanDate.ToDays())
      return false;
  }
  if (IsValidRecord(owner->GetSuzerain()) && IsFriendlyClan(clan, owner)) return false;
  return true;
}
