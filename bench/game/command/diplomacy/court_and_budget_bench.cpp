// The court, truce-mediation and diplomacy-budget commands on the full-size world: the
// court's nomination state over 120 clans and 247 offered ranks (beside the same question
// asked rank by rank, the lord's rank and the clan's power looked up each time), the
// mediation candidates with every clan at war with its neighbour (beside the diplomacy-target
// collection they start from), and the budget's target test over the 601 bases (beside the
// same collection).
#include "bench/game/command/diplomacy/court_bench_world.h"
#include "game/ai/analysis/kokuryoku.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/command/diplomacy/choutei_command.h"
#include "game/command/diplomacy/gaikou_requests.h"
#include "game/command/diplomacy/gaikou_yosan_command.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/rules/officers/court_rank.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_ChouteiNominationState(benchmark::State& state) {
  court_bench::CourtBenchWorld w;
  for (auto _ : state) benchmark::DoNotOptimize(GetChouteiNominationState());
}
BENCHMARK(BM_ChouteiNominationState)->Unit(benchmark::kMillisecond);

// Baseline: the nomination question asked rank by rank through CanReceiveKani.
void BM_NominationRankByRank(benchmark::State& state) {
  court_bench::CourtBenchWorld w;
  CWorld& world = w.world.World();
  for (auto _ : state) {
    bool any = false;
    for (const CSeiryoku* clan : world.GetSeiryokuList())
      for (std::int32_t id = 0; id < kTokuseiCount && !any; ++id)
        any = clan != world.GetSeiryoku(0) &&
              CanReceiveKani(clan, world.GetTokusei(id), false, true, false);
    benchmark::DoNotOptimize(any);
  }
}
BENCHMARK(BM_NominationRankByRank)->Unit(benchmark::kMillisecond);

void BM_CollectTeisenCandidates(benchmark::State& state) {
  court_bench::CourtBenchWorld w;
  const CSeiryoku* player = w.world.World().GetSeiryoku(0);
  TeisenCandidates out;
  for (auto _ : state) {
    CollectTeisenCandidates(player, out);
    benchmark::DoNotOptimize(out.candidates.size());
  }
  state.counters["candidates"] = static_cast<double>(out.candidates.size());
}
BENCHMARK(BM_CollectTeisenCandidates)->Unit(benchmark::kMillisecond);

void BM_GaikouYosanCheckTargetOverAllBases(benchmark::State& state) {
  court_bench::CourtBenchWorld w;
  CGaikouYosanCommand command;
  command.CheckCommandState();
  std::int32_t valid = 0;
  for (auto _ : state) {
    valid = court_bench::CountBudgetTargets(command, w.world.World());
    benchmark::DoNotOptimize(valid);
  }
  state.counters["valid"] = static_cast<double>(valid);
}
BENCHMARK(BM_GaikouYosanCheckTargetOverAllBases)->Unit(benchmark::kMillisecond);

// Baseline of both: the player's diplomacy targets alone.
void BM_CollectPlayerGaikouTargets(benchmark::State& state) {
  court_bench::CourtBenchWorld w;
  const CSeiryoku* player = w.world.World().GetSeiryoku(0);
  GameList<CSeiryoku*> out;
  for (auto _ : state) {
    CollectGaikouTargetClans(out, player, false);
    benchmark::DoNotOptimize(out.size());
  }
}
BENCHMARK(BM_CollectPlayerGaikouTargets)->Unit(benchmark::kMillisecond);

}  // namespace
