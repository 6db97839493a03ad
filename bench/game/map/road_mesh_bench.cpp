// The road mesh builders on the campaign-size network (10,000 road polylines of 8 points over
// the 1,536 x 768-cell terrain, junctions of three ends, 2,250 world roads): the strips of one
// region (an eighth of the polylines), the ribbons of an eighth of the roads and every
// junction cap, uploaded to the recording device; beside a plain copy of the bytes the strip
// build writes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "bench/support/bench_fixture.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/map/terrain_builder.h"
#include "game/map/layers/road_mesh_builders.h"
#include "game/map/terrain/terrain_height_field.h"

namespace {

// Times three mesh builds over one generated road network, with a memcpy as the yardstick for the
// strips. RoadScene lays polylines, junctions and roads out on a regular grid and picks the first
// eighth of the polylines and of the roads. Sources hands them to a RoadMeshBuilder, which also
// takes the scene's scratch buffer and device. Each timed build fills a new chunk list, while its
// builder is made before the loop.
constexpr std::uint32_t kPolylines = 10000;
constexpr std::uint32_t kPointsEach = 8;
constexpr std::uint32_t kRoads = 2250;

// The ground function stays between 0 and 4, so the band's 4.5 is above the ground throughout. In
// each row, columns 26 and 27 reach into it: one starts at x 998.4, just short of the band, the
// other at 1036.8 and leaves it after its first point.
struct RoadScene {
  fixtures::RecordingDeviceHost host;
  fixtures::TerrainBuilder builder = fixtures::TerrainBuilder::CampaignSize();
  CTerrainHeightField terrain;
  CMapLayerData network;
  // Rolling ground with a river band across the map.
  MapSurfaceHeights heights{
      [](float x, float z) { return 2.0f + std::sin(x * 0.05f) + std::cos(z * 0.07f); },
      [](float x, float) { return x > 1000.0f && x < 1040.0f ? 4.5f : 0.0f; }};
  std::vector<RoadItem> items;
  SuppressedRangeMap suppressed;
  std::vector<std::byte> scratch = std::vector<std::byte>(kGeometryScratchBytes);
  std::vector<std::uint16_t> regionPolylines;
  std::vector<std::uint16_t> regionRoads;

  RoadScene() {
    terrain.Init(builder.Desc());
    network.Init({kPolylines, 5000});
    std::vector<Vec2> points(kPointsEach);
    for (std::uint32_t i = 0; i < kPolylines; ++i) {
      // A hundred polylines to a row: each spans 7 * 4 = 28 on a pitch of 38.4, so 10.4 stays free
      // before the next. Polyline 203 starts at (115.2, 38.4).
      const float x0 = float(i % 100) * 38.4f;
      const float y0 = float(i / 100) * 19.2f;
      for (std::uint32_t k = 0; k < kPointsEach; ++k)
        points[k] = {x0 + float(k) * 4.0f, y0 + float(k % 2) * 1.5f};
      network.AddPolyline(kPointsEach, points.data(), 1.7f, 0);
      // For i = 3 the ends are the first point of polyline 3, the last of 2 and the first of 1. As
      // i is at least 3 here, i - 2 cannot wrap; 10,000 polylines give 2,500 junctions.
      if (i % 4 == 3) {
        const EndRef refs[3] = {EndRef(i), EndRef((i - 1) | kEndRefLastBit), EndRef(i - 2)};
        network.AddJunction(MapJunction{x0, y0, 3, const_cast<EndRef*>(refs)});
      }
    }
    // Road n runs over points 0 to 7 of polyline 4n, the last on 8996, so (kRoads - 1) * 4 has to
    // stay below kPolylines and within 16 bits.
    for (std::uint32_t n = 0; n < kRoads; ++n)
      items.push_back({std::uint16_t(n * 4), 0, std::uint16_t(kPointsEach - 1)});
    for (std::uint32_t i = 0; i < kPolylines / 8; ++i) regionPolylines.push_back(std::uint16_t(i));
    for (std::uint32_t n = 0; n < kRoads / 8; ++n) regionRoads.push_back(std::uint16_t(n));
  }

  RoadMeshSources Sources() const {
    return {network,
            terrain,
            heights,
            items,
            suppressed,
            [](std::uint32_t n) -> std::optional<RibbonRoad> {
              return RibbonRoad{0, std::uint8_t(n % 5), Vec2{0, 0}, std::nullopt};
            }};
  }
};

RoadScene& TheRoadScene() { return hzbench::Fixture<RoadScene>(); }

// Counts two bytes an index; an empty list gives 0.
std::size_t ChunkBytes(const LayerMeshChunkList& chunks) {
  std::size_t bytes = 0;
  for (const LayerMeshChunk& c : chunks)
    bytes += c.VertexCount() * sizeof(RoadVertex) + c.IndexCount() * 2u;
  return bytes;
}

void BM_CopyOfARegionsStripBytes(benchmark::State& state) {
  RoadScene& scene = TheRoadScene();
  LayerMeshChunkList chunks;
  // Built once, outside the timing, to learn the byte count; the polylines and the flag must match
  // those of BM_RoadStripsOfARegion for the two rates to compare.
  RoadMeshBuilder(scene.Sources(), scene.scratch, scene.host.Device())
      .BuildPolylineStrips(&chunks, scene.regionPolylines, false);
  const std::size_t bytes = ChunkBytes(chunks);
  std::vector<std::byte> source(bytes), target(bytes);
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), bytes);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
}
BENCHMARK(BM_CopyOfARegionsStripBytes)->Unit(benchmark::kMicrosecond);

void BM_RoadStripsOfARegion(benchmark::State& state) {
  RoadScene& scene = TheRoadScene();
  const RoadMeshBuilder builder(scene.Sources(), scene.scratch, scene.host.Device());
  std::size_t bytes = 0;
  for (auto _ : state) {
    // Made inside the loop so that each pass starts from an empty list; its destruction is timed
    // as well.
    LayerMeshChunkList chunks;
    builder.BuildPolylineStrips(&chunks, scene.regionPolylines, false);
    bytes = ChunkBytes(chunks);
    benchmark::DoNotOptimize(chunks.data());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
}
BENCHMARK(BM_RoadStripsOfARegion)->Unit(benchmark::kMicrosecond);

void BM_RoadRibbonsOfAnEighthOfTheRoads(benchmark::State& state) {
  RoadScene& scene = TheRoadScene();
  const RoadMeshBuilder builder(scene.Sources(), scene.scratch, scene.host.Device());
  for (auto _ : state) {
    LayerMeshChunkList chunks;
    builder.BuildRoadRibbons(&chunks, scene.regionRoads);
    benchmark::DoNotOptimize(chunks.data());
  }
}
BENCHMARK(BM_RoadRibbonsOfAnEighthOfTheRoads)->Unit(benchmark::kMicrosecond);

void BM_RoadJunctionCaps(benchmark::State& state) {
  RoadScene& scene = TheRoadScene();
  const RoadMeshBuilder builder(scene.Sources(), scene.scratch, scene.host.Device());
  for (auto _ : state) {
    LayerMeshChunkList caps;
    // Takes no selection, unlike the strips and ribbons, so a pass covers the whole network's
    // junctions.
    builder.BuildJunctionCaps(&caps, 0);
    benchmark::DoNotOptimize(caps.data());
  }
}
BENCHMARK(BM_RoadJunctionCaps)->Unit(benchmark::kMicrosecond);

}  // namespace
