// The battle AI's tactic selection: every usable tactic of every officer of the thinker's
// candidate units is scored through the battle formula file, the special tactics 68 and 69
// compete with the best of them, and the single winner is issued as a queued tactic
// command. The side's posture and command gauge decide whether it may spend at all; the
// hold counter keeps it acting for a few passes after the gauge fell short.
#include "game/battle/ai/kaisen_ai.h"
#include "game/battle/commands/kaisen_command_queue.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_occupancy_grid.h"
#include "game/battle/kaisen_scene.h"
#include "game/battle/kaisen_unit_bucket.h"
#include "game/battle/setup/kaisen_battle_ids.h"
#include "game/battle/siege/kaisen_siege_structures.h"
#include "game/battle/units/kaisen_butai.h"
#include "game/battle/units/tactic_conditions.h"
#include "game/battle/units/trait_tactics.h"
#include "game/battle/units/unit_queries.h"
#include "game/core/formula.h"
#include "game/core/int_vec.h"
#include "game/world/formula_values.h"
#include "game/world/officers/bushou.h"
#include "game/world/tactics/senpou.h"
#include "game/world/tactics/senpou_kouka.h"
#include "game/world/world_accessors.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

using battle_math::IntVec;
using battle_math::SquaredDistance;

constexpr std::int32_t kTacticNoFormula = 255;
// The formula that scores an effect entry of each kind 0..31 (kTacticNoFormula: never
// scored).
constexpr std::array<std::int32_t, 32> kTacticEffectFormula = {
    43,  44,  3,   4,   5,   6,  7,  8,  255, 255, 255, 45, 255, 46,  255, 255,
    255, 255, 255, 255, 255, 47, 48, 49, 50,  51,  52,  53, 255, 255, 54,  255};
// The budget's offset by posture detail 0..4.
constexpr std::array<std::int32_t, 5> kTacticBudgetOffset = {0, 0, 0, -500, -1000};
// Passes the side keeps acting after its gauge fell below the dearest tactic.
constexpr std::int32_t kTacticHoldPasses = 4;
// The special tactics and their formulas.
constexpr std::int32_t kTactic68 = 68;
constexpr std::int32_t kTactic69 = 69;
constexpr std::int32_t kTacticFormula69 = 11;
constexpr std::int32_t kTacticFormula68 = 12;
constexpr std::uint16_t kTacticHotCombat = 32;
// A weak unit does not charge (tactic 68) while an own tower stands this near.
constexpr std::int32_t kTacticTowerShelter = 8192;
// The effect kinds the bonus rules name.
constexpr std::uint32_t kTacticEffectClass2Kind = 23;
constexpr std::uint32_t kTacticEffectClass0Kind = 24;
constexpr std::uint32_t kTacticEffectPanicKind = 26;
// Selectors of an effect entry: the unit itself, its own side, the other side.
constexpr std::int16_t kTacticSelectSelf = 0;
constexpr std::int16_t kTacticSelectOwn = 1;
constexpr std::int16_t kTacticSelectOther = 2;
// Argument slots the scores are handed in after the two subjects.
constexpr std::int32_t kTacticFirstArgSlot = 2;

bool TacticEngaged(const CKaisenButai& unit) {
  return (unit.flags & (kUnitInMelee | kUnitCollisionOnly)) != 0 ||
         unit.EngagedByList().Head() != nullptr;
}

bool TacticHasEffectOfClass(const CKaisenButai& unit, std::uint8_t effectClass) {
  for (std::uint32_t kind = 0; kind < kEffectKinds; ++kind) {
    if (!unit.IsEffectActive(kind)) continue;
    const CSenpouKouka* effect = GetSenpouKouka(static_cast<std::int32_t>(kind));
    if (effect != nullptr && effect->effectValue == effectClass) return true;
  }
  return false;
}

std::int32_t TacticLeaderId(const CKaisenButai& unit) {
  const CBushou* leader = KaisenAiLeader(unit);
  return IsValidRecord(leader) ? leader->GetIndex() : -1;
}

std::int32_t TacticDistance(const CKaisenButai& a, const CKaisenButai& b) {
  return battle_math::IntVecLength({a.position.x - b.position.x, a.position.y - b.position.y});
}

// A battle formula with the subjects and the arguments in the slots after them; 0 when the
// formula file has no formula `id`.
std::int32_t TacticFormula(std::int32_t id, CKaisenButai* subject, CKaisenButai* second,
                           std::initializer_list<std::int32_t> values) {
  FormulaArg* args = GetFormulaArgs();
  std::int32_t slot = kTacticFirstArgSlot;
  for (const std::int32_t value : values) {
    args[slot].ref.Release();
    args[slot].value = value;
    ++slot;
  }
  return KaisenAiFormula(id, subject, second);
}

// The bonus of an effect entry by its kind.
std::int32_t TacticBonus(const CKaisenButai& q, const CSenpou::Effect& entry,
                         const KaisenUnitBucket& targets, const KaisenUnitBucket& affected) {
  const std::int32_t v = entry.value2;
  const auto anyOf = [](const KaisenUnitBucket& bucket, auto test) {
    for (auto* node = bucket.Head(); node != nullptr; node = node->next)
      if (test(*node->payload)) return true;
    return false;
  };
  switch (entry.id) {
    case 0:
      return anyOf(targets,
                   [](const CKaisenButai& t) {
                     return t.panicTime != 0 || (t.flags & kUnitInWater) != 0 || t.moveSpeed < 64;
                   })
                 ? v * 10
                 : 0;
    case 1:
      if (entry.targetClass != kTacticSelectOther) return -3 * v;
      return anyOf(affected,
                   [](const CKaisenButai& t) {
                     return t.panicTime == 0 && t.position != t.previousPosition;
                   })
                 ? v
                 : 0;
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
      return v * q.combatHeat / 32;
    case 11:
      return (q.EngagedByList().Head() == nullptr) ? 0 : 150;
    case 13:
      return q.troops < q.maxTroops / 4 ? -50 : 100;
    case 21:
    case 22:
      return (q.EnemiesNearList().Head() == nullptr) ? 0 : 100;
    case 23:
    case 24:
      return 50 * v;
    case 25:
      return (q.flags & kUnitInMelee) == 0 ? 2 * v : v;
    case 26:
      return 200;
    case 27:
      return 300;
    case 30:
      return 30;
    default:
      return v;
  }
}

// The score of an officer's tactic for the unit: the sum of its entries' formulas.
std::int32_t TacticScore(CKaisenButai& q, const CSenpou& tactic, bool canAct) {
  CKaisenButaiManager& manager = GetUnitManager();
  KaisenUnitBucket targets;
  if (!SelectTacticTargets(manager, TacticTargetKind(tactic), q, targets) || targets.IsEmpty())
    return 0;
  std::int32_t score = 0;
  for (std::int32_t n = 0; n < CSenpou::kEffectSlots; ++n) {
    const CSenpou::Effect& entry = tactic.GetEffect(n);
    if (entry.id < 0 || entry.id >= static_cast<std::int32_t>(kEffectKinds)) continue;
    const auto kind = static_cast<std::uint32_t>(entry.id);
    const std::int32_t formula = kTacticEffectFormula[kind];
    if (formula == kTacticNoFormula) continue;

    KaisenUnitBucket affected;
    if (entry.targetClass == kTacticSelectSelf) {
      if (q.IsEffectActive(kind)) continue;
      affected.Add(&q);
    } else if (entry.targetClass == kTacticSelectOwn || entry.targetClass == kTacticSelectOther) {
      const bool ownSide = entry.targetClass == kTacticSelectOwn;
      for (auto* node = targets.Head(); node != nullptr; node = node->next) {
        CKaisenButai* t = node->payload;
        if ((t->side == q.side) == ownSide && !t->IsEffectActive(kind)) affected.Add(t);
      }
    }
    for (auto* node = affected.Head(); node != nullptr;) {
      auto* next = node->next;
      const CKaisenButai& t = *node->payload;
      const bool keep = kind == kTacticEffectClass2Kind   ? TacticHasEffectOfClass(t, 2)
                        : kind == kTacticEffectClass0Kind ? TacticHasEffectOfClass(t, 0)
                        : kind == kTacticEffectPanicKind  ? t.panicTime != 0
                                                          : true;
      if (!keep) affected.Remove(node->payload);
      node = next;
    }
    if (affected.IsEmpty()) continue;
    if (!canAct && kind != 0 && kind != kTacticEffectClass2Kind && kind != kTacticEffectPanicKind)
      continue;
    score +=
        TacticFormula(formula, &q, nullptr,
                      {static_cast<std::int32_t>(affected.Count()), entry.value1,
                       TacticBonus(q, entry, targets, affected), std::int32_t{tactic.GetCost()}});
  }
  return score;
}

// A weak unit does not charge while a standing tower of its own side shelters it.
bool TacticShelteredByTower(const CKaisenButai& q, const KaisenUnitEval& e) {
  if (e.strong != 0) return false;
  for (const CKaisenTower* tower = GetSiegeStructures().Towers().Head(); tower != nullptr;
       tower = tower->next) {
    if (tower->side == q.side && tower->strength > 0 &&
        q.TouchesFootprint(tower->position, kTacticTowerShelter, 0) != 0)
      return true;
  }
  return false;
}

struct TacticSpecialTarget {
  CKaisenButai* unit = nullptr;
  std::int32_t count = 0;
};

// The target of a special tactic: the nearest unit q engages without frontal contact that
// is the enemy commander's, weighs at least a fifth of the enemy side's sum B, or any in the
// looser prepared battle. For the charge (`charger` given) it must also be at most 100
// stronger than q, and a qualifying unit nearer on q's reach ray replaces it.
TacticSpecialTarget TacticSpecialTargetOf(const CKaisenAi& ai, const CKaisenButai& q, bool loose,
                                          const KaisenUnitEval* charger) {
  const KaisenSideSummary& enemy = ai.sideSummary[std::size_t(ai.EnemySide())];
  const auto qualifies = [&](const CKaisenButai* v) {
    const KaisenUnitEval& ev = ai.unitEval[std::size_t(v->index)];
    if (charger != nullptr && ev.power > std::int64_t{charger->power} + 100) return false;
    return v == enemy.commanderUnit || enemy.sumB <= 5 * std::int64_t{ev.evalB} || loose;
  };
  TacticSpecialTarget aim;
  std::int64_t best = 0;
  for (auto* node = q.EngagedList().Head(); node != nullptr; node = node->next) {
    const KaisenContact& contact = node->payload;
    if (contact.flag != 0 || contact.unit == nullptr || !qualifies(contact.unit)) continue;
    ++aim.count;
    if (aim.unit == nullptr || contact.distanceSquared < best) {
      aim.unit = contact.unit;
      best = contact.distanceSquared;
    }
  }
  if (charger == nullptr) return aim;
  std::uint32_t mask = 0;
  const IntVec ray = battle_math::ScaledIntVec(q.heading, q.areaPercent * 12288 / 100,
                                               battle_math::IntVecLength(q.heading));
  GetOccupancyGrid().UnitMaskOnLine(&mask, q.position, {q.position.x + ray.x, q.position.y + ray.y},
                                    ai.EnemySide(), true, false, nullptr, nullptr);
  for (auto* node = GetUnitManager().LiveUnits().Head(); node != nullptr && mask != 0;
       node = node->next) {
    CKaisenButai* w = node->payload;
    if ((mask & (1u << w->index)) == 0 || w == aim.unit || !qualifies(w)) continue;
    if (aim.unit == nullptr ||
        SquaredDistance(w->position, q.position) < SquaredDistance(aim.unit->position, q.position))
      aim.unit = w;
  }
  return aim;
}

}  // namespace

void CKaisenAi::SelectTactic(std::int32_t side) {
  if (side != Side()) return;
  CKaisenButaiManager& manager = GetUnitManager();
  const KaisenPosture& stand = posture[std::size_t(side)];
  if (stand.detail == 0) {
    tacticHold = 0;
    return;
  }
  const std::int32_t gauge = manager.sideRecord[std::size_t(side)].gauge;
  const std::int32_t budget =
      std::max(0, kTacticBudgetOffset[std::size_t(std::clamp(stand.detail, 0, 4))] + gauge);
  const KaisenSetupBlock& block = GetSetupBlock();
  const std::int32_t recordId = block.specialState != 0 ? block.setupRecord.id : -1;
  const bool kindSix = recordId == kaisen_ids::kAiTacticRecord;
  const bool kindSeven = recordId == kaisen_ids::kAiLeadRecord;

  KaisenUnitBucket candidates;
  std::int32_t maxCost = 0;
  for (auto* node = manager.LiveUnits().Head(); node != nullptr; node = node->next) {
    CKaisenButai* q = node->payload;
    if (q->side != side || !q->IsActive() || q->IsOutOfPlay() || (q->flags & kUnitConcealed) != 0)
      continue;
    if ((q->flags & kUnitNoAi) != 0 &&
        !(kindSix && TacticLeaderId(*q) == kaisen_ids::kAiTacticRecordOfficer))
      continue;
    candidates.Add(q);
    if (!TacticEngaged(*q)) continue;
    for (std::int32_t s = 0; s < kOfficerSlots; ++s)
      if (const CSenpou* t = GetSlotFirstTactic(*q, s))
        maxCost = std::max(maxCost, std::int32_t{t->GetCost()});
  }

  bool canAct = false;
  if (stand.detail == 1) {
    canAct = true;
    tacticHold = kTacticHoldPasses;
  } else {
    canAct = maxCost < budget;
    if (canAct) {
      tacticHold = kTacticHoldPasses;
    } else if (tacticHold > 0) {
      if (budget == 0) {
        tacticHold = 0;
      } else {
        --tacticHold;
        canAct = true;
      }
    }
  }

  candidates.Sort([this](const CKaisenButai* a, const CKaisenButai* b) {
    return unitEval[std::size_t(a->index)].evalB > unitEval[std::size_t(b->index)].evalB;
  });

  CKaisenButai* bestUnit = nullptr;
  std::int32_t bestTactic = -1;
  std::int32_t bestSlot = kNoSlot;
  std::int32_t bestScore = 0;
  const auto offer = [&](CKaisenButai* q, std::int32_t tacticId, std::int32_t slot,
                         std::int32_t score) {
    if (score <= bestScore) return;
    bestScore = score;
    bestUnit = q;
    bestTactic = tacticId;
    bestSlot = slot;
  };

  for (auto* node = candidates.Head(); node != nullptr; node = node->next) {
    CKaisenButai& q = *node->payload;
    const KaisenUnitEval& e = unitEval[std::size_t(q.index)];
    for (std::int32_t s = 0; s < kOfficerSlots; ++s) {
      const CSenpou* t = GetSlotFirstTactic(q, s);
      if (t == nullptr || (kindSeven && t->GetIndex() == kaisen_ids::kAiLeadRecordBarredTactic))
        continue;
      if (q.CanUseTactic(s, t) == 0) continue;
      offer(&q, t->GetIndex(), s, TacticScore(q, *t, canAct));
    }
    if (canAct && q.combatHeat >= kTacticHotCombat) {
      if (q.CanUseTactic69() != 0 && (q.flags & kUnitCollisionOnly) != 0) {
        const TacticSpecialTarget aim = TacticSpecialTargetOf(*this, q, kindSix, nullptr);
        if (aim.unit != nullptr) {
          offer(&q, kTactic69, q.GetLeaderSlot(),
                TacticFormula(kTacticFormula69, &q, aim.unit,
                              {TacticDistance(q, *aim.unit) / 1024, aim.count}));
        }
      }
      if (q.CanUseTactic68() != 0 && (q.flags & kUnitHalted) == 0 &&
          (200 - q.attack) * 10 < gauge &&
          sideSummary[std::size_t(side)].sumB < 4 * std::int64_t{e.evalB} &&
          !TacticShelteredByTower(q, e)) {
        const TacticSpecialTarget aim = TacticSpecialTargetOf(*this, q, kindSeven, &e);
        if (aim.unit != nullptr) {
          offer(&q, kTactic68, q.GetLeaderSlot(),
                TacticFormula(kTacticFormula68, &q, aim.unit,
                              {TacticDistance(q, *aim.unit) / 1024,
                               static_cast<std::int32_t>(q.EngagedList().Count())}));
        }
      }
    }
  }

  if (bestUnit != nullptr) {
    GetKaisenCommandQueue().PostUseTactic(*bestUnit, bestTactic, bestSlot, false);
    bestUnit->orderCountdown = 0;
  }
}
