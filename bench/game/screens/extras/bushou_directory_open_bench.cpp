// The officer directory's opening over its 1,885 officers: the sorted list alone (the
// baseline) beside the list screen's opening (the list built and sorted, the list control
// filled and the preview shown) with its first frame.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/game/ui/modal_bench_stage.h"
#include "bench/support/bench_fixture.h"
#include "fixtures/world/test_world.h"
#include "game/save/system_config.h"
#include "game/screens/extras/bushou_directory_top_ctrl.h"
#include "game/ui/core/ui_timers.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/core/window_widget.h"
#include "game/world/officers/bushou.h"

namespace {

// Every directory officer with a birth year, a numbered name and every third registered.
struct DirectoryBenchWorld {
  fixtures::TestWorld world;
  DirectoryBenchWorld() {
    CAchievementRecord& record = CSystemConfig::GetInstance().GetAchievements();
    for (std::int32_t id = 0; id < kBushouCount; ++id) {
      CBushou& officer = world.Bushou(id);
      officer.birthYear = IsDirectoryBushouId(id) ? 1530 + id % 30 : -1;
      std::snprintf(officer.givenName, sizeof officer.givenName, "Name%04d", (id * 37) % 2000);
      std::snprintf(officer.familyName, sizeof officer.familyName, "House%02d", id % 50);
      if (id % 3 == 0) record.SetOfficerRegistered(id, true);
    }
    // The explanation has been read.
    CSystemConfig::GetInstance().GetOptions().SetDirectoryOptionByte(1);
  }
};

void KeepBenchWorld(CWorld&) {}

// The scene's side, which the benchmark does not watch.
class IgnoredDirectoryOwner final : public IBushouDirectoryOwner {
 public:
  void SetDirectoryResult(std::int32_t) override {}
  void OnDirectoryClosed() override {}
  void ForgetDirectoryControl(widget*) override {}
};

void BM_DirectoryListBuildAlone(benchmark::State& state) {
  DirectoryBenchWorld& bench = hzbench::Fixture<DirectoryBenchWorld>();
  DirectoryList list;
  for (auto _ : state)
    benchmark::DoNotOptimize(BuildDirectoryList(bench.world.World(), list, true));
  state.counters["officers"] = double(list.size());
}
BENCHMARK(BM_DirectoryListBuildAlone)->Unit(benchmark::kMillisecond);

void BM_DirectoryScreenOpen(benchmark::State& state) {
  DirectoryBenchWorld& bench = hzbench::Fixture<DirectoryBenchWorld>();
  UiBenchStage& stage = hzbench::Fixture<UiBenchStage>("directory");
  if (!stage.IsReady()) {
    state.SkipWithError("no device, font or packs");
    return;
  }
  auto* root = new screen_window(1280, 720);
  SetRootWidget(root);
  root->Initialize();
  IgnoredDirectoryOwner owner;
  auto* screen = new CBushouDirectoryTopCtrl(&owner, root, &KeepBenchWorld);
  screen->Initialize();
  uint64_t news = 0;
  std::size_t listed = 0;
  for (auto _ : state) {
    screen->Open(false);
    RunUiBenchFrame(stage.Device(), news, [] { TickUiTimers(); });
    listed = screen->List().size();
    state.PauseTiming();
    screen->Deactivate();
    state.ResumeTiming();
  }
  ShutdownWidgets();
  state.counters["officers"] = double(listed);
  benchmark::DoNotOptimize(&bench);
}
BENCHMARK(BM_DirectoryScreenOpen)->Unit(benchmark::kMillisecond);

}  // namespace
