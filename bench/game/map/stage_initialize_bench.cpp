// The stage root's Initialize on the fixture data set (recording device, shaders on): the
// scene and its contexts, the queues, the null shadow objects, the sixty material shaders
// from their libraries, the part pool and the modules, with the teardown outside the timing;
// beside reading the same archive files without the stage. The goal is 300 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/game/map/stage_bench_data.h"
#include "fixtures/map/stage_fixture_data.h"
#include "game/map/stage/stage_root.h"
#include "lib/owinsys/archive/data_file_loader.h"

namespace {

// The data set and the archive files of it that the stage reads.
class StageInitializeBenchData {
 public:
  StageInitializeBenchData() : data_("stage_initialize_bench") {
    for (const auto& [id, bytes] : fixtures::StageFixtureEntries())
      if (!bytes.empty()) fileIds_.push_back(id);
  }
  bool Ready() const { return data_.Ready(); }
  CDeviceObjectRegistry& Registry() { return data_.Registry(); }
  const std::vector<std::uint32_t>& FileIds() const { return fileIds_; }

 private:
  StageBenchData data_;
  std::vector<std::uint32_t> fileIds_;
};

void BM_StageInitialize(benchmark::State& state) {
  StageInitializeBenchData data;
  if (!data.Ready()) {
    state.SkipWithError("no stage data");
    return;
  }
  for (auto _ : state) {
    CStageRoot* root = SetUpStageRoot();
    root->SetDeviceRegistry(&data.Registry());
    const int32_t result = root->Start(false);
    benchmark::DoNotOptimize(result);
    state.PauseTiming();
    if (result != 0) state.SkipWithError("Initialize failed");
    DestroyStageRoot();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StageInitialize)->Unit(benchmark::kMillisecond);

// The baseline: the files the stage reads, read from the archives and nothing more.
void BM_StageFilesReadOnly(benchmark::State& state) {
  StageInitializeBenchData data;
  if (!data.Ready()) {
    state.SkipWithError("no stage data");
    return;
  }
  for (auto _ : state) {
    uint32_t total = 0;
    for (std::uint32_t id : data.FileIds()) {
      void* bytes = nullptr;
      uint32_t size = 0;
      if (CDataFileLoader::LoadFile(id, &bytes, &size)) total += size;
    }
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_StageFilesReadOnly)->Unit(benchmark::kMillisecond);

}  // namespace
