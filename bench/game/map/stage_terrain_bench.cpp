// The stage terrain's two whole-map passes: the normals of the full strategy map (goal 300 ms)
// and the load of its full-size "STAG" file (goal three times a copy of the file's bytes),
// each beside a plain memcpy of the same bytes in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "fixtures/map/synthetic_strategy_map.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/world/map/ground/stage_terrain_file.h"

namespace {

// The bytes of the strategy map's vertex records: what the normals pass reads and writes.
constexpr std::size_t kVertexBytes = std::size_t(1537) * 769 * sizeof(TerrainVertex);

void BM_UpdateNormalsFullMap(benchmark::State& state) {
  fixtures::SyntheticMapStage map;
  const StageCellRect whole{0, 0, 1536, 768};
  for (auto _ : state) {
    map.Stage().UpdateNormals(whole);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kVertexBytes));
}
BENCHMARK(BM_UpdateNormalsFullMap)->Unit(benchmark::kMillisecond);

void BM_MemcpyVertexRecords(benchmark::State& state) {
  std::vector<std::uint8_t> from(kVertexBytes, 1);
  std::vector<std::uint8_t> to(kVertexBytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kVertexBytes));
}
BENCHMARK(BM_MemcpyVertexRecords)->Unit(benchmark::kMillisecond);

void BM_LoadStrategyTerrainFile(benchmark::State& state) {
  const std::vector<std::uint8_t>& file = fixtures::SyntheticStrategyFile();
  StageTerrainStorage storage(1536, 768);
  CStageRender stage;
  stage.SetTerrainArrays(StageMapSet::kStrategy, storage.Arrays());
  for (auto _ : state) {
    if (!stage.LoadTerrain(file, 0)) state.SkipWithError("the file was refused");
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(file.size()));
}
BENCHMARK(BM_LoadStrategyTerrainFile)->Unit(benchmark::kMillisecond);

void BM_MemcpyTerrainFile(benchmark::State& state) {
  const std::vector<std::uint8_t>& file = fixtures::SyntheticStrategyFile();
  std::vector<std::uint8_t> to(file.size());
  for (auto _ : state) {
    std::memcpy(to.data(), file.data(), file.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(file.size()));
}
BENCHMARK(BM_MemcpyTerrainFile)->Unit(benchmark::kMillisecond);

}  // namespace
