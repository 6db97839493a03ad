// The full-detail terrain cells: one 32 x 32-quad cell with overlays on two layers and a
// flipped quad, built into the pools' streams of the recording device and released again,
// beside a plain copy of the vertex bytes that build uploads.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/support/bench_fixture.h"
#include "engine/gfx/streams.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/map/terrain_builder.h"
#include "game/map/layers/stage_layer_records.h"
#include "game/map/render/terrain_buffer_pool.h"
#include "game/map/render/terrain_detail_cells.h"
#include "game/map/terrain/terrain_height_field.h"

namespace {

struct DetailCellScene {
  fixtures::RecordingDeviceHost host;
  fixtures::TerrainBuilder builder{64, 64, 32};
  CTerrainHeightField terrain;
  std::vector<std::byte> scratch = std::vector<std::byte>(kStageScratchBytes);
  StageLayerResources resources;
  CTerrainBufferPool vertexPool;
  CIndexStreamPool indexPool;
  CTerrainDetailCells cells{vertexPool, indexPool};

  DetailCellScene() {
    builder.Hills(10, 60);
    terrain.Init(builder.Desc());
    // Layer 1 on every other quad of the first cell, layer 3 on every fifth, one flip.
    for (std::uint32_t x = 0; x < 32; ++x) {
      for (std::uint32_t z = 0; z < 32; ++z) {
        TerrainCell& c = builder.Cell(x, z);
        c.flags = static_cast<std::uint16_t>(((x + z) % 2 == 0 ? 0x100 : 0) |
                                             ((x + z) % 5 == 0 ? 0x400 : 0));
      }
    }
    builder.Cell(3, 3).flags |= 0x40;
    const auto classes = FullDetailPoolClasses(32, 32);
    vertexPool.Setup(3, classes.data());
    const StreamGroupSize index = TerrainIndexPoolClass(32, 32);
    indexPool.Setup(1, &index);
    resources.device = host.Device();
    resources.scratch = scratch;
    cells.Init(terrain, resources);
  }

  // The bytes a build of cell (0, 0) uploads into vertex streams.
  std::size_t VertexBytes() {
    cells.BuildCell(0, 0, 0);
    std::size_t bytes = 0;
    const DetailCellRecord& cell = *cells.Cell(0, 0);
    if (cell.geometry != nullptr) bytes += std::size_t(cell.geometry->Length());
    for (const DetailCellLayer& layer : cell.layers)
      if (layer.texCoords != nullptr) bytes += std::size_t(layer.texCoords->Length());
    cells.ReleaseCell(0, 0);
    return bytes;
  }
};

DetailCellScene& TheDetailCellScene() { return hzbench::Fixture<DetailCellScene>(); }

void BM_CopyOfAFullCellsVertexBytes(benchmark::State& state) {
  const std::size_t bytes = TheDetailCellScene().VertexBytes();
  std::vector<std::byte> source(bytes), target(bytes);
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), bytes);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
}
BENCHMARK(BM_CopyOfAFullCellsVertexBytes)->Unit(benchmark::kMicrosecond);

void BM_BuildFullCell(benchmark::State& state) {
  DetailCellScene& scene = TheDetailCellScene();
  const std::size_t bytes = scene.VertexBytes();
  for (auto _ : state) {
    scene.cells.BuildCell(0, 0, 0);
    benchmark::DoNotOptimize(scene.cells.Cell(0, 0)->geometry);
    scene.cells.ReleaseCell(0, 0);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
}
BENCHMARK(BM_BuildFullCell)->Unit(benchmark::kMicrosecond);

}  // namespace
