// The map data load's first steps on the fixture archives (recording device, shaders on, a
// started stage root): a fresh renderer's stage resources, the strategy terrain file 596,
// Build with its layer files, the second terrain file 597 and its far blocks; beside reading
// the same archive files and nothing more. The goal is 1.5 s.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "bench/game/map/stage_bench_data.h"
#include "game/map/stage/stage_root.h"

namespace {

// The files the data load's first steps read, in their order.
constexpr std::uint32_t kDataLoadFiles[] = {596, 722, 721, 719, 723, 724, 2423, 597};

constexpr StageBenchOptions kSyntheticMap{.syntheticMap = true};

void BM_StageBuildAndDataLoad(benchmark::State& state) {
  StageBenchData data("stage_build_bench", kSyntheticMap);
  CStageRoot* root = data.StartRoot();
  if (root == nullptr) {
    state.SkipWithError("no stage data");
    return;
  }
  for (auto _ : state) {
    auto render = std::make_unique<CStageRender>();
    render->SetStageRoot(root);
    render->CreateStageResources();
    const bool loaded = render->LoadMapData();
    benchmark::DoNotOptimize(loaded);
    state.PauseTiming();
    if (!loaded || render->Built() != 1) state.SkipWithError("the map data did not load");
    render.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StageBuildAndDataLoad)->Unit(benchmark::kMillisecond);

// The baseline: the same files read from the archives and nothing more.
void BM_StageBuildFilesReadOnly(benchmark::State& state) {
  StageBenchData data("stage_build_bench", kSyntheticMap);
  if (data.StartRoot() == nullptr) {
    state.SkipWithError("no stage data");
    return;
  }
  CArchiveStageFileSource archives;
  for (auto _ : state) {
    std::size_t total = 0;
    for (const std::uint32_t id : kDataLoadFiles) total += archives.Read(id).size();
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_StageBuildFilesReadOnly)->Unit(benchmark::kMillisecond);

}  // namespace
