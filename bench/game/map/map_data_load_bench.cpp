// The per-game map data load on the fixture archives (recording device, a started stage
// root): the first call of a process (the terrain files, the build, the overlay, the items and
// the decorations) and a second one (the season, the items and the decorations again), beside
// reading the files they read and nothing more. Goals: 1.5 s and 100 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "bench/game/map/stage_bench_data.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/camera_height_grid.h"
#include "game/map/view/map_data_load.h"

namespace {

constexpr StageBenchOptions kMapData{.syntheticMap = true, .mapItems = true};

// The files of a first load (the build's layer files among them) and of a second one.
constexpr std::uint32_t kFirstLoadFiles[] = {596,  722, 721, 719, 723, 724,
                                             2423, 597, 600, 601, 598};
constexpr std::uint32_t kSecondLoadFiles[] = {600, 601};

// The program's host over a renderer of the benchmark's own.
class BenchMapDataHost final : public CMapDataLoadHost {
 public:
  CStageRender* Stage() override { return render_; }
  void SetStage(CStageRender* render) { render_ = render; }

 private:
  CStageRender* render_ = nullptr;
};

// A fresh renderer on the root, its stage resources made.
std::unique_ptr<CStageRender> FreshRender(CStageRoot& root) {
  auto render = std::make_unique<CStageRender>();
  render->SetStageRoot(&root);
  render->CreateStageResources();
  return render;
}

struct MapDataBench {
  StageBenchData data{"map_data_load_bench", kMapData};
  CStageRoot* root = data.StartRoot();
  BenchMapDataHost host;

  MapDataBench() {
    if (root == nullptr) return;
    CreateCameraHeightGrid();
    FreeMapDecorationTable();
    CreateMapDecorationTable(host);
  }
  ~MapDataBench() {
    FreeMapDecorationTable();
    DestroyCameraHeightGrid();
    ForgetMapTerrain();
  }
};

void BM_LoadMapDataFirstCall(benchmark::State& state) {
  MapDataBench bench;
  if (bench.root == nullptr) {
    state.SkipWithError("no stage data");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<CStageRender> render = FreshRender(*bench.root);
    bench.host.SetStage(render.get());
    bench.root->Effects().ResetAmbientEffects();
    ForgetMapTerrain();
    state.ResumeTiming();
    const std::int32_t loaded = LoadMapData(bench.host);
    benchmark::DoNotOptimize(loaded);
    state.PauseTiming();
    if (loaded != 1) state.SkipWithError("the map data did not load");
    bench.host.SetStage(nullptr);
    render.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadMapDataFirstCall)->Unit(benchmark::kMillisecond);

void BM_LoadMapDataSecondCall(benchmark::State& state) {
  MapDataBench bench;
  if (bench.root == nullptr) {
    state.SkipWithError("no stage data");
    return;
  }
  std::unique_ptr<CStageRender> render = FreshRender(*bench.root);
  bench.host.SetStage(render.get());
  ForgetMapTerrain();
  if (LoadMapData(bench.host) != 1) {
    state.SkipWithError("the map data did not load");
    return;
  }
  for (auto _ : state) {
    const std::int32_t loaded = LoadMapData(bench.host);
    benchmark::DoNotOptimize(loaded);
  }
  bench.host.SetStage(nullptr);
}
BENCHMARK(BM_LoadMapDataSecondCall)->Unit(benchmark::kMillisecond);

// The baselines: the same files read from the archives and nothing more.
template <std::size_t N>
void ReadFilesOnly(benchmark::State& state, const std::uint32_t (&files)[N]) {
  MapDataBench bench;
  if (bench.root == nullptr) {
    state.SkipWithError("no stage data");
    return;
  }
  for (auto _ : state) {
    std::size_t total = 0;
    for (const std::uint32_t id : files) total += bench.host.ReadFile(id).size();
    benchmark::DoNotOptimize(total);
  }
}
void BM_LoadMapDataFirstCallFilesOnly(benchmark::State& state) {
  ReadFilesOnly(state, kFirstLoadFiles);
}
BENCHMARK(BM_LoadMapDataFirstCallFilesOnly)->Unit(benchmark::kMillisecond);
void BM_LoadMapDataSecondCallFilesOnly(benchmark::State& state) {
  ReadFilesOnly(state, kSecondLoadFiles);
}
BENCHMARK(BM_LoadMapDataSecondCallFilesOnly)->Unit(benchmark::kMillisecond);

}  // namespace
