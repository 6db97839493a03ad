// The renderer's level-of-detail work on the full synthetic strategy map, built on the
// recording device from the fixture archives: RebuildAllBlocks (every block of both terrains
// cleared, then chosen and meshed again for a camera at zoom level 3; goal 5 ms) and
// MarkVisibleCells at zoom level 2 (goal 1 ms), each beside clearing the 147,456-byte
// cell-visibility bit set in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/game/map/stage_bench_data.h"
#include "game/map/stage/stage_root.h"

namespace bench_stage_lod {

constexpr std::size_t kVisibilityBytes = 147'456;

// A stage root started over the fixture data set with the synthetic map's terrain files, and
// a renderer built from them whose blocks all have detailed meshes.
class LodBenchData {
 public:
  LodBenchData() : data_("stage_lod_bench", {.syntheticMap = true}) {
    CStageRoot* root = data_.StartRoot();
    if (root == nullptr) return;
    render_ = std::make_unique<CStageRender>();
    render_->SetStageRoot(root);
    render_->CreateStageResources();
    if (!LoadStageMapData(*render_)) return;
    CTerrainHeightField& main = render_->MainTerrain();
    std::uint16_t* meshData = main.GetExtra();
    if (meshData == nullptr) return;
    for (std::uint32_t i = 0; i < main.GetBlocksX() * main.GetBlocksZ(); ++i) meshData[i] = 1;
    render_->SetViewQuery(&view_);
    render_->SetCamera(&camera_);
    ready_ = true;
  }

  bool Ready() const { return ready_; }
  CStageRender& Render() { return *render_; }
  // The camera over the middle of the map at the zoom level's distance, pitched as the map
  // camera would be there, looking south-east over the open land.
  void AimAtZoomLevel(std::int32_t level) {
    const float distance = view_.controller.GetZoomLevelDistance(level, 0);
    view_.controller.SetDistance(distance);
    const float pitch = float(view_.controller.GetMinPitch(distance)) + 0.2f;
    const Vector4 target{1900.0f, 8.0f, 900.0f, 1.0f};
    const Vector4 eye{target.x - distance * std::cos(pitch) * 0.5f,
                      target.y + distance * std::sin(pitch),
                      target.z - distance * std::cos(pitch) * 0.866f, 1.0f};
    camera_.Setup(eye, target, Vector4{0.0f, 1.0f, 0.0f, 0.0f}, 0.0f, 0.7f, 1.0f, 4190.0f,
                  16.0f / 9.0f, 0.0f);
  }

 private:
  StageBenchData data_;
  StageBenchView view_;
  obgl::CCamera camera_;
  // Released before the data set's teardown.
  std::unique_ptr<CStageRender> render_;
  bool ready_ = false;
};

void BM_RebuildAllBlocksFullMap(benchmark::State& state) {
  LodBenchData data;
  if (!data.Ready()) {
    state.SkipWithError("no stage data");
    return;
  }
  data.AimAtZoomLevel(3);
  data.Render().UpdateTerrainLod();
  for (auto _ : state) {
    data.Render().RebuildAllBlocks();
    benchmark::ClobberMemory();
  }
  const auto states = data.Render().MainBlockStates();
  state.counters["drawnBlocks"] = double(std::count_if(
      states.begin(), states.end(), [](std::uint8_t s) { return s < kStageLodLevels; }));
}
BENCHMARK(BM_RebuildAllBlocksFullMap)->Unit(benchmark::kMillisecond);

void BM_MarkVisibleCellsZoomLevel2(benchmark::State& state) {
  LodBenchData data;
  if (!data.Ready()) {
    state.SkipWithError("no stage data");
    return;
  }
  data.AimAtZoomLevel(2);
  data.Render().UpdateTerrainLod();
  for (auto _ : state) {
    data.Render().ClearVisibleCells();
    data.Render().MarkVisibleCells();
    benchmark::ClobberMemory();
  }
  std::size_t marked = 0;
  for (const std::uint32_t word : data.Render().VisibleCellWords()) marked += std::popcount(word);
  state.counters["markedCells"] = double(marked);
}
BENCHMARK(BM_MarkVisibleCellsZoomLevel2)->Unit(benchmark::kMicrosecond);

// The baseline of both: the visibility bit set cleared.
void BM_ClearVisibilityBits(benchmark::State& state) {
  std::vector<std::uint8_t> bits(kVisibilityBytes, 0xFF);
  for (auto _ : state) {
    std::memset(bits.data(), 0, bits.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kVisibilityBytes));
}
BENCHMARK(BM_ClearVisibilityBits)->Unit(benchmark::kMicrosecond);

}  // namespace bench_stage_lod
