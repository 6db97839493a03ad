// The new daimyou's castle sites over the full-size world (its new-game shape on the grid
// road map; goal: at most 5 ms), beside the walk over the graph's vertices that counts the
// free ones as the baseline of the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "fixtures/world/map/grid_road_world.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/rules/start/new_daimyou_creation.h"

namespace {

void BM_NewDaimyouSites(benchmark::State& state) {
  fixtures::GridRoadWorld grid(fixtures::FullSizeShape::NewGame);
  std::size_t sites = 0;
  for (auto _ : state) {
    const std::vector<CMapGraphVertex*> found = BuildNewDaimyouSites(nullptr);
    sites = found.size();
    benchmark::DoNotOptimize(found.data());
  }
  state.counters["sites"] = double(sites);
}
BENCHMARK(BM_NewDaimyouSites)->Unit(benchmark::kMillisecond);

void BM_NewDaimyouSitesFreeVertexWalk(benchmark::State& state) {
  fixtures::GridRoadWorld grid(fixtures::FullSizeShape::NewGame);
  const CMapGraph& graph = CMapGraph::GetInstance();
  for (auto _ : state) {
    std::int32_t free = 0;
    for (std::uint32_t i = 0; i < graph.VertexCount(); ++i)
      free += HasBaseOccupant(graph.NodeVertices().Get(i)) ? 0 : 1;
    benchmark::DoNotOptimize(free);
  }
}
BENCHMARK(BM_NewDaimyouSitesFreeVertexWalk)->Unit(benchmark::kMillisecond);

}  // namespace
