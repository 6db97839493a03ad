// The strategy turn on the full-size world laid out on a road map, past the opening period:
// both phases of every corps' turn, beside the baseline of building the sequencer's ordered
// list of the computer corps.
#include "bench/game/ai/plan/strategy_turn_bench_world.h"
#include "game/ai/plan/ai_turn.h"
#include "game/ai/plan/ai_turn_sequencer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

StrategyTurnBenchWorld& AiTurnWorld() {
  static StrategyTurnBenchWorld world;
  return world;
}

// Baseline: the sequencer's list of the computer corps, ordered by the clan order.
void BM_AiTurnComputerCorpsList(benchmark::State& state) {
  AiTurnWorld();
  GameList<CGundan*> list;
  for (auto _ : state) {
    CAiTurnSequencer::BuildCorpsList(CAiTurnSequencer::Request::kComputerTurns, list);
    benchmark::DoNotOptimize(list.size());
  }
}
BENCHMARK(BM_AiTurnComputerCorpsList)->Unit(benchmark::kMicrosecond);

// Phases 0 and 1 of every live corps; the counter gives the slowest single corps-phase.
void BM_AiTurnEveryCorps(benchmark::State& state) {
  const std::vector<CGundan*> corps = AiTurnWorld().LiveCorps();
  double slowestMs = 0;
  for (auto _ : state) {
    for (CGundan* c : corps) {
      for (std::int32_t phase = 0; phase < 2; ++phase) {
        const auto start = std::chrono::steady_clock::now();
        AiTurn(c, phase, 0, 1);
        const std::chrono::duration<double, std::milli> spent =
            std::chrono::steady_clock::now() - start;
        slowestMs = std::max(slowestMs, spent.count());
      }
    }
  }
  state.counters["corps"] = static_cast<double>(corps.size());
  state.counters["slowest_phase_ms"] = slowestMs;
}
BENCHMARK(BM_AiTurnEveryCorps)->Unit(benchmark::kMillisecond);

}  // namespace
