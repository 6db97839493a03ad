// The province border layer's two builders on the campaign-size fixtures: the border heights
// over a file of 76 provinces (a 19 x 4 grid of squares spread over the campaign terrain's
// hills, 284 lines of 13 points) and the one-strip mesh of their 76 outlines, each beside a
// memcpy of the bytes it writes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/support/bench_fixture.h"
#include "fixtures/map/province_border_files.h"
#include "fixtures/map/terrain_builder.h"
#include "game/core/param_table.h"
#include "game/map/layers/province_border_layer.h"
#include "game/map/terrain/terrain_height_field.h"

namespace {

// Map units per cell as the parameter table gives them.
struct BorderBenchUnits {
  BorderBenchUnits() { SetParam(ParamId::szSQUARE, 1024); }
};

// Origin and side are whole cells of 1,024 units: the first square starts 8 cells in on both axes,
// and 19 columns of 38 cells end at cell 8 + 722 = 730.
fixtures::ProvinceGridLayout CampaignGrid() {
  fixtures::ProvinceGridLayout grid;
  grid.originX = grid.originY = 8 * 1024;
  grid.side = 38 * 1024;
  return grid;
}

struct BorderBenchWorld {
  // Members are built in declaration order, so szSQUARE is set before the terrain and the border
  // file are made; keep this one first.
  BorderBenchUnits units;
  fixtures::TerrainBuilder terrain = fixtures::TerrainBuilder::CampaignSize();
  CTerrainHeightField field;
  std::vector<std::uint8_t> file = fixtures::ProvinceGridBorderFile(CampaignGrid());
  BorderBenchWorld() { field.Init(terrain.Desc()); }
};

BorderBenchWorld& World() { return hzbench::Fixture<BorderBenchWorld>(); }

void BM_BorderHeights(benchmark::State& state) {
  BorderBenchWorld& w = World();
  // A copy, because the world is shared with the other benchmarks. It is taken once, outside the
  // timing, so each iteration after the first runs over the buffer the previous one left.
  std::vector<std::uint8_t> file = w.file;
  for (auto _ : state) {
    PrepareBorderHeights(file, w.field);
    benchmark::DoNotOptimize(file.data());
  }
  // Counts the whole file per iteration, as the memcpy baseline does, so the two rates compare
  // directly.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_BorderHeights)->Unit(benchmark::kMillisecond);

void BM_BorderHeightsMemcpyBaseline(benchmark::State& state) {
  const std::vector<std::uint8_t>& source = World().file;
  std::vector<std::uint8_t> target(source.size());
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), source.size());
    benchmark::DoNotOptimize(target.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
}
BENCHMARK(BM_BorderHeightsMemcpyBaseline)->Unit(benchmark::kMillisecond);

struct BorderMeshBench {
  // Declared before the layer, so it is built first and destroyed last; the benchmarks read the
  // finished mesh from its start.
  std::vector<std::byte> scratch = std::vector<std::byte>(kStageScratchBytes);
  CProvinceBorderLayer layer;
  BorderMeshBench() {
    BorderBenchWorld& w = World();
    StageLayerResources resources;
    resources.scratch = scratch;
    // A distinct colour per province with the top byte full: province 5 gives 0xFF000005.
    layer.SetColourSource([](std::int32_t p) { return 0xFF000000u | std::uint32_t(p); });
    layer.BuildFromFile(w.file, resources, w.field);
    // File and outlines are prepared once here, which leaves RebuildMesh alone in the timed loop.
    layer.BuildOutlines();
  }
  // Vertices plus two bytes per index. The counts are those of the built mesh, so ask only after
  // RebuildMesh.
  std::size_t OutputBytes() const {
    return std::size_t{layer.VertexCount()} * sizeof(BorderVertex) +
           std::size_t{layer.IndexCount()} * 2;
  }
};

void BM_BorderMesh(benchmark::State& state) {
  BorderMeshBench bench;
  for (auto _ : state) {
    bench.layer.RebuildMesh(3.0f);
    benchmark::DoNotOptimize(bench.scratch.data());
  }
  state.counters["vertices"] = bench.layer.VertexCount();
  state.counters["indices"] = bench.layer.IndexCount();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bench.OutputBytes()));
}
BENCHMARK(BM_BorderMesh)->Unit(benchmark::kMicrosecond);

void BM_BorderMeshMemcpyBaseline(benchmark::State& state) {
  BorderMeshBench bench;
  // One untimed rebuild fills the scratch and settles the counts that size the copy.
  bench.layer.RebuildMesh(3.0f);
  const std::size_t bytes = bench.OutputBytes();
  std::vector<std::byte> target(bytes);
  for (auto _ : state) {
    std::memcpy(target.data(), bench.scratch.data(), bytes);
    benchmark::DoNotOptimize(target.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_BorderMeshMemcpyBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
