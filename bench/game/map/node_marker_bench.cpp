// The overlay pass's node markers over a random road map of 1,500 map nodes on a flat,
// fully seen strategy map: DrawNodeMarkers (the walk, frame choice and placement of every
// marker, into a fresh figure list each frame) beside the walk over the map graph alone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "bench/support/bench_fixture.h"
#include "fixtures/map/terrain_builder.h"
#include "fixtures/world/map/map_graph_builder.h"
#include "fixtures/world/test_world.h"
#include "game/core/param_table.h"
#include "game/map/overlay/map_figure_list.h"
#include "game/map/overlay/map_object_marker.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/view/map_camera.h"
#include "game/world/map/map_graph.h"

namespace {

struct NodeMarkerBenchWorld {
  fixtures::TestWorld world;
  fixtures::TerrainBuilder terrain = fixtures::TerrainBuilder(1536, 768, 32);
  CStageRender stage;
  CMapCameraController camera;

  NodeMarkerBenchWorld() {
    SetParam(ParamId::szSQUARE, 1024);
    fixtures::LayRandomRoadMap(world.World(), 1500, 2250, 2250, 5);
    terrain.Flat(40);
    stage.MainTerrain().Init(terrain.Desc());
    stage.SetTerrainArrays(
        StageMapSet::kStrategy,
        {1536, 768, terrain.Vertices().data(), terrain.Cells().data(), terrain.WaterMap().data()});
    stage.SelectMap(0);
    for (std::uint32_t cell = 0; cell < 1536u * 768u; ++cell) stage.SetCellMark(cell, true);
    MapCameraState state = MapCameraState::Default();
    state.distance = 100.0;
    camera.LoadState(state);
  }
};

NodeMarkerBenchWorld& BenchWorld() { return hzbench::Fixture<NodeMarkerBenchWorld>(); }

void BM_NodeMarkers(benchmark::State& state) {
  NodeMarkerBenchWorld& w = BenchWorld();
  CMapFigureList list;
  CMapObjectMarker marker(nullptr, list);
  marker.SetView({&w.camera, &w.stage});
  const CMapGraphElement* target = CMapGraph::GetInstance().GetNodeVertex(700);
  std::int32_t added = 0;
  for (auto _ : state) {
    state.PauseTiming();
    list.Init();
    state.ResumeTiming();
    added = DrawNodeMarkers(marker, w.world.World(), target);
    benchmark::DoNotOptimize(added);
  }
  state.counters["markers"] = added;
}
BENCHMARK(BM_NodeMarkers)->Unit(benchmark::kMicrosecond);

// Baseline: the same walk over the 1,500 nodes and their road links, marking nothing.
void BM_NodeMarkerWalkOnly(benchmark::State& state) {
  NodeMarkerBenchWorld& w = BenchWorld();
  std::int32_t count = 0;
  for (auto _ : state) {
    count = CountMarkableNodes(w.world.World());
    benchmark::DoNotOptimize(count);
  }
  state.counters["nodes"] = count;
}
BENCHMARK(BM_NodeMarkerWalkOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
