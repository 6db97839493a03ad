// The cost of one full update's sub-unit and figure steps over a full field (18 units, 1,728
// sub-units, 6,912 figures) beside a plain loop that reads and writes the same records once.
#include <benchmark/benchmark.h>

#include "bench/game/battle/bench_battle_field.h"

namespace {

// Nine units a side in two lines 24 cells apart: they march without meeting.
class BenchField : public bench_battle::Field {
 public:
  BenchField() : Field(40, 64) {}
};

// The units march a little every tick, so that every block steers and every figure walks.
void MarchUnits(std::int32_t tick) {
  const CKaisenButaiManager& manager = GetUnitManager();
  for (auto* node = manager.LiveUnits().Head(); node != nullptr; node = node->next) {
    CKaisenButai& unit = *node->payload;
    unit.previousPosition = unit.position;
    const std::int32_t step = (tick / 50) % 2 == 0 ? 64 : -64;
    unit.position.y += unit.side == 0 ? step : -step;
  }
}

void BM_FieldSubUnitAndFigureSteps(benchmark::State& state) {
  BenchField field;
  if (!field.Up()) {
    state.SkipWithError("the field cannot be placed");
    return;
  }
  std::int32_t tick = 0;
  for (auto _ : state) {
    MarchUnits(tick++);
    const CKaisenButaiManager& manager = GetUnitManager();
    for (auto* node = manager.LiveUnits().Head(); node != nullptr; node = node->next)
      node->payload->StepSubUnits(true);
  }
  state.counters["sub_units"] = static_cast<double>(GetSubUnitPool().Buckets().Total());
  state.counters["figures"] = static_cast<double>(GetFigurePools().Standing().Total());
}
BENCHMARK(BM_FieldSubUnitAndFigureSteps)->Unit(benchmark::kMicrosecond);

// The floor: every sub-unit and every figure of the same field read and written once.
void BM_FieldPlainRecordLoop(benchmark::State& state) {
  BenchField field;
  if (!field.Up()) {
    state.SkipWithError("the field cannot be placed");
    return;
  }
  std::int32_t tick = 0;
  for (auto _ : state) {
    MarchUnits(tick++);
    const CKaisenButaiManager& manager = GetUnitManager();
    CKaisenFigurePools::FigurePool& standing = GetFigurePools().Standing();
    for (auto* node = manager.LiveUnits().Head(); node != nullptr; node = node->next) {
      for (CKaisenSubUnit* s = node->payload->FirstSubUnit(); s != nullptr;
           s = CKaisenButai::NextSubUnit(s)) {
        s->previousPosition = s->position;
        s->position.y += 1;
        for (auto* figure = standing.Head(s->id); figure != nullptr; figure = figure->next) {
          figure->payload.previousPosition = figure->payload.position;
          figure->payload.position.y += 1;
        }
      }
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FieldPlainRecordLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
