// A new game's set-up over the full-size world (its new-game shape on the grid road map),
// beside the base fill alone as the baseline of the same run. Each iteration starts from a
// freshly built world, outside the timing.
#include <benchmark/benchmark.h>

#include <memory>

#include "fixtures/world/map/grid_road_world.h"
#include "fixtures/world/scenario_builder.h"
#include "game/world/rules/start/game_start.h"
#include "game/world/turn/game_date.h"

namespace {

struct NewGameBenchWorld {
  NewGameBenchWorld() { Rebuild(); }
  void Rebuild() {
    grid.reset();
    grid = std::make_unique<fixtures::GridRoadWorld>(fixtures::FullSizeShape::NewGame);
    grid->world.StartGame(
        CGameDate().Set(fixtures::kFullSizeNewGameYear, fixtures::kFullSizeNewGameMonth, 1, 0));
  }

  std::unique_ptr<fixtures::GridRoadWorld> grid;
};

template <void (*Pass)()>
void RunOnFreshWorlds(benchmark::State& state) {
  NewGameBenchWorld bench;
  for (auto _ : state) {
    state.PauseTiming();
    bench.Rebuild();
    state.ResumeTiming();
    Pass();
  }
}

void BM_StartNewGame(benchmark::State& state) { RunOnFreshWorlds<StartNewGame>(state); }
BENCHMARK(BM_StartNewGame)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StartNewGameBaseFillOnly(benchmark::State& state) {
  RunOnFreshWorlds<FillKyotenForNewGame>(state);
}
BENCHMARK(BM_StartNewGameBaseFillOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
