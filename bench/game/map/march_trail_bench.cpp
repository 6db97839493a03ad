// The march trail layer's rebuild: 300 trails of 180 points over a hilly strategy map whose
// cells are all visible, walked, measured and written into the six locked vertex streams
// (the lists fill up and refuse the rest, as they do in the game), beside a plain copy of
// the vertex bytes the rebuild writes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "fixtures/gfx/device_host.h"
#include "fixtures/map/terrain_builder.h"
#include "fixtures/world/map/march_trails.h"
#include "game/core/param_table.h"
#include "game/map/overlay/march_trail_layer.h"
#include "game/map/overlay/world_march_trails.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/world/map/site_history.h"

namespace {

constexpr std::int32_t kBenchTrails = kMarchTrailCapacity;

// The vertex bytes of every list of both layers, full.
std::size_t MarchTrailVertexBytes() {
  std::size_t bytes = 0;
  for (const TrailListShape& shape : kTrailListShapes)
    bytes += std::size_t(kTrailLayers) * std::size_t(shape.capacity) * std::size_t(shape.vertices) *
             sizeof(TrailVertex);
  return bytes;
}

void BM_MarchTrailRebuild300x180(benchmark::State& state) {
  const std::int32_t savedSquare = GetParam(ParamId::szSQUARE);
  SetParam(ParamId::szSQUARE, fixtures::kTrailSquare);
  fixtures::RecordingDeviceHost host;
  fixtures::TerrainBuilder terrain(1536, 768, 32);
  terrain.Hills(20, 80);
  auto stage = std::make_unique<CStageRender>();
  stage->MainTerrain().Init(terrain.Desc());
  stage->SetTerrainArrays(
      StageMapSet::kStrategy,
      {1536, 768, terrain.Vertices().data(), terrain.Cells().data(), terrain.WaterMap().data()});
  stage->SelectMap(0);
  for (std::uint32_t cell = 0; cell < 1536u * 768u; ++cell) stage->SetCellMark(cell, true);

  auto layer = std::make_unique<CMarchTrailLayer>();
  layer->Attach(host.Device(), stage.get(), nullptr);
  if (host.Device() == nullptr || layer->CreateDeviceObjects() != 0 ||
      layer->RestoreDeviceObjects() != 0) {
    state.SkipWithError("no device");
    return;
  }
  // Trails side by side, a cell apart, of every relation.
  std::vector<CMarchTrail> trails(kBenchTrails);
  for (std::int32_t i = 0; i < kBenchTrails; ++i) {
    const MapPoint origin{fixtures::kTrailSquare / 2 + (i % 2) * 100,
                          (i + 1) * fixtures::kTrailSquare + fixtures::kTrailSquare / 2};
    const std::vector<MapPoint> path =
        fixtures::MarchTrailPath(CMarchTrail::kPointCount, origin, fixtures::kTrailSquare);
    CMarchTrail& trail = trails[std::size_t(i)];
    trail.SetRelationToPlayer(std::uint8_t(i % 3));
    for (std::size_t p = 0; p < path.size(); ++p) *trail.GetPoint(std::int32_t(p)) = path[p];
    trail.SetCount(std::int16_t(path.size()));
  }
  for (auto _ : state) {
    layer->Begin();
    for (CMarchTrail& trail : trails) AddMarchTrail(*layer, trail);
    layer->End();
    benchmark::DoNotOptimize(layer->TrailCount());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(MarchTrailVertexBytes()));
  layer.reset();
  SetParam(ParamId::szSQUARE, savedSquare);
}
BENCHMARK(BM_MarchTrailRebuild300x180)->Unit(benchmark::kMicrosecond);

// The baseline: the vertex bytes of the six full lists copied once.
void BM_MarchTrailVertexBytesMemcpy(benchmark::State& state) {
  const std::size_t bytes = MarchTrailVertexBytes();
  std::vector<unsigned char> from(bytes, 1);
  std::vector<unsigned char> to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_MarchTrailVertexBytesMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace
