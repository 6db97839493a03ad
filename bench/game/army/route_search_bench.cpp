// Full-map route search on a generated 1,500-vertex map (about 6,000 links): the engine's
// search (radix queue, cached road rates) beside a search whose open list is a cost-sorted
// linked list (insertion walks the list) and which costs every step afresh; and one step's per-unit
// work (mode decision and report tick) for 700 units.
#include "bench/support/bench_fixture.h"
#include "game/army/butai.h"
#include "game/army/route_search.h"
#include "game/army/travel_cost.h"
#include "game/army/unit_mode.h"

#include "fixtures/world/map/map_graph_builder.h"
#include "fixtures/world/test_world.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace {

// The world and the generated map, built for each benchmark.
struct RouteBenchMap {
  RouteBenchMap() {
    std::mt19937 random(77);
    const fixtures::MapGraphBuilder builder = fixtures::RandomMapGraph(random, 1500, 6000, 16);
    const std::vector<std::uint8_t> bytes = builder.Build();
    CMapGraph& graph = CMapGraph::GetInstance();
    graph.BuildFromData(bytes.data(), bytes.size());
    graph.LinkKyotens();
    for (std::int32_t id = 0; id < 5; ++id) world.World().GetKaidou(id)->SetGrade(id);
    fixtures::AssignLinkRoads(
        graph, [](std::int32_t link) { return static_cast<std::uint16_t>((link + 1) % 5); });
    CRouteSearch::GetInstance().Allocate();
    std::uniform_int_distribution<std::int32_t> pick(0, 1499);
    for (std::int32_t i = 0; i < 256; ++i) pairs.emplace_back(pick(random), pick(random));
  }

  fixtures::TestWorld world;
  std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
};

RouteBenchMap& BenchMap() { return hzbench::Fixture<RouteBenchMap>(); }

void BM_RouteSearch(benchmark::State& state) {
  RouteBenchMap& map = BenchMap();
  CRouteSearch& search = CRouteSearch::GetInstance();
  CRoute route;
  std::size_t i = 0;
  for (auto _ : state) {
    const auto [a, b] = map.pairs[i++ % map.pairs.size()];
    search.Setup(CRouteSearch::kNoExpand, nullptr, nullptr, -1, nullptr);
    benchmark::DoNotOptimize(search.FindRouteByIndex(a, b, route));
  }
}
BENCHMARK(BM_RouteSearch)->Unit(benchmark::kMicrosecond);

// The same vertex-level search with the open list kept as a linked list sorted by cost
// (a node goes before the first entry of greater cost), as the engine's first form did.
std::int64_t SortedListSearch(const CMapGraph& graph, std::int32_t start, std::int32_t goal) {
  struct Node {
    std::uint32_t cost = 0;
    std::int32_t next = -1;
    bool opened = false;
    bool closed = false;
  };
  static std::vector<Node> nodes;
  nodes.assign(graph.VertexCount(), Node{});
  std::int32_t head = start;
  nodes[std::size_t(start)].opened = true;
  auto unlink = [&](std::int32_t n) {
    for (std::int32_t* p = &head; *p >= 0; p = &nodes[std::size_t(*p)].next) {
      if (*p == n) {
        *p = nodes[std::size_t(n)].next;
        return;
      }
    }
  };
  auto insert = [&](std::int32_t n) {
    std::int32_t* p = &head;
    while (*p >= 0 && nodes[std::size_t(*p)].cost <= nodes[std::size_t(n)].cost)
      p = &nodes[std::size_t(*p)].next;
    nodes[std::size_t(n)].next = *p;
    *p = n;
  };
  while (head >= 0) {
    const std::int32_t current = head;
    head = nodes[std::size_t(current)].next;
    if (current == goal) return nodes[std::size_t(current)].cost;
    nodes[std::size_t(current)].closed = true;
    const CMapGraphVertex* v = graph.NodeVertices().Get(std::uint32_t(current));
    for (std::int32_t i = 0; i < CMapGraphVertex::kSlots; ++i) {
      const CMapGraphVertex* w = v->GetAdjacentVertex(i);
      if (w == nullptr) continue;
      const std::int32_t wi = graph.GetNodeIndex(w);
      const std::uint64_t cost =
          std::uint64_t{nodes[std::size_t(current)].cost} +
          std::uint32_t(RoadMoveCost(v->GetPathLength(i), v->GetNeighbour(i)->GetKaidou(), 0, 0,
                                     true, true, false));
      Node& n = nodes[std::size_t(wi)];
      if (!n.opened && !n.closed) {
        n.opened = true;
        n.cost = static_cast<std::uint32_t>(std::min<std::uint64_t>(cost, 0xFFFFFFFFu));
        insert(wi);
      } else if (cost < n.cost) {
        if (!n.closed) unlink(wi);
        n.closed = false;
        n.cost = static_cast<std::uint32_t>(cost);
        insert(wi);
      }
    }
  }
  return -1;
}

void BM_RouteSearchSortedList(benchmark::State& state) {
  RouteBenchMap& map = BenchMap();
  const CMapGraph& graph = CMapGraph::GetInstance();
  std::size_t i = 0;
  for (auto _ : state) {
    const auto [a, b] = map.pairs[i++ % map.pairs.size()];
    benchmark::DoNotOptimize(SortedListSearch(graph, a, b));
  }
}
BENCHMARK(BM_RouteSearchSortedList)->Unit(benchmark::kMicrosecond);

// One game step's per-unit work of the army units for 700 units in play.
void BM_UnitStep700(benchmark::State& state) {
  RouteBenchMap& map = BenchMap();
  CWorld& world = map.world.World();
  const CMapGraph& graph = CMapGraph::GetInstance();
  for (std::int32_t id = 0; id < CButai::kCount; ++id) {
    CButai* unit = map.world.PlaceButai(id, &map.world.Seiryoku(1 + id % 8));
    unit->SetFlags(unit->GetFlags() | CButai::kFlagPostureHold | CButai::kFlagGroupHead);
    CMapGraphElement* here = graph.GetElementById(id * 7 % graph.ElementCount());
    unit->SetCurrentElement(here);
    unit->SetPosition(here->mapPoint);
  }
  for (auto _ : state) {
    for (std::int32_t id = 0; id < CButai::kCount; ++id) {
      CButai& unit = *world.GetButai(id);
      unit.SetStepCounter(1, 0);
      benchmark::DoNotOptimize(GetButaiMode(unit, true));
      unit.TickReport();
    }
  }
}
BENCHMARK(BM_UnitStep700)->Unit(benchmark::kMicrosecond);

}  // namespace
