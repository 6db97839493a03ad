// Fuzz target: the map-data file (resource 720). The input is the file; an accepted one has
// its distances and chain walks computed as every load does, and its vertices looked up
// around every vertex, the map's corners and the ends of the coordinate range, as the base
// set-up, unit placement, road planning and battle speech look them up.
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "fixtures/world/map/map_graph_builder.h"
#include "fuzz/targets/fuzz_target.h"
#include "game/core/map_point.h"
#include "game/world/map/map_graph.h"

namespace hzfuzz {
namespace {

void QueryMapDataAround(CMapGraph& graph, MapPoint point) {
  graph.FindNearestNodeVertex(point);
  graph.FindNearestWithinRadius(point, 4096);
  std::vector<CMapGraphVertex*> near;
  graph.CollectWithinRadius(near, point, 4096);
}

}  // namespace

bool RunMapDataInput(std::span<const uint8_t> input) {
  CMapGraph graph;
  if (!graph.BuildFromData(input.data(), input.size())) return false;
  std::vector<CMapGraphElement*> ends;
  for (std::int32_t id = 0; id < graph.ElementCount(); ++id) {
    CMapGraphElement* element = graph.GetElementById(id);
    if (element == nullptr) continue;
    element->ComputeDistances();
    graph.CollectChainEnds(element, ends, 0);
    graph.CollectChainEnds(element, ends, 1);
  }
  graph.GetMaxPathLength();
  for (std::uint32_t v = 0; v < graph.VertexCount(); ++v)
    QueryMapDataAround(graph, graph.NodeVertices().Get(v)->mapPoint);
  constexpr std::int32_t kLow = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kHigh = std::numeric_limits<std::int32_t>::max();
  const std::int32_t width = kMapSquaresWide * CMapGraph::kDefaultSquare;
  const std::int32_t height = kMapSquaresHigh * CMapGraph::kDefaultSquare;
  for (const MapPoint point : {MapPoint{0, 0}, MapPoint{width, height}, MapPoint{kLow, kLow},
                               MapPoint{kHigh, kHigh}, MapPoint{kLow, kHigh}}) {
    QueryMapDataAround(graph, point);
  }
  return true;
}

std::vector<FuzzBytes> MapDataSeeds() {
  fixtures::MapGraphBuilder small;
  const auto a = small.AddVertex(0, {1000, 1000});
  const auto b = small.AddVertex(1, {9000, 2000});
  const auto c = small.AddVertex(0xFFFF, {5000, 8000}, 3);
  small.Chain(a, {{3000, 1200}, {6000, 1800}}, b);
  small.Connect(b, c);
  small.DeadEnd(c, {{5200, 9000}});
  std::mt19937 random(7);
  return {small.Build(), fixtures::RandomMapGraph(random, 24, 40).Build()};
}

}  // namespace hzfuzz
