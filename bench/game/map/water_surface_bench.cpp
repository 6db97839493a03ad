// The water surface layer on the campaign-size terrain (1,536 x 768 cells in 1,152 blocks of
// 32): the worst block (all 64 squares wet and partly covered: 4,096 vertices) built into pool
// streams of the recording device and freed again, beside a plain copy of the bytes it
// uploads; and the pools' plan over every block, beside one read of every vertex's cover.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/support/bench_fixture.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/map/terrain_builder.h"
#include "game/map/layers/stage_layer_records.h"
#include "game/map/layers/water_surface_layer.h"
#include "game/map/terrain/terrain_height_field.h"

namespace {

struct WaterScene {
  fixtures::RecordingDeviceHost host;
  fixtures::TerrainBuilder builder = fixtures::TerrainBuilder::CampaignSize();
  TerrainDesc desc;
  CTerrainHeightField terrain;
  std::vector<std::byte> scratch = std::vector<std::byte>(kStageScratchBytes);
  CTerrainBufferPool vertexPool;
  CIndexStreamPool indexPool;
  StageLayerResources resources;
  CWaterSurfaceLayer layer;

  WaterScene() {
    // Block (0, 0) wholly wet and half covered; a coast of partly covered squares along
    // every fourth block row elsewhere, so that the plan has many blocks to class.
    for (std::uint32_t q = 0; q < 64; ++q) builder.WaterByte(q / 8, q % 8, 20);
    builder.Cover(0, 0, 32, 32, 128);
    for (std::uint32_t bz = 2; bz < 24; bz += 4)
      builder.Cover(0, bz * 32 + 1, 1535, bz * 32 + 3, 60);
    desc = builder.Desc();
    terrain.Init(desc);
    resources.device = host.Device();
    resources.scratch = scratch;
    resources.vertexPool = &vertexPool;
    resources.indexPool = &indexPool;
    layer.Init(&terrain, &resources);
    std::vector<StreamGroupSize> vertexClasses;
    std::vector<StreamGroupSize> indexClasses;
    layer.PlanPoolSizes(&vertexClasses, &indexClasses);
    CWaterSurfaceLayer::ConfigureVertexPool(vertexPool, vertexClasses);
    CWaterSurfaceLayer::ConfigureIndexPool(indexPool, indexClasses);
  }
};

WaterScene& TheWaterScene() { return hzbench::Fixture<WaterScene>(); }

void BM_CopyOfTheWorstWaterBlocksBytes(benchmark::State& state) {
  WaterScene& scene = TheWaterScene();
  scene.layer.BuildBlock(0, 0, false);
  const BlockWaterMesh& mesh = *scene.layer.Block(0, 0);
  const std::size_t bytes = mesh.vertexCount * sizeof(WaterVertex) + mesh.indexCount * 2u;
  scene.layer.FreeBlock(0, 0);
  std::vector<std::byte> source(bytes), target(bytes);
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), bytes);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
}
BENCHMARK(BM_CopyOfTheWorstWaterBlocksBytes)->Unit(benchmark::kMicrosecond);

void BM_WorstWaterBlockBuiltAndFreed(benchmark::State& state) {
  WaterScene& scene = TheWaterScene();
  std::uint32_t vertices = 0;
  for (auto _ : state) {
    scene.layer.BuildBlock(0, 0, false);
    vertices = scene.layer.Block(0, 0)->vertexCount;
    scene.layer.FreeBlock(0, 0);
    benchmark::ClobberMemory();
  }
  state.counters["vertices"] = vertices;
}
BENCHMARK(BM_WorstWaterBlockBuiltAndFreed)->Unit(benchmark::kMicrosecond);

void BM_ReadOfEveryVertexCover(benchmark::State& state) {
  WaterScene& scene = TheWaterScene();
  const std::vector<TerrainVertex>& vertices = scene.builder.Vertices();
  for (auto _ : state) {
    std::uint32_t sum = 0;
    for (const TerrainVertex& v : vertices) sum += v.waterCover;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_ReadOfEveryVertexCover)->Unit(benchmark::kMillisecond);

void BM_WaterPoolPlanOverEveryBlock(benchmark::State& state) {
  WaterScene& scene = TheWaterScene();
  std::vector<StreamGroupSize> vertexClasses;
  std::vector<StreamGroupSize> indexClasses;
  for (auto _ : state) {
    scene.layer.PlanPoolSizes(&vertexClasses, &indexClasses);
    benchmark::DoNotOptimize(vertexClasses.data());
  }
  state.counters["blocks"] = scene.terrain.GetBlocksX() * scene.terrain.GetBlocksZ();
  state.counters["classes"] = static_cast<double>(vertexClasses.size() + indexClasses.size());
}
BENCHMARK(BM_WaterPoolPlanOverEveryBlock)->Unit(benchmark::kMillisecond);

}  // namespace
