// The strategy turn on the full-size world laid out on a road map, past the opening period:
// both phases of every corps' turn over the program's planners, over the first share's
// steps alone (the second share's 3, 4, 6, 11 to 15 and 19 to 22 doing nothing) and over the
// construction step alone, beside the baseline of building the sequencer's ordered list of
// the computer corps.
#include "bench/game/ai/plan/strategy_turn_bench_world.h"
#include "bench/support/bench_fixture.h"
#include "game/ai/plan/ai_turn.h"
#include "game/ai/plan/ai_turn_sequencer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

StrategyTurnBenchWorld& AiTurnWorld() { return hzbench::Fixture<StrategyTurnBenchWorld>(); }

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

// Phases 0 and 1 of every live corps over a step table; the counter gives the slowest single
// corps-phase.
void RunEveryCorpsTurn(benchmark::State& state, const AiTurnStepTable& steps) {
  const std::vector<CGundan*> corps = AiTurnWorld().LiveCorps();
  double slowestMs = 0;
  for (auto _ : state) {
    for (CGundan* c : corps) {
      for (std::int32_t phase = 0; phase < 2; ++phase) {
        const auto start = std::chrono::steady_clock::now();
        RunAiTurn(steps, c, phase, 0, 1);
        const std::chrono::duration<double, std::milli> spent =
            std::chrono::steady_clock::now() - start;
        slowestMs = std::max(slowestMs, spent.count());
      }
    }
  }
  state.counters["corps"] = static_cast<double>(corps.size());
  state.counters["slowest_phase_ms"] = slowestMs;
}

void BM_AiTurnEveryCorps(benchmark::State& state) { RunEveryCorpsTurn(state, GetAiTurnSteps()); }
BENCHMARK(BM_AiTurnEveryCorps)->Unit(benchmark::kMillisecond);

// The first share's steps alone: the second share's entries do nothing.
void BM_AiTurnFirstShareEveryCorps(benchmark::State& state) {
  AiTurnStepTable steps = GetAiTurnSteps();
  for (const std::int32_t step : {3, 4, 6, 11, 12, 13, 14, 15, 19, 20, 21, 22})
    steps[static_cast<std::size_t>(step - 1)] = nullptr;
  RunEveryCorpsTurn(state, steps);
}
BENCHMARK(BM_AiTurnFirstShareEveryCorps)->Unit(benchmark::kMillisecond);

// The construction step alone (step 13) for every live corps.
void BM_AiTurnConstructionEveryCorps(benchmark::State& state) {
  AiTurnStepTable steps{};
  steps[12] = GetAiTurnSteps()[12];
  RunEveryCorpsTurn(state, steps);
}
BENCHMARK(BM_AiTurnConstructionEveryCorps)->Unit(benchmark::kMillisecond);

}  // namespace
