// The corps and base lists on the full-size world laid out on a road map: the demolition
// candidates of every corps beside a plain walk of the map points, and the war council's
// target assessment for every base of a corps.
#include "fixtures/world/map_graph_builder.h"
#include "fixtures/world/road_map.h"
#include "fixtures/world/scenario_builder.h"
#include "game/ai/march_distances.h"
#include "game/army/kuni_search.h"
#include "game/army/route_search.h"
#include "game/army/route_search_queries.h"
#include "game/army/travel_cost.h"
#include "game/command/corps_base_lists.h"
#include "game/command/war_council.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/live/live_contracts.h"
#include "game/world/live/live_map_contract.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_route_queries.h"
#include "game/world/map_contract.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

struct CorpsListBenchWorld {
  static constexpr std::int32_t kCols = 40;
  static constexpr std::int32_t kRows = 37;
  static constexpr std::int32_t kSpacing = 4000;
  static constexpr std::int32_t kBlock = 5;
  static constexpr std::int32_t kBlockCols = kCols / kBlock;

  fixtures::TestWorld world;
  IMapContract* previousMap = nullptr;
  IMapRouteSearch* previousSearch = nullptr;

  static std::int32_t ProvinceOf(std::int32_t node) {
    return (node / kCols / kBlock) * kBlockCols + (node % kCols) / kBlock;
  }
  static MapPoint PointOf(std::int32_t node) {
    return {1024 + node % kCols * kSpacing, 1024 + node / kCols * kSpacing};
  }

  CorpsListBenchWorld() {
    fixtures::BuildFullSizeWorld(world);
    CWorld& w = world.World();
    previousMap = SetMapContract(&GetLiveMapContract());
    previousSearch = SetMapRouteSearch(&GetRouteSearchQueries());
    for (std::int32_t k = 0; k < 76; ++k) {
      CKuni* province = w.GetKuni(k);
      if (!province->IsValid()) world.MakeKuniValid(province);
      province->Bases().clear();
      province->Neighbours().clear();
      province->Nodes().clear();
    }
    fixtures::MapGraphBuilder builder;
    std::vector<fixtures::MapGraphBuilder::Handle> v;
    for (std::int32_t n = 0; n < kCols * kRows; ++n) {
      v.push_back(builder.AddVertex(n, PointOf(n)));
      CMapNode* node = w.GetMapNode(n);
      CKuni* province = w.GetKuni(ProvinceOf(n));
      node->SetKuni(province);
      province->Nodes().push_back(node);
    }
    for (std::int32_t n = 0; n < kCols * kRows; ++n) {
      const MapPoint p = PointOf(n);
      if (n % kCols + 1 < kCols)
        builder.Chain(v[std::size_t(n)], {{p.x + kSpacing / 2, p.y}}, v[std::size_t(n + 1)]);
      if (n + kCols < kCols * kRows)
        builder.Chain(v[std::size_t(n)], {{p.x, p.y + kSpacing / 2}}, v[std::size_t(n + kCols)]);
    }
    for (std::int32_t k = 0; k < 64; ++k) {
      CKuni* province = w.GetKuni(k);
      for (const std::int32_t other : {k + 1, k + kBlockCols}) {
        if (other >= 64 || (other == k + 1 && other % kBlockCols == 0)) continue;
        province->Neighbours().push_back(w.GetKuni(other));
        w.GetKuni(other)->Neighbours().push_back(province);
      }
    }
    for (std::int32_t b = 0; b < fixtures::kFullSizeBases; ++b) {
      CKyoten* base = w.GetKyoten(b);
      const std::int32_t node = b * kCols * kRows / fixtures::kFullSizeBases;
      base->SetNodeIndex(node);
      w.GetKuni(ProvinceOf(node))->AddBase(base);
      fixtures::RoadMap::MoveBase(base, PointOf(node));
      if (CGundan* corps = base->GetGundan()) corps->AddMemberBase(base);
    }
    const std::vector<std::uint8_t> bytes = builder.Build();
    CMapGraph& graph = CMapGraph::GetInstance();
    graph.BuildFromData(bytes.data(), bytes.size());
    graph.LinkKyotens();
    w.GetKaidou(fixtures::RoadMap::kRoadId)->SetGrade(4);
    for (std::uint32_t l = 0; l < graph.LinkCount(); ++l)
      graph.LinkVertices().Get(l)->roadId = static_cast<std::uint16_t>(fixtures::RoadMap::kRoadId);
    RebuildRoadSpeedTable();
    CRouteSearch::GetInstance().Allocate();
    CKuniSearch::GetInstance().Allocate();
    InitMarchDistances();
  }
  ~CorpsListBenchWorld() {
    CRouteSearch::GetInstance().Free();
    CKuniSearch::GetInstance().Free();
    CMapGraph::GetInstance().Release();
    ResetMarchDistances();
    SetMapContract(previousMap);
    SetMapRouteSearch(previousSearch);
  }
};

CorpsListBenchWorld& CorpsListWorld() {
  static CorpsListBenchWorld state;
  return state;
}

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
