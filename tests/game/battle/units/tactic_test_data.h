// Tactic data for the battle unit tests: the effect records' classes and tactic records
// written into the test world's tables the way the scenario's fixed data fills them.
#pragma once

#include "game/world/tactics/senpou.h"
#include "game/world/tactics/senpou_kouka.h"
#include "game/world/world_accessors.h"

#include <cstdint>
#include <initializer_list>

namespace battle_test {

// The class byte of each effect kind: 0 for the gains (the raising kinds, 11, 25, 28 to
// 30), 2 for the losses (the lowering kinds, 13 and 27), 1 for the rest.
inline constexpr std::uint8_t kEffectClasses[32] = {
    0, 2, 0, 2, 0, 2, 0, 2, 1, 1, 1, 0, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 2, 0, 0, 0, 1,
};

inline void SetEffectClasses() {
  for (std::int32_t kind = 0; kind < 32; ++kind) {
    CSenpouKouka* effect = GetSenpouKouka(kind);
    effect->name[0] = 'e';
    effect->name[1] = '\0';
    effect->effectValue = kEffectClasses[kind];
  }
}

struct TacticPlan {
  std::int32_t id = 0;
  std::int8_t type = 0;
  std::int8_t condition = 0;
  std::uint8_t target = 0;
  std::uint16_t cost = 0;
  std::uint8_t trait = 255;  // the flag byte: the trait of a trait tactic
  // {kind, duration in hundredths of the tactic time, filter, level}
  std::initializer_list<CSenpou::Effect> effects;
};

// Writes the plan over tactic record `plan.id` and returns it.
inline CSenpou& MakeTactic(const TacticPlan& plan) {
  CSenpou& tactic = *GetSenpou(plan.id);
  tactic.Reset();
  tactic.SetNames("tactic", " ", "");
  tactic.SetBasics(plan.condition, plan.type, plan.trait, plan.target, plan.cost, 100);
  std::int32_t i = 0;
  for (const CSenpou::Effect& effect : plan.effects) tactic.SetEffect(i++, effect);
  return tactic;
}

}  // namespace battle_test
