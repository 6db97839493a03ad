// Think module 0: general retreat. Every base that the corps' capture units attack is
// reviewed; when the attack has become hopeless (too weak against the defence, a siege too
// weak to wear the castle down, a non-attacking corps, a base the corps must spare, a third
// clan already at the base) every unit of the corps bound for it is sent home with the
// retreat code.
#include "game/ai/analysis/ai_evaluation_peers.h"
#include "game/ai/analysis/force_estimates.h"
#include "game/ai/corps/corps_lists.h"
#include "game/ai/think/think_modules.h"
#include "game/ai/think/think_shared.h"
#include "game/army/butai.h"
#include "game/army/combat_formulas.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_houshin.h"
#include "game/world/entity_ref.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/map_route_queries.h"
#include "game/world/world.h"

#include <algorithm>
#include <vector>

namespace {

// Combat class of a corps that never calls an attack off.
constexpr std::int32_t kSoutaikyakuHoldClass = 3;
// Base flag bits that rule an attack by a computer corps out at once.
constexpr std::int32_t kSoutaikyakuSpareBitA = 15;
constexpr std::int32_t kSoutaikyakuSpareBitB = 16;
// Rating of a poorly served reinforcement request.
constexpr std::int32_t kSoutaikyakuPoorHelp = 2;

// The attack agreements of the own clan with every other clan.
struct SoutaikyakuAgreements {
  std::vector<std::pair<CSeiryoku*, CKyoten*>> own;        // other clan -> own agreement base
  std::vector<std::pair<CSeiryoku*, CKyoten*>> requested;  // other clan -> base it asked for
  std::vector<CKyoten*> poorlyServed;
};

SoutaikyakuAgreements SoutaikyakuCollectAgreements(const CSeiryoku* clan) {
  SoutaikyakuAgreements out;
  const CWorld* world = GetWorld();
  for (CSeiryoku* other : world->GetSeiryokuList()) {
    if (!IsValidRecord(other) || other == clan) continue;
    if (CKyoten* base = clan->GetEngunTarget(other->GetIndex())) {
      out.own.emplace_back(other, base);
      if (GetAiEvaluationPeers().EvaluateReinforcement(clan, other) == kSoutaikyakuPoorHelp)
        out.poorlyServed.push_back(base);
    }
    if (CKyoten* base = other->GetEngunTarget(clan->GetIndex()))
      out.requested.emplace_back(other, base);
  }
  return out;
}

// The base a clan's partnership names: its own agreement base, else the base it asked for.
const CKyoten* SoutaikyakuPartnerBase(const SoutaikyakuAgreements& agreements,
                                      const CSeiryoku* other) {
  for (const auto& [clan, base] : agreements.own) {
    if (clan == other) return base;
  }
  for (const auto& [clan, base] : agreements.requested) {
    if (clan == other) return base;
  }
  return nullptr;
}

// The objects at the base's node (within the goal distance less one).
std::vector<CMapObject*> SoutaikyakuObjectsAt(CKyoten* base) {
  std::vector<CMapObject*> out;
  if (CMapGraphElement* vertex = KyotenVertex(base))
    CollectObjectsNear(out, vertex, GetParam(ParamId::ALGO_H07_KYOTEN_GOAL_DISTANCE_MIN) - 1, true,
                       0, false);
  return out;
}

// A player-side corps whose linked corps is this one supports it.
bool SoutaikyakuIsSupportingCorps(const CMapObject* object, const CGundan* corps) {
  const CGundan* owner = object->GetGundan();
  return owner != nullptr && owner != corps && IsPlayerSideCorps(owner) &&
         owner->GetCooperatingCorps() == corps;
}

// A siege weaker than the castle's durability, whose castle hurts the besiegers at least as
// much as they hurt it, never takes the base: encircling it wears nothing down and the
// besiegers refill their provisions while they hold.
bool SoutaikyakuSiegeIsStuck(const CKyoten* base, std::int64_t attack) {
  if (!base->TestFlag(kBaseBitBesieged)) return false;
  const CShisetsuObj* castle = base->GetMainBuilding();
  if (castle == nullptr || attack >= castle->GetTaikyuu()) return false;
  const CKaisen* kaisen = FindKaisenOf(base, true);
  if (kaisen == nullptr) return false;
  KaisenSideList defenders;
  KaisenSideList attackers;
  kaisen->SplitSides(defenders, attackers, base->GetSeiryoku());
  if (attackers.empty()) return false;
  return CalcCastleToUnitDamage(attackers, base, -1, -1) >=
         CalcCastleDurabilityDamage(attackers, base);
}

// true when the attack on the base is to be called off.
bool SoutaikyakuIsHopeless(const CGundan* corps, CKyoten* base, std::int64_t attackers,
                           const SoutaikyakuAgreements& agreements) {
  const CSeiryoku* clan = corps->GetSeiryoku();
  const bool playerPartner = std::any_of(
      agreements.own.begin(), agreements.own.end(),
      [base](const auto& entry) { return entry.second == base && entry.first->IsPlayer(); });
  const std::int32_t mode = corps->GetOperationMode();
  if (mode == 1 || mode == 3 ||
      (!IsPlayerSideCorps(corps) &&
       (base->TestFlag(kSoutaikyakuSpareBitA) || base->TestFlag(kSoutaikyakuSpareBitB))))
    return !playerPartner;
  const std::vector<CMapObject*> occupants = SoutaikyakuObjectsAt(base);
  bool ownThere = false;
  bool thirdClan = false;
  for (const CMapObject* object : occupants) {
    if (object == nullptr || object == base) continue;
    const CSeiryoku* owner = object->GetSeiryoku();
    if (owner == clan || SoutaikyakuIsSupportingCorps(object, corps)) {
      ownThere = true;
      continue;
    }
    if (IsValidRecord(owner) &&
        CheckSeiryokuHostility(owner, base->GetSeiryoku(), false, nullptr) &&
        SoutaikyakuPartnerBase(agreements, owner) != base)
      thirdClan = true;
  }
  if (!ownThere && thirdClan) return true;
  // Allied soldiers: the units at the base of the clans that asked for this attack.
  std::int64_t allied = 0;
  for (const auto& [other, requestedBase] : agreements.requested) {
    if (requestedBase != base) continue;
    for (const CMapObject* object : occupants) {
      if (object != nullptr && object->IsButai() && object->GetSeiryoku() == other)
        allied += object->GetSoldiers();
    }
  }
  const std::int64_t attack = std::min(allied + attackers, 2 * attackers + 2 * allied);
  if (SoutaikyakuSiegeIsStuck(base, attack)) return true;
  // An own or partner unit at the base keeps the attack whatever the forces: the defence,
  // which weighs the reinforcements the base can call, is not needed then.
  for (const CMapObject* object : occupants) {
    if (object == nullptr || object == base) continue;
    if (object->GetSeiryoku() == clan ||
        SoutaikyakuPartnerBase(agreements, object->GetSeiryoku()) == base)
      return false;
  }
  const std::int64_t defence = CalcDefencePower(base, false, nullptr);
  std::int64_t relief = 0;
  for (const auto& [other, requestedBase] : agreements.requested) {
    if (requestedBase == base &&
        GetAiEvaluationPeers().EvaluateReinforcement(clan, other) == kSoutaikyakuPoorHelp) {
      relief = GetParam(ParamId::ALGO_H07_YOUSEI_SENRYOKU_PER);
      break;
    }
  }
  return attack <
         (100 - relief) * defence * GetParam(ParamId::ALGO_H07_SOUTAIKYAKU_POWER_PARAM) / 10000;
}

void SoutaikyakuRecall(CGundan* corps, std::vector<CButai*>& bound) {
  std::sort(bound.begin(), bound.end(), LessButaiId);
  for (CButai* unit : bound) {
    if (unit->HasFlags(kThinkBusyMask) || HasAiState(unit, kAiStateExcluded)) continue;
    if (IsPlayerSideCorps(corps)) PostThinkReport(corps, 16547, nullptr);
    CEntityRef home;
    home.SetKyoten(unit->GetHomeKyoten());
    SendThinkUnit(unit, home, kOpRetreat, kAiState8, kAiState4 | kAiState1 | kAiState2,
                  ThinkMarch::kDirect);
  }
}

bool CollectSoutaikyakuTargets(const CGundan* corps, std::vector<CButai*>& units,
                               std::vector<CKyoten*>& targets) {
  const CGundanHoushin* policy = corps->GetPolicy();
  if (policy != nullptr && policy->GetMilitaryStyle() == kSoutaikyakuHoldClass) return false;
  GameList<CButai*> listed;
  ListCorpsUnits(corps, listed);
  units.assign(listed.begin(), listed.end());
  for (const CButai* unit : units) {
    if (GetOperation(unit) != kOpCapture) continue;
    CKyoten* base = GoalKyoten(unit);
    if (base != nullptr && std::find(targets.begin(), targets.end(), base) == targets.end())
      targets.push_back(base);
  }
  return !targets.empty();
}

void ReviewSoutaikyaku(CGundan* corps, const std::vector<CButai*>& units,
                       std::vector<CKyoten*>& targets) {
  const CSeiryoku* clan = corps->GetSeiryoku();
  if (!IsValidRecord(clan)) return;
  std::sort(targets.begin(), targets.end(), LessKyotenId);
  const SoutaikyakuAgreements agreements = SoutaikyakuCollectAgreements(clan);
  for (CKyoten* base : targets) {
    if (std::find(agreements.poorlyServed.begin(), agreements.poorlyServed.end(), base) !=
        agreements.poorlyServed.end())
      continue;
    // A requesting clan already attacking the base itself keeps the attack going.
    bool requesterAttacks = false;
    for (const auto& [other, requestedBase] : agreements.requested) {
      if (requestedBase != base) continue;
      for (const CMapObject* object : SoutaikyakuObjectsAt(base)) {
        const CButai* unit = AsButai(object);
        if (unit != nullptr && unit->GetSeiryoku() == other &&
            ((GetOperation(unit) == kOpCapture && GoalKyoten(unit) == base) ||
             unit->GetLocationRef().GetKyotenRaw() == base))
          requesterAttacks = true;
      }
    }
    if (requesterAttacks) continue;
    std::vector<CButai*> bound;
    std::int64_t soldiers = 0;
    for (CButai* unit : units) {
      if (GoalKyoten(unit) == base) {
        bound.push_back(unit);
        soldiers += unit->GetSoldiers();
      }
    }
    if (SoutaikyakuIsHopeless(corps, base, soldiers, agreements)) SoutaikyakuRecall(corps, bound);
  }
}

}  // namespace

void AiThinkSoutaikyaku(CGundan* corps) {
  if (corps == nullptr) return;
  std::vector<CButai*> units;
  std::vector<CKyoten*> targets;
  if (CollectSoutaikyakuTargets(corps, units, targets)) ReviewSoutaikyaku(corps, units, targets);
}
