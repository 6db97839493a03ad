// The diplomacy budget's map step on the full-size world (601 bases, 120 clans, every other
// clan a diplomacy target of the player at full friendship, its lord at his home base): the
// candidates the picker refreshes every frame, the player's free officer asked once a frame,
// beside the built target check asked base by base in the same run. The goal: at most 1 ms.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game/command/diplomacy/court_bench_world.h"
#include "game/command/diplomacy/gaikou_yosan_command.h"
#include "game/screens/command/panels/diplomacy/gaikou_yosan_cmd_ctrl.h"

namespace {

void BM_GaikouYosanPickerRefresh(benchmark::State& state) {
  court_bench::CourtBenchWorld w;
  CGaikouYosanCommand command;
  command.CheckCommandState();
  std::vector<CKyoten*> candidates;
  for (auto _ : state) {
    CollectGaikouYosanMapTargets(command, candidates);
    benchmark::DoNotOptimize(candidates.data());
  }
  state.counters["candidates"] = static_cast<double>(candidates.size());
}
BENCHMARK(BM_GaikouYosanPickerRefresh)->Unit(benchmark::kMillisecond);

// Baseline: the built check alone, base by base (the free officer asked at every residence
// that gets that far).
void BM_GaikouYosanBuiltTargetChecks(benchmark::State& state) {
  court_bench::CourtBenchWorld w;
  CGaikouYosanCommand command;
  command.CheckCommandState();
  std::int32_t valid = 0;
  for (auto _ : state) {
    valid = court_bench::CountBudgetTargets(command, w.world.World());
    benchmark::DoNotOptimize(valid);
  }
  state.counters["candidates"] = static_cast<double>(valid);
}
BENCHMARK(BM_GaikouYosanBuiltTargetChecks)->Unit(benchmark::kMillisecond);

}  // namespace
