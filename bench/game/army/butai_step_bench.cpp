// One unit step (UpdateButaiStep) with 700 units of one clan marching across the synthetic
// large map, beside the same step with the 700 units standing idle. Nothing of the AI runs.
#include "bench/support/bench_fixture.h"
#include "game/army/butai.h"
#include "game/army/butai_step_driver.h"
#include "game/army/route_search.h"
#include "game/army/travel_cost.h"

#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/map/map_data_files.h"
#include "fixtures/world/test_world.h"
#include "game/world/live/live_contracts.h"
#include "game/world/live/live_map_contract.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/relation_cache.h"
#include "game/world/map_contract.h"
#include "game/world/turn/game_state.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// The world, the large map and 700 units of clan 2, built for each benchmark.
struct ButaiStepBenchWorld {
  ButaiStepBenchWorld() {
    world.Seiryoku(2).SetDaimyou(&world.Bushou(2));
    world.SetSeiryokuInPlay({&world.Seiryoku(2)});
    RelationCache::GetInstance().Init(&allocator);
    RelationCache::GetInstance().Reset();
    SetMapContract(&GetLiveMapContract());
    const std::vector<std::uint8_t> bytes = fixtures::LargeMapGraph().Build();
    CMapGraph& graph = CMapGraph::GetInstance();
    graph.BuildFromData(bytes.data(), bytes.size());
    graph.LinkKyotens();
    for (std::int32_t id = 0; id < 5; ++id) world.World().GetKaidou(id)->SetGrade(id);
    fixtures::AssignLinkRoads(
        graph, [](std::int32_t link) { return static_cast<std::uint16_t>((link + 1) % 5); });
    RebuildRoadSpeedTable();
    CRouteSearch::GetInstance().Allocate();
    CGameDate date;
    date.Set(1560, 3, 5, 4);
    world.GameState().SetCurrentDate(date);
  }
  // The relation cache lets go of the allocator before the world (whose release resets it).
  ~ButaiStepBenchWorld() { RelationCache::GetInstance().Release(); }

  // Every unit back at its start vertex; marching units head for the vertex across the map.
  void PlaceUnits(bool marching) {
    CMapGraph& graph = CMapGraph::GetInstance();
    const std::int32_t vertices = static_cast<std::int32_t>(graph.VertexCount());
    for (std::int32_t id = 0; id < CButai::kCount; ++id) {
      CButai* unit = world.World().GetButai(id);
      unit->Reset();
      world.PlaceButai(id, &world.Seiryoku(2));
      CMapGraphElement* start = graph.NodeVertices().Get(static_cast<std::uint32_t>(id % vertices));
      CMapGraphElement* goal =
          graph.NodeVertices().Get(static_cast<std::uint32_t>((id * 7 + vertices / 2) % vertices));
      unit->SetFlags(unit->GetFlags() | CButai::kFlagGroupHead);
      unit->SetSoldiers(2000);
      unit->SetProvisions(100);
      unit->Officers() = {&world.Bushou(100 + id)};
      unit->SetPosition(start->mapPoint);
      unit->SetPreviousPosition(start->mapPoint);
      unit->SetCurrentElement(start);
      unit->SetCurrentNode(start);
      unit->SetPosture(1);
      if (!marching) continue;
      unit->Destination().SetMapNetworkElement(goal);
      unit->Actions().Push(1, CEntityRef(), 0);
    }
  }

  fixtures::TestWorld world;
  fixtures::CountingAllocator allocator{8 * 1024 * 1024};
};

ButaiStepBenchWorld& StepBenchWorld() { return hzbench::Fixture<ButaiStepBenchWorld>(); }

void BM_ButaiStepMarching(benchmark::State& state) {
  ButaiStepBenchWorld& bench = StepBenchWorld();
  bench.PlaceUnits(true);
  // The first step plans every route; the benchmark measures the marching steps after it.
  UpdateButaiStep();
  for (auto _ : state) UpdateButaiStep();
}
BENCHMARK(BM_ButaiStepMarching)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_ButaiStepIdle(benchmark::State& state) {
  ButaiStepBenchWorld& bench = StepBenchWorld();
  bench.PlaceUnits(false);
  for (auto _ : state) UpdateButaiStep();
}
BENCHMARK(BM_ButaiStepIdle)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
