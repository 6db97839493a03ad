// The save window's frame while its thread saves the playable world over and over (the
// window's poll of the thread, its pause of 8 ms, the light's sweep and the drawing on the
// recording device), beside the save step alone on the main thread. Budget: the window's
// frame within 8 ms and a drawn frame of it: the save never holds the frame up.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "bench/game/ui/modal_bench_stage.h"
#include "bench/support/bench_fixture.h"
#include "fixtures/save/temp_cloud.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/save/save_manager.h"
#include "game/save/save_step.h"
#include "game/save/world_file_manager.h"
#include "game/save/world_file_names.h"
#include "game/screens/system/save_progress_dlg.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

namespace {

// The playable scenario loaded into the world, saved through the world's files into a
// temporary store.
struct SaveBenchWorld {
  fixtures::CTempCloud cloud;
  fixtures::CTempFolder scenarios;
  fixtures::TestWorld world;
  SaveManagerFactory previousFactory = SetSaveManagerFactory(nullptr);
  bool ready = false;

  SaveBenchWorld() {
    InstallWorldFileManager();
    fixtures::UseScenarioFolder(scenarios.Path());
    fixtures::BuildPlayableWorld(world);
    ready = fixtures::WritePlayableScenarioFiles(scenarios.Path()) && world.World().LoadScenario(1);
  }
  ~SaveBenchWorld() {
    SetScenarioFolder("");
    SetSaveManagerFactory(previousFactory);
  }
};

std::atomic<bool> gSaveBenchReleased{false};
std::atomic<std::int64_t> gSaveBenchSaves{0};

// The thread's step: saves until the benchmark lets it go.
std::int32_t RepeatedBenchSave(const char* fileName) {
  std::int32_t code = 0;
  do {
    code = RunSaveStep(*GetWorld(), fileName);
    ++gSaveBenchSaves;
  } while (code == 0 && !gSaveBenchReleased.load());
  return code;
}

void BM_SaveStepOnTheMainThread(benchmark::State& state) {
  SaveBenchWorld& bench = hzbench::Fixture<SaveBenchWorld>();
  if (!bench.ready) {
    state.SkipWithError("the playable world did not load");
    return;
  }
  for (auto _ : state) {
    if (RunSaveStep(bench.world.World(), "bench main") != 0) {
      state.SkipWithError("the save failed");
      return;
    }
  }
}
BENCHMARK(BM_SaveStepOnTheMainThread)->Unit(benchmark::kMillisecond);

void BM_SaveWindowFrameWhileTheThreadSaves(benchmark::State& state) {
  SaveBenchWorld& bench = hzbench::Fixture<SaveBenchWorld>();
  if (!bench.ready) {
    state.SkipWithError("the playable world did not load");
    return;
  }
  gSaveBenchReleased = false;
  gSaveBenchSaves = 0;
  CSaveProgressDlg* window = nullptr;
  ModalBenchStage stage("save_progress", [&]() -> std::unique_ptr<modal_window> {
    auto made = std::make_unique<CSaveProgressDlg>("bench window");
    made->save_step = &RepeatedBenchSave;
    window = made.get();
    return made;
  });
  RunModalBenchFrames(state, stage);
  const std::int64_t saves = gSaveBenchSaves.load();
  // The thread ends after its save in hand; the window collects it.
  gSaveBenchReleased = true;
  // The frame that collects the thread closes the window (no modal loop ends here: the
  // window's result tells).
  for (int frame = 0;
       frame < 2000 && window != nullptr && window->GetResult() == save_progress::kNotStarted;
       ++frame)
    stage.Frame();
  if (window == nullptr || window->GetResult() != 0)
    state.SkipWithError(
        ("the thread's save failed: " + std::to_string(window != nullptr ? window->GetResult() : 1))
            .c_str());
  state.counters["saves_during_frames"] = double(saves);
}
BENCHMARK(BM_SaveWindowFrameWhileTheThreadSaves)->Unit(benchmark::kMillisecond);

}  // namespace
