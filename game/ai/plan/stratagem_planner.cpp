// The stratagem planner. Secret talks start through SetAiMitsudan (the planners' layer calls
// it ExecMitsudan) and stratagems through AiExecuteCollusion (ExecNaitsuu), both reached
// through the planner executors so that tests can record them.
#include "game/ai/plan/stratagem_planner.h"

#include "game/ai/analysis/stock_estimates.h"
#include "game/ai/corps/corps_lists.h"
#include "game/ai/corps/planner_gates.h"
#include "game/ai/plan/plan_executors.h"
#include "game/army/butai.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_group_ability.h"
#include "game/world/stratagems/keiryaku.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "game/world/world_cursors.h"
#include "lib/owinsys/system/random.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// The lord personality whose clan starts talks only on a keyed draw.
constexpr std::int32_t kMitsudanDrawPersonality = 4;
// CollectObjectsAt leaves the development officers at home.
constexpr std::int32_t kMitsudanAgentMode = 1;
constexpr std::int32_t kMitsudanAbilityCount = 4;

std::int32_t MitsudanGameLevel() { return CSystemConfig::GetInstance().GetOption4(); }
bool MitsudanHardLevel() { return MitsudanGameLevel() >= 2; }

std::int32_t MitsudanAbilitySum(const CBushou* officer) {
  return officer->GetTousotsu() + officer->GetBuyuu() + officer->GetChiryaku() +
         officer->GetSeiji();
}

// Two state bits of the officer's flag word keep him out of any stratagem.
bool MitsudanBarred(const CBushou* officer) { return officer->HasField47(); }

bool MitsudanComputerCorps(const CGundan* corps) {
  return IsValidRecord(corps) && corps->GetSeiryoku() != nullptr && !corps->IsPlayerClan();
}

bool MitsudanEnemy(const CGundan* corps, const CBushou* target) {
  return CheckSeiryokuHostility(corps->GetSeiryoku(), target->GetSeiryoku(), false, nullptr);
}

// The object belongs to the clan: an active base or a usable army unit of it.
bool MitsudanObjectOf(const CMapObject* object, const CSeiryoku* clan) {
  if (!IsActiveMapObject(object) || object->GetSeiryoku() != clan) return false;
  return object->IsKyoten() || object->IsButai();
}

// The corps and the target are in touch: one of the corps' army units heads for a base or
// unit of the target's clan, the target's unit heads for one of the corps' clan, or one of
// the two corps has a base of the other as its mission target (the two corps face each
// other).
bool MitsudanContact(const CGundan* corps, const CBushou* target) {
  const CSeiryoku* own = corps->GetSeiryoku();
  const CSeiryoku* theirs = target->GetSeiryoku();
  if (const CWorld* world = GetWorld()) {
    for (const CButai* unit : world->GetButaiList()) {
      if (unit != nullptr && unit->GetGundan() == corps &&
          MitsudanObjectOf(unit->UnitGoal().GetMapObject(), theirs))
        return true;
    }
  }
  if (const CButai* unit = target->GetLocation().GetUsableUnit()) {
    const CEntityRef& goal =
        target->IsInPlayerLordCorps() ? unit->RequestedDestination() : unit->UnitGoal();
    return MitsudanObjectOf(goal.GetMapObject(), own);
  }
  const CGundan* other = target->GetGundan();
  const auto faces = [](const CGundan* a, const CGundan* b) {
    const CMapObject* aim = a != nullptr ? a->GetTarget() : nullptr;
    return b != nullptr && IsActiveMapObject(aim) && aim->GetGundan() == b;
  };
  return faces(corps, other) || faces(other, corps);
}

bool MitsudanProvinceHolds(const CKuni* province, const CSeiryoku* clan) {
  if (province == nullptr) return false;
  return std::any_of(
      province->Bases().begin(), province->Bases().end(),
      [clan](const CKyoten* base) { return base != nullptr && base->GetSeiryoku() == clan; });
}

// The clan holds a base in the province where the target stands or in one next to it.
bool MitsudanNear(const CGundan* corps, const CBushou* target) {
  const CMapObject* at = target->GetLocationObject();
  if (!IsActiveMapObject(at)) return false;
  const CKuni* province = at->GetKuni();
  if (province == nullptr) return false;
  const CSeiryoku* clan = corps->GetSeiryoku();
  if (MitsudanProvinceHolds(province, clan)) return true;
  return std::any_of(province->Neighbours().begin(), province->Neighbours().end(),
                     [clan](const CKuni* next) { return MitsudanProvinceHolds(next, clan); });
}

bool MitsudanHasAgent(const CGundan* corps) {
  return std::any_of(corps->MemberBases().begin(), corps->MemberBases().end(),
                     [](const CKyoten* base) {
                       return base != nullptr && CountObjectsAt(base, kMitsudanAgentMode) > 0;
                     });
}

bool IsMitsudanToAbandon(const CGundan* corps, CBushou*& target) {
  if (!MitsudanComputerCorps(corps)) return false;
  const CKeiryakuSlot* slot = GetSeiryokuMitsudan(corps);
  if (slot == nullptr || slot->target < 0 || slot->kind != keiryaku::kKindMitsudan) return false;
  CBushou* officer = GetBushou(slot->target);
  if (!IsValidRecord(officer)) return false;
  if (CanCorpsAfford(corps, GetParam(ParamId::KEIRYAKU_H07ZV_ALGOMITSUDAN_COMMAND_COST)) &&
      GetEffectiveLoyalty(officer) <= 4 && MitsudanEnemy(corps, officer))
    return false;
  target = officer;
  return true;
}

const CKeiryakuSlot* IsNaitsuuReady(const CGundan* corps) {
  if (!MitsudanComputerCorps(corps) ||
      !CanCorpsAfford(corps, GetParam(ParamId::KEIRYAKU_H07ZV_ALGOHIKINUKI_COMMAND_COST)))
    return nullptr;
  const CKeiryakuSlot* slot = GetSeiryokuMitsudan(corps);
  if (slot == nullptr ||
      slot->disloyalty < GetParam(ParamId::ALGO_H07ZV_KEIRYAKU_FUSEN_HANSHIN_COST))
    return nullptr;
  const CBushou* target = GetBushou(slot->target);
  return IsValidRecord(target) && MitsudanEnemy(corps, target) ? slot : nullptr;
}

// Element i of the sort key of MitsudanTargetLess (MitsudanTargetKeyLength elements): the
// loyalty, for each lacking ability whether the officer's is no more than the limit, not
// the player's, the higher ability sum, the index.
std::int32_t MitsudanTargetKeyAt(const CBushou* b, const std::vector<std::int32_t>& lacking,
                                 std::size_t i) {
  if (i == 0) return GetEffectiveLoyalty(b);
  if (i <= lacking.size()) {
    const std::int32_t limit = GetParam(ParamId::ALGO_H07ZV_KEIRYAKU_FUSOKUNOURYOKU);
    return GetBushouAbility(b, lacking[i - 1]) > limit ? 0 : 1;
  }
  switch (i - lacking.size()) {
    case 1:
      return b->IsPlayerClan() ? 0 : 1;
    case 2:
      return -MitsudanAbilitySum(b);
    default:
      return b->GetIndex();
  }
}

std::size_t MitsudanTargetKeyLength(const std::vector<std::int32_t>& lacking) {
  return lacking.size() + 4;
}

std::vector<std::int32_t> MitsudanTargetKey(const CBushou* b,
                                            const std::vector<std::int32_t>& lacking) {
  std::vector<std::int32_t> k(MitsudanTargetKeyLength(lacking));
  for (std::size_t i = 0; i < k.size(); ++i) k[i] = MitsudanTargetKeyAt(b, lacking, i);
  return k;
}

void ExecAiMitsudan(CGundan* corps, const GameList<CSeiryoku*>& clans) {
  const bool agentAvailable = MitsudanHasAgent(corps);
  std::vector<CBushou*> candidates;
  for (const CSeiryoku* clan : clans) {
    if (!IsValidRecord(clan)) continue;
    GameList<CBushou*> officers;
    for (auto it = clan->BushouBegin(0), end = clan->BushouEnd(0); it != end; ++it)
      officers.push_back(*it);
    GameList<CBushou*> kept;
    CheckMitsudanTargets(corps, officers, &kept, agentAvailable, true, nullptr);
    for (CBushou* officer : kept)
      if (officer->pactIndex == keiryaku::kNoSlot && !MitsudanBarred(officer))
        candidates.push_back(officer);
  }
  if (candidates.empty()) return;
  // The first in MitsudanTargetLess order, each key taken once: the candidates of every
  // hostile neighbour clan are many, and a sort took their keys at every comparison.
  const std::vector<std::int32_t> lacking = ListGundanFusokuNouryoku(corps);
  // A candidate's key is read only as far as it decides against the best so far (most lose
  // on their loyalty); the elements only read the officer.
  CBushou* target = nullptr;
  std::vector<std::int32_t> targetKey;
  for (CBushou* candidate : candidates) {
    bool less = target == nullptr;
    for (std::size_t i = 0; !less && i < targetKey.size(); ++i) {
      const std::int32_t element = MitsudanTargetKeyAt(candidate, lacking, i);
      if (element > targetKey[i]) break;
      less = element < targetKey[i];
    }
    if (!less) continue;
    target = candidate;
    targetKey = MitsudanTargetKey(candidate, lacking);
  }

  // One agent per personality, the most intelligent (the earlier on a tie).
  std::array<CBushou*, 8> slots{};
  for (const CKyoten* base : corps->MemberBases()) {
    if (base == nullptr) continue;
    GameList<CBushou*> agents;
    CollectObjectsAt(base, &agents, kMitsudanAgentMode);
    for (CBushou* agent : agents) {
      CBushou*& held = slots[static_cast<std::size_t>(GetTemperament(agent) & 7)];
      if (held == nullptr || held->GetChiryaku() < agent->GetChiryaku()) held = agent;
    }
  }
  std::vector<CBushou*> agents;
  for (CBushou* agent : slots)
    if (agent != nullptr) agents.push_back(agent);
  if (agents.empty()) return;
  std::stable_sort(agents.begin(), agents.end(), [target](const CBushou* x, const CBushou* y) {
    return MitsudanAgentLess(x, y, target);
  });
  GetAiPlanExecutors().mitsudan(corps, target, agents.front(), true);
}

void ExecAiNaitsuu(CGundan* corps, const CKeiryakuSlot& slot) {
  CBushou* target = GetBushou(slot.target);
  if (!IsValidRecord(target)) return;
  const std::int32_t progress = slot.disloyalty;
  const std::int32_t disloyalty = target->hanshin;
  const auto collude = GetAiPlanExecutors().collusion;
  if (CheckFusenTargetPaid(corps, target, true, nullptr) != keiryaku::kEligible) return;

  const std::int32_t poachFrom = GetParam(ParamId::ALGO_H07ZV_KEIRYAKU_HIKINUKI_HANSHIN_COST);
  const bool inUnit = target->GetLocation().GetUsableUnit() != nullptr;
  if (progress >= poachFrom && !inUnit && !MitsudanBarred(target) &&
      (MitsudanHardLevel() ||
       disloyalty < GetParam(ParamId::ALGO_H07ZV_KEIRYAKU_PLAYERHANSHIN_HIKINUKI)) &&
      CheckHikinukiTarget(corps, target, true) == keiryaku::kEligible) {
    collude(corps, target, keiryaku::kKindHikinuki);
    return;
  }

  const bool contact = MitsudanContact(corps, target);
  const bool near = MitsudanNear(corps, target);
  if (CheckNegaeriTarget(corps, target, true) == keiryaku::kEligible &&
      (MitsudanHardLevel() ||
       disloyalty < GetParam(ParamId::ALGO_H07ZV_KEIRYAKU_PLAYERHANSHIN_NEGAERI)) &&
      contact && near) {
    collude(corps, target, keiryaku::kKindNegaeri);
    return;
  }
  if (progress < poachFrom &&
      GetEffectiveLoyalty(target) <= GetParam(ParamId::ALGO_H07ZV_KEIRYAKU_YOYUU_CHUUSEI_HIKINUKI))
    return;
  if (MitsudanGameLevel() == 0 &&
      disloyalty >= GetParam(ParamId::ALGO_H07ZV_KEIRYAKU_PLAYERHANSHIN_FUSEN))
    return;
  if (contact && near) collude(corps, target, keiryaku::kKindFusen);
}

}  // namespace

CKeiryakuSlot* GetSeiryokuMitsudan(const CGundan* corps) {
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  CGameState* state = GetGameState();
  if (clan == nullptr || state == nullptr) return nullptr;
  for (std::int32_t i = keiryaku::kPaidSlots; i < keiryaku::kSlotCount; ++i) {
    CKeiryakuSlot* slot = state->GetPactSlot(i);
    if (slot != nullptr && slot->target >= 0 && slot->plottingClan == clan->GetIndex()) return slot;
  }
  return nullptr;
}

bool CollectMitsudanClans(const CGundan* corps, GameList<CSeiryoku*>& clans) {
  clans.clear();
  if (!MitsudanComputerCorps(corps) || !IsClanTurnByOption(corps) ||
      !HasGameRunDays(GetParam(ParamId::ALGO_H07ZV_KEIRYAKU_NG_PERIOD), false) ||
      !CanCorpsAfford(corps, GetParam(ParamId::KEIRYAKU_H07ZV_ALGOMITSUDAN_COMMAND_COST)) ||
      GetSeiryokuMitsudan(corps) != nullptr)
    return false;
  const CSeiryoku* clan = corps->GetSeiryoku();
  ListNeighbourClans(clan, clans, true, -1);
  if (clans.empty()) return false;
  const CBushou* lord = clan->GetDaimyou();
  if (lord != nullptr && GetTemperament(lord) == kMitsudanDrawPersonality)
    return RandomKeyed(GetParam(ParamId::ALGO_H07ZV_KEIRYAKU_SHIDOU_D_PARAM), 1, clan->GetIndex(),
                       0, 0, 0) <= GetParam(ParamId::ALGO_H07ZV_KEIRYAKU_SHIDOU_A_PARAM);
  return true;
}

std::vector<std::int32_t> ListGundanFusokuNouryoku(const CGundan* corps) {
  std::array<std::int32_t, kMitsudanAbilityCount> best{};
  for (auto it = GundanResidentsBegin(corps, 0), end = GundanResidentsEnd(corps, 0); it != end;
       ++it) {
    const CBushou* officer = *it;
    if (officer == nullptr) continue;
    for (std::int32_t a = 0; a < kMitsudanAbilityCount; ++a)
      best[static_cast<std::size_t>(a)] =
          std::max(best[static_cast<std::size_t>(a)], GetBushouAbility(officer, a));
  }
  // Weakest first; equal maxima keep the order 0, 1, 2, 3.
  std::vector<std::int32_t> order = {0, 1, 2, 3};
  std::stable_sort(order.begin(), order.end(), [&](std::int32_t x, std::int32_t y) {
    return best[static_cast<std::size_t>(x)] < best[static_cast<std::size_t>(y)];
  });
  const std::int32_t limit = GetParam(ParamId::ALGO_H07ZV_KEIRYAKU_FUSOKUNOURYOKU);
  std::erase_if(order, [&](std::int32_t a) { return best[static_cast<std::size_t>(a)] >= limit; });
  return order;
}

bool MitsudanTargetLess(const CBushou* x, const CBushou* y,
                        const std::vector<std::int32_t>& lacking) {
  return MitsudanTargetKey(x, lacking) < MitsudanTargetKey(y, lacking);
}

bool MitsudanAgentLess(const CBushou* x, const CBushou* y, const CBushou* target) {
  const auto key = [target](const CBushou* b) {
    return std::vector<std::int32_t>{-CalcHanshinGain(target, b, false), b->GetSeiji(),
                                     b->GetTousotsu(), b->GetBuyuu(), b->GetIndex()};
  };
  return key(x) < key(y);
}

void AiPlanKeiryaku(CGundan* corps) {
  if (corps == nullptr || corps->GetSeiryoku() == nullptr) return;
  GameList<CSeiryoku*> clans;
  CBushou* abandon = nullptr;
  if (CollectMitsudanClans(corps, clans))
    ExecAiMitsudan(corps, clans);
  else if (IsMitsudanToAbandon(corps, abandon))
    GetAiPlanExecutors().mitsudan(corps, abandon, nullptr, false);
  if (const CKeiryakuSlot* slot = IsNaitsuuReady(corps)) ExecAiNaitsuu(corps, *slot);
}
