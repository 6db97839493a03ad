// The home-province candidates of the castle planner over a map of 60 provinces with 18
// keep sites each and 300 army units: the province test answered once per province (the
// planner's way) beside asking it again for every site.
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/map/road_map.h"
#include "fixtures/world/test_world.h"
#include "game/ai/plan/castle_planner.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/map/map_node.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr std::int32_t kChikujouBenchProvinces = 60;
constexpr std::int32_t kChikujouBenchSitesPerProvince = 20;
constexpr std::int32_t kChikujouBenchUnits = 300;

struct ChikujouBenchWorld {
  fixtures::TestWorld world;
  fixtures::ParamOverride params;
  std::unique_ptr<fixtures::RoadMap> map;
  CGundan* corps = nullptr;

  ChikujouBenchWorld() {
    world.World().Clear();
    map = std::make_unique<fixtures::RoadMap>(world);
    CSeiryoku* clan = &world.Seiryoku(1);
    world.MakeSeiryokuValid(clan);
    CSeiryoku* other = &world.Seiryoku(2);
    world.MakeSeiryokuValid(other);
    std::vector<std::vector<fixtures::RoadMap::Handle>> places(kChikujouBenchProvinces);
    for (std::int32_t p = 0; p < kChikujouBenchProvinces; ++p) {
      CKuni* province = map->Province(p + 1);
      for (std::int32_t i = 0; i < kChikujouBenchSitesPerProvince; ++i)
        places[static_cast<std::size_t>(p)].push_back(map->Place(province, {2000 * i, 40000 * p}));
      const auto& row = places[static_cast<std::size_t>(p)];
      for (std::size_t i = 0; i + 1 < row.size(); ++i) map->Road(row[i], row[i + 1]);
    }
    map->Build(100, 3000);
    // Each province: its main castle at the first place, a branch castle at the second, whose
    // keep also stands on the nodes of the places beyond.
    for (std::int32_t p = 0; p < kChikujouBenchProvinces; ++p) {
      const auto& row = places[static_cast<std::size_t>(p)];
      map->PlaceBase(2 * p + 1, clan, row[0]);
      CShisetsuObj* keep = map->PlaceBase(2 * p + 2, clan, row[1], false)->GetMainBuilding();
      for (std::size_t i = 2; i < row.size(); ++i)
        world.World()
            .GetMapNode(map->Element(row[i])->GetNodeIndex())
            ->SetOccupantShisetsuObj(keep);
    }
    corps = world.CorpsOf(clan);
    for (std::int32_t u = 0; u < kChikujouBenchUnits; ++u) {
      const auto& row = places[static_cast<std::size_t>(u % kChikujouBenchProvinces)];
      map->PlaceUnit(100 + u, other, row[static_cast<std::size_t>(u % row.size())]);
    }
  }
};

void BM_ChikujouHomeSitesMemoized(benchmark::State& state) {
  ChikujouBenchWorld w;
  GameList<CMapGraphElement*> sites;
  for (auto _ : state) {
    ChikujouProvinceMemo memo;
    CollectChikujouHomeSites(w.corps, false, sites, &memo);
    benchmark::DoNotOptimize(sites.size());
  }
  state.counters["sites"] = static_cast<double>(sites.size());
}
BENCHMARK(BM_ChikujouHomeSitesMemoized)->Unit(benchmark::kMicrosecond);

void BM_ChikujouHomeSitesUnmemoizedBaseline(benchmark::State& state) {
  ChikujouBenchWorld w;
  GameList<CMapGraphElement*> sites;
  for (auto _ : state) {
    CollectChikujouHomeSites(w.corps, false, sites, nullptr);
    benchmark::DoNotOptimize(sites.size());
  }
  state.counters["sites"] = static_cast<double>(sites.size());
}
BENCHMARK(BM_ChikujouHomeSitesUnmemoizedBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
