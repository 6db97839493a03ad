// The save step on the full-size world beside the world's save and finish alone: the
// configuration check in front of the save should cost next to nothing.
#include "bench/support/bench_fixture.h"
#include "fixtures/save/temp_cloud.h"
#include "fixtures/world/scenario_builder.h"
#include "game/save/save_manager.h"
#include "game/save/save_step.h"
#include "game/save/system_config.h"
#include "game/save/world_file_manager.h"

#include <benchmark/benchmark.h>

namespace {

// One full-size world and its cloud folder for the benchmarks of this file.
struct SaveStepBenchState {
  fixtures::CTempCloud cloud;
  fixtures::TestWorld world;
  SaveManagerFactory previous = SetSaveManagerFactory(nullptr);

  SaveStepBenchState() {
    InstallWorldFileManager();
    fixtures::BuildFullSizeWorld(world);
  }
  ~SaveStepBenchState() { SetSaveManagerFactory(previous); }
};

SaveStepBenchState& SaveStepWorld() { return hzbench::Fixture<SaveStepBenchState>(); }

void BM_SaveStepFullWorld(benchmark::State& state) {
  CWorld& world = SaveStepWorld().world.World();
  CSystemConfig config;
  config.ClearDirty();
  SystemSaveStepConfig step(config);
  for (auto _ : state) {
    if (RunSaveStep(world, "bench", step) != 0) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_SaveStepFullWorld)->Unit(benchmark::kMillisecond);

void BM_SaveGameAndFinishFullWorld(benchmark::State& state) {
  CWorld& world = SaveStepWorld().world.World();
  for (auto _ : state) {
    CSaveManager* manager = world.SaveGame(0, "bench", "", nullptr);
    if (manager == nullptr || world.FinishSave(manager) != 0) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_SaveGameAndFinishFullWorld)->Unit(benchmark::kMillisecond);

}  // namespace
