// The cost of one full tick of the unit manager over a full field (18 units, 1,728
// sub-units, 6,912 figures, 96 towers) whose two sides stand close enough to fight, on the
// sixteenth periodic call so that every periodic group runs, beside a plain walk over every
// unit, sub-unit and figure record.
#include <benchmark/benchmark.h>

#include "bench/game/battle/bench_battle_field.h"
#include "game/battle/kaisen_scene.h"
#include "game/battle/siege/kaisen_siege_structures.h"
#include "game/battle/siege/kaisen_structures.h"
#include "game/battle/units/kaisen_figure.h"

namespace {

constexpr std::int32_t kTickBenchTowers = 96;
constexpr std::int32_t kTickBenchUnitScale = 1024;

// The world coordinate of a battle coordinate on the ground's default unit scale.
float TickBenchWorld(std::int32_t b) {
  return static_cast<float>(kKaisenGridOriginMap + b / 2) * 5.0f / kTickBenchUnitScale;
}

// The combat field with side 0's towers in two rows behind its line, in the running scene.
class TickBenchField : public bench_battle::Field {
 public:
  TickBenchField() : Field(50, 54), previousState_(CKaisenScene::Get().GetState()) {
    CKaisenScene::Get().SetState(kKaisenSceneRunningState);
    CKaisenButaiManager& manager = GetUnitManager();
    for (std::int32_t i = 0; i < kTickBenchTowers; ++i) {
      KaisenPlacedObject tower{};
      tower.type = kStructureTower;
      tower.x = TickBenchWorld((6 + i % 48 * 2) * 1024);
      tower.z = TickBenchWorld((44 - i / 48 * 2) * 1024);
      manager.field.AddObject(tower);
    }
    manager.castleSide = 0;
    manager.SetupCastleStructures(kStructureModeFresh);
  }
  ~TickBenchField() {
    GetUnitManager().field.Clear();
    CKaisenScene::Get().SetState(previousState_);
  }
  TickBenchField(const TickBenchField&) = delete;
  TickBenchField& operator=(const TickBenchField&) = delete;

 private:
  std::int32_t previousState_;
};

void TickBenchCounters(benchmark::State& state) {
  std::int32_t figures = 0;
  for (auto* node = GetUnitManager().LiveUnits().Head(); node != nullptr; node = node->next)
    figures += node->payload->CountFigures();
  state.counters["sub_units"] = static_cast<double>(GetSubUnitPool().Buckets().Total());
  state.counters["figures"] = static_cast<double>(figures);
  state.counters["towers"] = static_cast<double>(GetSiegeStructures().Towers().Count());
}

void BM_ManagerFullTick(benchmark::State& state) {
  TickBenchField field;
  if (!field.Up()) {
    state.SkipWithError("the field cannot be placed");
    return;
  }
  CKaisenButaiManager& manager = GetUnitManager();
  for (auto _ : state) {
    manager.periodicCounter = 16;
    manager.Tick();
    state.PauseTiming();
    // The field fights on at full strength.
    for (auto* node = manager.LiveUnits().Head(); node != nullptr; node = node->next)
      node->payload->troops = bench_battle::kTroops;
    state.ResumeTiming();
  }
  TickBenchCounters(state);
}
BENCHMARK(BM_ManagerFullTick)->Unit(benchmark::kMicrosecond);

// The floor: every unit, sub-unit and figure record of the same field read once.
void BM_ManagerPlainRecordWalk(benchmark::State& state) {
  TickBenchField field;
  if (!field.Up()) {
    state.SkipWithError("the field cannot be placed");
    return;
  }
  const auto& standing = GetFigurePools().Standing();
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (auto* node = GetUnitManager().LiveUnits().Head(); node != nullptr; node = node->next) {
      const CKaisenButai& unit = *node->payload;
      sum += unit.troops;
      for (CKaisenSubUnit* s = unit.FirstSubUnit(); s != nullptr;
           s = CKaisenButai::NextSubUnit(s)) {
        sum += s->position.x;
        for (const auto* figure = standing.Head(s->id); figure != nullptr; figure = figure->next)
          sum += figure->payload.position.y;
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  TickBenchCounters(state);
}
BENCHMARK(BM_ManagerPlainRecordWalk)->Unit(benchmark::kMicrosecond);

}  // namespace
