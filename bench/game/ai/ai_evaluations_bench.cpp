// The AI evaluations on the full-size world laid out on a road map: the front-line refresh
// of every base at game start, and the clan alert analysis over 700 army units. Each
// reports the route searches it ran per iteration ("searches"), the cost that drives them.
#include "fixtures/world/map_graph_builder.h"
#include "fixtures/world/road_map.h"
#include "fixtures/world/scenario_builder.h"
#include "game/ai/clan_alert.h"
#include "game/ai/front_line.h"
#include "game/ai/march_distances.h"
#include "game/army/butai.h"
#include "game/army/kuni_search.h"
#include "game/army/route_search.h"
#include "game/army/route_search_queries.h"
#include "game/army/travel_cost.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/live/live_contracts.h"
#include "game/world/live/live_map_contract.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_route_queries.h"
#include "game/world/map_contract.h"
#include "game/world/turn/front_line_refresh.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// Map nodes on a 40 x 37 grid, 4,000 units apart, each joined to its right and lower
// neighbour by a road of one link; provinces are blocks of 5 x 5 nodes (8 x 8 of them),
// neighbours when their blocks touch. Base b stands on node b × 1,480 / 601; the clans
// interleave, so nearly every base has a hostile base in its area.
struct AiBenchWorld {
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

  AiBenchWorld() {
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
  ~AiBenchWorld() {
    CRouteSearch::GetInstance().Free();
    CKuniSearch::GetInstance().Free();
    CMapGraph::GetInstance().Release();
    ResetMarchDistances();
    SetMapContract(previousMap);
    SetMapRouteSearch(previousSearch);
  }
};

AiBenchWorld& BenchWorld() {
  static AiBenchWorld state;
  return state;
}

void BM_FrontLineFullRefreshAtGameStart(benchmark::State& state) {
  CWorld& w = BenchWorld().world.World();
  fixtures::RouteSearchSpy spy;
  std::int32_t frontLine = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (CKyoten* base : w.GetKyotenList()) base->SetRefreshPending(true);
    state.ResumeTiming();
    benchmark::DoNotOptimize(RefreshPendingMapObjects(-1));
  }
  for (const CKyoten* base : w.GetKyotenList()) frontLine += base->TestFlag(23) ? 1 : 0;
  state.counters["bases"] = static_cast<double>(w.GetKyotenList().size());
  state.counters["frontLineBases"] = frontLine;
  state.counters["searches"] =
      static_cast<double>(spy.Searches()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrontLineFullRefreshAtGameStart)->Unit(benchmark::kMillisecond);

// The 700 units of the full-size world, each near one to three bases at 0..3 steps, half of
// them sent against a target.
void PrepareAlertUnits() {
  static bool done = false;
  if (done) return;
  done = true;
  CWorld& w = BenchWorld().world.World();
  std::mt19937 random(20261218);
  std::uniform_int_distribution<std::int32_t> pickBase(0, fixtures::kFullSizeBases - 1);
  std::uniform_int_distribution<std::int32_t> steps(0, 3);
  std::int32_t i = 0;
  for (CButai* unit : w.GetButaiList()) {
    unit->SetSoldiers(500 + (i * 37) % 3000);
    unit->SetMissionKind(i % 2 == 0 ? 0 : CButai::kNoMission);
    unit->NearbyBases().clear();
    for (std::int32_t k = 0; k <= i % 3; ++k)
      unit->NearbyBases()[w.GetKyoten(pickBase(random))] = steps(random);
    ++i;
  }
}

void BM_ClanAlert700Units(benchmark::State& state) {
  CWorld& w = BenchWorld().world.World();
  PrepareAlertUnits();
  CSeiryoku* clan = w.GetSeiryoku(1);
  BaseValueMap soldiers;
  BaseValueMap alert;
  ThreatUnitLists lists;
  ThreatUnitsByBase byBase;
  UnitValueMap levels;
  fixtures::RouteSearchSpy spy;
  for (auto _ : state) {
    ClanAlert(clan, &soldiers, &alert, &lists, &byBase, &levels);
    benchmark::DoNotOptimize(soldiers.size());
  }
  state.counters["units"] = static_cast<double>(w.GetButaiList().size());
  state.counters["countedUnits"] = static_cast<double>(levels.size());
  state.counters["searches"] =
      static_cast<double>(spy.Searches()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ClanAlert700Units)->Unit(benchmark::kMicrosecond);

}  // namespace
