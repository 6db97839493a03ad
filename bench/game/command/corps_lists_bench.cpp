// The corps and base lists on the full-size world laid out on a road map: the demolition
// candidates of every corps beside a plain walk of the map points, and the war council's
// target assessment for every base of a corps.
#include "bench/support/bench_fixture.h"
#include "fixtures/world/map/grid_road_world.h"
#include "game/command/corps_base_lists.h"
#include "game/command/military/war_council.h"
#include "game/world/bases/kyoten.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

fixtures::GridRoadWorld& CorpsListWorld() { return hzbench::Fixture<fixtures::GridRoadWorld>(); }

// Baseline: every map point, its node and the node's occupant, as the demolition list walks
// them.
void BM_MapPointWalk(benchmark::State& state) {
  CorpsListWorld();
  const CMapGraph& graph = CMapGraph::GetInstance();
  for (auto _ : state) {
    std::int32_t occupied = 0;
    for (std::uint32_t i = 0; i < graph.VertexCount(); ++i) {
      const CMapNode* node = GetObjectNode(graph.NodeVertices().Get(i));
      if (node != nullptr && !node->GetOccupant().IsEmpty()) ++occupied;
    }
    benchmark::DoNotOptimize(occupied);
  }
}
BENCHMARK(BM_MapPointWalk)->Unit(benchmark::kMicrosecond);

// The demolition candidates of the corps of base 0.
void BM_ListHaikiKyoten(benchmark::State& state) {
  CWorld& w = CorpsListWorld().world.World();
  const CGundan* corps = w.GetKyoten(0)->GetGundan();
  GameList<CKyoten*> result, calm, ready, found;
  for (auto _ : state) benchmark::DoNotOptimize(ListHaikiKyoten(corps, result, calm, ready, found));
  state.counters["candidates"] = static_cast<double>(found.size());
}
BENCHMARK(BM_ListHaikiKyoten)->Unit(benchmark::kMicrosecond);

// The war council's target assessment of every base of the largest corps as the target,
// its units counted over all its bases each time.
void BM_AssessGungiTargetPerBaseOfACorps(benchmark::State& state) {
  CWorld& w = CorpsListWorld().world.World();
  CGundan* corps = nullptr;
  for (const CKyoten* base : w.GetKyotenList()) {
    CGundan* c = base->GetGundan();
    if (c != nullptr && (corps == nullptr || c->MemberBases().size() > corps->MemberBases().size()))
      corps = c;
  }
  CShijiPlan plan;
  plan.corps = corps;
  plan.need = 1000000;
  for (auto _ : state) {
    for (CKyoten* base : corps->MemberBases()) {
      plan.target = base;
      benchmark::DoNotOptimize(AssessGungiTarget(plan));
    }
  }
  state.counters["bases"] = static_cast<double>(corps->MemberBases().size());
}
BENCHMARK(BM_AssessGungiTargetPerBaseOfACorps)->Unit(benchmark::kMicrosecond);

}  // namespace
