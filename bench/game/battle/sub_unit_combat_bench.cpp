// The cost of one full update's sub-unit think, target and damage steps over a full field
// (18 units, 1,728 sub-units) whose two sides stand close enough to fight, beside a plain
// loop over the same records doing one distance test each.
#include <benchmark/benchmark.h>

#include "bench/game/battle/bench_battle_field.h"

namespace {

// Nine units a side in two lines four cells apart: close enough to fight.
class CombatBenchField : public bench_battle::Field {
 public:
  CombatBenchField() : Field(50, 54) {}
};

template <class Step>
void CombatEachBlock(Step&& step) {
  for (auto* node = GetUnitManager().LiveUnits().Head(); node != nullptr; node = node->next)
    for (CKaisenSubUnit* s = node->payload->FirstSubUnit(); s != nullptr;
         s = CKaisenButai::NextSubUnit(s))
      step(*node->payload, *s);
}

void BM_FieldSubUnitThinkTargetAndDamage(benchmark::State& state) {
  CombatBenchField field;
  if (!field.Up()) {
    state.SkipWithError("the field cannot be placed");
    return;
  }
  for (auto _ : state) {
    CombatEachBlock(
        [](CKaisenButai& unit, CKaisenSubUnit& s) { s.ThinkStep(false, unit.panicTime != 0); });
    CombatEachBlock([](CKaisenButai&, CKaisenSubUnit& s) { s.TargetStep(); });
    CombatEachBlock([](CKaisenButai&, CKaisenSubUnit& s) { s.ExchangeDamage(); });
    CombatEachBlock([](CKaisenButai& unit, CKaisenSubUnit& s) {
      s.ApplyPendingDamage();
      unit.troops = bench_battle::kTroops;  // the field fights on at full strength
    });
  }
  std::int32_t engaged = 0;
  CombatEachBlock([&engaged](CKaisenButai&, CKaisenSubUnit& s) {
    if (s.engagedTarget != nullptr) ++engaged;
  });
  state.counters["sub_units"] = static_cast<double>(GetSubUnitPool().Buckets().Total());
  state.counters["engaged"] = static_cast<double>(engaged);
}
BENCHMARK(BM_FieldSubUnitThinkTargetAndDamage)->Unit(benchmark::kMicrosecond);

// The floor: every sub-unit of the same field tested once against its unit's position.
void BM_FieldPlainDistanceLoop(benchmark::State& state) {
  CombatBenchField field;
  if (!field.Up()) {
    state.SkipWithError("the field cannot be placed");
    return;
  }
  for (auto _ : state) {
    std::int32_t near = 0;
    CombatEachBlock([&near](CKaisenButai& unit, CKaisenSubUnit& s) {
      if (battle_math::SquaredDistance(s.position, unit.position) < 2304LL * 2304) ++near;
    });
    benchmark::DoNotOptimize(near);
  }
}
BENCHMARK(BM_FieldPlainDistanceLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
