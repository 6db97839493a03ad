// The coarse terrain levels on the campaign-size terrain: a reduced cell's vertices at step 2
// beside a memcpy of the same bytes, and the sheet's index list with every cell flagged
// beside filling as many indices in a plain loop.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/support/bench_fixture.h"
#include "fixtures/map/terrain_builder.h"
#include "game/map/render/terrain_cell_geometry.h"
#include "game/map/terrain/terrain_height_field.h"

namespace {

struct CoarseCampaignTerrain {
  fixtures::TerrainBuilder builder = fixtures::TerrainBuilder::CampaignSize();
  CTerrainHeightField field;
  CoarseCampaignTerrain() { field.Init(builder.Desc()); }
};

CoarseCampaignTerrain& CoarseTerrain() { return hzbench::Fixture<CoarseCampaignTerrain>(); }

ReducedCellShape StepTwoShape() {
  const CTerrainHeightField& field = CoarseTerrain().field;
  return ReducedCellShapeOf(field.GetBlockCellsX(), field.GetBlockCellsZ(), 2);
}

void BM_BuildReducedCell(benchmark::State& state) {
  const CTerrainHeightField& field = CoarseTerrain().field;
  std::vector<TerrainCellVertex> out(StepTwoShape().vertexCount);
  for (auto _ : state) {
    benchmark::DoNotOptimize(BuildReducedCellVertices(field, 20, 12, 2, 0, out));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BuildReducedCell)->Unit(benchmark::kMicrosecond);

void BM_CopyReducedCellBytes(benchmark::State& state) {
  const std::size_t bytes = std::size_t{StepTwoShape().vertexCount} * sizeof(TerrainCellVertex);
  std::vector<std::byte> from(bytes, std::byte{1});
  std::vector<std::byte> to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CopyReducedCellBytes)->Unit(benchmark::kMicrosecond);

void BM_SheetIndexRebuild(benchmark::State& state) {
  const TerrainSheetShape shape = TerrainSheetShapeOf(CoarseTerrain().field);
  const std::vector<std::uint8_t> bits((shape.Cells() + 7) / 8, 0xFF);
  std::vector<std::uint16_t> out(shape.MaxIndices());
  std::uint32_t count = 0;
  for (auto _ : state) {
    count = BuildSheetIndices(shape, bits, out);
    benchmark::DoNotOptimize(count);
    benchmark::ClobberMemory();
  }
  state.counters["indices"] = double(count);
}
BENCHMARK(BM_SheetIndexRebuild)->Unit(benchmark::kMicrosecond);

void BM_FillSheetIndexCount(benchmark::State& state) {
  const TerrainSheetShape shape = TerrainSheetShapeOf(CoarseTerrain().field);
  // Every cell flagged: 14 indices a cell and 4 a row, less the first row's join.
  const std::size_t count = 14 * std::size_t{shape.Cells()} + 4 * std::size_t{shape.rows} - 2;
  std::vector<std::uint16_t> out(count);
  for (auto _ : state) {
    for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<std::uint16_t>(i);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FillSheetIndexCount)->Unit(benchmark::kMicrosecond);

}  // namespace
