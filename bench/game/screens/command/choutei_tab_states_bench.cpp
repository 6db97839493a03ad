// The court page's tab states on the full-size world (120 clans, every one of the 247 traits an
// offered court rank that no other clan's power qualifies for, so that the nomination state asks
// about every clan and every rank): what the page's tab buttons take when it opens (the three
// states and each disabled tab's message), beside the three built checks alone in the same run.
// The goal: at most 0.5 ms.
#include <benchmark/benchmark.h>

#include "bench/game/command/diplomacy/court_bench_world.h"
#include "game/command/diplomacy/choutei_command.h"
#include "game/screens/command/panels/diplomacy/choutei_dlg.h"

namespace {

void BM_ChouteiPageTabStates(benchmark::State& state) {
  court_bench::CourtBenchWorld w;
  for (auto _ : state) benchmark::DoNotOptimize(CollectChouteiTabStates());
}
BENCHMARK(BM_ChouteiPageTabStates)->Unit(benchmark::kMillisecond);

// Baseline: the built checks of the three tabs.
void BM_ChouteiBuiltTabChecks(benchmark::State& state) {
  court_bench::CourtBenchWorld w;
  for (auto _ : state) {
    benchmark::DoNotOptimize(GetChouteiDiplomacyState());
    benchmark::DoNotOptimize(GetChouteiRequestState());
    benchmark::DoNotOptimize(GetChouteiNominationState());
  }
}
BENCHMARK(BM_ChouteiBuiltTabChecks)->Unit(benchmark::kMillisecond);

}  // namespace
