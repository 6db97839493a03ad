// The impostor batch's frame work: a full batch of 8,192 far town blocks within the visible
// radius built into its streams over the campaign terrain's hills, beside a memcpy of the vertex
// stream's bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/engine/gfx/recorder_device.h"
#include "bench/support/bench_fixture.h"
#include "fixtures/map/terrain_builder.h"
#include "game/map/scenery/scenery_impostors.h"
#include "game/map/terrain/terrain_height_field.h"

namespace {

struct ImpostorBenchWorld {
  obgl::bench::RecorderDevice recorder;
  fixtures::TerrainBuilder terrain = fixtures::TerrainBuilder::CampaignSize();
  CTerrainHeightField field;
  CSceneryImpostorBatch batch;
  bool ready = false;
  ImpostorBenchWorld() {
    ready = field.Init(terrain.Desc()) == 1 && batch.Init(recorder.device, &field);
  }
};

ImpostorBenchWorld& ImpostorWorld() { return hzbench::Fixture<ImpostorBenchWorld>(); }

void BM_ImpostorBuild8192(benchmark::State& state) {
  ImpostorBenchWorld& w = ImpostorWorld();
  if (!w.ready) {
    state.SkipWithError("no streams");
    return;
  }
  // Blocks 8.75 apart on a square of 800 around world (1500, 800), as far as the detail pass
  // looks (item units: 64 a 5-unit cell), every turn and both styles.
  w.batch.Clear();
  for (std::uint32_t i = 0; i < kImpostorCapacity; ++i) {
    w.batch.Append({std::uint8_t(i & 1), std::uint8_t(i % 180), 0,
                    std::uint16_t(14080 + (i % 91) * 112), std::uint16_t(5120 + (i / 91) * 112)});
  }
  for (auto _ : state) {
    w.batch.Build();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(std::int64_t(state.iterations()) * kImpostorCapacity);
  state.SetBytesProcessed(std::int64_t(state.iterations()) * kImpostorVertexBytes);
}
BENCHMARK(BM_ImpostorBuild8192)->Unit(benchmark::kMicrosecond);

// The baseline: the vertex stream's 655,360 bytes copied once.
void BM_ImpostorVertexBytesMemcpy(benchmark::State& state) {
  std::vector<unsigned char> from(kImpostorVertexBytes, 1);
  std::vector<unsigned char> to(kImpostorVertexBytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kImpostorVertexBytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * kImpostorVertexBytes);
}
BENCHMARK(BM_ImpostorVertexBytesMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace
