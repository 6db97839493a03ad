// The line and road layers on the recording device over the campaign map (1,536 x 768
// cells, 1,152 blocks): the line layer's build of 5,000 lines of 20 points with their caps
// beside a plain copy of the bytes it writes; the road layer's steady frame (nothing changed,
// the camera near) and a frame of both layers (lines of 8 points, so that both fit the layers'
// point pool), beside the same frame with the layers off.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/game/map/line_road_bench_stage.h"

namespace {

using map_layer_bench::TheStage;

// The line builder's 5,000 lines of 20 points alone.
struct LineBuildStage : map_layer_bench::LineRoadBenchStage {
  LineBuildStage()
      : LineRoadBenchStage(fixtures::TerrainBuilder::CampaignSize(), map_layer_bench::kLinePoints,
                           false) {}
};

// The frames' 5,000 lines of 8 points and the 10,000 roads.
struct LineRoadFrameStage : map_layer_bench::LineRoadBenchStage {
  LineRoadFrameStage()
      : LineRoadBenchStage(fixtures::TerrainBuilder::CampaignSize(),
                           map_layer_bench::kFrameLinePoints, true) {}
};

std::size_t LineMeshBytes(const CLineLayer& lines) {
  std::size_t bytes = 0;
  for (const LayerMeshChunkList* list : {&lines.StripChunks(), &lines.CapChunks()})
    for (const LayerMeshChunk& c : *list)
      bytes += c.VertexCount() * sizeof(LineVertex) + c.IndexCount() * 2u;
  return bytes;
}

void BM_CopyOfTheLineMeshBytes(benchmark::State& state) {
  const std::size_t bytes = LineMeshBytes(TheStage<LineBuildStage>().lines);
  std::vector<std::byte> source(bytes), target(bytes);
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), bytes);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
}
BENCHMARK(BM_CopyOfTheLineMeshBytes)->Unit(benchmark::kMillisecond);

void BM_LineLayerBuildOf5000LinesWithCaps(benchmark::State& state) {
  LineBuildStage& stage = TheStage<LineBuildStage>();
  for (auto _ : state) {
    stage.lines.BuildStrips();
    stage.lines.BuildJunctionCaps();
    benchmark::DoNotOptimize(stage.lines.StripChunks().data());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) *
                          std::int64_t(LineMeshBytes(stage.lines)));
}
BENCHMARK(BM_LineLayerBuildOf5000LinesWithCaps)->Unit(benchmark::kMillisecond);

void BM_StageFrameWithTheLayersOff(benchmark::State& state) {
  LineRoadFrameStage& stage = TheStage<LineRoadFrameStage>();
  for (auto _ : state) stage.Frame(false, false);
}
BENCHMARK(BM_StageFrameWithTheLayersOff)->Unit(benchmark::kMicrosecond);

void BM_RoadLayerSteadyFrame(benchmark::State& state) {
  LineRoadFrameStage& stage = TheStage<LineRoadFrameStage>();
  if (stage.roads.Items().empty()) {
    state.SkipWithError("the road layer's file did not load");
    return;
  }
  for (auto _ : state) stage.Frame(true, false);
}
BENCHMARK(BM_RoadLayerSteadyFrame)->Unit(benchmark::kMicrosecond);

void BM_LineAndRoadLayersFrame(benchmark::State& state) {
  LineRoadFrameStage& stage = TheStage<LineRoadFrameStage>();
  for (auto _ : state) stage.Frame(true, true);
}
BENCHMARK(BM_LineAndRoadLayersFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
